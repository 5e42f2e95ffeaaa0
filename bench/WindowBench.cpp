// The real main window, its web views included, on an X display (Xvfb,
// started here when DISPLAY names none), fed by the stand-in's car feed over
// HTTPS at 3 (BM_Window/3) and 40 (BM_Window/40) new car listings a second,
// one open car mask taking every listing. Once the program has logged in,
// started up and shows its first hit, the vehicles page with the car list
// and the detail page of its first row is shown and measured for 30 s (at
// 3 a second) or until the list holds 5,000 rows (at 40):
//  - lat_p50/p99/max_ms: lateness of a 5 ms timer on the main thread (a
//    timerfd read through the event loop: see TLatenessProbe);
//    lat_max_at_s when in the phase the longest came; lat_max_settled_ms
//    the longest from one second into the phase, after the detail page
//    that the phase's first click opened has come up, lat_p99_settled_ms
//    the p99 from then on;
//    BM_Window/3/0 and BM_Window/40/0 run the phases without that timer and
//    without the minimal programs, for the CPU alone, measured as the runner
//    beside them is (nothing of the benchmark's wakes them): the timer's 200
//    wake-ups a second are the benchmark's, not the window's;
//  - cpu_pct: the process's CPU time over the wall time of the phase (% of
//    one core); web_cpu_pct the same of the web engine's helper processes;
//    main_cpu_pct the main thread's part (the other threads' by name on
//    stderr);
//  - rss_start_mb / rss_end_mb: resident set after start and at the end;
//    heap_used_* / heap_kept_* the C library's heap then (MB handed out, MB
//    free but kept in its arenas), in the minimal programs too;
//  - new_conns: the connections opened to the stand-in (feed and pictures)
//    during the phase, by the window and the runner;
//  - software: 1 when the web views draw in software (ChooseWebCompositing);
//  - whole_per_row / mended_per_row: the rows' drawings in the phase for
//    each new row, drawn whole or only their picture box mended.
// Beside it, in the same minutes and fed at the same rate, run the limits,
// their web views drawn by the same choice (their software pair):
//  - min_*: qor_minimal_list, one Qt list without a web view;
//  - minweb_*: the same with a web view beside the list (RSS limit);
//  - bare_*: qor_minimal_list --bare, an empty Qt Widgets window: the
//    stalls every such window has (lat_max_ms beside bare_max);
//  - runner_cpu_pct: the headless runner (qor_feedrunner) on the same feed,
//    measured from 5 s after its start (its log-in) to the phase's end.
// With QOR_BENCH_EVENTS set, the phase also counts the main thread's timer,
// layout and paint events by receiver and prints the busiest to stderr (the
// counting costs CPU of its own: the figures of such a run do not count),
// and sorts the ticks late over 0.5 ms by why they were late.

#include "QOR.GUI.WebCompositing.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "WindowBenchMain.h"
#include "EngineMasks.h"
#include "MainRoadFixtures.h"
#include "ProcessFigures.h"
#include "BenchPolls.h"
#include "QOR.Data.Handling.h"
#include "QOR.Net.HTTP.h"
#include "QOR.OSX.GUI.Forms.Main.Run.h"
#include "QOR.Platform.Memory.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "qordatalist_delegate.h"
#include "qordatalist_fmx.h"
#include "qordatalist_view.h"
#include "qorexpender.h"
#include "uDMMain.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

QString GBinDir;

