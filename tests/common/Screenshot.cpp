/*
 * Renders widgets to pictures, measures those pictures and sets up the screen size and palette
 * they are taken under. Screenshot brings the layout up to date, draws at one pixel per widget
 * unit and saves a file; ScreenshotWhen repeats that until a condition on the picture holds. The
 * measuring functions work on any image and report shares, counts or lightness, so tests can allow
 * for small differences in drawing. AreaIn gives the region of a child widget to measure in a
 * picture of its window.
 */
#include "Screenshot.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QPalette>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QWidget>

#include <qpa/qplatformnativeinterface.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qortest {

namespace {

// Each channel is judged alone, alpha included, so a tolerance of 0 asks for equal pixels.
bool Near(QRgb A, QRgb B, int ATolerance)
{
    return std::abs(qRed(A) - qRed(B)) <= ATolerance && std::abs(qGreen(A) - qGreen(B)) <= ATolerance
           && std::abs(qBlue(A) - qBlue(B)) <= ATolerance && std::abs(qAlpha(A) - qAlpha(B)) <= ATolerance;
}

// Undoes the sRGB curve for one channel of 0 to 255. Values up to 10 lie on the straight part,
// since 10 / 255 is about 0.0392; larger ones take the power curve.
double Channel(double AValue)
{
    AValue /= 255.0;
    return AValue <= 0.03928 ? AValue / 12.92 : std::pow((AValue + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& AColour)
{
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * Channel(AColour.red()) + 0.7152 * Channel(AColour.green()) + 0.0722 * Channel(AColour.blue());
}

}  // namespace

double ContrastRatio(const QColor& A, const QColor& B)
{
    const double a = Luminance(A), b = Luminance(B);
    // The lighter colour goes on top, so the order of the arguments doesn't matter. Equal colours
    // give 1, black on white gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool SetScreenSize(int AWidth, int AHeight)
{
    // A real display is what it is: it serves when it has that width.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen && screen->geometry().width() == AWidth;
    }
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    using TGet = QJsonObject (*)(QPlatformNativeInterface*);
    using TSet = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    // The offscreen platform hands out these functions as untyped pointers by name, so the
    // signatures above must match its own exactly; the compiler can't check them. Either pointer
    // may be null, which ends in false.
    auto get = reinterpret_cast<TGet>(native ? native->nativeResourceForIntegration("configuration") : nullptr);
    auto set = reinterpret_cast<TSet>(native ? native->nativeResourceForIntegration("setConfiguration") : nullptr);
    if (!get || !set)
        return false;
    QJsonObject config = get(native);
    QJsonArray screens = config.value(QStringLiteral("screens")).toArray();
    if (screens.isEmpty())
        return false;
    QJsonObject first = screens.at(0).toObject();
    first.insert(QStringLiteral("width"), AWidth);
    first.insert(QStringLiteral("height"), AHeight);
    // JSON values are copied out, so the changed screen has to be put back into the array, and the
    // array into the configuration, before either has an effect.
    screens.replace(0, first);
    config.insert(QStringLiteral("screens"), screens);
    set(config, native);
    // The screen hears of its new size through the event queue.
    return QTest::qWaitFor([&] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen && screen->geometry().size() == QSize(AWidth, AHeight);
    }, qortest::WaitLimitMs);
}

QString ScreenshotDir()
{
    // The test programs run from build/bin; the pictures go beside them.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

QImage Screenshot(QWidget& AWidget, const QString& AName)
{
    // Layouts that wait for the event loop are done first.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QImage image(AWidget.size(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(1);
    // A new QImage holds undefined pixels. Filled first, spots the widget doesn't paint come out
    // transparent and the same in every run.
    image.fill(Qt::transparent);
    AWidget.render(&image);
    image.save(ScreenshotDir() + QLatin1Char('/') + AName + QStringLiteral(".png"));
    return image;
}

QImage ScreenshotWhen(QWidget& AWidget, const QString& AName, const std::function<bool(const QImage&)>& AShows,
                      int ATimeoutMs)
{
    QImage shot;
    // The picture is assigned inside the condition, so the caller gets the last one judged, which
    // is also the file left on disk. Running out of time is not reported here: the caller has to
    // check the picture it gets.
    WaitFor([&] { return AShows(shot = Screenshot(AWidget, AName)); }, ATimeoutMs);
    return shot;
}

double DifferentShare(const QImage& AImage, const QImage& AReference, int ATolerance)
{
    // Pictures of different size, or without pixels, count as wholly different. This also keeps
    // the division below from dividing by zero.
    if (AImage.size() != AReference.size() || AImage.isNull())
        return 1;
    const QImage a = AImage.convertToFormat(QImage::Format_ARGB32);
    const QImage b = AReference.convertToFormat(QImage::Format_ARGB32);
    qint64 off = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            off += Near(a.pixel(x, y), b.pixel(x, y), ATolerance) ? 0 : 1;
    return double(off) / (qint64(a.width()) * a.height());
}

double ColourShare(const QImage& AImage, const QRect& ARegion, const QColor& AColour, int ATolerance)
{
    // Cut to the picture, because reading a pixel outside it is invalid. A region wholly outside
    // gives a share of 0.
    const QRect r = ARegion & AImage.rect();
    if (r.isEmpty())
        return 0;
    qint64 hits = 0;
    // A QRect's bottom and right are the last row and column inside it, hence <= in both loops.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            hits += Near(AImage.pixel(x, y), AColour.rgba(), ATolerance) ? 1 : 0;
    return double(hits) / (qint64(r.width()) * r.height());
}

int ColourCount(const QImage& AImage, const QRect& ARegion, int ALimit)
{
    const QRect r = ARegion & AImage.rect();
    QSet<QRgb> colours;
    // Both loops stop once ALimit is reached, so a result equal to ALimit means that many colours
    // or more.
    for (int y = r.top(); y <= r.bottom() && colours.size() < ALimit; ++y)
        for (int x = r.left(); x <= r.right() && colours.size() < ALimit; ++x)
            colours.insert(AImage.pixel(x, y));
    return int(colours.size());
}

// Takes the most frequent colour for the background, judged from every second pixel of every
// second row, a quarter of the picture. An image without pixels gives 0, the lightness of black.
int BackgroundLightness(const QImage& AImage)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < AImage.height(); y += 2)
        for (int x = 0; x < AImage.width(); x += 2)
            ++counts[AImage.pixel(x, y)];
    QRgb most = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            most = it.key();
        }
    return QColor(most).lightness();
}

QRect AreaIn(const QWidget& AWindow, const QWidget& AChild)
{
    // AChild must lie inside AWindow in the widget tree, as mapTo requires.
    return QRect(AChild.mapTo(&AWindow, QPoint(0, 0)), AChild.size());
}

void SetDark(bool ADark)
{
    // Starts from the style's own palette and not from the current one, so SetDark(false) takes
    // back an earlier SetDark(true).
    QPalette palette = QApplication::style()->standardPalette();
    if (ADark) {
        palette.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
        palette.setColor(QPalette::AlternateBase, QColor(0x2A, 0x2A, 0x2A));
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Button, QColor(0x3C, 0x3C, 0x3C));
        palette.setColor(QPalette::ButtonText, Qt::white);
        palette.setColor(QPalette::ToolTipBase, QColor(0x3C, 0x3C, 0x3C));
        palette.setColor(QPalette::ToolTipText, Qt::white);
        palette.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
        // Setting a colour without a group sets it for disabled widgets too, so these greys must
        // come after the whites above or they would be overwritten.
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
        palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    }
    QApplication::setPalette(palette);
}

}  // namespace qortest
