/*
 * Points the inherited browser at the place page for fLocation, so fLocation must be filled before
 * DoInit runs.
 */
#include "QOR.OSX.GUI.Forms.ViewLocation.h"

#include "QOR.OSX.GUI.WebBrowser.h"

TViewLocation::TViewLocation(QWidget* AParent)
    : TWebToolWindow("ViewLocation", QStringLiteral("QOR - Standortanzeige"), QSize(864, 537), "mapservice", true, AParent)
{
}

void TViewLocation::DoInit()
{
    Browser->LoadURL(ViewLocationURL(ServiceBase(), fLocation));
}