// Fields after the command name of /proc/<pid>/stat: [1] is the parent,
// [11] and [12] user and system time in clock ticks.
QList<QByteArray> StatFields(qint64 APid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(APid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

double ProcessCPUSeconds(qint64 APid)
{
    const QList<QByteArray> fields = StatFields(APid);
    if (fields.size() < 13)
        return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// CPU clock ticks of each of this process's threads so far, by thread id,
// with its name: the split of the window's CPU between its main thread and
// the others (pictures, decoding, the web engine's own).
struct TThreadTicks {
    QByteArray Name;
    double Ticks = 0;
};
std::map<qint64, TThreadTicks> ThreadTicks()
{
    std::map<qint64, TThreadTicks> threads;
    const QString self = QStringLiteral("/proc/self/task");
    for (const QString& entry : QDir(self).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(self + QLatin1Char('/') + entry + QStringLiteral("/stat"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll();
        const qsizetype open = text.indexOf('('), close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (open < 0 || fields.size() < 13)
            continue;
        threads[entry.toLongLong()] = {text.mid(open + 1, close - open - 1), fields[11].toDouble() + fields[12].toDouble()};
    }
    return threads;
}

// Prints the phase's CPU by thread name (% of one core), the main thread
// apart, and what threads that ended in the phase took; returns the main
// thread's share.
double PrintThreadSplit(const std::map<qint64, TThreadTicks>& AStart, double AProcessSeconds, double AElapsed)
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    std::map<QByteArray, std::pair<int, double>> byName;
    double main = 0, counted = 0;
    for (const auto& [tid, now] : ThreadTicks()) {
        const auto before = AStart.find(tid);
        const double seconds = (now.Ticks - (before == AStart.end() ? 0 : before->second.Ticks)) / tick;
        counted += seconds;
        if (tid == getpid()) {
            main = seconds;
            continue;
        }
        auto& [count, total] = byName[now.Name];
        ++count;
        total += seconds;
    }
    fprintf(stderr, "threads' CPU in the phase (%% of one core): main %.2f", 100.0 * main / AElapsed);
    for (const auto& [name, figures] : byName)
        fprintf(stderr, ", %s (%d) %.2f", name.constData(), figures.first, 100.0 * figures.second / AElapsed);
    fprintf(stderr, ", threads ended %.2f\n", 100.0 * std::max(0.0, AProcessSeconds - counted) / AElapsed);
    return 100.0 * main / AElapsed;
}

// The CPU time of the web engine's helper processes: those below this one
// (the zygotes and their renderers) whose name says so.
double HelperCPUSeconds()
{
    std::map<qint64, qint64> parents;
    std::map<qint64, bool> helper;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        parents[pid] = StatFields(pid).value(1).toLongLong();
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        helper[pid] = comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QtWebEngine");
    }
    double total = 0;
    const qint64 self = getpid();
    for (const auto& [pid, parent] : parents) {
        if (!helper[pid])
            continue;
        qint64 up = parent;
        for (int depth = 0; depth < 8 && up > 1 && up != self; ++depth)
            up = parents.count(up) ? parents[up] : 0;
        if (up == self)
            total += ProcessCPUSeconds(pid);
    }
    return total;
}

// Timer, layout-request and paint events by receiver during a phase, and
// every event that kept the main thread over 0.3 ms before the next one
// (the time from its delivery to the next delivery, the loop's sleeps left
// out): what the lateness timer waits for.
class TEventCounter : public QObject {
public:
    // ARows tells the car list's length, beside each of the longest stretches.
    void Start(std::function<int()> ARows)
    {
        FRows = std::move(ARows);
        FPhase.start();
        auto* dispatcher = QAbstractEventDispatcher::instance();
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { FLast.clear(); });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
            FLast = QStringLiteral("(waking)");
            FLastAt.start();
        });
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        const QEvent::Type type = AEvent->type();
        if (type == QEvent::Timer || type == QEvent::LayoutRequest || type == QEvent::Paint
            || type == QEvent::UpdateRequest || type == QEvent::MetaCall)
            ++FCounts[Key(AObject, type)];
        if (!FLast.isEmpty()) {
            const double ms = double(FLastAt.nsecsElapsed()) / 1e6;
            if (ms >= 0.3) {
                ++FSlow[FLast].first;
                FSlow[FLast].second += ms;
                FMax[FLast] = std::max(FMax[FLast], ms);
                NoteLongest(ms);
            }
        }
        FLast = Key(AObject, type);
        FLastAt.start();
        return false;
    }
    void Print(double ASeconds) const
    {
        std::vector<std::pair<int, QString>> sorted;
        for (const auto& [key, count] : FCounts)
            sorted.emplace_back(count, key);
        std::sort(sorted.rbegin(), sorted.rend());
        fprintf(stderr, "events over %.0f s:\n", ASeconds);
        for (size_t i = 0; i < sorted.size() && i < 40; ++i)
            fprintf(stderr, "%8d %6.1f/s  %s\n", sorted[i].first, sorted[i].first / ASeconds,
                    qPrintable(sorted[i].second));
        std::vector<std::pair<int, QString>> slow;
        for (const auto& [key, entry] : FSlow)
            slow.emplace_back(entry.first, key);
        std::sort(slow.rbegin(), slow.rend());
        fprintf(stderr, "events over 0.3 ms before the next:\n");
        for (size_t i = 0; i < slow.size() && i < 30; ++i)
            fprintf(stderr, "%8d %6.2f/s %6.2f ms (longest %6.2f)  %s\n", slow[i].first, slow[i].first / ASeconds,
                    FSlow.at(slow[i].second).second / slow[i].first, FMax.at(slow[i].second),
                    qPrintable(slow[i].second));
        fprintf(stderr, "longest stretches (ms, s into the phase, car rows):\n");
        for (const TStretch& stretch : FLongest)
            fprintf(stderr, "%8.2f %7.1f %6d  %s\n", stretch.Ms, stretch.At, stretch.Rows, qPrintable(stretch.Key));
    }

private:
    static QString Key(QObject* AObject, QEvent::Type AType)
    {
        QString key = AType == QEvent::Timer           ? QStringLiteral("Timer ")
                      : AType == QEvent::LayoutRequest ? QStringLiteral("LayoutRequest ")
                      : AType == QEvent::MetaCall      ? QStringLiteral("MetaCall ")
                      : AType == QEvent::Paint         ? QStringLiteral("Paint ")
                      : AType == QEvent::UpdateRequest ? QStringLiteral("UpdateRequest ")
                                                       : QStringLiteral("Event %1 ").arg(int(AType));
        key += QString::fromLatin1(AObject->metaObject()->className());
        // The nearest names up the parents tell whose it is.
        int named = 0;
        for (QObject* object = AObject; object && named < 2; object = object->parent())
            if (!object->objectName().isEmpty()) {
                key += QLatin1Char(' ') + object->objectName();
                ++named;
            }
        return key;
    }
    struct TStretch {
        double Ms = 0, At = 0;
        int Rows = 0;
        QString Key;
    };
    // The 25 longest, longest first.
    void NoteLongest(double AMs)
    {
        if (FLongest.size() >= 25 && FLongest.back().Ms >= AMs)
            return;
        const auto at = std::find_if(FLongest.begin(), FLongest.end(), [&](const TStretch& A) { return A.Ms < AMs; });
        FLongest.insert(at, {AMs, double(FPhase.elapsed()) / 1000.0, FRows ? FRows() : 0, FLast});
        if (FLongest.size() > 25)
            FLongest.pop_back();
    }
    std::map<QString, int> FCounts;
    std::map<QString, std::pair<int, double>> FSlow;
    std::map<QString, double> FMax;
    std::vector<TStretch> FLongest;
    std::function<int()> FRows;
    QElapsedTimer FPhase;
    QString FLast;
    QElapsedTimer FLastAt;
};

