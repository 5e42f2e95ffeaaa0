// The engine against the stand-in's listing feed on a real main loop.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>

#include <mutex>
#include <vector>

namespace {

using namespace enginetest;

// A price cap near the middle of each class's prices in the stand-in.
const std::map<TSearchEntryType, int> PriceCaps = {
    {sePKW, 15000}, {seTumbril, 4000},  {seTruckSmall, 15000}, {seTruckBig, 40000},
    {seTrailer, 13000}, {seTractor, 45000}, {seCamper, 40000}, {seBike, 6500},
};

// The classes whose parsers are in the class table.
std::vector<TSearchEntryType> ParsedClasses()
{
    // A row of the class table without MakeFeed is left out, so a test looping over the result
    // does not wait for offers that no feed would bring.
    std::vector<TSearchEntryType> classes;
    for (const TResultClass& item : ResultClasses())
        if (item.MakeFeed)
            classes.push_back(item.Type);
    return classes;
}

int StoreOpenCarMask(TDBHandling& ADB)
{
    // The id filled in here is what a later update must carry to reach this same mask; see
    // MaskChangeWhileRunning.
    int id = 0;
    ADB.AddSearchEntry(*CarMask(), id);
    return id;
}

// Counters of a class come before each of its non-empty offer lists.
bool CountersComeFirst(const QList<TEvent>& AEvents, TSearchEntryType AType)
{
    // Runs through the events once with two tallies. Counters, offers, offers fails at the third
    // event, as 2 offer lists exceed 1 counter event; counters without offers do no harm. The
    // increment stands last in its condition, so only non-empty lists of AType are tallied. A list
    // is judged by its first offer, which takes it to hold one class only.
    int counters = 0, offers = 0;
    for (const TEvent& e : AEvents) {
        if (e.IsCounters && e.Counters.VehicleType == AType)
            ++counters;
        if (!e.IsCounters && !e.Offers.isEmpty() && e.Offers.first().Type == AType && ++offers > counters)
            return false;
    }
    return true;
}

TEST(EngineFeed, EveryClassGetsTheHitsOfItsMask)
{
    qortest::TStandIn standIn(false, FeedArguments(3, QStringLiteral("30,5,5,5,5,5,5,5")));
    ASSERT_TRUE(standIn.IsRunning());
    TEngineHome home(standIn);
    std::map<TSearchEntryType, int> ids;
    for (TSearchEntryType type : ParsedClasses()) {
        const auto mask = ClassMask(type, QString::number(PriceCaps.at(type)));
        ASSERT_TRUE(mask) << "no test mask of class " << int(type);
        // Kept per class, so that each offer can be traced to the mask that claimed it.
        ids[type] = StoreMask(*home.DB, type, *mask);
    }
    TRecordingReceiver receiver;
    auto engine = home.MakeEngine();
    engine->Start(smAll);

    // The engine keeps running through the loop, so offers of later classes pile up while an
    // earlier class is awaited. Each class therefore gets its own 15 seconds at least.
    for (TSearchEntryType type : ParsedClasses()) {
        SCOPED_TRACE(GetVehicleTypeName(type).toStdString());
        ASSERT_TRUE(qortest::WaitFor([&] { return receiver.OfferCount(type) >= 5; }, 15000));
        for (const auto& offer : receiver.Offers(type)) {
            EXPECT_LE(offer.Costs, PriceCaps.at(type)) << offer.IntID.toStdString();
            EXPECT_EQ(offer.SEID, ids[type]);
        }
        EXPECT_TRUE(CountersComeFirst(receiver.Events, type));
        // Sums over all passes so far: counters of 20 seen with 9 claimed and 3 seen with 1
        // claimed give 23 against 10. A mask that let everything through would give equal sums and
        // fail.
        int seen = 0, claimed = 0;
        for (const TEvent& e : receiver.Events)
            if (e.IsCounters && e.Counters.VehicleType == type) {
                seen += e.Counters.Count;
                claimed += e.Counters.Filtered;
            }
        // The mask turned some listings down.
        EXPECT_GT(seen, claimed);
    }
    EXPECT_FALSE(receiver.OffMainThread);
}

QStringList FirstHits(int ASeed)
{
    // All rates are zero, so the hits have to come from the backlog of 30 and not from listings
    // added while the test runs.
    qortest::TStandIn standIn(false, FeedArguments(ASeed, QStringLiteral("0,0,0,0,0,0,0,0"), 30));
    TEngineHome home(standIn);
    home.DB->AddSearchEntry(*CarMask(QStringLiteral("20000")));
    TRecordingReceiver receiver;
    auto engine = home.MakeEngine();
    engine->Start(smAll);
    // The result is not checked here: a timeout leaves the list empty, which SameSeedGivesSameHits
    // rejects for its first run.
    qortest::WaitFor([&] { return receiver.OfferCount(sePKW) > 0; }, 15000);
    // Ends the workers before the offers are read. The deleter keeps the main loop running
    // meanwhile, so offers still on their way are recorded as well.
    engine.reset();
    QStringList hits;
    for (const auto& offer : receiver.Offers(sePKW))
        hits << offer.IntID;
    return hits;
}

TEST(EngineFeed, SameSeedGivesSameHits)
{
    const QStringList first = FirstHits(7);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(FirstHits(7), first);
    EXPECT_NE(FirstHits(8), first);
}

// The hub makes its engine before the login, which may write a new data
// server address; the workers started after it must poll that address.
TEST(EngineFeed, StartPollsTheServerWrittenAfterTheEngineWasMade)
{
    qortest::TStandIn standIn(false, FeedArguments(5, QStringLiteral("40,0,0,0,0,0,0,0")));
    ASSERT_TRUE(standIn.IsRunning());
    QTcpServer gone;  // the address the previous session's login left behind
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
    // The port has to be read before close(), since a server that no longer listens reports port
    // 0. Listening first makes the system pick a port that was free.
    TEngineHome home(gone.serverPort());
    gone.close();
    StoreOpenCarMask(*home.DB);
    TRecordingReceiver receiver;
    TEngine engine = home.MakeEngine();
    {
        // The order is the point of the test: the new address is written after MakeEngine and
        // before Start. An engine that held on to the address it found when made would poll the
        // closed port and bring no hits.
        TServerDataHandling servers;
        servers.SetServerData(TServerData{QStringLiteral("127.0.0.1:%1").arg(standIn.Port()), QString()});
    }
    engine->Start(smAll);
    EXPECT_TRUE(qortest::WaitFor([&] { return receiver.OfferCount(sePKW) > 0; }, 15000));
    EXPECT_EQ(engine->SearchQueryData().Server.toStdString(), "127.0.0.1:" + std::to_string(standIn.Port()));
}

// Hits stop while the feed fails, the worker goes on, and the first or
// second poll after the feed is healthy again brings hits.
class FeedRecovery : public ::testing::Test {
protected:
    FeedRecovery() : StandIn(false, FeedArguments(5, QStringLiteral("40,0,0,0,0,0,0,0")))
    {
        Home = std::make_unique<TEngineHome>(StandIn);
        StoreOpenCarMask(*Home->DB);
        Engine = Home->MakeEngine();
        Engine->Start(smAll);
    }

