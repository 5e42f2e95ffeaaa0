#include "QOR.Parking.MobileBrowserCheck.Page.h"

#include <QWebEngineScript>

TQORParkingWebPage::TQORParkingWebPage(QObject* AParent) : QWebEnginePage(AParent)
{
    setVisible(false);
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool AOk) {
        // The blank page between two checks is no load of a listing.
        if (FBlanking || !FChecker)
            return;
        if (AOk)
            FChecker->BrowserDidFinishLoad();
        else
            FChecker->BrowserDidFailLoad();
    });
}

void TQORParkingWebPage::Stop()
{
    triggerAction(QWebEnginePage::Stop);
}

bool TQORParkingWebPage::Navigate(const QString& AURL)
{
    const QUrl url(AURL);
    if (!url.isValid())
        return false;
    FBlanking = url.scheme() == QLatin1String("about");
    load(url);
    return true;
}

bool TQORParkingWebPage::RunScript(const QString& AScript)
{
    // In a world of its own, so that the page's scripts cannot read the
    // nonce or replace what the check script calls.
    runJavaScript(AScript, QWebEngineScript::ApplicationWorld);
    return true;
}

bool TQORParkingWebPage::acceptNavigationRequest(const QUrl& AUrl, NavigationType, bool AIsMainFrame)
{
    const QString url = AUrl.toString(QUrl::FullyEncoded);
    if (IsReportLink(url)) {
        if (FChecker)
            FChecker->BrowserShouldStartLoad(url, AIsMainFrame);
        return false;
    }
    if (AIsMainFrame)
        FBlanking = AUrl.scheme() == QLatin1String("about");
    return true;
}

TQORParkingBrowserCheck::TQORParkingBrowserCheck() : FChecker(FPage)
{
    FPage.setVisible(false);
    FPage.SetChecker(&FChecker);
}
