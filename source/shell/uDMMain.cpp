/*
 * Builds the program's services in a fixed order, wires them to each other and takes them apart
 * again in UnloadData. While they run, hits of the search enter at UMNEW_DATA_ENTRY, are copied
 * and cut into slices, get their seen markers from the database, go into the list of their class
 * and then set off pictures, sounds, alerts and calls. The view is attached by SetView and may be
 * absent, so code that shows something tests it first. FIsShuttingDown is set before the taking
 * apart begins, and late timers, answers and hits test it and give up.
 */
#include "uDMMain.h"

#include "CodeSiteLogging.h"
#include "QOR.Platform.CredentialStore.h"
#include "QOR.API.Telecommunication.Base.h"
#include "QOR.Data.Handling.h"
#include "QOR.Data.Security.h"
#include "QOR.Database.Base.h"
#include "QOR.Database.Geo.h"
#include "QOR.Database.Prompts.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.GUI.Translation.h"
#include "QOR.Hub.DirectCall.h"
#include "QOR.Hub.Guard.h"
#include "QOR.Hub.Links.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Desktop.h"
#include "QOR.Platform.Format.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.OSX.System.Notifications.h"
#include "QOR.Platform.Paths.h"
#include "QOR.Statistics.Platforms.h"
#include "QOR.System.FileCache.h"
#include "QOR.Threads.BackgroundWorker.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Update.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <map>
#include <thread>

namespace {

// Set before the parts are made and cleared only after UnloadData, so DMMain gives the hub to
// parts that ask for it while they are created or released.
std::atomic<TDMMain*> GHub{nullptr};

constexpr int LocationWaitMs = 5000;
constexpr int IPv6CheckMinutes = 10;
constexpr int MinGeoUpdateKm = 2;
// A feed that keeps failing is told like a lost connection (8000 ms toast).
constexpr int FeedToastMs = 8000;
constexpr double FeedToastFontSize = 12;
constexpr int PoolPollMs = 25;
constexpr int RemoteCallWaitMs = 8000;
constexpr int ReCheckLoginDelayMs = 10000;
constexpr qint64 ReCheckLoginGapSecs = 10;
// Least time between two toasts about full lists; AddNewOffers lifts it as soon as an offer finds
// room again.
constexpr qint64 TooManyGapMs = 300000;
constexpr qint64 CountUpdateGapMs = 2000;
// Least time between two alerts about deleted parked offers; the ones in between are still
// counted.
constexpr qint64 ParkingDeletedGapMs = 600000;
constexpr int TooManyToastMs = 10000;
constexpr double TooManyFontSize = 11;
constexpr qsizetype MinPicURLLength = 11;
// An offer is about 0.2 ms of work (seen marker, row, reactions): a slice
// stays within a few milliseconds on a busy machine.
constexpr size_t OfferSliceRows = 8;

// Waits for a pool's tasks while the main thread keeps serving the calls
// they may be waiting for.
void WaitForPool(QThreadPool& APool)
{
    // Blocks for at most PoolPollMs at a time and then handles the queued events. A pool that is
    // already idle returns from the first wait, and no event is handled here.
    while (!APool.waitForDone(PoolPollMs))
        QCoreApplication::processEvents();
}

}  // namespace

TDMMain* DMMain()
{
    return GHub.load();
}

// The database's questions, asked on the main thread whichever thread opens
// the database (the stock search opens its own in a worker).
class TDMMain::TDBPrompt : public TDBOpenFailurePrompt {
public:
    // ADialogs is not owned and may be null; a question is then answered with yes and a message is
    // dropped.
    explicit TDBPrompt(TDBOpenFailurePrompt* ADialogs) : FDialogs(ADialogs) {}

    bool AskYesNo(const QString& AText) override
    {
        bool yes = true;
        // The lambda writes to a local by reference, which relies on the call having finished when
        // SynchronizeMainThread returns.
        qor::SynchronizeMainThread([&] {
            qor::Guarded("database question", [&] { yes = !FDialogs || FDialogs->AskYesNo(AText); });
        });
        return yes;
    }
    void ShowError(const QString& AText) override
    {
        qor::SynchronizeMainThread([&] {
            qor::Guarded("database error", [&] {
                if (FDialogs)
                    FDialogs->ShowError(AText);
            });
        });
    }
    void ShowInformation(const QString& AText) override
    {
        qor::SynchronizeMainThread([&] {
            qor::Guarded("database information", [&] {
                if (FDialogs)
                    FDialogs->ShowInformation(AText);
            });
        });
    }
    void EndProgram() override
    {
        // Not wrapped in Guarded like the others, so an exception from EndProgram travels on.
        // Without dialogs the process ends here with code 1.
        qor::SynchronizeMainThread([&] {
            if (FDialogs)
                FDialogs->EndProgram();
            else
                std::exit(1);
        });
    }

private:
    TDBOpenFailurePrompt* FDialogs;
};

// --- creation ----------------------------------------------------------------

TDMMain::TDMMain(std::unique_ptr<THubParts> AParts, TDBOpenFailurePrompt* ADialogs)
    : FParts(AParts ? std::move(AParts) : std::make_unique<THubParts>()),
      FOfferSlices(std::make_unique<TOfferSlices>()),
      FDBPrompt(std::make_unique<TDBPrompt>(ADialogs))
{
    tmrWaitForLocation.setSingleShot(true);
    tmrWaitForLocation.setInterval(LocationWaitMs);
    QObject::connect(&tmrWaitForLocation, &QTimer::timeout, this,
                     qor::GuardedCall("location timer", [this] { tmrWaitForLocationTimer(); }));
    tmrReCheckLogin.setSingleShot(true);
    tmrReCheckLogin.setInterval(ReCheckLoginDelayMs);
    // The login is read when the timer fires, not when it was started, so a login saved in between
    // is the one checked. Without a saved login nothing is asked.
    QObject::connect(&tmrReCheckLogin, &QTimer::timeout, this, qor::GuardedCall("login re-check", [this] {
        TLoginData login;
        if (FIsShuttingDown || !FServerHandling || !FPropertiesHandling || !FPropertiesHandling->GetLoginData(login))
            return;
        FServerHandling->CheckAuth(login.Username, login.Password, TMiscUtils::GetLocalVersion(true), true);
    }));
    GHub.store(this);
    try {
        InstallRegistrations();
        DataModuleCreate();
    } catch (...) {
        // The destructor does not run for a constructor that throws, so what was made so far is
        // released here in the order it needs.
        UnloadData();
        GHub.store(nullptr);
        throw;
    }
}

TDMMain::~TDMMain()
{
    UnloadData();
    GHub.store(nullptr);
}

template <class T>
void TDMMain::Step(std::unique_ptr<T>& AField, std::unique_ptr<T> AValue, const char* AName)
{
    // The field is filled before Created is called, so whoever is told of the part finds it in
    // place.
    AField = std::move(AValue);
    FParts->Created(AName);
}

void TDMMain::InstallRegistrations()
{
    // The settings read Base64 and postal codes while they load.
    RegisterBase64Routines();
    RegisterGeoLookup();
    SetDBOpenFailurePrompt(FDBPrompt.get());
    // The database may be opened in a worker, while the language file belongs to the main thread;
    // the text is therefore fetched there. Until Init has made FTranslationHandling the text is
    // empty.
    SetDBTextSource([this](int ANumber) {
        QString text;
        qor::SynchronizeMainThread([&] {
            if (FTranslationHandling)
                text = FTranslationHandling->GetMSG(ANumber);
        });
        return text;
    });
    SetHubServices(this);
    SetParserHub(this);
    SetNumberReloadHub(this);
    SetRemoteDialEvents(this);
}