    // Gives -1 while the class has no worker, so a caller can compare counts without a null check.
    int Cycles() const { return Engine->Worker(sePKW) ? Engine->Worker(sePKW)->CompletedCycles() : -1; }

    // Waits until the feed is healthy again after AFault.
    void ExpectRecovery(const std::function<void()>& AHeal)
    {
        // Compared by address afterwards, to show that the same worker recovered and was not
        // replaced.
        TBaseResultThreadAll* worker = Engine->Worker(sePKW);
        AHeal();
        // Both counts are read after healing, so offers that arrived earlier do not pass for
        // recovery. With healed at 12, first hits seen at 14 pass and at 15 fail.
        const int healed = Cycles();
        const int before = Receiver.OfferCount(sePKW);
        int arrived = -1;
        ASSERT_TRUE(qortest::WaitFor([&] {
            // The cycle count is taken at the first look that finds new offers and then kept.
            if (arrived < 0 && Receiver.OfferCount(sePKW) > before)
                arrived = Cycles();
            return arrived >= 0;
        }, 15000));
        EXPECT_EQ(Engine->Worker(sePKW), worker);
        // The poll under way when it healed may still fail; the next one brings hits.
        EXPECT_LE(arrived - healed, 2);
    }

    void WaitCycles(int ACount)
    {
        // Counts from the moment of the call: starting at 7 with ACount 4, it returns once 11 is
        // reached. A failed ASSERT leaves only this helper, and the calling test goes on.
        const int start = Cycles();
        ASSERT_TRUE(qortest::WaitFor([&] { return Cycles() >= start + ACount; }, 15000));
    }

