// What keeps the window alive and consistent: the account and
// still-logged-in timers, the toolbar switches, the list presentations and
// filters, the commands' enabled states and the double-click routing.

#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.GUI.Forms.Main.RankingPages.h"
#include "QOR.OSX.GUI.Forms.Main.ParkingWatch.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"

#include "QOR.Data.Handling.h"
#include "QOR.Database.Base.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.OSX.GUI.Forms.About.h"
#include "QOR.OSX.GUI.Forms.GetLocation.h"
#include "QOR.OSX.GUI.Forms.Properties.h"
#include "QOR.OSX.GUI.Forms.RemoteSupport.h"
#include "QOR.OSX.GUI.Forms.SystemInfo.h"
#include "QOR.Threads.BackgroundWorker.h"
#include "QOR.Utils.Misc.h"
#include "uDMMain.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

using namespace mainwindow;

namespace {

const QString NoAppMasks = QStringLiteral(
    "Sie haben die App Benachrichtung aktiviert, haben aktuell aber keine Suchfilter für die Appnutzung freigegeben.");

bool HasSelection(const TQORDataList* AList)
{
    return AList && AList->ItemIndex() != -1;
}

bool HasRows(const TQORDataList* AList)
{
    return AList && AList->RowCount() > 0;
}

}  // namespace

// --- timers ------------------------------------------------------------------------

void TMain::tmrUserCheckTimer()
{
    TServerHandling* server = FHub.ServerHandling();
    TPropertiesHandling* settings = FHub.PropertiesHandling();
    if (!server || !settings)
        return;
    TLoginData login;
    settings->GetLoginData(login);
    if (login.Username.isEmpty()) {
        login.Username = FTmpUsername;
        login.Password = FTmpPassword;
    }
    server->GetUserData(login.Username, login.Password);
    FHub.DoGeolocation();
    if (ParkingWatch)
        ParkingWatch->CheckParkingEntries(false, false);
}

void TMain::tmrLoggedTimer()
{
    if (TServerHandling* server = FHub.ServerHandling())
        server->SetStillLogged(FHub.UserData().Name);
}

// --- toolbar switches ----------------------------------------------------------------

void TMain::SetSwitchIcon(QAction* AAction, int AOnEntry, bool AOn)
{
    AAction->setIcon(bcntMain[AOn ? AOnEntry : AOnEntry + 1]);
    AAction->setProperty("on", AOn);
}

void TMain::SaveSwitches()
{
    TProperties& settings = FHub.CurrentProperties();
    settings.DirectCallActive = FHub.CanDirectCall;
    settings.SoundsActive = FHub.EnableSounds;
    if (const THubNotifyTimers* timers = FHub.NotifyTimers()) {
        settings.AppNotifyActive = timers->EnableAppNotify();
        settings.MailNotifyActive = timers->EnableMails();
    }
    // A failed save is not reported; the next change writes again.
    if (TPropertiesHandling* handling = FHub.PropertiesHandling())
        handling->SetProperties(&settings);
}

void TMain::acDirectCallExecute()
{
    FHub.CanDirectCall = !FHub.CanDirectCall;
    SetSwitchIcon(acDirectCall, 2, FHub.CanDirectCall);
    SaveSwitches();
}

void TMain::acSoundsExecute()
{
    FHub.EnableSounds = !FHub.EnableSounds;
    SetSwitchIcon(acSounds, 4, FHub.EnableSounds);
    SaveSwitches();
}

void TMain::acQORNotifyExecute()
{
    THubNotifyTimers* timers = FHub.NotifyTimers();
    if (!timers)
        return;
    const bool on = !timers->EnableAppNotify();
    timers->SetAppNotifyStatus(on);
    SetSwitchIcon(acQORNotify, 6, on);
    SaveSwitches();
    if (on && !FHub.CheckMasksIfAppNotifyEnabled())
        TDialogService::MessageDlg(this, TMsgDlgType::mtInformation, NoAppMasks, QMessageBox::Ok);
}