// Why ticks came late, from the main thread's scheduler figures between two
// ticks (/proc/thread-self/schedstat: time on a CPU, time waiting for one):
// it ran (its own work), it waited for a CPU (other threads or processes on
// it), or neither (it was woken late, or slept on a lock or the disk).
class TLateCauses {
public:
    TLateCauses() : FFile(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) { Read(FRan, FWaited); }
    ~TLateCauses()
    {
        if (FFile >= 0)
            ::close(FFile);
    }
    void Add(double ALateMs)
    {
        double ran = 0, waited = 0;
        Read(ran, waited);
        if (ALateMs > 0.5) {
            const int cause = waited - FWaited > 0.2 ? 1 : ran - FRan > 0.3 ? 0 : 2;
            ++FCounts[cause][ALateMs > 1.0 ? 1 : 0];
        }
        FRan = ran;
        FWaited = waited;
    }
    void Print() const
    {
        fprintf(stderr, "ticks late over 0.5 / 1 ms: ran over 0.3 ms %d / %d, waited for a CPU over 0.2 ms %d / %d, "
                        "neither %d / %d\n",
                FCounts[0][0] + FCounts[0][1], FCounts[0][1], FCounts[1][0] + FCounts[1][1], FCounts[1][1],
                FCounts[2][0] + FCounts[2][1], FCounts[2][1]);
    }

private:
    void Read(double& ARanMs, double& AWaitedMs) const
    {
        char text[128] = {};
        unsigned long long ran = 0, waited = 0;
        if (FFile >= 0 && ::pread(FFile, text, sizeof text - 1, 0) > 0
            && sscanf(text, "%llu %llu", &ran, &waited) == 2) {
            ARanMs = double(ran) / 1e6;
            AWaitedMs = double(waited) / 1e6;
        }
    }
    int FFile;
    double FRan = 0, FWaited = 0;
    int FCounts[3][2] = {};
};

