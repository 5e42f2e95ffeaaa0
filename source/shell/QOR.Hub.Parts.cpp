/*
 * Builds the default object behind each service the hub asks for and hands its ownership to the
 * caller; nothing made here is kept. Most steps only construct, while the plug-in step also loads
 * its folder before it returns. Arguments tie the steps together: the data step takes the database
 * and geo objects that earlier steps made, so those must exist first. A derived class can replace
 * one step and leave the others as they are.
 */
#include "QOR.Hub.Parts.h"

#include "QOR.API.Plugins.h"
#include "QOR.Data.Handling.h"
#include "QOR.Data.PriceRanking.h"
#include "QOR.Data.TOPOffers.h"
#include "QOR.Database.Base.h"
#include "QOR.Database.Geo.h"
#include "QOR.GUI.Translation.h"
#include "QOR.Hub.Alerts.h"
#include "QOR.Hub.ControlServer.h"
#include "QOR.Net.Notify.App.h"
#include "QOR.Net.Server.Handling.h"
#include "QOR.OSX.Data.VehicleCounterMenu.h"
#include "QOR.OSX.System.Notifications.h"
#include "QOR.Statistics.Platforms.h"
#include "QOR.System.Events.h"
#include "QOR.System.FileCache.h"
#include "QOR.Threads.BackgroundWorker.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Update.h"

#include <chrono>

namespace {

// A bare THubPart, whose Stop does nothing. The caller gets a real object to hold and stop like
// any other service, not a null pointer.
std::unique_ptr<THubPart> Empty()
{
    return std::make_unique<THubPart>();
}

}  // namespace

std::unique_ptr<TSystemEventSource> THubParts::SystemEvents()
{
    return std::make_unique<TDesktopEventSource>();
}
std::unique_ptr<TQORControlServer> THubParts::ControlServer()
{
    return std::make_unique<TQORControlServer>();
}
std::unique_ptr<TVehicleCounterMenu> THubParts::VehicleCounterMenu()
{
    return std::make_unique<TVehicleCounterMenu>();
}
std::unique_ptr<TNotificationCenter> THubParts::NotificationCenter()
{
    // The notifier is made first and moved in, so the center owns it and both end together.
    return std::make_unique<TNotificationCenter>(std::make_unique<TDBusNotifier>());
}

std::unique_ptr<TQORBGWorker> THubParts::BackgroundWorker()
{
    return std::make_unique<TQORBGWorker>();
}

std::unique_ptr<TPropertiesHandling> THubParts::PropertiesHandling()
{
    return std::make_unique<TPropertiesHandling>();
}

std::unique_ptr<THubLocationSensor> THubParts::LocationSensor()
{
    return std::make_unique<THubLocationSensor>();
}

std::unique_ptr<TQORPriceRanking> THubParts::PriceRanking(TPriceRankingHub& AHub)
{
    return std::make_unique<TQORPriceRanking>(AHub);
}

std::unique_ptr<TQORTOPOffers> THubParts::TOPOffers(TTOPOffersHub& AHub, QThreadPool* APool)
{
    return std::make_unique<TQORTOPOffers>(AHub, APool);
}
std::unique_ptr<TQORNotifyClient> THubParts::AppNotifyClient()
{
    return std::make_unique<TQORNotifyClient>();
}

std::unique_ptr<TDBHandling> THubParts::DBHandling()
{
    return std::make_unique<TDBHandling>(true);
}

std::unique_ptr<TTranslationHandling> THubParts::TranslationHandling(const QString& ALanguageFile)
{
    return std::make_unique<TTranslationHandling>(ALanguageFile);
}

std::unique_ptr<TServerHandling> THubParts::ServerHandling()
{
    return std::make_unique<TServerHandling>();
}

std::unique_ptr<TQORPluginHandling> THubParts::Plugins(const QString& AFolder)
{
    auto plugins = std::make_unique<TQORPluginHandling>();
    // Loading happens before the object is handed out, so the caller receives the hook with its
    // folder already gone through, and this step lasts as long as that takes.
    plugins->LoadPluginsFromDirectoy(AFolder, true);
    return plugins;
}

std::unique_ptr<TPlatformStatHandling> THubParts::PlatformStatCounter()
{
    return std::make_unique<TPlatformStatHandling>();
}

std::unique_ptr<TGeoHandling> THubParts::GeoHandling()
{
    return std::make_unique<TGeoHandling>(QStringLiteral("ReadOnly"));
}

std::unique_ptr<TDataHandlingAll> THubParts::DataHandling(TDBHandling& ADB, TGeoHandling* AGeo,
                                                          const TProperties& AProperties)
{
    // Position and HTTPS switch are read from AProperties at this moment and passed beside it, so
    // the properties must hold their loaded values before this step runs.
    return std::make_unique<TDataHandlingAll>(ADB, AGeo, AProperties, AProperties.UserLat, AProperties.UserLon,
                                              AProperties.EnableForceHTTPS);
}

std::unique_ptr<TQORFileCache> THubParts::FileCache()
{
    return std::make_unique<TQORFileCache>(TMiscUtils::GetQORCacheDir());
}

std::unique_ptr<THubPart> THubParts::BrowserHistory() { return Empty(); }

std::unique_ptr<TQORUpdateHandler> THubParts::UpdateHandler()
{
    return std::make_unique<TQORUpdateHandler>();
}

std::unique_ptr<THubSoundPlayer> THubParts::SoundPlayer()
{
    return std::make_unique<TSystemSoundPlayer>();
}

qint64 THubParts::TickCount() const
{
    using namespace std::chrono;
    // The steady clock ignores changes of the system time, but its zero point is arbitrary. Only
    // differences mean something: ticks of 5000 and 6500 are 1500 ms apart, whatever the wall
    // clock did meanwhile.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