void TDMMain::RemoveRegistrations()
{
    // Each of these registrations is taken back only if it still points here, so one made by
    // another hub stays. The text source cannot be compared and is cleared outright. HubServices
    // is left to UnloadData, because it stays up until the services are released.
    if (ParserHub() == this)
        SetParserHub(nullptr);
    if (NumberReloadHub() == this)
        SetNumberReloadHub(nullptr);
    if (RemoteDialEvents() == this)
        SetRemoteDialEvents(nullptr);
    if (DBOpenFailurePrompt() == FDBPrompt.get())
        SetDBOpenFailurePrompt(nullptr);
    SetDBTextSource({});
}

void TDMMain::DataModuleCreate()
{
    MakeSystemEvents();
    FIsDarkMode = qor::PrefersDarkAppearance();
    FControlServer = FParts->ControlServer();
    // Set before Prepare, so a request that comes in from then on finds the hub.
    FControlServer->Actions = this;
    FControlServer->Prepare();
    FParts->Created("ControlServer");
    // An hour back is more than IPv6CheckMinutes, so the first HasIPv6 really looks. The login
    // stamp below is the present time, so a re-check asked for in the first ten seconds is left
    // out.
    FLastIPv6Check = qor::Now().addSecs(-60 * 60);
    FLastReCheckLogin = qor::Now();
    Init();
}

void TDMMain::Init()
{
    // The order follows what each part is given: the worker pool before the top offers and the
    // pictures, the settings before the sensor and the language, the database and geo parts before
    // the search, the file cache before the pictures. A part that moves up must not need one made
    // later.
    Step(FVehicleCounterMenu, FParts->VehicleCounterMenu(), "VehicleCounterMenu");
    Step(NotificationCenter1, FParts->NotificationCenter(), "NotificationCenter");
    FSoundPlayer = FParts->SoundPlayer();
    FAlerts = std::make_unique<THubAlerts>(FCurProperties, EnableSounds, [this] { return Ticks(); });
    FAlerts->Center = NotificationCenter1.get();
    if (NotificationCenter1)
        NotificationCenter1->OnActivated = [this](const QString& AName) {
            // The name of the notification carries class and id; the start value of type counts
            // for nothing, since it is used only when OfferOfNotification has accepted the name.
            TSearchEntryType type = sePKW;
            QString id;
            if (FView && !FIsShuttingDown && THubAlerts::OfferOfNotification(AName, type, id))
                FView->ShowOffer(type, id);
        };
    FAlerts->Sounds = FSoundPlayer.get();
    FAlerts->View = FView;
    FLastTooMany = Ticks() - TooManyGapMs - 1;  // the first full-lists toast comes at once
    FLastCountUpdate = Ticks();
    Step(FBGWorker, FParts->BackgroundWorker(), "BackgroundWorker");
    FPropertiesHandling = FParts->PropertiesHandling();
    FPropertiesHandling->GetProperties(FCurProperties, false);
    FPropertiesHandling->ApplySettingsMigrations(&FCurProperties);
    FParts->Created("PropertiesHandling");
    Step(FLocationSensor, FParts->LocationSensor(), "LocationSensor");
    InitLocationSensor();
    MakeRankingServices();
    Step(FAppNotifyClient, FParts->AppNotifyClient(), "AppNotifyClient");
    FAppNotifyList.clear();
    FParts->Created("AppNotifyList");
    Step(FDBHandling, FParts->DBHandling(), "DBHandling");
    Step(FTranslationHandling,
         FParts->TranslationHandling(TTranslationHandling::LanguageFile(FCurProperties.SelectedLanguage)),
         "TranslationHandling");
    FServerHandling = FParts->ServerHandling();
    FServerHandling->Events = this;
    FParts->Created("ServerHandling");
    Step(FPlgHandling, FParts->Plugins(TQORPluginHandling::PluginsDir()), "Plugins");
    Step(FPlatformStatCounter, FParts->PlatformStatCounter(), "PlatformStatCounter");
    FMailNotifyList.clear();
    MakeNotifyTimers();
    FParts->Created("MailNotifyList");
    Step(FGeoHandling, FParts->GeoHandling(), "GeoHandling");
    Step(FDataHandling, FParts->DataHandling(*FDBHandling, FGeoHandling.get(), FCurProperties), "DataHandling");
    FFeedWatch = std::make_unique<THubFeedWatch>([this](const QString& ACaption, const QString& AMSG, TToastType AType) {
        ShowToast(ACaption, AMSG, AType, FeedToastMs, FeedToastFontSize);
    });
    // The search may be absent. Its reports are queued to the main thread, and both the queue and
    // the lambda hold a QPointer, so a report that comes after the watch is gone is dropped.
    if (FDataHandling)
        FDataHandling->OnFeedState = [watch = QPointer<THubFeedWatch>(FFeedWatch.get())](TSearchEntryType AType,
                                                                                      const QString& AFault) {
            qor::QueueMainThread(QPointer<QObject>(watch.data()), [watch, AType, AFault] {
                if (watch)
                    watch->FeedState(AType, AFault);
            });
        };
    Step(FFileCache, FParts->FileCache(), "FileCache");
    FPictures = std::make_unique<THubPictures>(FBGWorker->WorkerThread(), *FFileCache, FCurProperties);
    FPictures->IsDarkMode = FIsDarkMode;
    // Without a screen there is no scale to ask for; 0 stands for that.
    FPictures->ScreenScale = qor::ScreenSize().isEmpty() ? 0 : qor::ScreenScale();
    Step(FBrowserHistory, FParts->BrowserHistory(), "BrowserHistory");
    EnableSounds = false;
    CanDirectCall = false;
    FUpdateHandler = FParts->UpdateHandler();
    FUpdate = std::make_unique<THubUpdate>(*FControlServer, *FTranslationHandling);
    // Uses FUpdate without a test; ReleaseServices therefore removes this handler before it
    // releases FUpdate.
    FUpdateHandler->OnUpdateFound = [this](const TUpdateInfo& AInfo) {
        qor::Guarded("update found", [&] {
            if (!FIsShuttingDown)
                FUpdate->UpdateFound(AInfo);
        });
    };
    FParts->Created("UpdateHandler");
}

void TDMMain::MakeRankingServices()
{
    // Called in the middle of Init: the settings must be loaded and FBGWorker made, since both are
    // used below.
    Step(FPriceRanking, FParts->PriceRanking(*this), "PriceRanking");
    FPriceRanking->OnDoAutoDelete = [this](TQORPassService&, bool& AFinished) { PriceRankingDoAutoDelete(AFinished); };
    Step(FTOPOffers, FParts->TOPOffers(*this, &FBGWorker->WorkerThread()), "TOPOffers");
    // The position of the start; later moves do not reach the top offers.
    FTOPOffers->SetUserPosition(FCurProperties.UserLat, FCurProperties.UserLon);
    FTOPOffers->OnDoAutoDelete = [this](TQORPassService&, bool& AFinished) { TOPOffersDoAutoDelete(AFinished); };
}

void TDMMain::MakeNotifyTimers()
{
    // Functions instead of values, so the timers see the settings, the account and the login as
    // they are at each use, not as they were in Init.
    THubNotifyTimers::TServices services;
    services.Settings = [this]() -> const TProperties& { return FCurProperties; };
    services.AccountName = [this] { return FUserData.Name; };
    services.LoginName = [this] { return FTUsername; };
    services.LoginPassword = [this] { return FTPassword; };
    services.IsShuttingDown = [this] { return FIsShuttingDown; };
    services.RunInPool = [this](std::function<void()> AWork) {
        // Guarded sits inside the task, because an exception must not leave a pool task.
        qor::StartInPool(FBGWorker->WorkerThread(), [AWork = std::move(AWork)] { qor::Guarded("notification send", AWork); });
    };
    FNotifyTimers = std::make_unique<THubNotifyTimers>(FMailNotifyList, FAppNotifyList, *FAppNotifyClient,
                                                       std::move(services));
}

