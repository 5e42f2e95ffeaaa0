/*
 * Brings each tool window up the same way: the stand is prepared, the window gets the current dark
 * mode and a close watch, and the stand shows it as the sheet. The web windows share
 * ShowWebWindow, which starts their page last and so needs their data filled in beforehand. The
 * purchase report has no page to start and takes its own path.
 */
#include "QOR.OSX.GUI.Forms.Main.SideWindows.h"

#include "QOR.GUI.Forms.Report.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.OSX.GUI.Forms.DAT.h"
#include "QOR.OSX.GUI.Forms.RailInfo.h"
#include "QOR.OSX.GUI.Forms.RouteFinder.h"
#include "QOR.OSX.GUI.Forms.ViewLocation.h"
#include "QOR.OSX.GUI.Forms.Main.h"

#include <QEvent>
#include <QPointer>
#include <QToolBar>

namespace {

// Closes the sheet when the window in it closes itself; a window the
// stand let go for the next one leaves that one alone.
class TCloseWatch : public QObject {
public:
    // The watched window is the parent, so the watch is deleted with it and needs no other owner.
    TCloseWatch(QWidget& AWindow, TMain& AMain) : QObject(&AWindow), FMain(AMain) { AWindow.installEventFilter(this); }

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        // The check is made twice. Here it passes over a window that is no longer the sheet; the
        // queued call, run after the hide event has been dealt with, looks again because the stand
        // may have changed meanwhile. QPointer turns null if the window is deleted in between, so
        // no stale address is compared.
        if (AEvent->type() == QEvent::Hide && FMain.Stands().SheetFrame() == AObject)
            QMetaObject::invokeMethod(&FMain, [main = &FMain, window = QPointer<QObject>(AObject)] {
                if (main->Stands().SheetFrame() == window.data())
                    main->Stands().SheetClosed();
            }, Qt::QueuedConnection);
        return QObject::eventFilter(AObject, AEvent);
    }

private:
    TMain& FMain;
};

}  // namespace

bool TMainSideWindows::ShowPurchaseConfirmation(const TDataEntry& AEntry)
{
    if (dynamic_cast<TReport*>(FMain.Stands().SheetFrame()))
        return true;  // one report at a time; the open one keeps its offer
    FMain.Stands().PrepareSheet();
    auto* report = new TReport(AEntry, FContext.CurrentProperties(), FContext.TranslationHandling());
    report->SetDarkMode(FContext.IsDarkMode());
    new TCloseWatch(*report, FMain);
    FMain.Stands().ShowSheet(report);
    return true;
}

bool TMainSideWindows::ShowWebWindow(TWebToolWindow* AWindow)
{
    FMain.Stands().PrepareSheet();
    AWindow->SetDarkMode(FContext.IsDarkMode());
    new TCloseWatch(*AWindow, FMain);
    FMain.Stands().ShowSheet(AWindow);
    AWindow->tbTop->setFocus();
    AWindow->DoInit();
    return true;
}

bool TMainSideWindows::ShowLocation(const TLocationEntry& ALocation)
{
    auto* window = new TViewLocation();
    // Has to be set before ShowWebWindow, which calls DoInit before it returns.
    window->fLocation = ALocation;
    return ShowWebWindow(window);
}

bool TMainSideWindows::ShowRouteFinder(const TRouteEntry& ARoute)
{
    auto* window = new TRouteFinder();
    window->fRoute = ARoute;
    return ShowWebWindow(window);
}

bool TMainSideWindows::ShowRailInfo(const QString& AFrom, const QString& ATo)
{
    auto* window = new TRailInfo();
    window->fCityFrom = AFrom;
    window->fCityTo = ATo;
    return ShowWebWindow(window);
}

bool TMainSideWindows::ShowDATValuation(const TDataEntry& AEntry)
{
    return ShowWebWindow(new TDAT(AEntry, &FBitmaps, FContext.TranslationHandling()));
}