void TMain::acEMailNotifyExecute()
{
    THubNotifyTimers* timers = FHub.NotifyTimers();
    if (!timers)
        return;
    const bool on = !timers->EnableMails();
    if (on && FHub.CurrentProperties().MailNotifyReciever.isEmpty()) {
        const QString text = FHub.TranslationHandling() ? FHub.TranslationHandling()->GetMSG(161) : QString();
        TDialogService::MessageDlg(this, TMsgDlgType::mtWarning, text, QMessageBox::Ok);
        return;
    }
    timers->SetMailStatus(on);
    SetSwitchIcon(acEMailNotify, 0, timers->EnableMails());
    SaveSwitches();
}

// --- toolbar commands --------------------------------------------------------------

void TMain::acShowPropertiesExecute()
{
    if (isFullScreen())
        showNormal();
    TTranslationHandling* texts = FHub.TranslationHandling();
    TPropertiesHandling* settings = FHub.PropertiesHandling();
    if (TfrProperties::IsOpen() || !texts || !settings)
        return;
    BrowserToBlank();
    const int menuMode = FHub.CurrentProperties().MainMenuMode;
    THubPropertiesHost host(FHub);
    TPropertiesParts parts;
    parts.Host = &host;
    parts.Geocoding = std::make_shared<TQORGoogleMapsGeolocation>();
    parts.AddressSearch = [texts, geocoding = parts.Geocoding](QWidget* AParent, double& ALat, double& ALon) {
        return TfrGetLocation::Search(texts, false, geocoding, AParent, ALat, ALon);
    };
    TfrProperties::Show(*texts, *settings, std::move(parts), this);
    FHub.ReloadProperties();
    if (menuMode != FHub.CurrentProperties().MainMenuMode)
        FormResize();
}

void TMain::acShowAboutExecute()
{
    BrowserToBlank();
    TFormAbout::Show(this);
}

void TMain::acShowSystemStatusExecute()
{
    TQORBGWorker* worker = FHub.BackgroundWorker();
    if (!worker)
        return;
    if (dynamic_cast<TSystemInfo*>(SheetStand->Frame()))
        return;
    PrepareSheet();
    auto* info = new TSystemInfo(nullptr, FHub.UserData().Name, worker->WorkerThread(), FHub.TranslationHandling());
    info->setWindowFlags(Qt::Widget);
    connect(info, &QDialog::finished, this, [this] { SheetClosed(); });
    ShowSheet(info);
    info->DoInit();
}

void TMain::acShowRemoteToolExecute()
{
    if (!TMiscUtils::StartRemoteTool())
        TRemoteSupportForm::ShowRemoteTool();
}

// --- list presentations and filters --------------------------------------------------

void TMain::SetListType(TMenuArea AArea, TViewMode AMode)
{
    TQORDataList* list = ActiveList(AArea);
    if (!list || AArea == maSearchMasks)
        return;
    if (list->ViewMode() != AMode)
        list->SetViewMode(AMode);
    const bool custom = list->ViewMode() == vmQOR;
    (AArea == maVehicles ? tbVehiclesListTypeQOR : tbParkingListTypeQOR)->setChecked(custom);
    (AArea == maVehicles ? tbVehiclesListTypeTable : tbParkingListTypeTable)->setChecked(!custom);
    (AArea == maVehicles ? seVehiclesSearch : sePPSearch)->setVisible(custom);
}

