// qor_minimal_list --rate <rows per second> [--seconds <n>] [--rows <n>] [--web | --bare]
//
// The limit beside WindowBench: a bare Qt Widgets program with one list that
// gets text rows at the given rate (newest on top), and with --web a web view
// beside it showing a small page, as the program's window has its start and
// detail pages. With --bare the window is empty and takes no rows (it still
// counts them, to end with the others): the floor of any Qt Widgets window. The rows come once a second, as the program's feed answers
// bring them. It measures what WindowBench measures of the program and
// prints one line of key=value pairs when it ends: the lateness of a 5 ms
// timer on the main thread (p50, p99, max in ms; see TLatenessProbe), CPU
// time over wall time while rows arrive (% of one core), the resident set
// after start and at the end (MB), and whether its web views draw in
// software (1) or through OpenGL (0). Ends after --seconds or --rows rows,
// whichever comes first. The web views are drawn as the program draws them
// on the same display, so that its figures compare like with like.

#include "../ProcessFigures.h"
#include "QOR.GUI.WebCompositing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTimer>
#include <QWebEngineView>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace benchfigures;

int main(int argc, char** argv)
{
    // As the program prepares its web engine.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    ChooseWebCompositing();
    const QStringList args = QCoreApplication::arguments();
    auto option = [&](const char* AName, double ADefault) {
        const qsizetype at = args.indexOf(QString::fromLatin1(AName));
        return at >= 0 && at + 1 < args.size() ? args[at + 1].toDouble() : ADefault;
    };
    const double rate = option("--rate", 3);
    const double seconds = option("--seconds", 30);
    const int maxRows = int(option("--rows", 1e9));
    const bool web = args.contains(QStringLiteral("--web"));
    const bool bare = args.contains(QStringLiteral("--bare"));

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    QListWidget* list = bare ? nullptr : new QListWidget(&window);
    // As the program's list: rows of one height, so that a row on top moves the others without a new layout.
    if (list) {
        list->setUniformItemSizes(true);
        layout->addWidget(list, 1);
    }
    if (web && !bare) {
        auto* view = new QWebEngineView(&window);
        view->setHtml(QStringLiteral("<html><body><h1>Start</h1><p>Seite</p></body></html>"));
        layout->addWidget(view, 1);
    }
    window.resize(1400, 900);
    window.show();

    std::vector<double> lateness;
    QElapsedTimer wall;
    double cpuStart = 0, rssStart = 0;
    THeapFigures heapStart;
    int rows = 0;
    bool started = false;

    TLatenessProbe probe([&](double ALate) {
        if (started)
            lateness.push_back(ALate);
    });

    QTimer feed;
    feed.setTimerType(Qt::PreciseTimer);
    feed.setInterval(1000);
    double due = 0;
    QObject::connect(&feed, &QTimer::timeout, [&] {
        if (!started) {
            started = true;
            wall.start();
            cpuStart = CPUSeconds();
            rssStart = RSSMegabytes();
            heapStart = HeapMegabytes();
        }
        // This second's rows in one go, newest on top.
        due += rate;
        for (; due >= 1 && rows < maxRows; due -= 1, ++rows)
            if (list)
                list->insertItem(0, QStringLiteral("%1 | Volkswagen Golf 1.4 TSI | %2 EUR | 10117 Berlin | 05/2018 | 84.000 km")
                                    .arg(rows)
                                    .arg(9000 + (rows * 37) % 20000));
        if (rows >= maxRows || double(wall.elapsed()) / 1000.0 >= seconds)
            QCoreApplication::quit();
    });

    // A second to settle after the first showing, as the program starts up.
    QTimer::singleShot(1000, [&] {
        probe.Start();
        feed.start();
    });
    app.exec();

    const double elapsed = std::max(double(wall.elapsed()) / 1000.0, 1e-3);
    const THeapFigures heapEnd = HeapMegabytes();
    std::printf("rows=%d seconds=%.1f p50=%.2f p99=%.2f max=%.2f cpu=%.2f rss_start=%.1f rss_end=%.1f software=%d"
                " heap_used_start=%.1f heap_kept_start=%.1f heap_used_end=%.1f heap_kept_end=%.1f\n",
                rows, elapsed, Percentile(lateness, 0.5), Percentile(lateness, 0.99),
                lateness.empty() ? 0.0 : *std::max_element(lateness.begin(), lateness.end()),
                100.0 * (CPUSeconds() - cpuStart) / elapsed, rssStart, RSSMegabytes(),
                WebPagesDrawInSoftware() ? 1 : 0, heapStart.Used, heapStart.Kept, heapEnd.Used, heapEnd.Kept);
    std::fflush(stdout);
    return 0;
}
