#include "uDMMain.h"

#include "QOR.Data.Handling.h"
#include "QOR.Data.Security.h"
#include "QOR.Database.Base.h"
#include "QOR.Database.Geo.h"
#include "QOR.Database.Prompts.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.GUI.Translation.h"
#include "QOR.Hub.Guard.h"
#include "QOR.Hub.Links.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Desktop.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Platform.Paths.h"
#include "QOR.Statistics.Platforms.h"
#include "QOR.System.FileCache.h"
#include "QOR.Threads.BackgroundWorker.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Update.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThreadPool>

#include <atomic>
#include <map>
#include <thread>

namespace {

std::atomic<TDMMain*> GHub{nullptr};

constexpr int LocationWaitMs = 5000;
constexpr int IPv6CheckMinutes = 10;
constexpr int MinGeoUpdateKm = 2;
constexpr int PoolPollMs = 25;

// Waits for a pool's tasks while the main thread keeps serving the calls
// they may be waiting for.
void WaitForPool(QThreadPool& APool)
{
    while (!APool.waitForDone(PoolPollMs))
        QCoreApplication::processEvents();
}

}  // namespace

TDMMain* DMMain()
{
    return GHub.load();
}

// The database's questions, asked on the main thread whichever thread opens
// the database (the one-off search opens its own in a worker).
class TDMMain::TDBPrompt : public TDBOpenFailurePrompt {
public:
    explicit TDBPrompt(TDBOpenFailurePrompt* ADialogs) : FDialogs(ADialogs) {}

