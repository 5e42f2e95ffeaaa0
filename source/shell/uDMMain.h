#pragma once
// The hub: the one object that owns the long-lived services of the program
// for the whole run, made before the main window and released after it.
// It is what the lower parts reach through their interfaces: the settings
// and listing addresses (THubServices), the results of the search
// (TParserHub), the daily request key, the answers of its data-service
// client, the database's open-failure questions and the language file's
// texts. Main thread only, except where a method says otherwise.

#include "QOR.API.Plugins.h"
#include "QOR.API.Telecommunication.QORRemote.h"
#include "QOR.Data.Parser.Hub.h"
#include "QOR.Data.PriceRanking.h"
#include "QOR.Data.TOPOffers.h"
#include "QOR.Data.Properties.h"
#include "QOR.Data.Utils.Reload.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.Hub.Alerts.h"
#include "QOR.Hub.Backup.h"
#include "QOR.Hub.Browser.h"
#include "QOR.Hub.Commands.h"
#include "QOR.Hub.Context.h"
#include "QOR.Hub.ControlServer.h"
#include "QOR.Hub.FeedWatch.h"
#include "QOR.Hub.Frame.h"
#include "QOR.Hub.Lifetime.h"
#include "QOR.Hub.Navigation.h"
#include "QOR.Hub.NotifyTimers.h"
#include "QOR.Hub.ParkingWatch.h"
#include "QOR.Hub.Pages.h"
#include "QOR.Hub.Parts.h"
#include "QOR.Hub.Pictures.h"
#include "QOR.Hub.RankingPages.h"
#include "QOR.Hub.RequestKey.h"
#include "QOR.Hub.SystemEvents.h"
#include "QOR.Hub.Services.h"
#include "QOR.Hub.ToolBar.h"
#include "QOR.Hub.Update.h"
#include "QOR.Hub.View.h"
#include "QOR.Net.Notify.App.h"
#include "QOR.Net.Server.Handling.h"
#include "QOR.OSX.Data.VehicleCounterMenu.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

class TDBOpenFailurePrompt;  // the other services are declared with their factory
class TFennimoDataEntry;
class TNotificationCenter;

