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

// Shown by acQORNotifyExecute once the switch is already on and saved, so it informs the user
// without undoing the change.
const QString NoAppMasks = QStringLiteral(
    "Sie haben die App Benachrichtung aktiviert, haben aktuell aber keine Suchfilter für die Appnutzung freigegeben.");

}  // namespace

// --- timers ------------------------------------------------------------------------

void TMain::tmrUserCheckTimer()
{
    // Asks the server for the account again, then refreshes the location and checks the parked
    // offers. Without the server or the settings the whole tick is skipped, including the last
    // two.
    TServerHandling* server = FHub.ServerHandling();
    TPropertiesHandling* settings = FHub.PropertiesHandling();
    if (!server || !settings)
        return;
    TLoginData login;
    settings->GetLoginData(login);
    // An empty stored name means no login was saved, so the values held in memory are used. Name
    // and password are replaced together, so the two sources are not mixed.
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
    // Icons lie in pairs, the one for on first and the one for off right after it. Sounds pass 4,
    // so entry 4 means on and entry 5 means off; the other switches start at 0, 2 and 6.
    AAction->setIcon(bcntMain[AOn ? AOnEntry : AOnEntry + 1]);
    AAction->setProperty("on", AOn);
}

// Writes the state of all switches, whichever one changed. The hub's flags and the notify timers
// are the source, and the settings follow them. Without the timers, the app and mail entries keep
// the values they had.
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

// Inverts the hub's flag instead of setting a given state. The start-up depends on switches
// behaving this way: it presets the opposite of the stored value and then flips.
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
    // Saved before the message below, so the new state is stored no matter how long the message
    // stays open.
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
    // Only turning mail on needs a recipient; turning it off works without one. On refusal neither
    // status, icon nor settings change.
    if (on && FHub.CurrentProperties().MailNotifyReciever.isEmpty()) {
        const QString text = FHub.TranslationHandling() ? FHub.TranslationHandling()->GetMSG(161) : QString();
        TDialogService::MessageDlg(this, TMsgDlgType::mtWarning, text, QMessageBox::Ok);
        return;
    }
    timers->SetMailStatus(on);
    // The icon follows what the timers report after the call, not the requested value, so it shows
    // the state that really applies.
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
    // A second call while the dialog is open ends here, before the browser is blanked.
    if (TfrProperties::IsOpen() || !texts || !settings)
        return;
    BrowserToBlank();
    // Copied before the dialog opens, because ReloadProperties changes the current settings and
    // the old mode is needed for the comparison afterwards.
    const int menuMode = FHub.CurrentProperties().MainMenuMode;
    // Lives on this stack frame while the dialog gets only a pointer to it, so Show must be
    // finished with the host by the time it returns.
    THubPropertiesHost host(FHub);
    TPropertiesParts parts;
    parts.Host = &host;
    parts.Geocoding = std::make_shared<TQORGoogleMapsGeolocation>();
    // The search holds its own share of the geocoding object, so it stays valid after parts has
    // been moved into the dialog.
    parts.AddressSearch = [texts, geocoding = parts.Geocoding](QWidget* AParent, double& ALat, double& ALon) {
        return TfrGetLocation::Search(texts, false, geocoding, AParent, ALat, ALon);
    };
    TfrProperties::Show(*texts, *settings, std::move(parts), this);
    FHub.ReloadProperties();
    // The menu mode affects the layout, so a changed mode goes through the same path as a resize.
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
    // If the system status is already the current sheet it is left alone; a different sheet, or
    // none, goes on to PrepareSheet.
    if (dynamic_cast<TSystemInfo*>(FStands->SheetFrame()))
        return;
    FStands->PrepareSheet();
    auto* info = new TSystemInfo(nullptr, FHub.UserData().Name, worker->WorkerThread(), FHub.TranslationHandling());
    // A dialog is a top-level window by default. The plain widget flag lets it be embedded as a
    // sheet inside the main window.
    info->setWindowFlags(Qt::Widget);
    connect(info, &QDialog::finished, this, [this] { FStands->SheetClosed(); });
    FStands->ShowSheet(info);
    info->DoInit();
}

void TMain::acShowRemoteToolExecute()
{
    // The built-in form is the fallback for when the external tool could not be started.
    if (!TMiscUtils::StartRemoteTool())
        TRemoteSupportForm::ShowRemoteTool();
}

// --- list presentations and filters --------------------------------------------------

void TMain::SetListType(TMenuArea AArea, TViewMode AMode)
{
    // Areas without a list page yield null and are ignored.
    if (TListPage* page = ListPage(AArea))
        page->SetListType(AMode);
}

void TMain::WireListEvents()
{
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

    // The pages get functions, not values, so a double-click action changed in the settings
    // applies at the next query without wiring the pages again.
    FVehiclesPage->DblClickSetting = [this] { return FHub.CurrentProperties().CarsDblClickAction; };
    FParkingPage->DblClickSetting = [this] { return FHub.CurrentProperties().ParkingDblClickAction; };
}

// One page that calls without opening the listing is enough to make this true.
bool TMain::DisableAutoCallForOpenHP() const
{
    return FVehiclesPage->CallsWithoutListing() || FParkingPage->CallsWithoutListing();
}

// --- command states ------------------------------------------------------------------

void TMain::FollowPage(TWindowPage* APage)
{
    connect(APage, &TWindowPage::ActionStatesChanged, this, [this] { ActionStatesChanged(); });
    connect(APage, &TWindowPage::BeforePopup, this, [this] { BrowserToBlank(); });
    FActionStateSources.push_back(APage);
}

void TMain::FollowActionStates()
{
    // Single-shot because UpdateActionStates arms it anew whenever the waiting time for the
    // refresh command is still running.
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
            // Cleared before the update, so a change raised while the update runs can queue
            // another one instead of being lost.
            FActionStatesQueued = false;
            UpdateActionStates();
        },
        Qt::QueuedConnection);
}

// Recomputes the enabled states page by page. It normally runs through the queue in
// ActionStatesChanged, and it also schedules its own next run while the parking refresh is locked.
void TMain::UpdateActionStates()
{
    FVehiclesPage->UpdateActions();

    FMasksPage->UpdateActions();

    FParkingPage->UpdateActions();
    // The parking refresh stays locked for 60000 ms after the last check. With a check at 100000
    // and a tick of 130000, 30000 remain: the command is disabled and the timer set for that time.
    // At 160000 the rest is 0 and the command is enabled.
    const qint64 refreshIn = LastParkingCheck + 60000 - Tick();
    FParkingPage->acParkingPlaceRefresh->setEnabled(refreshIn <= 0);
    if (refreshIn > 0)
        tmrRefreshState.start(int(refreshIn));
    if (ParkingWatch)
        ParkingWatch->UpdateActionStates();

    FStockSearchPage->UpdateActions();
    FPriceRankingPage->UpdateActions();
    FTopOffersPage->UpdateActions();
}