    qortest::TStandIn StandIn;
    std::unique_ptr<TEngineHome> Home;
    TRecordingReceiver Receiver;
    TEngine Engine;
};

TEST_F(FeedRecovery, FaultyAnswers)
{
    ASSERT_TRUE(qortest::WaitFor([&] { return Receiver.OfferCount(sePKW) > 0; }, 15000));
    const QString path = QStringLiteral("/?cmd=GETDATA");
    for (const char* fault : {"status:500", "garbage", "empty", "slow:300", "status:403"}) {
        SCOPED_TRACE(fault);
        StandIn.SetFault(path, QLatin1String(fault));
        // Lets the poll under way when the fault was set finish and deliver its offers before the
        // count is taken.
        WaitCycles(4);
        // A slow answer still carries listings, so hits may go on and only the recovery is
        // checked.
        if (QLatin1String(fault) != QLatin1String("slow:300")) {
            const int during = Receiver.OfferCount(sePKW);
            WaitCycles(2);
            EXPECT_EQ(Receiver.OfferCount(sePKW), during);
        }
        ExpectRecovery([&] { StandIn.SetFault(path, QString()); });
    }
}

TEST_F(FeedRecovery, FiveForbiddenAnswersInARow)
{
    ASSERT_TRUE(qortest::WaitFor([&] { return Receiver.OfferCount(sePKW) > 0; }, 15000));
    const int before = Receiver.OfferCount(sePKW);
    TBaseResultThreadAll* worker = Engine->Worker(sePKW);
    StandIn.SetFault(QStringLiteral("/?cmd=GETDATA"), QStringLiteral("status:403:5"));
    ASSERT_TRUE(qortest::WaitFor([&] { return Receiver.OfferCount(sePKW) > before + 5; }, 15000));
    EXPECT_EQ(Engine->Worker(sePKW), worker);
}

// The engine tells its owner when a class's feed starts failing and when
// it answers again, once each.
TEST(EngineFeed, AFailingFeedIsReportedOnceAndItsRecoveryToo)
{
    qortest::TStandIn standIn(false, FeedArguments(5, QStringLiteral("40,0,0,0,0,0,0,0")));
    TEngineHome home(standIn);
    StoreOpenCarMask(*home.DB);
    TEngine engine = home.MakeEngine();
    std::mutex lock;
    std::vector<std::pair<TSearchEntryType, QString>> states;
    engine->OnFeedState = [&](TSearchEntryType AType, const QString& AFault) {
        const std::lock_guard guard(lock);
        if (AType == sePKW)  // every class polls the failing feed
            states.emplace_back(AType, AFault);
    };
    // Returns a copy made under the lock, so the checks read a list that the callback cannot
    // change meanwhile.
    const auto seen = [&] {
        const std::lock_guard guard(lock);
        return states;
    };
    // Set before Start, so that the very first poll already fails and the first state seen is a
    // fault.
    standIn.SetFault(QStringLiteral("/?cmd=GETDATA"), QStringLiteral("status:500"));
    engine->Start(smAll);
    ASSERT_TRUE(qortest::WaitFor([&] { return !seen().empty(); }, 15000));
    // Three more failing passes give a repeated report the chance to show. One report per failing
    // poll would leave more than two entries and fail the size check below.
    const int cycles = engine->Worker(sePKW)->CompletedCycles();
    ASSERT_TRUE(qortest::WaitFor([&] { return engine->Worker(sePKW)->CompletedCycles() >= cycles + 3; }, 15000));
    standIn.SetFault(QStringLiteral("/?cmd=GETDATA"), QString());
    ASSERT_TRUE(qortest::WaitFor([&] { return seen().size() >= 2; }, 15000));
    const auto all = seen();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].second.startsWith(QLatin1String("status"))) << all[0].second.toStdString();
    EXPECT_TRUE(all[1].second.isEmpty()) << all[1].second.toStdString();
}