void TDMMain::MakeSystemEvents()
{
    // The first part made: the search and the pictures do not exist yet when these functions are
    // set up, so they are tested for at each call.
    THubSystemEvents::TServices services;
    services.IsShuttingDown = [this] { return FIsShuttingDown; };
    services.BeginShutdown = [this] { BeginShutdown(); };
    services.SetForcedClose = [this] { bForcedClose = true; };
    services.Terminate = [] {
        // Later, as the platform's own end of the application: the
        // reaction returns first, and the window's close releases the hub.
        qor::QueueMainThread([] {
            TDMMain* hub = DMMain();
            if (hub && hub->View())
                hub->View()->CloseMainWindow();
            else
                QCoreApplication::quit();
        });
    };
    services.ReCheckLogin = [this] { DoReCheckLogin(); };
    services.SearchStarted = [this] { return !FTUsername.isEmpty(); };
    services.EngineExists = [this] { return FDataHandling != nullptr; };
    services.EngineRunning = [this] { return FDataHandling && FDataHandling->IsRunning(); };
    services.EngineWorkers = [this] { return FDataHandling ? FDataHandling->GetActiveThreadCount() : 0; };
    services.StopEngine = [this](TStopMode AMode) {
        if (FDataHandling)
            FDataHandling->Stop(AMode);
    };
    services.RestartEngine = [this](TStopMode AMode) {
        if (FDataHandling)
            FDataHandling->RestartAfterWake(AMode);
    };
    services.ShowToast = [this](const QString& ACaption, const QString& AMSG, TToastType AType, int ADuration,
                                double AFontSize) { ShowToast(ACaption, AMSG, AType, ADuration, AFontSize); };
    services.ClearCaches = [this](bool AOnlyCurType, bool AOnlyVisible, bool AIgnoreCur) {
        ClearCaches(AOnlyCurType, AOnlyVisible, AIgnoreCur);
    };
    services.View = [this] { return FView; };
    services.Ticks = [this] { return Ticks(); };
    // Given by address: the hub counts these up in UMPARKING_ENTRY_UPDATE, and the part sees the
    // same counters.
    services.ParkingDeleted = &ParkingDeleted;
    services.ParkingUpdated = &ParkingUpdated;
    FSystemEvents = std::make_unique<THubSystemEvents>(FParts->SystemEvents(), std::move(services));
    OnReCheckLogin = [this](const QString& AResult) {
        // A result without a reason shows no warning.
        const auto reason = THubSystemEvents::LoginReCheckReason(AResult);
        if (reason && FView)
            FView->ShowWarning(reason->Text);
    };
    FParts->Created("SystemEvents");
}

void TDMMain::SetView(THubView* AView)
{
    // Alerts and pictures keep pointers of their own, so they change with FView, also when the
    // window goes and nullptr is set.
    FView = AView;
    if (FAlerts)
        FAlerts->View = AView;
    if (FPictures)
        FPictures->View = AView;
}

// --- shut-down ---------------------------------------------------------------

void TDMMain::StopParts()
{
    tmrWaitForLocation.stop();
    if (FFeedWatch)
        FFeedWatch->Stop();
    tmrReCheckLogin.stop();
    if (FNotifyTimers)
        FNotifyTimers->StopTimers();
    // Each part is stopped under its own guard, so one that throws does not keep the rest running.
    // A power-off and the later UnloadData can both come through here, so Stop has to bear a
    // second call.
    for (THubPart* part : {static_cast<THubPart*>(FSystemEvents.get()), static_cast<THubPart*>(FVehicleCounterMenu.get()),
                           static_cast<THubPart*>(NotificationCenter1.get()), static_cast<THubPart*>(FLocationSensor.get()),
                           FBrowserHistory.get()})
        if (part)
            qor::Guarded("stopping a service", [part] { part->Stop(); });
    for (TQORPassService* service : {static_cast<TQORPassService*>(FPriceRanking.get()),
                                     static_cast<TQORPassService*>(FTOPOffers.get())})
        if (service)
            service->Stop();
}

void TDMMain::BeginShutdown()
{
    // The flag goes first, so whatever the stopping sets off already finds the hub closing.
    FIsShuttingDown = true;
    StopParts();
    if (FPictures)
        FPictures->BeginShutdown();
}

bool TDMMain::TryMakeDBBackupForShutdown(int TimeoutMS, const std::function<void()>& AOnWait)
{
    return FBackup.TryMakeDBBackupForShutdown(TimeoutMS, AOnWait, FCurProperties);
}

bool TDMMain::MakeDBBackup()
{
    return FBackup.MakeDBBackup(FCurProperties);
}

void TDMMain::JoinPools()
{
    // Calls to the phone app end within a few seconds; none outlives the hub.
    TQORRemoteDialHandling::WaitForCalls(RemoteCallWaitMs);
    // Pictures are cancelled before the pools are waited for, since they were given the same
    // worker pool and would only lengthen the wait.
    if (FPictures)
        FPictures->CancelAndWait();
    if (FBGWorker) {
        WaitForPool(FBGWorker->WorkerThread());
        WaitForPool(FBGWorker->WorkerThreadPP());
    }
}

void TDMMain::UnloadData()
{
    // A second call does nothing, so a release ahead of the destructor is allowed.
    if (FReleased)
        return;
    FReleased = true;
    BeginShutdown();
    if (FLocationSensor && FLocationSensor->IsActive())
        FLocationSensor->SetActive(false);
    // Nothing may still run on what goes next: the search first, since its
    // workers hand over to the hub and read the database gateway's file.
    FDataHandling.reset();
    JoinPools();
    // Only after the pools are empty, since their tasks may still ask the prompt or the text
    // source.
    RemoveRegistrations();
    ReleaseServices();
    if (HubServices() == this)
        SetHubServices(nullptr);
}

void TDMMain::ReleaseServices()
{
    // Users go before what they were given: the timers before the record lists and the app client,
    // the pictures before the file cache, the update question before the language file, the alerts
    // before sounds and notification centre, and the worker pool near the end.
    FSystemEvents.reset();
    FNotifyTimers.reset();
    FMailNotifyList.clear();
    FFennimoList.clear();
    FAppNotifyList.clear();
    FPriceRanking.reset();
    FTOPOffers.reset();
    FTempVehicles.clear();
    FPictures.reset();
    FFileCache.reset();
    FBrowserHistory.reset();
    FDBHandling.reset();
    FPropertiesHandling.reset();
    // The update question reads the language file.
    if (FUpdateHandler)
        FUpdateHandler->OnUpdateFound = nullptr;
    FUpdate.reset();
    FTranslationHandling.reset();
    // Detached first, so that an answer arriving during the release does not reach the hub.
    if (FServerHandling)
        FServerHandling->Events = nullptr;
    FServerHandling.reset();
    FPlgHandling.reset();
    FPlatformStatCounter.reset();
    FAppNotifyClient.reset();
    FGeoHandling.reset();
    FUpdateHandler.reset();
    FVehicleCounterMenu.reset();
    FAlerts.reset();
    FSoundPlayer.reset();
    NotificationCenter1.reset();
    FLocationSensor.reset();
    FBGWorker.reset();
    // Stops the control server and closes its connections.
    FControlServer.reset();
}

void TDMMain::acGeneralShutdownAppExecute()
{
    // Set before the window closes, so the code that handles the close already finds it.
    bForcedClose = true;
    if (FView)
        FView->CloseMainWindow();
}