struct TLateness {
    std::vector<double> Values;
    double Max = 0, MaxAt = 0;  // the longest and when in the phase (s)
    std::vector<double> Settled;  // the delays from 1 s after the click on the detail page
    double Percentile(double AShare) const { return benchfigures::Percentile(Values, AShare); }
};

// The benchmark's child processes (the stand-in, the limits, the runner)
// are started and watched from a thread of their own: their pipes and
// process descriptors stay out of the window's event loop, which would
// otherwise poll them at each of its wake-ups (twelve of its sixteen
// descriptors, a cost the program never has).
class TChildren {
public:
    TChildren()
    {
        FThread.start();
        FContext.moveToThread(&FThread);
    }
    ~TChildren()
    {
        FThread.quit();
        FThread.wait();
    }
    // Runs AWork in the children's thread and waits for it.
    void Run(const std::function<void()>& AWork)
    {
        QMetaObject::invokeMethod(&FContext, AWork, Qt::BlockingQueuedConnection);
    }

private:
    QThread FThread;
    QObject FContext;
};

// key=value pairs of the minimal program's line.
std::map<QString, double> ReadPairs(const QByteArray& AOutput)
{
    std::map<QString, double> pairs;
    for (const QByteArray& pair : AOutput.trimmed().split(' ')) {
        const qsizetype at = pair.indexOf('=');
        if (at > 0)
            pairs[QString::fromLatin1(pair.left(at))] = pair.mid(at + 1).toDouble();
    }
    return pairs;
}

// Connections the stand-in accepted so far, the asking one included.
int StandInConnections(const qortest::TStandIn& AStandIn)
{
    TQORHTTP http;
    ApplyProxySettings(http, TQORProxySetting());
    http.HTTPMethod(QStringLiteral("GET"), AStandIn.BaseURL() + QStringLiteral("/connections"), true);
    return http.Text().toInt();
}

void Click(QWidget* AWidget, QPoint AAt = {})
{
    if (AWidget)
        QTest::mouseClick(AWidget, Qt::LeftButton, {}, AAt.isNull() ? AWidget->rect().center() : AAt);
}