TEST(EngineFeed, StandInGoingDownAndComingBack)
{
    auto standIn = std::make_unique<qortest::TStandIn>(false, FeedArguments(5, QStringLiteral("40,0,0,0,0,0,0,0")));
    const int port = standIn->Port();
    TEngineHome home(*standIn);
    StoreOpenCarMask(*home.DB);
    TRecordingReceiver receiver;
    auto engine = home.MakeEngine();
    engine->Start(smAll);
    ASSERT_TRUE(qortest::WaitFor([&] { return receiver.OfferCount(sePKW) > 0; }, 15000));
    TBaseResultThreadAll* worker = engine->Worker(sePKW);

    standIn.reset();
    // Five passes completed without a server show that the worker outlives failed connections. The
    // offer count is taken only after them, so late offers of the first run are not mistaken for
    // new ones.
    const int down = worker->CompletedCycles();
    ASSERT_TRUE(qortest::WaitFor([&] { return worker->CompletedCycles() >= down + 5; }, 15000));
    const int before = receiver.OfferCount(sePKW);

    // Back on the same port; its ids lie past those of the first run.
    QStringList arguments = FeedArguments(5, QStringLiteral("40,0,0,0,0,0,0,0"));
    arguments << QStringLiteral("--port") << QString::number(port) << QStringLiteral("--feed-startid")
              << QStringLiteral("900000000");
    standIn = std::make_unique<qortest::TStandIn>(false, arguments);
    ASSERT_EQ(standIn->Port(), port);
    EXPECT_TRUE(qortest::WaitFor([&] { return receiver.OfferCount(sePKW) > before; }, 15000));
    EXPECT_EQ(engine->Worker(sePKW), worker);
}

TEST(EngineFeed, SleepStopAndWakeRestart)
{
    qortest::TStandIn standIn(false, FeedArguments(5, QStringLiteral("40,0,0,0,0,0,0,0")));
    TEngineHome home(standIn);
    StoreOpenCarMask(*home.DB);
    TRecordingReceiver receiver;
    auto engine = home.MakeEngine();
    engine->Start(smAll);
    ASSERT_TRUE(qortest::WaitFor([&] { return receiver.OfferCount(sePKW) > 0; }, 15000));

    engine->Stop(smAll);
    // The engine counts as stopped at once, while its threads may take longer to end, hence the
    // separate wait below.
    EXPECT_FALSE(engine->IsRunning());
    ASSERT_TRUE(qortest::WaitFor([&] { return engine->GetActiveThreadCount() == 0; }));
    // Whatever the ended workers handed over is queued by now.
    QCoreApplication::sendPostedEvents();
    const int stopped = receiver.OfferCount(sePKW);
    // A second delivery must add nothing, as no worker is left to post more offers.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(receiver.OfferCount(sePKW), stopped);

    engine->RestartAfterWake(smAll);
    EXPECT_TRUE(engine->IsRunning());
    // Compared with the count after the stop, so only offers handed over since the restart count.
    EXPECT_TRUE(qortest::WaitFor([&] { return receiver.OfferCount(sePKW) > stopped; }, 15000));
}

TEST(EngineFeed, MaskChangeWhileRunning)
{
    qortest::TStandIn standIn(false, FeedArguments(5, QStringLiteral("40,0,0,0,0,0,0,0")));
    TEngineHome home(standIn);
    const int open = StoreOpenCarMask(*home.DB);
    TRecordingReceiver receiver;
    auto engine = home.MakeEngine();
    engine->Start(smAll);
    ASSERT_TRUE(qortest::WaitFor([&] { return receiver.OfferCount(sePKW) > 0; }, 15000));

    auto cheap = CarMask(QStringLiteral("8000"));
    // The same ID makes this a change of the stored mask instead of a second mask beside the open
    // one.
    cheap->ID = open;
    ASSERT_TRUE(home.DB->UpdateSearchEntry(*cheap));
    // Called after the database update, since the engine is told only which class changed and not
    // the new mask.
    engine->UpdateSearchEntries(smPKW);
    // Once the worker holds the new mask, no dearer offer comes any more.
    const int changed = receiver.OfferCount(sePKW);
    const int cycles = engine->Worker(sePKW)->CompletedCycles();
    // Two passes are needed: from 9, the pass that ends as 10 may have begun with the old mask,
    // while the one ending as 11 began after the update.
    ASSERT_TRUE(qortest::WaitFor([&] { return engine->Worker(sePKW)->CompletedCycles() >= cycles + 2; }));
    const int settled = receiver.OfferCount(sePKW);
    ASSERT_TRUE(qortest::WaitFor([&] { return receiver.OfferCount(sePKW) >= settled + 5; }, 15000));
    const auto offers = receiver.Offers(sePKW);
    // Offers() keeps arrival order, so the index separates old from new: with 12 settled and 17 in
    // all, 12 to 16 are checked. Earlier offers may rightly cost more than 8000.
    for (int i = settled; i < offers.size(); ++i)
        EXPECT_LE(offers[i].Costs, 8000) << offers[i].IntID.toStdString();
    EXPECT_GE(settled, changed);
}

}  // namespace