void TDMMain::acGeneralRemindMeLaterExecute()
{
    if (FUpdateHandler)
        FUpdateHandler->RemindMeLater = true;
}

void TDMMain::DoHalt()
{
    acGeneralShutdownAppExecute();
}

// --- login -----------------------------------------------------------------------

void TDMMain::LoginOk(const QString& AUsername, const QString& APassword)
{
    // Settings first: the position handed to the search below comes from them.
    ReInitProperties();
    // The search was made before the first start or the settings gave the
    // position: without it every offer's distance stays 0.
    if (FDataHandling)
        FDataHandling->DoUserGeoUpdate(FCurProperties.UserLat, FCurProperties.UserLon);
    qor::AddKnownSecret(APassword);  // also when it is not saved: the log blanks it
    // A name that is not empty also tells the system events that the search was started, and the
    // notification timers read both fields.
    FTUsername = AUsername;
    FTPassword = APassword;
    if (FView)
        FView->DoInitCreate(AUsername, APassword);
    DoGeolocation();
}

// --- the lists of the main window ------------------------------------------------

namespace {

using TRowOfLists = THubList* (THubView::*)(TSearchEntryType);

int IndexInRow(THubView* AView, TRowOfLists ARow, const THubList* AList)
{
    // AList is only compared and not dereferenced, so a remembered list that the view no longer
    // has can be tested too. The result is the class as a number, or -1 for no view, no list or a
    // stranger.
    if (!AView || !AList)
        return -1;
    for (TSearchEntryType type : VehicleClasses)
        if ((AView->*ARow)(type) == AList)
            return int(type);
    return -1;
}

int RowsOfRow(THubView* AView, TRowOfLists ARow)
{
    int rows = 0;
    // A class without a list adds nothing, and without a view the sum is 0.
    for (TSearchEntryType type : VehicleClasses)
        if (THubList* list = AView ? (AView->*ARow)(type) : nullptr)
            rows += list->RowCount();
    return rows;
}

}  // namespace

int TDMMain::CarsActiveListToIndex(const THubList* AList) const
{
    return IndexInRow(FView, &THubView::CarsList, AList);
}

int TDMMain::ParkingActiveListToIndex(const THubList* AList) const
{
    return IndexInRow(FView, &THubView::ParkingList, AList);
}

int TDMMain::MasksActiveListToIndex(const THubList* AList) const
{
    return IndexInRow(FView, &THubView::MasksList, AList);
}

void TDMMain::SetActiveList(THubPage APage, THubList* AList)
{
    switch (APage) {
    case hpVehicles: CarsActiveList = AList; return;
    case hpParkingPlace: ParkingActiveList = AList; return;
    case hpSearchMasks: MasksActiveList = AList; return;
    default: return;
    }
}

THubList* TDMMain::GetCurrentCarsDataList() const
{
    // The remembered list is given out only while the view still names it; otherwise the caller
    // gets nullptr.
    return CarsActiveListToIndex(CarsActiveList) >= 0 ? CarsActiveList : nullptr;
}

THubList* TDMMain::GetCurrentParkingPlaceDataList() const
{
    return ParkingActiveListToIndex(ParkingActiveList) >= 0 ? ParkingActiveList : nullptr;
}

THubList* TDMMain::GetCurrentMasksDataList() const
{
    return MasksActiveListToIndex(MasksActiveList) >= 0 ? MasksActiveList : nullptr;
}

int TDMMain::GetCurrentCarsCount() const
{
    return RowsOfRow(FView, &THubView::CarsList);
}

int TDMMain::GetCurrentParkingCount() const
{
    return RowsOfRow(FView, &THubView::ParkingList);
}

std::vector<TDataEntry*> TDMMain::DataListFindNodesBySrcId(THubList* AList, const QString& ASrcID)
{
    std::vector<TDataEntry*> found;
    if (!AList)
        return found;
    // The entries stay the list's own; the pointers hold only as long as their rows do. The order
    // is that of OffersLastFirst.
    for (TDataEntry* offer : AList->OffersLastFirst())
        if (offer->GetPlatformIntID() == ASrcID)
            found.push_back(offer);
    return found;
}

bool TDMMain::CheckMasksIfAppNotifyEnabled() const
{
    return FDBHandling && FDBHandling->GetSearchEntriesCountWithAppNotify() > 0;
}

// --- pictures ----------------------------------------------------------------

void TDMMain::ClearCaches(bool AOnlyCurType, bool AOnlyVisible, bool AIgnoreCur)
{
    if (FPictures)
        FPictures->ClearCaches(AOnlyCurType, AOnlyVisible, AIgnoreCur, CarsActiveList, ParkingActiveList);
}

// --- settings and location -----------------------------------------------------

void TDMMain::ReloadProperties()
{
    FPropertiesHandling->GetProperties(FCurProperties, false);
    if (FDataHandling)
        FDataHandling->DoUserGeoUpdate(FCurProperties.UserLat, FCurProperties.UserLon);
    InitLocationSensor();
    DoGeolocation();
}

void TDMMain::ReInitProperties()
{
    FPropertiesHandling->ReCreateIni();
    // The two collections are emptied before the reading, so no entry from an earlier reading can
    // stay in them.
    FCurProperties.UsedMarketplaces.Clear();
    FCurProperties.QORRemoteDialProfiles.Clear();
    FPropertiesHandling->GetProperties(FCurProperties, false);
}

void TDMMain::InitLocationSensor()
{
    if (!FLocationSensor)
        return;
    // Switched only on a difference, so a reload of unchanged settings does not disturb a running
    // sensor.
    if (FCurProperties.EnableAutomaticGeolocation != FLocationSensor->IsActive())
        FLocationSensor->SetActive(FCurProperties.EnableAutomaticGeolocation);
}

void TDMMain::SetLocationSensor(std::unique_ptr<THubLocationSensor> ASensor)
{
    // Stopping the timer keeps a fix asked of the old sensor from being read from the new one,
    // which is then switched as the settings say.
    tmrWaitForLocation.stop();
    if (FLocationSensor && FLocationSensor->IsActive())
        FLocationSensor->SetActive(false);
    FLocationSensor = std::move(ASensor);
    InitLocationSensor();
}

void TDMMain::DoGeolocation()
{
    if (FIsShuttingDown || !FCurProperties.EnableAutomaticGeolocation || !FLocationSensor
        || !FLocationSensor->HasSensor())
        return;
    // The position is read LocationWaitMs later, whatever the sensor has by then. A second call in
    // that time starts the wait again.
    FLocationSensor->StartFix();
    tmrWaitForLocation.start();
}

void TDMMain::tmrWaitForLocationTimer()
{
    tmrWaitForLocation.stop();
    if (FIsShuttingDown || !FLocationSensor)
        return;
    const double lat = FLocationSensor->Latitude();
    const double lon = FLocationSensor->Longitude();
    // A coordinate of exactly 0 counts as no fix. The move must exceed MinGeoUpdateKm: 2 km change
    // nothing, 3 km are saved and passed on.
    if (lat != 0 && lon != 0
        && TGeoHandling::GetDistance(FCurProperties.UserLat, lat, FCurProperties.UserLon, lon) > MinGeoUpdateKm) {
        FCurProperties.UserLat = lat;
        FCurProperties.UserLon = lon;
        FPropertiesHandling->SetProperties(&FCurProperties);
        if (FDataHandling && FDataHandling->IsRunning())
            FDataHandling->DoUserGeoUpdate(lat, lon);
    }
    FLocationSensor->StopFix();
}

// --- THubServices ----------------------------------------------------------------

