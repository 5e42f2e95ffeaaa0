#include "QOR.OSX.GUI.Forms.RailInfo.h"

#include "QOR.OSX.GUI.WebBrowser.h"

TRailInfo::TRailInfo(QWidget* AParent)
    : TWebToolWindow("RailInfo", QStringLiteral("QOR - Bahn Verbindungsauskunft"), QSize(844, 537), "railservice", true,
                     AParent)
{
    connect(Browser, &TWebBrowser::DidFinishLoad, this, [this] { FillForm(); });
}

void TRailInfo::DoInit()
{
    Browser->LoadURL(RailInfoURL(ServiceBase()));
}

void TRailInfo::FillForm()
{
    // Once: the load that the form's sending starts must not send it again.
    if (FFilled)
        return;
    FFilled = true;
    for (const QString& statement : RailInfoScripts(fCityFrom, fCityTo))
        Browser->page()->runJavaScript(statement);
}
