#include "EngineTestSupport.h"

#include "QOR.Defines.Data.Helper.h"
#include "QOR.Platform.MainThread.h"

#include <gtest/gtest.h>

namespace enginetest {

void TRecordingReceiver::UMCOUNT_NOTIFY(const TCountThreadNotify& CountNotify)
{
    // The flag sticks: one call off the main thread keeps it set, whatever later calls do.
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
    for (const auto& data : ADataList) {
        // The pointer is null for an entry of another class, which then gets an empty Axes.
        const TTumbrilDataEntry* towed = AsTumbrilDataEntry(data->DataItem.get());
        e.Offers << TEvent::TOffer{data->NotifyData.VehicleType, data->DataItem->IntID, data->DataItem->Costs,
                                   data->DataItem->SEID, towed ? towed->Axes : QString()};
    }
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
    // The cast is unchecked and holds only because the mask is asked for sePKW; release() passes
    // ownership on.
    return std::unique_ptr<TKFZSearchEntry>(static_cast<TKFZSearchEntry*>(ClassMask(sePKW, ACostsTo).release()));
}

TProperties AllMarketplaces()
{
    TProperties properties;
    // Switches set by default go first, so exactly the positions 0 to PositionCount - 1 remain.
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
        // Only ever lowers the wait: 500 becomes 10, while 3 stays 3.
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

void TEngineEnd::operator()(TDataHandlingAll* AEngine) const
{
    AEngine->Stop(smAll);
    // The main loop runs meanwhile, so that hand-overs and end notices of
    // the workers get through.
    EXPECT_TRUE(qortest::WaitFor([AEngine] { return AEngine->GetActiveThreadCount() == 0; }, 30000))
        << "workers still running";
    // Reached after a timeout too, as EXPECT_TRUE records the failure without leaving the
    // function.
    delete AEngine;
}

TEngine TEngineHome::MakeEngine(const TProperties& AProperties)
{
    TEngine engine(new TDataHandlingAll(*DB, nullptr, AProperties, 0, 0, false));
    ShortenWaits(*engine);
    return engine;
}

QStringList FeedArguments(int ASeed, const QString& ARates, int ABacklog)
{
    return {QStringLiteral("--feed-seed"), QString::number(ASeed), QStringLiteral("--feed-rates"), ARates,
            QStringLiteral("--feed-backlog"), QString::number(ABacklog)};
}

}  // namespace enginetest