QString TDMMain::GetURL(const TDataEntry& AEntry, const QString& AURL, bool AExtern) const
{
    return THubLinks::GetURL(AEntry, AURL, AExtern, FCurProperties);
}

void TDMMain::SetDarkMode(bool AValue)
{
    FIsDarkMode = AValue;
    if (FPictures)
        FPictures->IsDarkMode = AValue;
}

bool TDMMain::HasIPv6()
{
    // The lock is held during the check as well, so threads that ask together wait for one result
    // instead of each looking.
    std::lock_guard lock(FIPv6Lock);
    const QDateTime now = qor::Now();
    // Whole minutes: after 599 seconds the division gives 9 and the old result stays, after 600 it
    // gives 10 and a new check runs.
    if (FLastIPv6Check.secsTo(now) / 60 >= IPv6CheckMinutes) {
        FHasIPv6 = TMiscUtils::HasIPv6();
        FLastIPv6Check = now;
    }
    return FHasIPv6;
}

// --- TParserHub: the hits of the search -------------------------------------------

namespace {

bool IsErrorEntry(const TDataEntry& AEntry)
{
    // Such entries are told by their label alone; AddNewOffers gives them no row and does not
    // count them against the capacity.
    return AEntry.CarLabel.contains(QLatin1String("Fahrzeugsuche"));
}

}  // namespace

struct TDMMain::TNewOffer {
    // Empty once the list has taken it; Notify stays behind for the reactions that follow.
    std::unique_ptr<TDataEntry> Copy;
    TDataThreadNotify Notify;
};

struct TDMMain::TOfferSlices {
    struct TSlice {
        quint64 Batch = 0;
        TSearchEntryType Type = sePKW;
        std::vector<TNewOffer> Offers;
    };
    std::deque<TSlice> Waiting;
    // Numbers the calls of UMNEW_DATA_ENTRY, so that the slices of one answer can be dropped
    // together.
    quint64 Batches = 0;
    // True while a timer for the next slice is waiting, so there is at most one.
    bool Posted = false;
};

void TDMMain::UMCOUNT_NOTIFY(const TCountThreadNotify& CountNotify)
{
    qor::Guarded("counters", [&] {
        const TSearchEntryType type = CountNotify.VehicleType;
        // The counters have places for the vehicle classes only, so a type beyond them is left
        // out.
        if (FIsShuttingDown || int(type) >= VehicleClassCount)
            return;
        FCounter.at(type) += CountNotify.Count;
        FCounterFiltered.at(type) += CountNotify.Filtered;
        FVehicleCounter += CountNotify.Count;
        FVehicleCounterFiltered += CountNotify.Filtered;
        // The class the user is looking at gets no badge.
        const bool watched = FView && FView->CurrentPage() == hpVehicles && !FView->IsMinimised()
                             && CarsActiveListToIndex(CarsActiveList) == int(type);
        if (!watched && FVehicleCounterMenu)
            FVehicleCounterMenu->IncV(type, CountNotify.Filtered);
        const qint64 now = Ticks();
        // The numbers above are kept at each report, the display is renewed only after
        // CountUpdateGapMs. With the last display at tick 10000, a report at 12000 only counts and
        // one at 12001 is shown with everything since.
        if (FLastCountUpdate + CountUpdateGapMs < now) {
            if (FView)
                FView->UpdateBadges();
            UpdateVehicleCounter();
            FLastCountUpdate = now;
        }
    });
}

void TDMMain::UpdateVehicleCounter()
{
    if (!FView)
        return;
    const QString text = TMiscUtils::ThouSep(FVehicleCounter) + QStringLiteral(" / ")
                         + TMiscUtils::ThouSep(FVehicleCounterFiltered);
    FView->ShowVehicleCounter(FCurProperties.ShowVehicleCounter, text);
}

void TDMMain::UpdateCarsCountLabel()
{
    // An index of 0 or more means that the view exists and has this list, so both are used below
    // without a test.
    const int index = CarsActiveListToIndex(CarsActiveList);
    if (index < 0 || !FTranslationHandling)
        return;
    FView->SetCarsCountText(
        FTranslationHandling->GetMSG(120).replace(QLatin1String("%s"), QString::number(CarsActiveList->RowCount())));
}

void TDMMain::UMNEW_DATA_ENTRY(const TParserDataList& ADataList)
{
    qor::Guarded("new offers", [&] {
        if (FIsShuttingDown || ADataList.empty() || !FDBHandling)
            return;
        // A worker hands over the hits of one class; grouping still keeps a
        // mixed list right. The worker goes on once the copies are made; the
        // offers follow in slices, each slice's markers in one transaction
        // and its offers into its list in one insertion.
        std::map<TSearchEntryType, std::vector<TNewOffer>> copies;
        // Hits without an item, or that give no copy, are passed over.
        for (const auto& data : ADataList)
            if (std::unique_ptr<TDataEntry> copy = data->DataItem ? CopyDataEntry(*data->DataItem) : nullptr)
                copies[data->NotifyData.VehicleType].push_back(TNewOffer{std::move(copy), data->NotifyData});
        TOfferSlices& slices = *FOfferSlices;
        // Taken before the new slices are added, since the queue is no longer empty afterwards.
        // The batch number covers all classes of this call, so full lists end the whole answer.
        const bool idle = slices.Waiting.empty();
        const quint64 batch = ++slices.Batches;
        for (auto& [type, offers] : copies)
            for (size_t from = 0; from < offers.size(); from += OfferSliceRows) {
                // Twenty offers give slices of 8, 8 and 4.
                const auto begin = offers.begin() + qsizetype(from);
                const auto end = offers.begin() + qsizetype(std::min(offers.size(), from + OfferSliceRows));
                slices.Waiting.push_back({batch, type, {std::make_move_iterator(begin), std::make_move_iterator(end)}});
            }
        // Behind offers still waiting the new ones wait too; else the first
        // slice goes in at once.
        if (idle)
            AddOfferSlice();
    });
}

void TDMMain::AddOfferSlice()
{
    TOfferSlices& slices = *FOfferSlices;
    if (FIsShuttingDown || !FDBHandling)
        slices.Waiting.clear();
    if (slices.Waiting.empty())
        return;
    // The slice leaves the queue before its work starts, so nothing that work sets off can take it
    // a second time.
    TOfferSlices::TSlice slice = std::move(slices.Waiting.front());
    slices.Waiting.pop_front();
    // Asked for first, so that a fault in this slice stops none after it.
    PostOfferSlice();
    qor::Guarded("new offers", [&] {
        // Once the lists are full the rest of the answer is dropped.
        if (!AddNewOffers(slice.Type, std::move(slice.Offers)))
            while (!slices.Waiting.empty() && slices.Waiting.front().Batch == slice.Batch)
                slices.Waiting.pop_front();
        UpdateCarsCountLabel();
    });
}

void TDMMain::PostOfferSlice()
{
    if (FOfferSlices->Posted || FOfferSlices->Waiting.empty())
        return;
    FOfferSlices->Posted = true;
    // A timer of 0 ms lets waiting events run between two slices. The mark is cleared before the
    // slice, so that AddOfferSlice can post the next one.
    QTimer::singleShot(0, this, [this] {
        FOfferSlices->Posted = false;
        AddOfferSlice();
    });
}

void TDMMain::UMNEW_DATA_ENTRY_FENNIMO(std::unique_ptr<TFennimoDataEntry> DataEntry)
{
    // Partner offers are shown nowhere yet: only their ids are remembered.
    if (!FIsShuttingDown && DataEntry && !DataEntry->CarLabel.isEmpty())
        FFennimoList.insert(DataEntry->IntID, QString());
}

