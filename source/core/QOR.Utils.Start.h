#pragma once
// The decisions the program makes at its start, before any window exists:
// the drawing back end from the settings and the graphics check, and the
// notice for a start from a disk image.

#include "QOR.Defines.h"

#include <QString>
#include <QStringList>

// The windowing switches the start sets, with the platform's defaults.
struct TDrawingChoice {
    bool Metal = false;           // windows draw through the GPU
    bool OnDemandRepaint = true;  // off: repainted on a timer
    int FrameRate = 60;           // of the timer-driven repaint
    bool Skia = false;
    bool SkiaRaster = true;       // software drawing preferred to the GPU
};

// AMajorVersion is the running system's; AMetal2 is read only below 11.
TDrawingChoice ChooseDrawingBackEnd(int AMajorVersion, bool ADisableMetal2, const TQORMetal2Status& AMetal2,
                                    bool AMetalSupported);
// The choice for this machine from its settings; the settings are read
// through objects of their own, as nothing else exists yet.
TDrawingChoice ChooseDrawingBackEnd();
// Whether the GPU drawing of the choice is available here; never on Linux.
bool IsMetalSupported();
// Sets the choice as application attributes; before the application object.
void ApplyDrawingChoice(const TDrawingChoice& AChoice);

// The notice for a start from a disk image, German when the first
// preferred language is German, else English.
QString StartFromDMGText(const QStringList& APreferredLanguages);
