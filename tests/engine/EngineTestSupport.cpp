#include "EngineTestSupport.h"

#include "QOR.Defines.Searches.Bike.h"
#include "QOR.Defines.Searches.Camper.h"
#include "QOR.Defines.Searches.Tractor.h"
#include "QOR.Defines.Searches.Trailer.h"
#include "QOR.Defines.Searches.TruckBig.h"
#include "QOR.Defines.Searches.TruckSmall.h"
#include "QOR.Defines.Searches.Tumbril.h"
#include "QOR.Platform.MainThread.h"

namespace enginetest {

void TRecordingReceiver::UMCOUNT_NOTIFY(const TCountThreadNotify& CountNotify)
{
    OffMainThread |= !qor::IsMainThread();
    TEvent e;
    e.IsCounters = true;
    e.Counters = CountNotify;
    Events << e;
}

void TRecordingReceiver::UMNEW_DATA_ENTRY(const TParserDataList& ADataList)
{
    OffMainThread |= !qor::IsMainThread();
    TEvent e;
    for (const auto& data : ADataList)
        e.Offers << TEvent::TOffer{data->NotifyData.VehicleType, data->DataItem->IntID, data->DataItem->Costs,
                                   data->DataItem->SEID};
    Events << e;
}

QList<TEvent::TOffer> TRecordingReceiver::Offers(TSearchEntryType AType) const
{
    QList<TEvent::TOffer> offers;
    for (const TEvent& e : Events)
        for (const auto& offer : e.Offers)
            if (offer.Type == AType)
                offers << offer;
    return offers;
}

std::unique_ptr<TKFZSearchEntry> CarMask(const QString& ACostsTo)
{
    auto m = std::make_unique<TKFZSearchEntry>();
    m->CarLabel = m->Model = QStringLiteral("Alle");
    const QString any = QStringLiteral("beliebig");
    m->CostsFrom = m->PowerFrom = m->PowerTo = any;
    m->ConstructionYearFrom = m->ConstructionYearTo = m->KilometerFrom = m->KilometerTo = any;
    m->Build = m->Color = m->Fuel = m->Gear = m->EmissionClass = m->ClimateType = any;
    m->CostsTo = ACostsTo;
    m->IsActive = true;
    return m;
}

namespace {

const QString Any = QStringLiteral("beliebig");

template <class TMask>
std::unique_ptr<TSearchEntry> OpenMask(std::initializer_list<QString TMask::*> AAnyFields, const QString& ACostsTo)
{
    auto m = std::make_unique<TMask>();
    m->CarLabel = m->Model = QStringLiteral("Alle");
    m->CostsFrom = m->ConstructionYearFrom = m->ConstructionYearTo = Any;
    for (QString TMask::*field : AAnyFields)
        (*m).*field = Any;
    m->CostsTo = ACostsTo;
    m->IsActive = true;
    return m;
}

template <class M>
std::unique_ptr<TSearchEntry> OpenTruckMask(const QString& ACostsTo)
{
    return OpenMask<M>({&M::KilometerFrom, &M::KilometerTo, &M::PowerFrom, &M::PowerTo, &M::Category, &M::Fuel,
                        &M::Gear, &M::Axes, &M::TotalWeightFrom, &M::TotalWeightTo, &M::EmissionClass},
                       ACostsTo);
}

template <class TMask>
int StoreAs(TDBHandling& ADB, const TSearchEntry& AMask)
{
    int id = 0;
    ADB.AddSearchEntry(dynamic_cast<const TMask&>(AMask), id);
    return id;
}

}  // namespace

std::unique_ptr<TSearchEntry> ClassMask(TSearchEntryType AType, const QString& ACostsTo)
{
    switch (AType) {
    case sePKW:
        return CarMask(ACostsTo);
    case seTumbril: {
        using M = TTumbrilSearchEntry;
        return OpenMask<M>({&M::Category, &M::Axes, &M::TotalWeightFrom, &M::TotalWeightTo}, ACostsTo);
    }
    case seTruckSmall:
        return OpenTruckMask<TTruckSmallSearchEntry>(ACostsTo);
    case seTruckBig:
        return OpenTruckMask<TTruckBigSearchEntry>(ACostsTo);
    case seTrailer: {
        using M = TTrailerSearchEntry;
        return OpenMask<M>({&M::Category, &M::TotalWeightFrom, &M::TotalWeightTo}, ACostsTo);
    }
    case seTractor: {
        using M = TTractorSearchEntry;
        return OpenMask<M>({&M::KilometerFrom, &M::KilometerTo, &M::PowerFrom, &M::PowerTo, &M::Category,
                            &M::Fuel, &M::Gear, &M::Axes, &M::TotalWeightFrom, &M::TotalWeightTo,
                            &M::EmissionClass},
                           ACostsTo);
    }
    case seCamper: {
        using M = TCamperSearchEntry;
        return OpenMask<M>({&M::KilometerFrom, &M::KilometerTo, &M::PowerFrom, &M::PowerTo, &M::Category,
                            &M::Color, &M::Fuel},
                           ACostsTo);
    }
    case seBike: {
        using M = TBikeSearchEntry;
        return OpenMask<M>({&M::KilometerFrom, &M::KilometerTo, &M::PowerFrom, &M::PowerTo, &M::CapacityFrom,
                            &M::CapacityTo, &M::Category, &M::Color, &M::Fuel, &M::Gear},
                           ACostsTo);
    }
    default:
        return nullptr;
    }
}

int StoreMask(TDBHandling& ADB, TSearchEntryType AType, const TSearchEntry& AMask)
{
    switch (AType) {
    case sePKW: return StoreAs<TKFZSearchEntry>(ADB, AMask);
    case seTumbril: return StoreAs<TTumbrilSearchEntry>(ADB, AMask);
    case seTruckSmall: return StoreAs<TTruckSmallSearchEntry>(ADB, AMask);
    case seTruckBig: return StoreAs<TTruckBigSearchEntry>(ADB, AMask);
    case seTrailer: return StoreAs<TTrailerSearchEntry>(ADB, AMask);
    case seTractor: return StoreAs<TTractorSearchEntry>(ADB, AMask);
    case seCamper: return StoreAs<TCamperSearchEntry>(ADB, AMask);
    case seBike: return StoreAs<TBikeSearchEntry>(ADB, AMask);
    default: return 0;
    }
}

TProperties AllMarketplaces()
{
    TProperties properties;
    properties.UsedMarketplaces.Clear();
    for (int i = 0; i < TUsedMarketplaces::PositionCount; ++i)
        properties.UsedMarketplaces.Add(i, true);
    properties.CarViewAge = 0;
    return properties;
}

void ShortenWaits(TDataHandlingAll& AEngine, int ASleepTime)
{
    AEngine.Timing.StopPause = 0;
    AEngine.Timing.RestartDelay = 20;
    AEngine.Timing.DestroyWait = 3000;
    for (TResultThreadTiming& timing : AEngine.WorkerTiming) {
        timing.SleepTime = ASleepTime;
        timing.IdleWait = 5;
        timing.Status403Wait = timing.OtherStatusWait = 10;
        timing.Renew403Wait = 20;
        timing.RenewPause = 1;
        timing.NoJsonOkWait = std::min(timing.NoJsonOkWait, 10);
    }
}

TEngineHome::TEngineHome(const qortest::TStandIn& AStandIn) : TEngineHome(AStandIn.Port()) {}

TEngineHome::TEngineHome(int APort)
{
    {
        TServerDataHandling servers;
        TServerData server;
        server.Server = QStringLiteral("127.0.0.1:%1").arg(APort);
        servers.SetServerData(server);
    }
    DB = std::make_unique<TDBHandling>(true);
}

std::unique_ptr<TDataHandlingAll> TEngineHome::MakeEngine(const TProperties& AProperties)
{
    auto engine = std::make_unique<TDataHandlingAll>(*DB, nullptr, AProperties, 0, 0, false);
    ShortenWaits(*engine);
    return engine;
}

QStringList FeedArguments(int ASeed, const QString& ARates, int ABacklog)
{
    return {QStringLiteral("--feed-seed"), QString::number(ASeed), QStringLiteral("--feed-rates"), ARates,
            QStringLiteral("--feed-backlog"), QString::number(ABacklog)};
}

}  // namespace enginetest