class TDMMain : public QObject,
                public THubServices,
                public TParserHub,
                public TServerHandlingEvents,
                public TControlServerActions,
                public TNumberReloadHub,
                public TQORRemoteDialEvents,
                public TPriceRankingHub,
                public TTOPOffersHub,
                // what the main window's parts reach: the context they share,
                // and each part's own interface
                public THubContext,
                public THubCommands,
                public THubParkingWatch,
                public THubStockSearch,
                public THubRankingPages,
                public THubBrowser,
                public THubStartup,
                public THubShutdown,
                public THubFirstShow,
                public THubMasksPage,
                public THubNavigation,
                public THubFrame,
                public THubSwitches,
                public THubToolBar,
                public THubAccountTimers {
public:
    // Makes and registers every service (see THubParts for the order).
    // Without AParts the program's own services are made. ADialogs answers
    // the database's questions on the main thread, from whichever thread
    // the database is opened; without it they answer as if confirmed.
    explicit TDMMain(std::unique_ptr<THubParts> AParts = nullptr, TDBOpenFailurePrompt* ADialogs = nullptr);
    ~TDMMain() override;
    TDMMain(const TDMMain&) = delete;
    TDMMain& operator=(const TDMMain&) = delete;

    // The main window, once it exists; nullptr before and after.
    void SetView(THubView* AView);
    THubView* View() const { return FView; }

    // --- shut-down -------------------------------------------------------
    // Marks the shut-down: timers off, no new picture downloads, nothing
    // new started by the hub. There is no way back.
    void BeginShutdown() override;
    bool IsShuttingDown() const { return FIsShuttingDown; }
    bool ForcedClose() const override { return bForcedClose; }
    void SetForcedClose(bool AValue) override { bForcedClose = AValue; }
    // See THubBackup; on success the settings' lastbackup is now.
    bool TryMakeDBBackupForShutdown(int TimeoutMS, const std::function<void()>& AOnWait) override;
    bool MakeDBBackup();
    const THubBackup& Backup() const { return FBackup; }
    THubBackup& Backup() { return FBackup; }
    // Cancels and waits for the hub's tasks, then releases every service;
    // a second call releases nothing.
    void UnloadData();

    // The updater's commands and the login window's end without a login:
    // the main window closes without asking.
    void acGeneralShutdownAppExecute();
    void acGeneralRemindMeLaterExecute();
    void DoHalt() override;
    // The control server's commands (until the main window takes them).
    void ShutdownApp() override { acGeneralShutdownAppExecute(); }
    void RemindMeLater() override { acGeneralRemindMeLaterExecute(); }

    // --- login -------------------------------------------------------------
    // After a successful login: settings afresh, the start of the main
    // window, the location.
    void LoginOk(const QString& AUsername, const QString& APassword) override;

    // --- the lists of the main window ----------------------------------------
    // 0 to 7 by the list's place in its row, -1 for any other list.
    int CarsActiveListToIndex(const THubList* AList) const;
    int ParkingActiveListToIndex(const THubList* AList) const;
    int MasksActiveListToIndex(const THubList* AList) const;
    // The page's active list when it is one of its row, else nullptr.
    THubList* GetCurrentCarsDataList() const;
    THubList* GetCurrentParkingPlaceDataList() const;
    THubList* GetCurrentMasksDataList() const;
    // Rows of all eight offers (or parking) lists.
    int GetCurrentCarsCount() const;
    int GetCurrentParkingCount() const override;
    // The offers of AList whose marketplace id is ASrcID, the last row first.
    static std::vector<TDataEntry*> DataListFindNodesBySrcId(THubList* AList, const QString& ASrcID);
    bool CheckMasksIfAppNotifyEnabled() const override;

    // --- pictures ----------------------------------------------------------
    // Downloads, cache reloads and the lists' cache limits; nullptr once
    // the hub was released.
    THubPictures* Pictures() const override { return FPictures.get(); }
    // The row caches of the lists, the active lists of the pages with
    // AIgnoreCur excepted.
    void ClearCaches(bool AOnlyCurType, bool AOnlyVisible, bool AIgnoreCur) override;

    // --- settings and location ---------------------------------------------
    void ReloadProperties() override;
    void ReInitProperties();
    void InitLocationSensor();
    // The window layer hands over the platform's sensor at start; the
    // stand-in made with the services knows no positions.
    void SetLocationSensor(std::unique_ptr<THubLocationSensor> ASensor);
    void DoGeolocation() override;
    // The location timer's work (5000 ms after DoGeolocation).
    void tmrWaitForLocationTimer();
    QTimer tmrWaitForLocation;

    // --- THubServices (any thread) -----------------------------------------
    const TProperties& CurrentProperties() const override { return FCurProperties; }
    TProperties& CurrentProperties() override { return FCurProperties; }
    QString GetURL(const TDataEntry& AEntry, const QString& AURL, bool AExtern) const override;
    bool IsDarkMode() const override { return FIsDarkMode; }
    void SetDarkMode(bool AValue) override;
    bool HasIPv6() override;

    // --- TParserHub: the hits of the search ---------------------------------
    void UMCOUNT_NOTIFY(const TCountThreadNotify& CountNotify) override;
    // Copies the hits, marks them seen, puts them into their class's list
    // while the eight lists together hold fewer than maxcars rows, and fires
    // the notification records, picture downloads, sound, desktop
    // notification and direct call.
    void UMNEW_DATA_ENTRY(const TParserDataList& ADataList) override;
    // Queue a notification record while its switch is on; else it is dropped.
    void UMEMAIL_NOTIFY_ADD(std::unique_ptr<TEMailNotifyDataset> Data);
    void UMAPP_NOTIFY_ADD(std::unique_ptr<TQORAppNotifyDataset> Data);
    // A parked offer was found deleted (1) or with a new price (2).
    void UMPARKING_ENTRY_UPDATE(const TDataEntry& AEntry, int AAlertType) override;
    void UMNEW_DATA_ENTRY_FENNIMO(std::unique_ptr<TFennimoDataEntry> DataEntry) override;
    // The result count under the vehicles page's list.
    void UpdateCarsCountLabel();
    void UpdateVehicleCounter();
    // Listings received and accepted, per class and over all.
    double VehicleCounter(TSearchEntryType AType) const { return FCounter.at(AType); }
    double VehicleCounterFiltered(TSearchEntryType AType) const { return FCounterFiltered.at(AType); }
    double VehicleCounter() const { return FVehicleCounter; }
    double VehicleCounterFiltered() const { return FVehicleCounterFiltered; }
    // Reports of parked offers since the idle handler last showed them.
    int ParkingDeleted = 0;
    int ParkingUpdated = 0;

    // --- price ranking and top offers -----------------------------------------
    // Both nullptr once the hub was released.
    TQORPriceRanking* PriceRanking() const override { return FPriceRanking.get(); }
    TQORTOPOffers* TOPOffers() const override { return FTOPOffers.get(); }
    // Copies of the car offers the car list took while the ranking is on,
    // by the data service's listing id.
    TTempVehicles& TempVehicles() override { return FTempVehicles; }
    void UpdatePriceRanking(int ARankedID, const QString& APrice) override;
    // The offer goes to the top of the ranking or top-offers table.
    void AddRankingEntry(std::unique_ptr<TDataEntry> AEntry) override;
    void AddTopOffersEntry(std::unique_ptr<TDataEntry> AEntry) override;
    bool TopOffersShows(const QString& AIntID) override;
    // The services' clean-up: rows whose offer's date lies 60 (ranking)
    // or 10 (top offers) whole minutes or more from now go.
    void PriceRankingDoAutoDelete(bool& AFinished);
    void TOPOffersDoAutoDelete(bool& AFinished);
    static constexpr int RankingRowMinutes = 60;
    static constexpr int TopOffersRowMinutes = 10;

    // --- alerts, toasts, notices ---------------------------------------------
    THubAlerts* Alerts() const { return FAlerts.get(); }
    void ShowAlert(const TDataEntry& DataEntry);
    void ShowAlertParking(const TDataEntry& DataEntry, int AlertType);
    void ShowToast(const QString& ACaption, const QString& AMSG, TToastType AType, int ADuration,
                   double AFontSize) override;
    void ShowInternNotification(const QString& AText, int AType, int AAutoCloseTime);
    // The main window's clear button of the message centre.
    void ClearMessageCenter();
    void MaskAppNotifyChanged(TSearchEntryType AType, int AMaskID, bool AOn) override;
    // The offer's listing page in the browser; counts the marketplace's visit.
    void ShowCarDetails(const TDataEntry& Entry) override;

    // --- calls and switches ----------------------------------------------------
    // Calls the seller of an offer whose numbers are known.
    void MakeCarCall(TDataEntry& DataEntry, bool AOpenHP) override;
    // TNumberReloadHub: a reloaded offer, for a call from a list and for the
    // direct call.
    void UMNUMBER_RELOADED(const TNumberReloadThreadNotify& ThreadNotify, const QString& AData) override;
    void UMNUMBER_RELOADED_DIRECTCALL(const TNumberReloadThreadNotify& ThreadNotify, const QString& AData) override;
    // Asks whether direct calling stays on.
    void DoDirectCallDone();
    void ResetReloadCall() { SetDirectCallStatus(true); }
    bool DirectCallStatus() const override { return CanDirectCall; }
    bool SoundsStatus() const override { return EnableSounds; }
    void SetDirectCallStatus(bool Active) override { CanDirectCall = Active; }
    void SetSoundsStatus(bool Enable) override { EnableSounds = Enable; }
    // Switching mails on needs a recipient in the settings; without one
    // the user is told and nothing changes.
    void SetMailStatus(bool Enable);
    void SetAppNotifyStatus(bool Enable);
    void SetHintsStatus(bool Active) { ShowHints = Active; }
    bool EnableMails() const;
    bool EnableAppNotify() const;

    // --- layout, remote dialling, stock search ---------------------------------
    // After the main window was resized to AWidth; ABrowserPanelsShown
    // tells whether its own-browser panels are shown already.
    void UMAFTER_RESIZE(int AWidth, bool ABrowserPanelsShown);
    void WM_QORDIAL_INVALID_PAIRINGCODE() override {}
    void WM_QORDIAL_COULD_NOT_CONNECT() override {}
    // The relay knows a new address of the phone of profile AIndex.
    void WM_QORDIAL_GOT_NEW_IP(const QString& ANewIP, int AIndex) override;
    // The stock search's results, the last on top; the caller keeps them.
    void ShowAssetSearch(const std::vector<const TDataEntry*>& AEntries) override;
    // Whether the main window shows its own browser panels: asked anew on
    // every read, true on a screen at least 1200 wide with the window at
    // least 1050 wide. Without a window the last answer stands.
    bool OwnBrowser() override;
    static constexpr int OwnBrowserScreenWidth = 1200;
    static constexpr int OwnBrowserWindowWidth = 1050;
    // The last addresses of the browser areas.
    QString LastCarsUrl, LastParkingUrl, LastParallelSearchUrl;
    QString* LastURL(THubPage APage) override;
    // The offer whose number the listing page in the browser is to deliver.
    TWaitForCall WaitForCall;
    TWaitForCall& WaitingCall() override { return WaitForCall; }

    // --- TServerHandlingEvents (the hub's own client) ----------------------
    void OnLogin(const QString& Result, const QString& Server, const QString& SharedSecret,
                 const QString& AOwnData, TDateTime ServerDate) override;
    void OnGetUserData(const TUserData& UserData, TDateTime ServerDate) override;
    void OnGetUpdateInfo(const QString& Version) override;
    // The reaction to the login re-check: a refused login is shown in the
    // window (tests replace it).
    std::function<void(const QString& AResult)> OnReCheckLogin;
    // Asks the data service, 10 s later, whether the stored login still
    // holds; calls within 10 s of the last one only move that time on.
    void DoReCheckLogin();
    QTimer tmrReCheckLogin;

    const TUserData& UserData() const override { return FUserData; }
    bool HasNotificationCenter() const override { return NotificationCenter1 != nullptr; }
    TDateTime ServerDate() const { return FServerDate; }
    QString DataHash() { return FRequestKey.DataHash(); }

    // --- services ----------------------------------------------------------
    TQORBGWorker* BackgroundWorker() const override { return FBGWorker.get(); }
    TPropertiesHandling* PropertiesHandling() const override { return FPropertiesHandling.get(); }
    TDBHandling* DBHandling() const override { return FDBHandling.get(); }
    TTranslationHandling* TranslationHandling() const override { return FTranslationHandling.get(); }
    TServerHandling* ServerHandling() const override { return FServerHandling.get(); }
    TPlatformStatHandling* PlatformStatCounter() const { return FPlatformStatCounter.get(); }
    TGeoHandling* GeoHandling() const { return FGeoHandling.get(); }
    TDataHandlingAll* DataHandling() const override { return FDataHandling.get(); }
    TQORFileCache* FileCache() const override { return FFileCache.get(); }
    TQORUpdateHandler* UpdateHandler() const override { return FUpdateHandler.get(); }
    TQORControlServer* ControlServer() const { return FControlServer.get(); }
    // The update question and the updater's start; the windows set its prompt.
    THubUpdate* Update() const { return FUpdate.get(); }
    THubLocationSensor* LocationSensor() const { return FLocationSensor.get(); }
    // Tells the user of a listing feed that keeps failing.
    THubFeedWatch* FeedWatch() const { return FFeedWatch.get(); }
    // Sleep, wake, power-off, clock, reachability and the idle handler.
    THubSystemEvents* SystemEvents() const { return FSystemEvents.get(); }
    // The side menu's counters of unseen results; nullptr once released.
    TVehicleCounterMenu* VehicleCounterMenu() const override { return FVehicleCounterMenu.get(); }
    QHash<QString, QString>& FennimoList() { return FFennimoList; }
    TKFZSearchEntry& LastParallelSearch() override { return FLastParallelSearch; }
    // The data server of server.ini, taken at the start after the login.
    QString QORServer;
    void SetQORServer(const QString& AServer) override { QORServer = AServer; }

    // The list shown on each page; the main window sets them.
    THubList* CarsActiveList = nullptr;
    THubList* ParkingActiveList = nullptr;
    THubList* MasksActiveList = nullptr;
    void SetActiveList(THubPage APage, THubList* AList) override;

    // The queues of e-mail and app notifications, their switches and batch
    // timers; nullptr once the hub was released.
    THubNotifyTimers* NotifyTimers() const override { return FNotifyTimers.get(); }
    TEMailNotifyList& MailNotifyList() { return FMailNotifyList; }
    TQORAppNotifyList& AppNotifyList() { return FAppNotifyList; }

    // The switches of the main window (the direct-call switch is CanDirectCall).
    bool EnableSounds = false;
    bool CanDirectCall = false;
    bool ShowHints = false;

private:
    class TDBPrompt;

    void DataModuleCreate();
    void Init();
    void InstallRegistrations();
    void RemoveRegistrations();
    void ReleaseServices();
    struct TNewOffer;
    // Seen markers, list rows and reactions of one class's new offers; false
    // once the lists are full (the rest of the batch is dropped).
    bool AddNewOffers(TSearchEntryType AType, std::vector<TNewOffer> AOffers);
    // New offers wait in slices and go into the lists one slice per turn of
    // the event loop, so that a busy answer never holds the window for long.
    struct TOfferSlices;
    void AddOfferSlice();
    void PostOfferSlice();
    void ListsFull(const TNewOffer& AOffer);
    void NotifyRecords(const TNewOffer& AOffer);
    void OfferReactions(TSearchEntryType AType, const TNewOffer& AOffer, TDataEntry* ARowOffer);
    void DoDirectCall(TDataEntry& AOffer, TSearchEntryType AType);
    // False, after telling the user, when the number cannot be dialled.
    bool PlaceCall(const QString& ANumber, const TDataEntry& AEntry);
    // Sets the called mark on the rows that show the offer.
    void MarkCalled(const TDataEntry& AEntry, TSearchEntryType AType);
    qint64 Ticks() const { return FParts->TickCount(); }
    template <class T>
    void Step(std::unique_ptr<T>& AField, std::unique_ptr<T> AValue, const char* AName);
    void StopParts();
    void MakeNotifyTimers();
    void MakeRankingServices();
    void SwitchRankingServices();
    void KeepForRanking(TSearchEntryType AType, const std::vector<TDataEntry*>& ARowOffers);
    void RemoveOldTableEntries(THubTable ATable, int AMinutes);
    void MakeSystemEvents();
    void JoinPools();

    std::unique_ptr<THubParts> FParts;
    THubView* FView = nullptr;
    std::unique_ptr<TOfferSlices> FOfferSlices;
    bool FIsShuttingDown = false;
    bool FReleased = false;
    bool bForcedClose = false;
    QString FTUsername;
    QString FTPassword;
    std::atomic<bool> FIsDarkMode{false};

    THubRequestKey FRequestKey;
    std::unique_ptr<TDBPrompt> FDBPrompt;
    TUserData FUserData;
    TDateTime FServerDate = 0;

    QDateTime FLastReCheckLogin;
    std::mutex FIPv6Lock;
    QDateTime FLastIPv6Check;
    bool FHasIPv6 = false;
    bool FOwnBrowser = false;

    TProperties FCurProperties;
    QHash<QString, QString> FFennimoList;
    TKFZSearchEntry FLastParallelSearch;
    THubBackup FBackup;

    std::unique_ptr<THubSystemEvents> FSystemEvents;
    std::unique_ptr<TQORControlServer> FControlServer;
    std::unique_ptr<TVehicleCounterMenu> FVehicleCounterMenu;
    std::unique_ptr<TNotificationCenter> NotificationCenter1;
    std::unique_ptr<THubSoundPlayer> FSoundPlayer;
    std::unique_ptr<THubAlerts> FAlerts;
    std::array<double, VehicleClassCount> FCounter{};
    std::array<double, VehicleClassCount> FCounterFiltered{};
    double FVehicleCounter = 0;
    double FVehicleCounterFiltered = 0;
    qint64 FLastTooMany = 0;
    bool FLastTooManyVisible = false;
    qint64 FLastCountUpdate = 0;
    qint64 FLastParkingDeletedAlert = 0;
    std::unique_ptr<TQORBGWorker> FBGWorker;
    std::unique_ptr<TPropertiesHandling> FPropertiesHandling;
    std::unique_ptr<THubLocationSensor> FLocationSensor;
    std::unique_ptr<TQORPriceRanking> FPriceRanking;
    std::unique_ptr<TQORTOPOffers> FTOPOffers;
    TTempVehicles FTempVehicles;
    std::unique_ptr<TQORNotifyClient> FAppNotifyClient;
    TQORAppNotifyList FAppNotifyList;
    std::unique_ptr<TDBHandling> FDBHandling;
    std::unique_ptr<TTranslationHandling> FTranslationHandling;
    std::unique_ptr<TServerHandling> FServerHandling;
    std::unique_ptr<TQORPluginHandling> FPlgHandling;
    std::unique_ptr<TPlatformStatHandling> FPlatformStatCounter;
    TEMailNotifyList FMailNotifyList;
    std::unique_ptr<THubNotifyTimers> FNotifyTimers;
    std::unique_ptr<TGeoHandling> FGeoHandling;
    std::unique_ptr<TDataHandlingAll> FDataHandling;
    std::unique_ptr<TQORFileCache> FFileCache;
    std::unique_ptr<THubPart> FBrowserHistory;
    std::unique_ptr<TQORUpdateHandler> FUpdateHandler;
    std::unique_ptr<THubPictures> FPictures;
    std::unique_ptr<THubFeedWatch> FFeedWatch;
    std::unique_ptr<THubUpdate> FUpdate;
};

// The one hub of the run; nullptr before it is made and after it is gone.
TDMMain* DMMain();
