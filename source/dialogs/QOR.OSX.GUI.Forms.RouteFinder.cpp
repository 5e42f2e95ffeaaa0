/*
 * Points the inherited browser at the directions page for fRoute, so fRoute must be filled before
 * DoInit runs.
 */
#include "QOR.OSX.GUI.Forms.RouteFinder.h"

#include "QOR.OSX.GUI.WebBrowser.h"

TRouteFinder::TRouteFinder(QWidget* AParent)
    : TWebToolWindow("RouteFinder", QStringLiteral("QOR - Route planen"), QSize(864, 537), "mapservice", true, AParent)
{
}

void TRouteFinder::DoInit()
{
    Browser->LoadURL(RouteFinderURL(ServiceBase(), fRoute));
}