bool TDMMain::AddNewOffers(TSearchEntryType AType, std::vector<TNewOffer> AOffers)
{
    // The marker keeps the offer id exactly as the feed sent it. The lists'
    // capacity is tested for each offer that gets a marker; the one that
    // finds them full still gets its marker, the rest of the batch nothing.
    QList<TSeenListing> seen;
    // Same order as AOffers: the callback and the loop below find an offer by its position in this
    // list.
    for (const TNewOffer& offer : AOffers)
        seen.append(TSeenListing{offer.Copy->IntID});
    const int capacity = FCurProperties.MaxCars();
    // The rows of the vehicle lists of all classes together are set against the capacity.
    int rows = GetCurrentCarsCount();
    qsizetype done = 0;
    qsizetype overflow = -1;
    // The callback's false ends the run. With a capacity of 100, 99 rows and three unseen offers,
    // the first makes 100, the second finds the lists full (overflow 1, done 2), and the third is
    // not visited. The loop below then takes only the first.
    FDBHandling->MarkSeen(seen, AType, FCurProperties.EnableDuplicateFilter, [&](const TSeenListing& AListing) {
        const qsizetype at = done++;
        if (AListing.Seen || IsErrorEntry(*AOffers[size_t(at)].Copy))
            return true;
        if (rows >= capacity) {
            overflow = at;
            return false;
        }
        ++rows;
        return true;
    });
    std::vector<TNewOffer> fresh;
    std::vector<std::unique_ptr<TDataEntry>> entries;
    for (qsizetype i = 0; i < done && i != overflow; ++i) {
        TNewOffer& offer = AOffers[size_t(i)];
        if (seen[i].Seen || IsErrorEntry(*offer.Copy))
            continue;
        // The number the offer came with moves to RankedID, under which the price ranking finds
        // the row; ID becomes the one the marker got from the database.
        offer.Copy->RankedID = offer.Copy->ID;
        offer.Copy->ID = seen[i].ID;
        // Has to come before the copy is handed to the list, since it reads the copy.
        NotifyRecords(offer);
        entries.push_back(std::move(offer.Copy));
        fresh.push_back(std::move(offer));
    }
    // The next offer that finds the lists full shows its toast at once.
    if (!fresh.empty())
        FLastTooMany = Ticks() - TooManyGapMs - 1;
    THubList* list = FView ? FView->CarsList(AType) : nullptr;
    if (list && !entries.empty()) {
        // The list owns the offers from here on. Its rows are matched to fresh by position; an
        // offer without a row goes on with nullptr.
        const std::vector<TDataEntry*> rowOffers = list->AddOffers(std::move(entries));
        KeepForRanking(AType, rowOffers);
        for (size_t i = 0; i < fresh.size(); ++i)
            OfferReactions(AType, fresh[i], i < rowOffers.size() ? rowOffers[i] : nullptr);
    }
    if (overflow < 0)
        return true;
    // The loop above left this offer out, so its copy is still there to be reported.
    ListsFull(AOffers[size_t(overflow)]);
    return false;
}

void TDMMain::KeepForRanking(TSearchEntryType AType, const std::vector<TDataEntry*>& ARowOffers)
{
    if (AType != sePKW || !FPriceRanking || !FPriceRanking->SwitchedOn())
        return;
    // Copies, because the rows belong to the list and can go before the ranking is done. The first
    // copy for a RankedID is kept.
    for (const TDataEntry* offer : ARowOffers)
        if (offer && !FTempVehicles.contains(offer->RankedID))
            FTempVehicles.emplace(offer->RankedID, CopyDataEntry(*offer));
}

void TDMMain::ListsFull(const TNewOffer& AOffer)
{
    const qint64 now = Ticks();
    // AddNewOffers sets the stamp to now - 300001, and adding the gap of 300000 gives now - 1,
    // which passes. After a toast the next one waits until the gap is over.
    if (FLastTooMany + TooManyGapMs < now) {
        FLastTooMany = now;
        if (!FLastTooManyVisible) {
            // Raised while the toast is being shown, so a further overflow that gets in meanwhile
            // opens no second one.
            FLastTooManyVisible = true;
            ShowToast(QStringLiteral("Achtung"), FTranslationHandling ? FTranslationHandling->GetMSG(121) : QString(),
                      ttWarning, TooManyToastMs, TooManyFontSize);
            FLastTooManyVisible = false;
        }
    }
    UpdateCarsCountLabel();
    // Not shown, but still sent to the user's phone and mailbox.
    NotifyRecords(AOffer);
}

void TDMMain::NotifyRecords(const TNewOffer& AOffer)
{
    const TDataEntry& offer = *AOffer.Copy;
    // Both the mark of the hit and the user's switch must be on; each channel decides for itself.
    if (AOffer.Notify.DoAppNotify && EnableAppNotify())
        UMAPP_NOTIFY_ADD(std::make_unique<TQORAppNotifyDataset>(offer.AsQORNotifyJSON(), AOffer.Notify.VehicleType));
    if (AOffer.Notify.DoMailNotify && EnableMails())
        UMEMAIL_NOTIFY_ADD(std::make_unique<TEMailNotifyDataset>(&offer));
}

void TDMMain::OfferReactions(TSearchEntryType AType, const TNewOffer& AOffer, TDataEntry* ARowOffer)
{
    // Without a row (the list took none) only the sound follows.
    if (ARowOffer && FPictures && FCurProperties.AutoloadPictures && ARowOffer->PicURL.size() >= MinPicURLLength
        && ARowOffer->PicURL.contains(QLatin1String("http")))
        FPictures->DoImageDownload(idtCars, TQORDataListType(AType), ARowOffer->IntID, ARowOffer->PicURL, 0, 0, false,
                                   FIsDarkMode);
    if (FAlerts)
        FAlerts->PlayNewOfferSound();
    if (!ARowOffer)
        return;
    // With DontShowDuringVisible set, the alert comes only while the window is minimised; no view
    // then means no alert.
    if (FCurProperties.ShowNotifications && (!FCurProperties.DontShowDuringVisible || (FView && FView->IsMinimised())))
        ShowAlert(*ARowOffer);
    if (AOffer.Notify.TempDoCall && CanDirectCall)
        DoDirectCall(*ARowOffer, AType);
}

void TDMMain::UMEMAIL_NOTIFY_ADD(std::unique_ptr<TEMailNotifyDataset> Data)
{
    if (FNotifyTimers)
        qor::Guarded("mail record", [&] { FNotifyTimers->UMEMAIL_NOTIFY_ADD(std::move(Data)); });
}

void TDMMain::UMAPP_NOTIFY_ADD(std::unique_ptr<TQORAppNotifyDataset> Data)
{
    if (FNotifyTimers)
        qor::Guarded("app record", [&] { FNotifyTimers->UMAPP_NOTIFY_ADD(std::move(Data)); });
}

void TDMMain::UMPARKING_ENTRY_UPDATE(const TDataEntry& AEntry, int AAlertType)
{
    qor::Guarded("parked offer report", [&] {
        const qint64 now = Ticks();
        bool accepted = true;
        if (AAlertType == 1) {
            // A stamp of 0 means no alert yet, so the first one passes at once. Types other than 1
            // have no gap, and the counters below rise even for a report that stayed silent.
            accepted = FLastParkingDeletedAlert == 0 || FLastParkingDeletedAlert + ParkingDeletedGapMs < now;
            if (accepted)
                FLastParkingDeletedAlert = now;
        }
        if (accepted && FAlerts) {
            FAlerts->PlayParkingSound();
            ShowAlertParking(AEntry, AAlertType);
        }
        if (AAlertType == 1)
            ++ParkingDeleted;
        else if (AAlertType == 2)
            ++ParkingUpdated;
    });
}

// --- alerts, toasts, notices ---------------------------------------------------------

