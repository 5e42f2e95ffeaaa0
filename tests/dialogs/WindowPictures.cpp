/*
 * Draws a widget into an image for tests to save and measure, and averages the grey of a region.
 */
#include "WindowPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace qortest {

QImage WindowPicture(QWidget& AWidget, const QString& AName)
{
    // Lets pending layout and paint events run before the widget is drawn.
    QCoreApplication::processEvents();
    QImage image(AWidget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    AWidget.render(&image);
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + AName + QStringLiteral(".png"));
    return image;
}

double Luminance(const QImage& AImage, const QRect& ARegion)
{
    // Clipped to the image, so no pixel outside is read; an empty rest gives 0 instead of a
    // division by zero.
    const QRect r = ARegion & AImage.rect();
    if (r.isEmpty())
        return 0;
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += qGray(AImage.pixel(x, y));
    return sum / (double(r.width()) * r.height());
}

}  // namespace qortest
