#pragma once
// Pictures of windows for the tests, kept in the build tree's screenshots
// folder for a person to look at, and rough measures of their regions.

#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

namespace qortest {

// AWidget drawn at ratio 1, written as "<AName>.png".
QImage WindowPicture(QWidget& AWidget, const QString& AName);
// Mean grey value (0..255) of ARegion.
double Luminance(const QImage& AImage, const QRect& ARegion);

}  // namespace qortest
