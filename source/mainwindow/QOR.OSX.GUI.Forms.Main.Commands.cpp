// The commands' frame: the context menus, the actions' wiring, the active
// lists of the pages and what the park actions ask of the window.

#include "QOR.OSX.GUI.Forms.Main.Commands.h"

#include "QOR.GUI.ActionStates.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Pages.Parts.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.GUI.Forms.WaitStatus.h"
#include "qordatalist_fmx.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {

// Holds what the command groups share: access to the parking lists, delayed row jobs, messages and
// the wait sheet. Actions() builds a TParkActions that gets this object as its view, and through
// that view the park actions ask for the parked count, show waiting and report failures. Until
// other tool windows are set, the built-in ones answer false, which NotAvailable turns into a
// message.
const QString NotAvailableText = QStringLiteral("Diese Funktion ist in dieser Version nicht verfügbar.");

}  // namespace

// Both window pointers are aimed at members of this object, so they can be called without a null
// check.
TMainCommands::TMainCommands(TMain& AMain, THubCommands& AHub) : QObject(&AMain), FMain(AMain), FHub(AHub)
{
    setObjectName(QStringLiteral("MainCommands"));
    FSideWindows = &FNoSideWindows;
    FMaskWindows = &FNoMaskWindows;
    FMain.VehiclesPage().Join(FHub, *this, [this](TQORDataList& AList) { FMain.Browser().ClearListHistory(AList); });
}

TMainCommands::~TMainCommands() = default;

// The class value is the index into the page's lists, so their order must follow the enum. A value
// of VehicleClassCount or above gives nullptr.
TQORDataList* TMainCommands::ParkingList(TSearchEntryType AType) const
{
    return AType < VehicleClassCount ? FMain.ParkingPage().Lists()[AType] : nullptr;
}

void TMainCommands::ParkingChanged()
{
    FMain.ParkingPage().ShowCount();
}

bool TMainCommands::CallOpensListing() const
{
    return !FMain.ActionStates().DisableAutoCallForOpenHP();
}

QString TMainCommands::Text(int ACode, const QString& AFallback) const
{
    return mainwindow::MessageText(FHub.TranslationHandling(), ACode, AFallback);
}

TParkActions TMainCommands::Actions()
{
    return TParkActions(FHub.DBHandling(), FHub.FileCache(), *this, &FMain);
}

void TMainCommands::LaterOnRow(TQORDataList* AList, const TQORDataEntry* ARow,
                               std::function<void(TQORDataList&)> AJob)
{
    if (!AList || !ARow)
        return;
    // The row is found again by its address when the job runs; a row that
    // went meanwhile is not touched.
    QPointer<TQORDataList> list(AList);
    // With this object as the timer's context, a pending job is dropped when the object is
    // destroyed. The job itself must check whether its list is still the active one.
    QTimer::singleShot(RowJobDelayMs, this, [list, ARow, AJob = std::move(AJob)] {
        if (list && list->Items().IndexOf(ARow) >= 0)
            AJob(*list);
    });
}

void TMainCommands::NotAvailable(bool AShown)
{
    if (!AShown)
        TDialogService::MessageDlg(&FMain, TMsgDlgType::mtInformation, NotAvailableText, QMessageBox::Ok);
}

int TMainCommands::ParkedCount() const
{
    return FHub.GetCurrentParkingCount();
}

void TMainCommands::ShowWait(bool AShow)
{
    if (AShow) {
        auto* wait = new TWaitStatus();
        FWait = wait;
        FMain.Stands().ShowSheet(wait);
        wait->UpdateProgress(0, QStringLiteral("Bitte warten..."));
    } else if (FWait) {
        FMain.Stands().CloseStandSheets();
    }
}

void TMainCommands::ReportFailure(const QString& AText)
{
    TDialogService::MessageDlg(&FMain, TMsgDlgType::mtError, AText, QMessageBox::Ok);
}