void TMain::WireListEvents()
{
    for (QToolButton* button : {tbVehiclesListTypeQOR, tbVehiclesListTypeTable, tbParkingListTypeQOR,
                                tbParkingListTypeTable})
        button->setCheckable(true);
    connect(tbVehiclesListTypeQOR, &QToolButton::clicked, this, [this] { SetListType(maVehicles, vmQOR); });
    connect(tbVehiclesListTypeTable, &QToolButton::clicked, this, [this] { SetListType(maVehicles, vmQORTable); });
    connect(tbParkingListTypeQOR, &QToolButton::clicked, this, [this] { SetListType(maParkingPlace, vmQOR); });
    connect(tbParkingListTypeTable, &QToolButton::clicked, this,
            [this] { SetListType(maParkingPlace, vmQORTable); });
    connect(seVehiclesSearch, &QLineEdit::textChanged, this, [this](const QString& AText) {
        if (TQORDataList* list = ActiveList(maVehicles))
            list->SetSearchText(AText);
    });
    connect(sePPSearch, &QLineEdit::textChanged, this, [this](const QString& AText) {
        if (TQORDataList* list = ActiveList(maParkingPlace))
            list->SetSearchText(AText);
    });

    connect(acDirectCall, &QAction::triggered, this, [this] { acDirectCallExecute(); });
    connect(acSounds, &QAction::triggered, this, [this] { acSoundsExecute(); });
    connect(acQORNotify, &QAction::triggered, this, [this] { acQORNotifyExecute(); });
    connect(acEMailNotify, &QAction::triggered, this, [this] { acEMailNotifyExecute(); });
    connect(acShowAbout, &QAction::triggered, this, [this] { acShowAboutExecute(); });
    connect(acShowProperties, &QAction::triggered, this, [this] { acShowPropertiesExecute(); });
    connect(acShowSystemStatus, &QAction::triggered, this, [this] { acShowSystemStatusExecute(); });
    connect(acShowRemoteTool, &QAction::triggered, this, [this] { acShowRemoteToolExecute(); });
    connect(acShowHelp, &QAction::triggered, this,
            [] { TMiscUtils::OpenURL(ProductURL(QStringLiteral("/hilfe/"))); });

    for (TQORDataList* list : CarsLists) {
        list->Events.OnDblClick = [this] { VehiclesOnDblClick(); };
        list->Events.OnListChanged = [this, list] { CarsListChange(list); };
    }
    for (TQORDataList* list : ParkingLists)
        list->Events.OnDblClick = [this] { ParkingOnDblClick(); };
    for (TQORDataList* list : MasksLists) {
        list->Events.OnDblClick = [this] { acMasksEdit->trigger(); };
        list->Events.OnAppNotifyClick = [this, list](const TQORRowRef& ARef) {
            // The row's mask holds the new value already.
            TDBHandling* db = FHub.DBHandling();
            if (!ARef.Row || !ARef.Row->fSearchesData || !db)
                return;
            db->SetAppNotifyStatus(list->DataType(), ARef.Row->fSearchesData->ID, ARef.Row->fSearchesData->DoAppNotify);
            if (TDataHandlingAll* engine = FHub.DataHandling())
                engine->UpdateSearchEntries(list->DataType() == sePKW ? smPKW : smOther);
        };
    }
}

// --- double clicks -------------------------------------------------------------------

void TMain::RunDblClickAction(int ASetting, const std::vector<QAction*>& ACommands)
{
    if (ASetting < 0 || ASetting >= int(ACommands.size()))
        return;
    // A call without opening the listing page.
    FDisableAutoCallForOpenHP = ASetting == 2;
    ACommands[size_t(ASetting)]->trigger();
    FDisableAutoCallForOpenHP = false;
}

void TMain::VehiclesOnDblClick()
{
    RunDblClickAction(FHub.CurrentProperties().CarsDblClickAction,
                      {acVehiclesOpenHP, acVehiclesMakeCall, acVehiclesMakeCall, acVehiclesPark, acVehiclesDelete});
}

void TMain::ParkingOnDblClick()
{
    RunDblClickAction(FHub.CurrentProperties().ParkingDblClickAction,
                      {acParkingPlaceOpenHP, acParkingPlaceMakeCall, acParkingPlaceMakeCall, acParkingPlaceDelete});
}

// --- command states ------------------------------------------------------------------

