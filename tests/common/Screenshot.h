#pragma once
// Screenshots of windows for the tests: written into the build tree so that
// a person can look at them, and compared loosely where a test asks.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace qortest {

// Renders AWidget at device pixel ratio 1 and writes "<AName>.png" into the
// screenshots folder of the build tree; returns the picture.
QImage Screenshot(QWidget& AWidget, const QString& AName);

// Screenshot of AWidget once its picture shows what AShows looks for, the
// last one taken when it does not within ATimeoutMs: for what a window
// draws after a timer of its own (a batched refresh, an animation).
QImage ScreenshotWhen(QWidget& AWidget, const QString& AName, const std::function<bool(const QImage&)>& AShows,
                      int ATimeoutMs = 5000);

// Gives the whole application a dark (or the style's light) palette.
void SetDark(bool ADark);

// Makes the offscreen platform's one screen AWidth x AHeight, as a wide
// display would be. On another platform the screen stays: true when it is
// AWidth wide.
bool SetScreenSize(int AWidth, int AHeight);

// The folder the screenshots go to (created on first use).
QString ScreenshotDir();

// Share (0..1) of pixels whose colour differs from the reference by more
// than ATolerance in any channel; 1 when the sizes differ.
double DifferentShare(const QImage& AImage, const QImage& AReference, int ATolerance = 16);

// Share (0..1) of the pixels of ARegion within ATolerance of AColour.
double ColourShare(const QImage& AImage, const QRect& ARegion, const QColor& AColour, int ATolerance = 8);

// The WCAG contrast ratio of two colours (1 to 21); text wants 4.5.
double ContrastRatio(const QColor& A, const QColor& B);

// Number of distinct colours in ARegion (up to ALimit): a region with text
// or a picture has many, a plain background one or two.
int ColourCount(const QImage& AImage, const QRect& ARegion, int ALimit = 64);

// Lightness (0..255) of the colour that covers most of AImage: the
// background a picture of a window shows.
int BackgroundLightness(const QImage& AImage);

// Where AChild lies in a picture of AWindow.
QRect AreaIn(const QWidget& AWindow, const QWidget& AChild);

}  // namespace qortest