void BM_Window(benchmark::State& state)
{
    const int rate = int(state.range(0));
    const bool probed = state.range(1) != 0;
    const bool fill = rate >= 40;
    const double seconds = fill ? 150 : 30;
    const int targetRows = 5000;

    qortest::TScopedDataHome home;
    const QString rates = QStringLiteral("%1,0,0,0,0,0,0,0").arg(rate);
    TChildren children;
    std::unique_ptr<qortest::TStandIn> standInHeld;
    children.Run([&] { standInHeld = std::make_unique<qortest::TStandIn>(true, QStringList{QStringLiteral("--feed-rates"), rates}); });
    const auto endStandIn = qScopeGuard([&] { children.Run([&] { standInHeld.reset(); }); });
    const qortest::TStandIn& standIn = *standInHeld;
    if (!standIn.IsRunning()) {
        state.SkipWithError("stand-in did not start");
        return;
    }
    {
        TServerDataHandling servers;
        TServerData server;
        server.Server = QStringLiteral("127.0.0.1:%1").arg(standIn.Port());
        servers.SetServerData(server);
        starttest::StoreReturningUser();
        TDBHandling db(true);
        if (enginemasks::StoreMask(db, sePKW, *enginemasks::ClassMask(sePKW, QStringLiteral("beliebig"))) <= 0) {
            state.SkipWithError("mask not stored");
            return;
        }
    }
    QTemporaryDir runnerHome;

    for (auto _ : state) {
        TLateness lateness;
        double cpuStart = 0, webStart = 0, rssStart = 0, rssEnd = 0, cpu = 0, web = 0, elapsed = 0, mainCPU = 0;
        std::map<qint64, TThreadTicks> threadsStart;
        double runnerStart = 0, runnerEnd = 0, runnerSeconds = 0;
        benchfigures::THeapFigures heapStart, heapEnd;
        int rowsStart = 0, rowsEnd = 0, runnerHitsStart = 0, runnerHits = 0, connsStart = 0, connsEnd = 0;
        TQORDataListDelegate::TDrawings drawingsStart, drawingsEnd;
        bool composed = false;
        bool failed = true;
        std::unique_ptr<QProcess> minimalHeld, minimalWebHeld, bareHeld, runnerHeld;
        children.Run([&] {
            minimalHeld = std::make_unique<QProcess>();
            minimalWebHeld = std::make_unique<QProcess>();
            bareHeld = std::make_unique<QProcess>();
            runnerHeld = std::make_unique<QProcess>();
        });
        QProcess &minimal = *minimalHeld, &minimalWeb = *minimalWebHeld, &bare = *bareHeld, &runner = *runnerHeld;
        QByteArray runnerOutput;
        const auto readRunner = [&] { children.Run([&] { runnerOutput += runner.readAllStandardOutput(); }); };
        {
            TDMMain hub;
            QTimer probe;
            QElapsedTimer phase, runnerClock;
            TEventCounter events;
            std::unique_ptr<TLateCauses> causesHeld;
            std::unique_ptr<benchfigures::TLatenessProbe> tick;
            const bool countEvents = !qEnvironmentVariableIsEmpty("QOR_BENCH_EVENTS");
            bool clicked = false, started = false, runnerSampled = false;
            int step = 0;
            RunMainWindow(*qApp, hub, [&](TMain& AWindow) {
                tick = std::make_unique<benchfigures::TLatenessProbe>([&](double ALate) {
                    const double at = double(phase.elapsed()) / 1000.0;
                    if (lateness.Values.empty() || ALate > lateness.Max) {
                        lateness.Max = ALate;
                        lateness.MaxAt = at;
                    }
                    if (at >= 1.0)
                        lateness.Settled.push_back(ALate);
                    lateness.Values.push_back(ALate);
                    if (causesHeld)
                        causesHeld->Add(ALate);
                });
                probe.setInterval(20);
                QObject::connect(&probe, &QTimer::timeout, &AWindow, [&] {
                    if (!clicked) {
                        clicked = starttest::TypeDemoLogin(AWindow);
                        return;
                    }
                    TQORDataList* cars = AWindow.VehiclesPage().Lists()[sePKW];
                    if (!started) {
                        if (!hub.DataHandling() || !hub.DataHandling()->IsRunning()
                            || !EveryClassPolled(*hub.DataHandling()) || !cars || cars->RowCount() == 0)
                            return;
                        // The limits and the runner first, so that their start-up (the
                        // web engine's above all) is over when the phase begins: the
                        // minimal programs measure themselves only from a second after
                        // their windows show. They run a few seconds longer than the
                        // phase, so that they cover it.
                        if (step == 0) {
                            const int ahead = 6;
                            const QString count = QString::number(fill ? targetRows + ahead * rate : 1000000);
                            const QString limit = QString::number(seconds + ahead);
                            const QStringList args{QStringLiteral("--rate"), QString::number(rate),
                                                   QStringLiteral("--seconds"), limit, QStringLiteral("--rows"), count};
                            children.Run([&] {
                                if (probed) {
                                    minimal.start(GBinDir + QStringLiteral("/qor_minimal_list"), args);
                                    minimalWeb.start(GBinDir + QStringLiteral("/qor_minimal_list"),
                                                     args + QStringList{QStringLiteral("--web")});
                                    bare.start(GBinDir + QStringLiteral("/qor_minimal_list"),
                                               args + QStringList{QStringLiteral("--bare")});
                                }
                                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                                env.insert(QStringLiteral("QOR_DATA_HOME"), runnerHome.path());
                                runner.setProcessEnvironment(env);
                                runner.start(GBinDir + QStringLiteral("/qor_feedrunner"),
                                             {QStringLiteral("--seconds"), QString::number(int(seconds) + 10 + ahead)});
                            });
                            runnerClock.start();
                            ++step;
                            return;
                        }
                        // Then the dealer's window on top, and the dealer's view, clicked
                        // as the dealer does: the car list of the vehicles section in a
                        // wide window, its newest hit's detail page beside it.
                        if (step == 1) {
                            if (runnerClock.elapsed() < 4000)
                                return;
                            AWindow.raise();
                            AWindow.resize(1400, 900);
                            auto* section = AWindow.findChild<TQORExpander*>(QStringLiteral("exVehicles"));
                            auto* header = section ? section->findChild<QToolButton*>() : nullptr;
                            if (header && !header->isVisible())
                                Click(AWindow.findChild<QToolButton*>(QStringLiteral("sbMenuMaster")));
                            Click(header);
                            Click(AWindow.findChild<QWidget*>(QStringLiteral("rButtonVehiclesPKW")));
                            ++step;
                            return;
                        }
                        if (step == 2) {
                            if (!cars->isVisible())
                                return;
                            TQORDataListView* view = cars->View();
                            Click(view->viewport(), view->visualRect(view->model()->index(0, 0)).center());
                            ++step;
                            return;
                        }
                        auto* panel = AWindow.findChild<QWidget*>(QStringLiteral("pCarsRight"));
                        if (!panel || !panel->isVisible())
                            return;
                        started = true;
                        connsStart = StandInConnections(standIn);
                        rssStart = benchfigures::RSSMegabytes();
                        heapStart = benchfigures::HeapMegabytes();
                        rowsStart = cars->RowCount();
                        drawingsStart = TQORDataListDelegate::Drawings();
                        phase.start();
                        // On the monotonic clock, to find the phase in a profile (perf -k mono).
                        fprintf(stderr, "phase starts at %.3f s\n", double(phase.msecsSinceReference()) / 1000.0);
                        // The helpers' scan of /proc first: it is the benchmark's, not the window's.
                        webStart = HelperCPUSeconds();
                        cpuStart = benchfigures::CPUSeconds();
                        threadsStart = ThreadTicks();
                        // From here the probe only looks for the phase's end; at 20 ms
                        // its wake-ups would be charged to the window.
                        probe.setInterval(100);
                        if (probed)
                            tick->Start();
                        if (countEvents) {
                            events.Start([cars] { return cars->RowCount(); });
                            causesHeld = std::make_unique<TLateCauses>();
                        }
                        return;
                    }
                    if (!runnerSampled && runnerClock.elapsed() >= 5000) {
                        runnerSampled = true;
                        runnerStart = ProcessCPUSeconds(runner.processId());
                        readRunner();
                        runnerHitsStart = int(runnerOutput.count(" EUR |"));
                        runnerClock.restart();
                    }
                    const bool done = fill ? cars->RowCount() >= targetRows : phase.elapsed() >= seconds * 1000;
                    if (!done && phase.elapsed() < (seconds + 30) * 1000)
                        return;
                    elapsed = double(phase.elapsed()) / 1000.0;
                    cpu = benchfigures::CPUSeconds() - cpuStart;
                    mainCPU = PrintThreadSplit(threadsStart, cpu, elapsed);
                    web = HelperCPUSeconds() - webStart;
                    rssEnd = benchfigures::RSSMegabytes();
                    heapEnd = benchfigures::HeapMegabytes();
                    rowsEnd = cars->RowCount();
                    drawingsEnd = TQORDataListDelegate::Drawings();
                    // Whether the window's repaints go through the GPU composition path.
                    composed = AWindow.windowHandle() && AWindow.windowHandle()->surfaceType() != QSurface::RasterSurface;
                    runnerEnd = ProcessCPUSeconds(runner.processId());
                    readRunner();
                    runnerSeconds = double(runnerClock.elapsed()) / 1000.0;
                    runnerHits = int(runnerOutput.count(" EUR |")) - runnerHitsStart;
                    failed = !done;
                    if (countEvents) {
                        qApp->removeEventFilter(&events);
                        events.Print(elapsed);
                        causesHeld->Print();
                    }
                    tick->Stop();
                    probe.stop();
                    connsEnd = StandInConnections(standIn);
                    QCoreApplication::exit(0);
                });
                probe.start();
                QTimer::singleShot(int(seconds + 120) * 1000, &AWindow, [] { QCoreApplication::exit(1); });
            });
            hub.UnloadData();
        }
        std::map<QString, double> minimalPairs, minimalWebPairs, barePairs;
        children.Run([&] {
            if (probed) {
                minimal.waitForFinished(int(seconds + 30) * 1000);
                minimalWeb.waitForFinished(int(seconds + 30) * 1000);
                bare.waitForFinished(int(seconds + 30) * 1000);
                minimalPairs = ReadPairs(minimal.readAllStandardOutput());
                minimalWebPairs = ReadPairs(minimalWeb.readAllStandardOutput());
                barePairs = ReadPairs(bare.readAllStandardOutput());
            }
            runner.terminate();
            runner.waitForFinished(10000);
            minimalHeld.reset();
            minimalWebHeld.reset();
            bareHeld.reset();
            runnerHeld.reset();
        });
        if (failed) {
            state.SkipWithError("the window did not reach the end of its phase");
            break;
        }
        const double rows = double(rowsEnd - rowsStart);
        state.counters["hits_per_s"] = rows / elapsed;
        state.counters["rows"] = rowsEnd;
        // Rows' drawings (of every list) for each new row: drawn whole, or their picture box mended.
        state.counters["whole_per_row"] = double(drawingsEnd.Whole - drawingsStart.Whole) / std::max(1.0, rows);
        state.counters["mended_per_row"] = double(drawingsEnd.Mended - drawingsStart.Mended) / std::max(1.0, rows);
        state.counters["composed"] = composed ? 1 : 0;
        state.counters["software"] = WebPagesDrawInSoftware() ? 1 : 0;
        if (probed) {
            state.counters["lat_p50_ms"] = lateness.Percentile(0.5);
            state.counters["lat_p99_ms"] = lateness.Percentile(0.99);
            state.counters["lat_max_ms"] = lateness.Max;
            state.counters["lat_max_at_s"] = lateness.MaxAt;
            state.counters["lat_max_settled_ms"] = benchfigures::Percentile(lateness.Settled, 1.0);
            state.counters["lat_p99_settled_ms"] = benchfigures::Percentile(lateness.Settled, 0.99);
        }
        state.counters["cpu_pct"] = 100.0 * cpu / elapsed;
        state.counters["main_cpu_pct"] = mainCPU;
        state.counters["web_cpu_pct"] = 100.0 * web / elapsed;
        state.counters["rss_start_mb"] = rssStart;
        state.counters["rss_end_mb"] = rssEnd;
        state.counters["heap_used_start"] = heapStart.Used;
        state.counters["heap_kept_start"] = heapStart.Kept;
        state.counters["heap_used_end"] = heapEnd.Used;
        state.counters["heap_kept_end"] = heapEnd.Kept;
        // Less the connection of the last question.
        state.counters["new_conns"] = connsEnd - connsStart - 1;
        state.counters["runner_cpu_pct"] = runnerSeconds > 0 ? 100.0 * (runnerEnd - runnerStart) / runnerSeconds : 0;
        state.counters["runner_hits_per_s"] = runnerSeconds > 0 ? double(runnerHits) / runnerSeconds : 0;
        for (auto& [prefix, pairs] :
             {std::pair<const char*, const std::map<QString, double>*>{"min_", &minimalPairs}, {"minweb_", &minimalWebPairs},
              {"bare_", &barePairs}})
            for (const auto& [key, value] : *pairs)
                state.counters[prefix + key.toStdString()] = value;
        double load[3] = {};
        if (getloadavg(load, 3) > 0)
            state.counters["load"] = load[0];
    }
}
BENCHMARK(BM_Window)->Args({3, 1})->Args({40, 1})->Args({3, 0})->Args({40, 0})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// An Xvfb of its own when no display is there, ended with the benchmark.
pid_t StartXvfb()
{
    for (int display = 90; display < 200; ++display) {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display))
            || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
            continue;
        const QByteArray name = ":" + QByteArray::number(display);
        const pid_t pid = fork();
        if (pid == 0) {
            execlp("Xvfb", "Xvfb", name.constData(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // Up to ten seconds for its socket.
        for (int i = 0; i < 200 && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        qputenv("DISPLAY", name);
        return pid;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The allocator as the program sets it, before the first thread.
    qor::TuneAllocator();
    GBinDir = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
    const pid_t xvfb = qEnvironmentVariableIsEmpty("DISPLAY") ? StartXvfb() : 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    TWebBrowser::PrepareWebEngine();
    // The web views drawn as the program draws them on this display.
    const int result = RunWindowBenchmarks(argc, argv, {}, &ChooseWebCompositing);
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return result;
}