void TMain::FollowActionStates()
{
    std::vector<TQORDataList*> lists(CarsLists.begin(), CarsLists.end());
    lists.insert(lists.end(), ParkingLists.begin(), ParkingLists.end());
    lists.insert(lists.end(), MasksLists.begin(), MasksLists.end());
    lists.push_back(pdlParallSearchData);
    for (TQORDataList* list : lists) {
        TQORDataListItems* items = &list->Items();
        connect(items, &TQORDataListItems::Inserted, this, [this] { ActionStatesChanged(); });
        connect(items, &TQORDataListItems::Removed, this, [this] { ActionStatesChanged(); });
        connect(items, &TQORDataListItems::WasReset, this, [this] { ActionStatesChanged(); });
        // An updated offer may gain a price history or a picture address.
        connect(items, &TQORDataListItems::Changed, this, [this] { ActionStatesChanged(); });
        connect(list, &TQORDataList::SelectionChanged, this, [this] { ActionStatesChanged(); });
        FActionStateSources.push_back(items);
        FActionStateSources.push_back(list);
    }
    for (TRankingTable* table : {nstvPriceRanking, nstvTopOffers}) {
        QAbstractItemModel* model = &table->Model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { ActionStatesChanged(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { ActionStatesChanged(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { ActionStatesChanged(); });
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { ActionStatesChanged(); });
        FActionStateSources.push_back(model);
        FActionStateSources.push_back(table->selectionModel());
    }
    tmrRefreshState.setSingleShot(true);
    connect(&tmrRefreshState, &QTimer::timeout, this, [this] { UpdateActionStates(); });
}

void TMain::ActionStatesChanged()
{
    // Many changes of one event (a batch of rows, a row removed and the next
    // one selected) bring one update.
    if (FActionStatesQueued || FDestroyed)
        return;
    FActionStatesQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FActionStatesQueued = false;
            UpdateActionStates();
        },
        Qt::QueuedConnection);
}

void TMain::UpdateActionStates()
{
    const TQORDataList* cars = ActiveList(maVehicles);
    for (QAction* action : {acVehiclesOpenHP, acVehiclesMakeCall, acVehiclesPark, acVehiclesDelete, acVehiclesExtras})
        action->setEnabled(HasSelection(cars));
    for (QAction* action : {acVehiclesParkAll, acVehiclesDeleteAll})
        action->setEnabled(HasRows(cars));
    acVehiclesDAT->setEnabled(cars && cars->DataType() == sePKW);
    acVehiclesSendConfirmation->setEnabled(HasSelection(cars));

    const TQORDataList* masks = ActiveList(maSearchMasks);
    acMasksEdit->setEnabled(HasSelection(masks));
    acMasksDelete->setEnabled(HasSelection(masks));
    acMasksDeleteAll->setEnabled(HasRows(masks));
    acMasksExtras->setEnabled(masks == MasksLists[sePKW] && HasSelection(masks));

    const TQORDataList* parking = ActiveList(maParkingPlace);
    for (QAction* action : {acParkingPlaceOpenHP, acParkingPlaceMakeCall, acParkingPlaceDelete, acParkingPlaceExtras})
        action->setEnabled(HasSelection(parking));
    acParkingPlaceDeleteAll->setEnabled(HasRows(parking));
    acParkingPlaceDAT->setEnabled(parking && parking->DataType() == sePKW);
    acParkingPlaceSendConfirmation->setEnabled(HasSelection(parking));
    const qint64 refreshIn = LastParkingCheck + 60000 - Tick();
    acParkingPlaceRefresh->setEnabled(refreshIn <= 0);
    if (refreshIn > 0)
        tmrRefreshState.start(int(refreshIn));
    if (ParkingWatch)
        ParkingWatch->UpdateActionStates();

    for (QAction* action : {acPSOpenHP, acPSMakeCall, acPSPark, acPSExtras})
        action->setEnabled(HasSelection(pdlParallSearchData));
    acPSEditSearch->setEnabled(HasRows(pdlParallSearchData));
    if (RankingPages)
        RankingPages->UpdateActions();
}
