// The window's answers to the pages' commands: the parking place, the
// delays, the dialogs and what the park actions ask of the window.

#include "QOR.OSX.GUI.Forms.Main.PageServices.h"

#include "QOR.GUI.ActionStates.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Pages.Parts.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.GUI.Forms.WaitStatus.h"
#include "qordatalist_fmx.h"

#include <QTimer>

namespace {

// Connects the pages and the park actions with the window, the hub and the settings context. The
// object itself holds little: references to these three, the current tool and mask windows, and a
// guarded pointer to the wait sheet. Actions() hands itself to TParkActions as the TParkView, so
// the parking code calls back into ParkedCount, ShowWait and ReportFailure here.
const QString NotAvailableText = QStringLiteral("Diese Funktion ist in dieser Version nicht verfügbar.");

}  // namespace

TMainPageServices::TMainPageServices(TMain& AMain, THubContext& AContext, THubCommands& AHub)
    : QObject(&AMain), FMain(AMain), FContext(AContext), FHub(AHub)
{
    setObjectName(QStringLiteral("MainPageServices"));
    // Starting on the built-in windows, whose methods answer false, keeps both pointers non-null,
    // so callers need no check.
    FSideWindows = &FNoSideWindows;
    FMaskWindows = &FNoMaskWindows;
}

TMainPageServices::~TMainPageServices() = default;

TQORDataList* TMainPageServices::ParkingList(TSearchEntryType AType) const
{
    // The class is also the index into the page's lists, so it is checked against
    // VehicleClassCount first.
    return AType < VehicleClassCount ? FMain.ParkingPage().Lists()[AType] : nullptr;
}

void TMainPageServices::ParkingChanged()
{
    FMain.ParkingPage().ShowCount();
}

bool TMainPageServices::CallOpensListing() const
{
    return !FMain.ActionStates().DisableAutoCallForOpenHP();
}

QString TMainPageServices::Text(int ACode, const QString& AFallback) const
{
    return mainwindow::MessageText(FContext.TranslationHandling(), ACode, AFallback);
}

TParkActions TMainPageServices::Actions()
{
    return TParkActions(FContext.DBHandling(), FHub.FileCache(), *this, &FMain);
}

void TMainPageServices::LaterOnRow(TQORDataList* AList, const TQORDataEntry* ARow,
                               std::function<void(TQORDataList&)> AJob)
{
    if (!AList || !ARow)
        return;
    // The row is found again by its address when the job runs; a row that
    // went meanwhile is not touched.
    QPointer<TQORDataList> list(AList);
    // With this as context the job is dropped when the services are destroyed first; ARow is only
    // compared, not dereferenced.
    QTimer::singleShot(RowJobDelayMs, this, [list, ARow, AJob = std::move(AJob)] {
        if (list && list->Items().IndexOf(ARow) >= 0)
            AJob(*list);
    });
}

void TMainPageServices::NotAvailable(bool AShown)
{
    if (!AShown)
        TDialogService::MessageDlg(&FMain, TMsgDlgType::mtInformation, NotAvailableText, QMessageBox::Ok);
}

int TMainPageServices::ParkedCount() const
{
    return FHub.GetCurrentParkingCount();
}

void TMainPageServices::ShowWait(bool AShow)
{
    if (AShow) {
        auto* wait = new TWaitStatus();
        // FWait turns null when the sheet is destroyed, so a later ShowWait(false) closes nothing.
        FWait = wait;
        FMain.Stands().ShowSheet(wait);
        wait->UpdateProgress(0, QStringLiteral("Bitte warten..."));
    } else if (FWait) {
        FMain.Stands().CloseStandSheets();
    }
}

void TMainPageServices::ReportFailure(const QString& AText)
{
    TDialogService::MessageDlg(&FMain, TMsgDlgType::mtError, AText, QMessageBox::Ok);
}