void TDMMain::ShowAlert(const TDataEntry& DataEntry)
{
    if (FAlerts)
        FAlerts->ShowAlert(DataEntry);
}

void TDMMain::ShowAlertParking(const TDataEntry& DataEntry, int AlertType)
{
    if (FAlerts)
        FAlerts->ShowAlertParking(DataEntry, AlertType);
}

void TDMMain::ShowToast(const QString& ACaption, const QString& AMSG, TToastType AType, int ADuration,
                        double AFontSize)
{
    // Logged before it is shown, also when there is no alerts part to show it.
    if (AType == ttWarning || AType == ttError)
        qCWarning(lcUI).noquote() << "toast shown:" << ACaption << "-" << AMSG;
    else
        qCDebug(lcUI).noquote() << "toast shown:" << ACaption << "-" << AMSG;
    if (FAlerts)
        FAlerts->ShowToast(ACaption, AMSG, AType, ADuration, AFontSize);
}

void TDMMain::ShowInternNotification(const QString& AText, int AType, int AAutoCloseTime)
{
    if (FAlerts)
        FAlerts->ShowInternNotification(AText, AType, AAutoCloseTime);
}

void TDMMain::ClearMessageCenter()
{
    if (FAlerts)
        FAlerts->ClearMessageCenter();
}

void TDMMain::MaskAppNotifyChanged(TSearchEntryType AType, int AMaskID, bool AOn)
{
    if (!FDBHandling)
        return;
    // Stored first, so the new state is in the database when the search is told to update its
    // entries.
    FDBHandling->SetAppNotifyStatus(AType, AMaskID, AOn);
    if (FDataHandling)
        FDataHandling->UpdateSearchEntries(AType == sePKW ? smPKW : smOther);
}

void TDMMain::ShowCarDetails(const TDataEntry& Entry)
{
    TMiscUtils::OpenListingURL(GetURL(Entry, Entry.URL(), true));
    if (FPlatformStatCounter)
        FPlatformStatCounter->UpdateStats(Entry.fMarketplace, 1);
}

// --- calls and switches ------------------------------------------------------------------

bool TDMMain::PlaceCall(const QString& ANumber, const TDataEntry& AEntry)
{
    const QString dial = TMiscUtils::DialNumber(ANumber);
    if (dial.isEmpty()) {
        if (FView)
            FView->ShowWarning(QStringLiteral("Die Telefonnummer \u201E%1\u201C kann nicht gewählt werden.")
                                   .arg(ANumber.trimmed()));
        return false;
    }
    // The call's own failures are not the user's business here. The
    // handler takes the number without its plus.
    try {
        TTelecomHandling(FCurProperties).MakeCall(dial.mid(1), &AEntry, -1);
    } catch (...) {
        LogCaughtException("call");
    }
    // True means that the number could be dialled, not that the call succeeded; callers mark the
    // offer as called on it.
    return true;
}

void TDMMain::DoDirectCall(TDataEntry& AOffer, TSearchEntryType AType)
{
    const TDirectCallPlan plan = PlanDirectCall(AOffer, AType);
    if (plan.Action == TDirectCallPlan::dcNothing)
        return;
    // Direct calling is off from here until the user's answer or ResetReloadCall turns it on
    // again, so the next hits do not dial while this one is open.
    SetDirectCallStatus(false);
    if (plan.Action == TDirectCallPlan::dcReload) {
        // A reload that cannot read the page, or cannot start, turns
        // direct calling on again without asking.
        if (!StartNumberReload(AOffer, TNumberReloadRequest{plan.Kind, true, true, [this] { ResetReloadCall(); }}))
            ResetReloadCall();
        return;
    }
    if (PlaceCall(ChooseCallNumber(AOffer.Telephone, FCurProperties.NumberSel), AOffer)) {
        AOffer.AlreadyCalled = true;
        MarkCalled(AOffer, AType);
    }
    // Opened even if no call was placed, and the question whether to go on follows in either case.
    TMiscUtils::OpenListingURL(GetURL(AOffer, AOffer.URL(), false));
    DoDirectCallDone();
}

void TDMMain::MarkCalled(const TDataEntry& AEntry, TSearchEntryType AType)
{
    if (!FView || int(AType) >= VehicleClassCount)
        return;
    // Other classes' reloaded offers carry no id; their address names them.
    const QString url = AEntry.URL();
    // The same offer can have rows in up to three lists, so the mark is set in each of them.
    for (THubList* list : {FView->CarsList(AType), FView->ParkingList(AType), FView->ParallelList()}) {
        if (!list)
            continue;
        for (TDataEntry* row : list->OffersLastFirst())
            if (AEntry.IntID.isEmpty() ? row->URL() == url : row->IntID == AEntry.IntID) {
                row->AlreadyCalled = true;
                list->UpdatePicture(row->IntID);
            }
    }
}

void TDMMain::MakeCarCall(TDataEntry& DataEntry, bool AOpenHP)
{
    // No number means no warning and no page; a number that cannot be dialled is reported by
    // PlaceCall, and the page still opens if asked for.
    const QString number = ChooseCallNumber(DataEntry.Telephone, FCurProperties.NumberSel);
    if (number.isEmpty())
        return;
    if (PlaceCall(number, DataEntry)) {
        DataEntry.AlreadyCalled = true;
        MarkCalled(DataEntry, DataEntry.AsSearchEntryType());
    }
    if (DataEntry.URL() != QLatin1String("about:blank") && AOpenHP)
        TMiscUtils::OpenListingURL(GetURL(DataEntry, DataEntry.URL(), false));
}

void TDMMain::UMNUMBER_RELOADED(const TNumberReloadThreadNotify& ThreadNotify, const QString& AData)
{
    qor::Guarded("reloaded number", [&] {
        std::unique_ptr<TDataEntry> offer = NewOfferOfClass(ThreadNotify.VehicleType);
        if (!offer || FIsShuttingDown)
            return;
        offer->SetURL(ThreadNotify.URL);
        offer->AssignFromJSON(AData);
        // A page that gave no address of its own keeps the one it was read from.
        if (offer->URL().isEmpty())
            offer->SetURL(ThreadNotify.URL);
        // This offer lives only for the call; MarkCalled inside carries the mark over to the rows
        // on show.
        MakeCarCall(*offer, ThreadNotify.DoOpenHP);
    });
}

void TDMMain::UMNUMBER_RELOADED_DIRECTCALL(const TNumberReloadThreadNotify& ThreadNotify, const QString& AData)
{
    // The question follows even when the reload led to no call, so direct calling does not stay
    // off without asking.
    UMNUMBER_RELOADED(ThreadNotify, AData);
    if (!FIsShuttingDown)
        DoDirectCallDone();
}

void TDMMain::DoDirectCallDone()
{
    if (!FView || !FTranslationHandling)
        return;
    // The answer arrives through the callback and becomes the new state. Without a view or texts
    // nothing is asked, and direct calling stays off.
    FView->AskOkCancel(FTranslationHandling->GetMSG(144), [this](bool AOk) { SetDirectCallStatus(AOk); });
}

bool TDMMain::EnableMails() const
{
    return FNotifyTimers && FNotifyTimers->EnableMails();
}

bool TDMMain::EnableAppNotify() const
{
    return FNotifyTimers && FNotifyTimers->EnableAppNotify();
}

void TDMMain::SetMailStatus(bool Enable)
{
    // The user is told only when the timers refuse the switch.
    if (FNotifyTimers && !FNotifyTimers->SetMailStatus(Enable) && FView && FTranslationHandling)
        FView->ShowWarning(FTranslationHandling->GetMSG(161));
}

