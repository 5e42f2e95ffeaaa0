/*
 * Decides at program start how windows are drawn, sets that choice as Qt application attributes,
 * and words the notice for a start from a disk image. ChooseDrawingBackEnd without arguments
 * gathers the system version, settings and graphics check for the overload that decides from its
 * arguments alone.
 */
#include "QOR.Utils.Start.h"

#include "QOR.Platform.Desktop.h"
#include "QOR.Utils.Misc.h"

#include <QCoreApplication>

TDrawingChoice ChooseDrawingBackEnd(int AMajorVersion, bool ADisableMetal2, const TQORMetal2Status& AMetal2,
                                    bool AMetalSupported)
{
    TDrawingChoice choice;
    // AMetal2 counts only below 11: version 10 with IsEnabled, APIMode 1 and AMetalSupported gives
    // Metal, no OnDemandRepaint and FrameRate 30.
    if (AMajorVersion >= 11) {
        choice.Metal = !ADisableMetal2 && AMetalSupported;
    } else if (AMetal2.IsEnabled && AMetalSupported) {
        choice.Metal = true;
        choice.OnDemandRepaint = AMetal2.APIMode == 0;
        if (AMetal2.APIMode != 0)
            choice.FrameRate = 30;
    }
    choice.Skia = true;
    if (AMajorVersion >= 11)
        choice.SkiaRaster = false;
    return choice;
}

TDrawingChoice ChooseDrawingBackEnd()
{
    const int version = qor::OSVersion().majorVersion();
    const bool metal = IsMetalSupported();
    if (version >= 11)
        return ChooseDrawingBackEnd(version, TMiscUtils::DisableMetal2(), {}, metal);
    return ChooseDrawingBackEnd(version, false, TMiscUtils::IsMetal2Enabled(), metal);
}

bool IsMetalSupported()
{
    // With false here, the start asks for software OpenGL below 11 and sets no attribute from 11
    // on.
    return false;
}

void ApplyDrawingChoice(const TDrawingChoice& AChoice)
{
    // The repaint switches have no counterpart here: Qt repaints on demand.
    if (AChoice.Metal)
        QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    else if (AChoice.SkiaRaster)
        QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
}

QString StartFromDMGText(const QStringList& APreferredLanguages)
{
    // Only the first entry counts: "de-AT" gives German; "en" followed by "de", or an empty list,
    // gives English.
    const bool german = !APreferredLanguages.isEmpty() && APreferredLanguages.first().toLower().startsWith(QLatin1String("de"));
    if (german)
        return QStringLiteral("Bitte kopieren Sie QOR Plus in Ihr Applikationsverzeichnis.\n\n"
                              "Der Start aus einem DMG Image ist nicht möglich.\nQOR Plus wird nun beendet.");
    return QStringLiteral("Please copy QOR Plus to your Applications folder.\n\n"
                          "Starting from a DMG image is not possible.\nQOR Plus will now close.");
}
