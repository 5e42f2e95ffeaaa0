// qor_render_icon <svg> <side> <png>: renders the program's scalable icon at
// one size for the icon theme. A build tool; not installed.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: qor_render_icon <svg> <side> <png>\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool ok = false;
    const int side = arguments[2].toInt(&ok);
    QSvgRenderer svg(arguments[1]);
    if (!ok || side <= 0 || !svg.isValid()) {
        std::fprintf(stderr, "qor_render_icon: cannot render %s at %s px\n", argv[1], argv[2]);
        return 1;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    if (!image.save(arguments[3], "PNG")) {
        std::fprintf(stderr, "qor_render_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
