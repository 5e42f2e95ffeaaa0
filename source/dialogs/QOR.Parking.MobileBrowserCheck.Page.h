#pragma once
// The hidden web page of the parked-offer check: a web-engine page without
// a window that hands its loads and the report links of its main frame to
// the checker. Report links are never loaded.

#include "QOR.Parking.MobileBrowserCheck.h"

#include <QWebEnginePage>

class TQORParkingWebPage : public QWebEnginePage, public TQORParkingCheckPage {
public:
    explicit TQORParkingWebPage(QObject* AParent = nullptr);
    void SetChecker(TQORMobileParkingBrowserChecker* AChecker) { FChecker = AChecker; }

    void Stop() override;
    bool Navigate(const QString& AURL) override;
    bool RunScript(const QString& AScript) override;

protected:
    bool acceptNavigationRequest(const QUrl& AUrl, NavigationType AType, bool AIsMainFrame) override;

private:
    void Report(const QString& AURL);

    TQORMobileParkingBrowserChecker* FChecker = nullptr;
    bool FBlanking = false;
    QString FLastReport;
};

// The checker with its page, as the main window keeps them.
class TQORParkingBrowserCheck {
public:
    TQORParkingBrowserCheck();
    TQORMobileParkingBrowserChecker& Checker() { return FChecker; }
    TQORParkingWebPage& Page() { return FPage; }

private:
    TQORParkingWebPage FPage;
    TQORMobileParkingBrowserChecker FChecker;
};
