#pragma once
// The services the hub makes, one factory step each, in the order the hub
// calls them. Services that no part of the program provides yet are empty
// stand-ins behind THubPart; the parts that build them replace the step.
// Tests derive from THubParts to see the order and to swap a service.

#include "QOR.Data.Properties.h"

#include <QString>

#include <memory>

class QThreadPool;
class TDataHandlingAll;
class TPriceRankingHub;
class TQORPriceRanking;
class TQORTOPOffers;
class TTOPOffersHub;
class THubSoundPlayer;
class TNotificationCenter;
class TDBHandling;
class TGeoHandling;
class TPlatformStatHandling;
class TQORBGWorker;
class TQORControlServer;
class TQORFileCache;
class TQORNotifyClient;
class TQORPluginHandling;
class TQORUpdateHandler;
class TServerHandling;
class TSystemEventSource;
class TTranslationHandling;
class TVehicleCounterMenu;

// A service of the hub that a later part fills in.
class THubPart {
public:
    virtual ~THubPart() = default;
    // The shut-down began: timers off, nothing new started.
    virtual void Stop() {}
};

// The platform's location sensor; the stand-in has no source of positions.
class THubLocationSensor : public THubPart {
public:
    // The sensor manager: switched on while automatic location is wanted.
    virtual bool IsActive() const { return false; }
    virtual void SetActive(bool) {}
    // A location sensor was found once the manager was switched on.
    virtual bool HasSensor() const { return false; }
    virtual void StartFix() {}
    virtual void StopFix() {}
    virtual double Latitude() const { return 0; }
    virtual double Longitude() const { return 0; }
};

class THubParts {
public:
    virtual ~THubParts() = default;

    // After each step, with the step's name; for tests.
    virtual void Created(const char* AName) {}

    // Creation of the hub, before its services.
    // What the desktop reports: sleep, wake, power-off, clock, reachability.
    virtual std::unique_ptr<TSystemEventSource> SystemEvents();
    virtual std::unique_ptr<TQORControlServer> ControlServer();

    // The services, in the hub's order.
    virtual std::unique_ptr<TVehicleCounterMenu> VehicleCounterMenu();
    // The desktop notifications (the desktop's service, else the fallback).
    virtual std::unique_ptr<TNotificationCenter> NotificationCenter();
    virtual std::unique_ptr<TQORBGWorker> BackgroundWorker();
    virtual std::unique_ptr<TPropertiesHandling> PropertiesHandling();
    virtual std::unique_ptr<THubLocationSensor> LocationSensor();
    virtual std::unique_ptr<TQORPriceRanking> PriceRanking(TPriceRankingHub& AHub);
    // APool runs the passes.
    virtual std::unique_ptr<TQORTOPOffers> TOPOffers(TTOPOffersHub& AHub, QThreadPool* APool);
    // The cloud notification client; the queues of notification records
    // are the hub's own (steps "AppNotifyList" and "MailNotifyList").
    virtual std::unique_ptr<TQORNotifyClient> AppNotifyClient();
    virtual std::unique_ptr<TDBHandling> DBHandling();
    virtual std::unique_ptr<TTranslationHandling> TranslationHandling(const QString& ALanguageFile);
    virtual std::unique_ptr<TServerHandling> ServerHandling();
    // The plug-in hook over every library of the folder and its sub-folders.
    virtual std::unique_ptr<TQORPluginHandling> Plugins(const QString& AFolder);
    virtual std::unique_ptr<TPlatformStatHandling> PlatformStatCounter();
    virtual std::unique_ptr<TGeoHandling> GeoHandling();
    virtual std::unique_ptr<TDataHandlingAll> DataHandling(TDBHandling& ADB, TGeoHandling* AGeo,
                                                           const TProperties& AProperties);
    virtual std::unique_ptr<TQORFileCache> FileCache();
    virtual std::unique_ptr<THubPart> BrowserHistory();
    virtual std::unique_ptr<TQORUpdateHandler> UpdateHandler();

    // Not steps of their own: the sounds of the alerts, made with them, and
    // the millisecond ticks the hub's rate limits count in (monotonic).
    virtual std::unique_ptr<THubSoundPlayer> SoundPlayer();
    virtual qint64 TickCount() const;
};
