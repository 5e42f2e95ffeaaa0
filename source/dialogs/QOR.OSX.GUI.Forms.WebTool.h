#pragma once
// The web windows about one offer (map place, route, rail connection,
// valuation): a tool bar over an embedded browser that shows an outside
// page. The pages' hosts are settings of the service configuration
// ([mapservice], [railservice], [valuationservice]).

#include "QOR.Defines.h"

#include <QSize>
#include <QStringList>
#include <QWidget>

class QAction;
class QToolBar;
class QVBoxLayout;
class TWebBrowser;

// The pages' addresses; ABase is "scheme://host[:port]".
QString ViewLocationURL(const QString& ABase, const TLocationEntry& ALocation);
QString RouteFinderURL(const QString& ABase, const TRouteEntry& ARoute);
QString RailInfoURL(const QString& ABase);
// The statements that fill the rail form with the two towns and send it.
QStringList RailInfoScripts(const QString& AFrom, const QString& ATo);
QString DATValuationURL(const QString& ABase);

// The tool bar's look: #C4C2C2 with dark text, #494747 with light text.
QString WebToolBarStyle(bool ADark);

class TWebToolWindow : public QWidget {
public:
    // ANavigation: back, forward and reload besides close.
    TWebToolWindow(const char* AName, const QString& ACaption, QSize AClient, const char* AServiceSection,
                   bool ANavigation, QWidget* AParent = nullptr);

    // Builds the page's address from the data fields and opens it.
    virtual void DoInit() = 0;
    virtual void SetDarkMode(bool ADark);

    TWebBrowser* Browser = nullptr;
    QToolBar* tbTop = nullptr;
    QAction *acMainBack = nullptr, *acMainNext = nullptr, *acMainRefresh = nullptr, *acMainClose = nullptr,
            *tbbPreview = nullptr;

protected:
    // "scheme://host[:port]" of the window's service.
    QString ServiceBase() const { return FServiceBase; }
    QVBoxLayout* lMain = nullptr;

private:
    void UpdateActions();

    QString FServiceBase;
};