void TDMMain::SetAppNotifyStatus(bool Enable)
{
    if (FNotifyTimers)
        FNotifyTimers->SetAppNotifyStatus(Enable);
}

// --- layout, remote dialling, stock search ------------------------------------------------

void TDMMain::UMAFTER_RESIZE(int AWidth, bool ABrowserPanelsShown)
{
    constexpr int SmallMenuBelow = 1450;
    constexpr int FixedPartWidth = 1000;
    constexpr int HiddenPanelWidth = 12;
    if (!FView)
        return;
    THubResizeLayout layout;
    layout.SmallMenu = AWidth < SmallMenuBelow || FCurProperties.MainMenuMode == 1;
    if (!OwnBrowser()) {
        layout.BrowserPanels = THubResizeLayout::pnHide;
        layout.PanelWidth = HiddenPanelWidth;
    } else if (!ABrowserPanelsShown) {
        // Only panels that are hidden get a new width: a window of 1600 leaves 600 for them.
        // Panels already shown are left as they are.
        layout.BrowserPanels = THubResizeLayout::pnShow;
        layout.PanelWidth = AWidth - FixedPartWidth;
    }
    FView->ApplyResizeLayout(layout);
}

bool TDMMain::OwnBrowser()
{
    // Without a view the last answer stands.
    if (FView)
        FOwnBrowser = FView->ScreenWidth() >= OwnBrowserScreenWidth && FView->WindowWidth() >= OwnBrowserWindowWidth;
    return FOwnBrowser;
}

QString* TDMMain::LastURL(THubPage APage)
{
    // The address of the field itself, so the caller can read and replace it; pages without a
    // remembered address give nullptr.
    switch (APage) {
    case hpVehicles: return &LastCarsUrl;
    case hpParkingPlace: return &LastParkingUrl;
    case hpParallelSearch: return &LastParallelSearchUrl;
    default: return nullptr;
    }
}

void TDMMain::WM_QORDIAL_GOT_NEW_IP(const QString& ANewIP, int AIndex)
{
    qor::Guarded("new phone address", [&] {
        TQORRemoteDialProfiles& profiles = FCurProperties.QORRemoteDialProfiles;
        // The profiles may have been read anew since the index was given out, so it is tested
        // against the present list.
        if (AIndex < 0 || AIndex >= profiles.Count() || !FPropertiesHandling)
            return;
        profiles[AIndex].Host = ANewIP;
        FPropertiesHandling->SetProperties(&FCurProperties);
    });
}

void TDMMain::ShowAssetSearch(const std::vector<const TDataEntry*>& AEntries)
{
    THubList* list = FView ? FView->ParallelList() : nullptr;
    if (AEntries.empty() || !list)
        return;
    // Each search replaces the rows of the last one. The list gets copies, and the caller keeps
    // its entries.
    list->ClearAll();
    std::vector<std::unique_ptr<TDataEntry>> copies;
    for (const TDataEntry* entry : AEntries)
        if (entry)
            copies.push_back(CopyDataEntry(*entry));
    list->AddOffers(std::move(copies));
    // After the rows are in, since the pictures are loaded for the list as it stands.
    if (FPictures)
        FPictures->ReloadParallelImages(list);
    FView->SetParallelSearchCount(int(AEntries.size()));
}

// --- TServerHandlingEvents ------------------------------------------------------------

void TDMMain::OnLogin(const QString& Result, const QString&, const QString&, const QString&, TDateTime)
{
    qor::Guarded("login re-check", [&] {
        if (!FIsShuttingDown && OnReCheckLogin)
            OnReCheckLogin(Result);
    });
}

void TDMMain::DoReCheckLogin()
{
    if (FIsShuttingDown)
        return;
    // Each request moves the stamp, also one that is too soon. With requests at 0, 5, 12 and 23
    // seconds, those at 5 and 12 come within ten seconds of the one before and are skipped; the
    // one at 23 starts the timer again.
    const QDateTime now = qor::Now();
    const bool tooSoon = FLastReCheckLogin.secsTo(now) < ReCheckLoginGapSecs;
    // A check that starts counts too, so that a burst of clock changes or
    // wakes asks the data service once.
    FLastReCheckLogin = now;
    if (!tooSoon)
        tmrReCheckLogin.start();
}

void TDMMain::OnGetUserData(const TUserData& UserData, TDateTime ServerDate)
{
    // A refused answer keeps the account data of the last accepted one.
    if (!UserData.Status)
        return;
    FUserData = UserData;
    FServerDate = ServerDate;
    qor::AddKnownSecret(UserData.SharedSecret);  // blanked wherever the log meets it
    // Date and secret go to the request key before the ranking services are switched, so the key
    // is ready when they start.
    FRequestKey.SetAccountData(ServerDate, UserData.SharedSecret);
    SwitchRankingServices();
}

// --- price ranking and top offers ---------------------------------------------------------

void TDMMain::SwitchRankingServices()
{
    // A repeated account check leaves running services as they are.
    if (FIsShuttingDown)
        return;
    if (FPriceRanking && !FPriceRanking->SwitchedOn())
        FPriceRanking->SetEnabled(true);
    // Follows the setting both ways, while the ranking above is only switched on here.
    if (FTOPOffers && FTOPOffers->SwitchedOn() != FCurProperties.EnableTOPOffers)
        FTOPOffers->SetEnabled(FCurProperties.EnableTOPOffers);
}

void TDMMain::UpdatePriceRanking(int ARankedID, const QString& APrice)
{
    // ARankedID is the number that AddNewOffers kept in RankedID, not the row's ID. Rankings go to
    // the sePKW list only.
    if (THubList* list = FView ? FView->CarsList(sePKW) : nullptr)
        list->UpdatePriceRanking(ARankedID, APrice);
}

void TDMMain::AddRankingEntry(std::unique_ptr<TDataEntry> AEntry)
{
    // Without a view, or once the hub is closing, the entry is dropped here with its pointer.
    if (FView && AEntry && !FIsShuttingDown)
        FView->AddTableEntry(htPriceRanking, std::move(AEntry));
}

void TDMMain::AddTopOffersEntry(std::unique_ptr<TDataEntry> AEntry)
{
    if (FView && AEntry && !FIsShuttingDown)
        FView->AddTableEntry(htTopOffers, std::move(AEntry));
}

bool TDMMain::TopOffersShows(const QString& AIntID)
{
    return FView && FView->TableShowsOffer(htTopOffers, AIntID);
}

void TDMMain::RemoveOldTableEntries(THubTable ATable, int AMinutes)
{
    if (!FView)
        return;
    // One moment for all rows. With a limit of 30, a row 29 minutes old stays and one of 30 goes.
    const QDateTime now = qor::Now();
    FView->RemoveTableEntries(ATable, [&](const TDataEntry& AEntry) {
        return MinutesBetween(qor::FromDateTime(AEntry.Date), now) >= AMinutes;
    });
}

void TDMMain::PriceRankingDoAutoDelete(bool& AFinished)
{
    // Set before the work, so the service hears that the clean-up is finished even if it fails.
    AFinished = true;
    qor::Guarded("ranking clean-up", [&] { RemoveOldTableEntries(htPriceRanking, RankingRowMinutes); });
}

void TDMMain::TOPOffersDoAutoDelete(bool& AFinished)
{
    AFinished = true;
    qor::Guarded("top-offers clean-up", [&] { RemoveOldTableEntries(htTopOffers, TopOffersRowMinutes); });
}

void TDMMain::OnGetUpdateInfo(const QString& Version)
{
    // An answer can still arrive after the update part is released, hence the test for both.
    qor::Guarded("update information", [&] {
        if (!FIsShuttingDown && FUpdate)
            FUpdate->OnGetUpdateInfo(Version);
    });
}