    bool AskYesNo(const QString& AText) override
    {
        bool yes = true;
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
    void EndProgram() override
    {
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
    : FParts(AParts ? std::move(AParts) : std::make_unique<THubParts>()), FDBPrompt(std::make_unique<TDBPrompt>(ADialogs))
{
    tmrWaitForLocation.setSingleShot(true);
    tmrWaitForLocation.setInterval(LocationWaitMs);
    QObject::connect(&tmrWaitForLocation, &QTimer::timeout, this,
                     qor::GuardedCall("location timer", [this] { tmrWaitForLocationTimer(); }));
    GHub.store(this);
    try {
        InstallRegistrations();
        DataModuleCreate();
    } catch (...) {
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
    AField = std::move(AValue);
    FParts->Created(AName);
}

void TDMMain::InstallRegistrations()
{
    // The settings read Base64 and postal codes while they load.
    RegisterBase64Routines();
    RegisterGeoLookup();
    SetDBOpenFailurePrompt(FDBPrompt.get());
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
}

void TDMMain::RemoveRegistrations()
{
    if (ParserHub() == this)
        SetParserHub(nullptr);
    if (DBOpenFailurePrompt() == FDBPrompt.get())
        SetDBOpenFailurePrompt(nullptr);
    SetDBTextSource({});
}

void TDMMain::DataModuleCreate()
{
    Step(FSystemEvents, FParts->SystemEvents(), "SystemEvents");
    FIsDarkMode = qor::PrefersDarkAppearance();
    FControlServer = FParts->ControlServer();
    FControlServer->Actions = this;
    FControlServer->Prepare();
    FParts->Created("ControlServer");
    FLastIPv6Check = qor::Now().addSecs(-60 * 60);
    Init();
}

void TDMMain::Init()
{
    Step(FVehicleCounterMenu, FParts->VehicleCounterMenu(), "VehicleCounterMenu");
    Step(NotificationCenter1, FParts->NotificationCenter(), "NotificationCenter");
    Step(FBGWorker, FParts->BackgroundWorker(), "BackgroundWorker");
    FPropertiesHandling = FParts->PropertiesHandling();
    FPropertiesHandling->GetProperties(FCurProperties, false);
    FPropertiesHandling->ApplySettingsMigrations(&FCurProperties);
    FParts->Created("PropertiesHandling");
    Step(FLocationSensor, FParts->LocationSensor(), "LocationSensor");
    InitLocationSensor();
    Step(FPriceRanking, FParts->PriceRanking(), "PriceRanking");
    Step(FTOPOffers, FParts->TOPOffers(FCurProperties.UserLat, FCurProperties.UserLon), "TOPOffers");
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
    Step(FPlgHandling, FParts->Plugins(qor::ExecutableDir() + QStringLiteral("plugins/")), "Plugins");
    Step(FPlatformStatCounter, FParts->PlatformStatCounter(), "PlatformStatCounter");
    FMailNotifyList.clear();
    MakeNotifyTimers();
    FParts->Created("MailNotifyList");
    Step(FGeoHandling, FParts->GeoHandling(), "GeoHandling");
    Step(FDataHandling, FParts->DataHandling(*FDBHandling, FGeoHandling.get(), FCurProperties), "DataHandling");
    Step(FFileCache, FParts->FileCache(), "FileCache");
    FPictures = std::make_unique<THubPictures>(FBGWorker->WorkerThread(), *FFileCache, FCurProperties);
    FPictures->IsDarkMode = FIsDarkMode;
    FPictures->ScreenScale = qor::ScreenSize().isEmpty() ? 0 : qor::ScreenScale();
    Step(FBrowserHistory, FParts->BrowserHistory(), "BrowserHistory");
    EnableSounds = true;
    CanDirectCall = false;
    FUpdateHandler = FParts->UpdateHandler();
    FUpdate = std::make_unique<THubUpdate>(*FControlServer, *FTranslationHandling);
    FUpdateHandler->OnUpdateFound = [this](const TUpdateInfo& AInfo) {
        qor::Guarded("update found", [&] {
            if (!FIsShuttingDown)
                FUpdate->UpdateFound(AInfo);
        });
    };
    FParts->Created("UpdateHandler");
}

void TDMMain::MakeNotifyTimers()
{
    THubNotifyTimers::TServices services;
    services.Settings = [this]() -> const TProperties& { return FCurProperties; };
    services.AccountName = [this] { return FUserData.Name; };
    services.LoginName = [this] { return FTUsername; };
    services.LoginPassword = [this] { return FTPassword; };
    services.IsShuttingDown = [this] { return FIsShuttingDown; };
    services.RunInPool = [this](std::function<void()> AWork) {
        FBGWorker->WorkerThread().start([AWork = std::move(AWork)] { qor::Guarded("notification send", AWork); });
    };
    FNotifyTimers = std::make_unique<THubNotifyTimers>(FMailNotifyList, FAppNotifyList, *FAppNotifyClient,
                                                       std::move(services));
}

void TDMMain::SetView(THubView* AView)
{
    FView = AView;
    if (FPictures)
        FPictures->View = AView;
}

// --- shut-down ---------------------------------------------------------------

void TDMMain::StopParts()
{
    tmrWaitForLocation.stop();
    if (FNotifyTimers)
        FNotifyTimers->StopTimers();
    for (THubPart* part : {FSystemEvents.get(), static_cast<THubPart*>(FVehicleCounterMenu.get()),
                           NotificationCenter1.get(), static_cast<THubPart*>(FLocationSensor.get()),
                           FPriceRanking.get(), FTOPOffers.get(), FPlgHandling.get(), FBrowserHistory.get()})
        if (part)
            qor::Guarded("stopping a service", [part] { part->Stop(); });
}

void TDMMain::BeginShutdown()
{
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
    if (FPictures)
        FPictures->CancelAndWait();
    if (FBGWorker) {
        WaitForPool(FBGWorker->WorkerThread());
        WaitForPool(FBGWorker->WorkerThreadPP());
    }
}

void TDMMain::UnloadData()
{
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
    RemoveRegistrations();
    ReleaseServices();
    if (HubServices() == this)
        SetHubServices(nullptr);
}

void TDMMain::ReleaseServices()
{
    FSystemEvents.reset();
    FNotifyTimers.reset();
    FMailNotifyList.clear();
    FFennimoList.clear();
    FAppNotifyList.clear();
    FPriceRanking.reset();
    FTOPOffers.reset();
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
    if (FServerHandling)
        FServerHandling->Events = nullptr;
    FServerHandling.reset();
    FPlgHandling.reset();
    FPlatformStatCounter.reset();
    FAppNotifyClient.reset();
    FGeoHandling.reset();
    FUpdateHandler.reset();
    FVehicleCounterMenu.reset();
    NotificationCenter1.reset();
    FLocationSensor.reset();
    FBGWorker.reset();
    // Stops the control server and closes its connections.
    FControlServer.reset();
}

void TDMMain::acGeneralShutdownAppExecute()
{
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
    ReInitProperties();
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

THubList* TDMMain::GetCurrentCarsDataList() const
{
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
    InitLocationSensor();
    DoGeolocation();
}

void TDMMain::ReInitProperties()
{
    FPropertiesHandling->ReCreateIni();
    FCurProperties.UsedMarketplaces.Clear();
    FCurProperties.QORRemoteDialProfiles.Clear();
    FPropertiesHandling->GetProperties(FCurProperties, false);
}

void TDMMain::InitLocationSensor()
{
    if (!FLocationSensor)
        return;
    if (FCurProperties.EnableAutomaticGeolocation != FLocationSensor->IsActive())
        FLocationSensor->SetActive(FCurProperties.EnableAutomaticGeolocation);
}

void TDMMain::DoGeolocation()
{
    if (FIsShuttingDown || !FCurProperties.EnableAutomaticGeolocation || !FLocationSensor
        || !FLocationSensor->HasSensor())
        return;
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

QString TDMMain::GetPlatformIntIDFromUrl(const QString& AUrl)
{
    if (AUrl.contains(QLatin1String("mobile.de"))) {
        for (const char* pattern : {"[?&]adid=([0-9]+)", "[?&]id=([0-9]+)", "/([0-9]+)\\.html"}) {
            const QRegularExpression expression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption);
            const QString id = expression.match(AUrl).captured(1);
            if (!id.isEmpty())
                return id;
        }
        return {};
    }
    if (AUrl.contains(QLatin1String("autoscout24"))) {
        const QString match = QRegularExpression(QStringLiteral("id=(.*?)$")).match(AUrl).captured(0);
        return QString(match).replace(match.indexOf(QLatin1String("id=")), 3, QString());
    }
    return {};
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
    std::lock_guard lock(FIPv6Lock);
    const QDateTime now = qor::Now();
    if (FLastIPv6Check.secsTo(now) / 60 >= IPv6CheckMinutes) {
        FHasIPv6 = TMiscUtils::HasIPv6();
        FLastIPv6Check = now;
    }
    return FHasIPv6;
}

// --- TParserHub --------------------------------------------------------------------

void TDMMain::UMCOUNT_NOTIFY(const TCountThreadNotify&)
{
    // The counters belong to the new-offer handling.
}

void TDMMain::UMNEW_DATA_ENTRY(const TParserDataList& ADataList)
{
    qor::Guarded("new offers", [&] {
        if (FIsShuttingDown || ADataList.empty() || !FDBHandling)
            return;
        // A worker hands over the hits of one class; grouping still keeps a
        // mixed list right. Each class's markers go in one transaction and
        // its offers into its list in one insertion.
        std::map<TSearchEntryType, std::vector<std::unique_ptr<TDataEntry>>> copies;
        for (const auto& data : ADataList)
            if (std::unique_ptr<TDataEntry> copy = data->DataItem ? CopyDataEntry(*data->DataItem) : nullptr)
                copies[data->NotifyData.VehicleType].push_back(std::move(copy));
        for (auto& [type, offers] : copies)
            AddNewOffers(type, std::move(offers));
    });
}

void TDMMain::UMNEW_DATA_ENTRY_FENNIMO(std::unique_ptr<TFennimoDataEntry> DataEntry)
{
    // Partner offers are shown nowhere yet: only their ids are remembered.
    if (!FIsShuttingDown && DataEntry && !DataEntry->CarLabel.isEmpty())
        FFennimoList.insert(DataEntry->IntID, QString());
}

void TDMMain::AddNewOffers(TSearchEntryType AType, std::vector<std::unique_ptr<TDataEntry>> AOffers)
{
    // The marker keeps the offer id exactly as the feed sent it.
    QList<TSeenListing> seen;
    for (const auto& offer : AOffers)
        seen.append(TSeenListing{offer->IntID});
    FDBHandling->MarkSeen(seen, AType, FCurProperties.EnableDuplicateFilter);
    std::vector<std::unique_ptr<TDataEntry>> fresh;
    for (qsizetype i = 0; i < seen.size(); ++i) {
        if (seen[i].Seen)
            continue;
        auto& offer = AOffers[static_cast<size_t>(i)];
        offer->RankedID = offer->ID;
        offer->ID = seen[i].ID;
        fresh.push_back(std::move(offer));
    }
    THubList* list = FView ? FView->CarsList(AType) : nullptr;
    if (list && !fresh.empty())
        list->AddOffers(std::move(fresh));
}

// --- TServerHandlingEvents ------------------------------------------------------------

void TDMMain::OnLogin(const QString& Result, const QString&, const QString&, const QString&, TDateTime)
{
    qor::Guarded("login re-check", [&] {
        if (!FIsShuttingDown && OnReCheckLogin)
            OnReCheckLogin(Result);
    });
}

void TDMMain::OnGetUserData(const TUserData& UserData, TDateTime ServerDate)
{
    // A refused answer keeps the account data of the last accepted one.
    if (!UserData.Status)
        return;
    FUserData = UserData;
    FServerDate = ServerDate;
    FRequestKey.SetAccountData(ServerDate, UserData.SharedSecret);
}

void TDMMain::OnGetUpdateInfo(const QString& Version)
{
    qor::Guarded("update information", [&] {
        if (!FIsShuttingDown && FUpdate)
            FUpdate->OnGetUpdateInfo(Version);
    });
}
