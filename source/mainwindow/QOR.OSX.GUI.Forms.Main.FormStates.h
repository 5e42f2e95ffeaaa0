#pragma once
// A window's frame between runs: kept under the window's name in the
// program folder, restored when the window is made, written when it
// closes. The desktops here keep no frames for their programs.

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

struct TFormFrame {
    QRect Geometry;  // the normal frame, also while maximised
    bool Maximized = false;
};

// AFrame as it can be shown on AScreens (their available areas): kept when
// its title strip lies on one of them, else moved onto the screen it
// overlaps most (the first when it overlaps none), as far inside as fits.
QRect FitFrameOnScreens(const QRect& AFrame, const QList<QRect>& AScreens);

// The stored frame of AName; false when none is stored or it is unusable.
bool ReadFormFrame(const QString& AName, TFormFrame& AFrame);
bool WriteFormFrame(const QString& AName, const TFormFrame& AFrame);

// Gives AForm its stored frame (moved onto a screen of this desktop) and
// stores its frame whenever it closes or is hidden.
void SaveFormStates(QWidget* AForm, const QString& AName);
