#include "QOR.Parking.MobileBrowserCheck.Page.h"

#include "QOR.OSX.GUI.WebBrowser.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>

TQORParkingWebPage::TQORParkingWebPage(QObject* AParent) : QWebEnginePage(AParent)
{
    setVisible(false);
    connect(this, &QWebEnginePage::certificateError, this, &AnswerCertificateError);
    // The engine starts a main-frame load of the report link without asking
    // the navigation policy; the load then fails, as the scheme is no
    // page. Loads of frames are not reported here.
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& AInfo) {
        const QString url = AInfo.url().toString(QUrl::FullyEncoded);
        if (AInfo.status() == QWebEngineLoadingInfo::LoadStartedStatus && IsReportLink(url))
            Report(url);
    });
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

void TQORParkingWebPage::Report(const QString& AURL)
{
    // Each report once, whichever way the engine announces it.
    if (AURL == FLastReport || !FChecker)
        return;
    FLastReport = AURL;
    FChecker->BrowserShouldStartLoad(AURL, true);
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
    FLastReport.clear();
    runJavaScript(AScript, QWebEngineScript::ApplicationWorld);
    return true;
}

bool TQORParkingWebPage::acceptNavigationRequest(const QUrl& AUrl, NavigationType, bool AIsMainFrame)
{
    const QString url = AUrl.toString(QUrl::FullyEncoded);
    if (IsReportLink(url)) {
        // A frame's link is no report, whatever it says.
        if (AIsMainFrame)
            Report(url);
        return false;
    }
    if (AIsMainFrame)
        FBlanking = AUrl.scheme() == QLatin1String("about");
    return true;
}

TQORParkingBrowserCheck::TQORParkingBrowserCheck() : FChecker(FPage)
{
    FPage.SetChecker(&FChecker);
}
