#pragma once
// The hub: the one object that owns the long-lived services of the program
// for the whole run, made before the main window and released after it.
// It is what the lower parts reach through their interfaces: the settings
// and listing addresses (THubServices), the results of the search
// (TParserHub), the daily request key, the answers of its data-service
// client, the database's open-failure questions and the language file's
// texts. Main thread only, except where a method says otherwise.

#include "QOR.Data.Parser.Hub.h"
#include "QOR.Data.Properties.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.Hub.Backup.h"
#include "QOR.Hub.ControlServer.h"
#include "QOR.Hub.NotifyTimers.h"
#include "QOR.Hub.Parts.h"
#include "QOR.Hub.Pictures.h"
#include "QOR.Hub.RequestKey.h"
#include "QOR.Hub.Services.h"
#include "QOR.Hub.Update.h"
#include "QOR.Hub.View.h"
#include "QOR.Net.Notify.App.h"
#include "QOR.Net.Server.Handling.h"
#include "QOR.OSX.Data.VehicleCounterMenu.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>
#include <mutex>

class TDBOpenFailurePrompt;  // the other services are declared with their factory

class TDMMain : public QObject,
                public THubServices,
                public TParserHub,
                public TServerHandlingEvents,
                public TControlServerActions {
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
    void BeginShutdown();
    bool IsShuttingDown() const { return FIsShuttingDown; }
    bool ForcedClose() const { return bForcedClose; }
    void SetForcedClose(bool AValue) { bForcedClose = AValue; }
    // See THubBackup; on success the settings' lastbackup is now.
    bool TryMakeDBBackupForShutdown(int TimeoutMS, const std::function<void()>& AOnWait);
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
    void DoHalt();
    // The control server's commands (until the main window takes them).
    void ShutdownApp() override { acGeneralShutdownAppExecute(); }
    void RemindMeLater() override { acGeneralRemindMeLaterExecute(); }

    // --- login -------------------------------------------------------------
    // After a successful login: settings afresh, the start of the main
    // window, the location.
    void LoginOk(const QString& AUsername, const QString& APassword);
    const QString& LoginUsername() const { return FTUsername; }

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
    int GetCurrentParkingCount() const;
    // The offers of AList whose marketplace id is ASrcID, the last row first.
    static std::vector<TDataEntry*> DataListFindNodesBySrcId(THubList* AList, const QString& ASrcID);
    bool CheckMasksIfAppNotifyEnabled() const;

    // --- pictures ----------------------------------------------------------
    // Downloads, cache reloads and the lists' cache limits; nullptr once
    // the hub was released.
    THubPictures* Pictures() const { return FPictures.get(); }
    // The row caches of the lists, the active lists of the pages with
    // AIgnoreCur excepted.
    void ClearCaches(bool AOnlyCurType, bool AOnlyVisible, bool AIgnoreCur);

    // --- settings and location ---------------------------------------------
    void ReloadProperties();
    void ReInitProperties();
    void InitLocationSensor();
    void DoGeolocation();
    // The location timer's work (5000 ms after DoGeolocation).
    void tmrWaitForLocationTimer();
    QTimer tmrWaitForLocation;

    // The marketplace's listing id of a listing address; empty when none.
    static QString GetPlatformIntIDFromUrl(const QString& AUrl);

    // --- THubServices (any thread) -----------------------------------------
    const TProperties& CurrentProperties() const override { return FCurProperties; }
    TProperties& CurrentProperties() { return FCurProperties; }
    QString GetURL(const TDataEntry& AEntry, const QString& AURL, bool AExtern) const override;
    bool IsDarkMode() const override { return FIsDarkMode; }
    void SetDarkMode(bool AValue);
    bool HasIPv6() override;

    // --- TParserHub --------------------------------------------------------
    void UMCOUNT_NOTIFY(const TCountThreadNotify& CountNotify) override;
    void UMNEW_DATA_ENTRY(const TParserDataList& ADataList) override;
    void UMNEW_DATA_ENTRY_FENNIMO(std::unique_ptr<TFennimoDataEntry> DataEntry) override;

    // --- TServerHandlingEvents (the hub's own client) ----------------------
    void OnLogin(const QString& Result, const QString& Server, const QString& SharedSecret,
                 const QString& AOwnData, TDateTime ServerDate) override;
    void OnGetUserData(const TUserData& UserData, TDateTime ServerDate) override;
    void OnGetUpdateInfo(const QString& Version) override;
    // The reaction to the login re-check; the part that handles it fills
    // this in.
    std::function<void(const QString& AResult)> OnReCheckLogin;

    const TUserData& UserData() const { return FUserData; }
    TDateTime ServerDate() const { return FServerDate; }
    QString DataHash() { return FRequestKey.DataHash(); }

    // --- services ----------------------------------------------------------
    TQORBGWorker* BackgroundWorker() const { return FBGWorker.get(); }
    TPropertiesHandling* PropertiesHandling() const { return FPropertiesHandling.get(); }
    TDBHandling* DBHandling() const { return FDBHandling.get(); }
    TTranslationHandling* TranslationHandling() const { return FTranslationHandling.get(); }
    TServerHandling* ServerHandling() const { return FServerHandling.get(); }
    TPlatformStatHandling* PlatformStatCounter() const { return FPlatformStatCounter.get(); }
    TGeoHandling* GeoHandling() const { return FGeoHandling.get(); }
    TDataHandlingAll* DataHandling() const { return FDataHandling.get(); }
    TQORFileCache* FileCache() const { return FFileCache.get(); }
    TQORUpdateHandler* UpdateHandler() const { return FUpdateHandler.get(); }
    TQORControlServer* ControlServer() const { return FControlServer.get(); }
    // The update question and the updater's start; the windows set its prompt.
    THubUpdate* Update() const { return FUpdate.get(); }
    THubLocationSensor* LocationSensor() const { return FLocationSensor.get(); }
    // The side menu's counters of unseen results; nullptr once released.
    TVehicleCounterMenu* VehicleCounterMenu() const { return FVehicleCounterMenu.get(); }
    QHash<QString, QString>& FennimoList() { return FFennimoList; }
    TKFZSearchEntry& LastParallelSearch() { return FLastParallelSearch; }
    // The data server of server.ini, taken at the start after the login.
    QString QORServer;

    // The list shown on each page; the main window sets them.
    THubList* CarsActiveList = nullptr;
    THubList* ParkingActiveList = nullptr;
    THubList* MasksActiveList = nullptr;

    // The queues of e-mail and app notifications, their switches and batch
    // timers; nullptr once the hub was released.
    THubNotifyTimers* NotifyTimers() const { return FNotifyTimers.get(); }
    TEMailNotifyList& MailNotifyList() { return FMailNotifyList; }
    TQORAppNotifyList& AppNotifyList() { return FAppNotifyList; }

    bool EnableSounds = true;
    bool CanDirectCall = false;

private:
    class TDBPrompt;

    void DataModuleCreate();
    void Init();
    void InstallRegistrations();
    void RemoveRegistrations();
    void ReleaseServices();
    // Seen markers and list rows of one class's new offers.
    void AddNewOffers(TSearchEntryType AType, std::vector<std::unique_ptr<TDataEntry>> AOffers);
    template <class T>
    void Step(std::unique_ptr<T>& AField, std::unique_ptr<T> AValue, const char* AName);
    void StopParts();
    void MakeNotifyTimers();
    void JoinPools();

    std::unique_ptr<THubParts> FParts;
    THubView* FView = nullptr;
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

    std::mutex FIPv6Lock;
    QDateTime FLastIPv6Check;
    bool FHasIPv6 = false;

    TProperties FCurProperties;
    QHash<QString, QString> FFennimoList;
    TKFZSearchEntry FLastParallelSearch;
    THubBackup FBackup;

    std::unique_ptr<THubPart> FSystemEvents;
    std::unique_ptr<TQORControlServer> FControlServer;
    std::unique_ptr<TVehicleCounterMenu> FVehicleCounterMenu;
    std::unique_ptr<THubPart> NotificationCenter1;
    std::unique_ptr<TQORBGWorker> FBGWorker;
    std::unique_ptr<TPropertiesHandling> FPropertiesHandling;
    std::unique_ptr<THubLocationSensor> FLocationSensor;
    std::unique_ptr<THubPart> FPriceRanking;
    std::unique_ptr<THubPart> FTOPOffers;
    std::unique_ptr<TQORNotifyClient> FAppNotifyClient;
    TQORAppNotifyList FAppNotifyList;
    std::unique_ptr<TDBHandling> FDBHandling;
    std::unique_ptr<TTranslationHandling> FTranslationHandling;
    std::unique_ptr<TServerHandling> FServerHandling;
    std::unique_ptr<THubPart> FPlgHandling;
    std::unique_ptr<TPlatformStatHandling> FPlatformStatCounter;
    TEMailNotifyList FMailNotifyList;
    std::unique_ptr<THubNotifyTimers> FNotifyTimers;
    std::unique_ptr<TGeoHandling> FGeoHandling;
    std::unique_ptr<TDataHandlingAll> FDataHandling;
    std::unique_ptr<TQORFileCache> FFileCache;
    std::unique_ptr<THubPart> FBrowserHistory;
    std::unique_ptr<TQORUpdateHandler> FUpdateHandler;
    std::unique_ptr<THubPictures> FPictures;
    std::unique_ptr<THubUpdate> FUpdate;
};

// The one hub of the run; nullptr before it is made and after it is gone.
TDMMain* DMMain();
