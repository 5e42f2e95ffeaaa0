#include "QOR.OSX.GUI.Forms.Main.SideWindows.h"

#include "QOR.GUI.Forms.Report.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "uDMMain.h"

#include <QEvent>

namespace {

// Closes the sheet when the window in it closes itself.
class TCloseWatch : public QObject {
public:
    TCloseWatch(QWidget& AWindow, TMain& AMain) : QObject(&AWindow), FMain(AMain) { AWindow.installEventFilter(this); }

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Hide && FMain.SheetStand->Frame() == AObject)
            QMetaObject::invokeMethod(&FMain, [main = &FMain] { main->SheetClosed(); }, Qt::QueuedConnection);
        return QObject::eventFilter(AObject, AEvent);
    }

private:
    TMain& FMain;
};

}  // namespace

bool TMainSideWindows::ShowPurchaseConfirmation(const TDataEntry& AEntry)
{
    if (dynamic_cast<TReport*>(FMain.SheetStand->Frame()))
        return true;  // one report at a time; the open one keeps its offer
    FMain.PrepareSheet();
    auto* report = new TReport(AEntry, FHub.CurrentProperties(), FHub.TranslationHandling());
    report->SetDarkMode(FHub.IsDarkMode());
    new TCloseWatch(*report, FMain);
    FMain.ShowSheet(report);
    return true;
}
