// The price ranking against the stand-in's price-data service, on manual
// time: its pace, its pause after a failure, the row ratings and the table
// hand-over of each answer element, and the purge of the kept copies.

#include "PassTestSupport.h"
#include "QOR.Data.PriceRanking.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Platform.Format.h"
#include "QOR.Platform.Timer.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <stdexcept>

namespace {

const QDateTime Start(QDate(2026, 3, 2), QTime(9, 0));

// Takes the place of the program around the ranking: it owns the kept copies and records the row
// prices and table entries handed to it, in order of arrival.
class TRecordingHub : public TPriceRankingHub {
public:
    TTempVehicles Kept;
    QStringList Rated;  // "listing-id price"
    std::vector<std::unique_ptr<TDataEntry>> Table;

    TTempVehicles& TempVehicles() override { return Kept; }
    void UpdatePriceRanking(int ARankedID, const QString& APrice) override
    {
        Rated << QString::number(ARankedID) + " " + APrice;
    }
    void AddRankingEntry(std::unique_ptr<TDataEntry> AEntry) override
    {
        // Thrown before the entry is stored, so a refused offer never shows up in Table. With
        // FailingID at 0 nothing is refused, as the tests number their cars from 1.
        if (AEntry->RankedID == FailingID)
            throw std::runtime_error("table refused the offer");
        Table.push_back(std::move(AEntry));
    }
    int FailingID = 0;

    // ADate decides when the copy is old enough to be purged. Marketplace 2 is the default because
    // offers of marketplace 1 can be kept out of the table by NoMobile.
    void Keep(int AID, const QDateTime& ADate, TMarketPlaces AMarketplace = 2)
    {
        auto car = std::make_unique<TKFZDataEntry>();
        car->IntID = QStringLiteral("car%1").arg(AID);
        car->RankedID = AID;
        car->Costs = 10000;
        car->Date = qor::ToDateTime(ADate);
        car->fMarketplace = AMarketplace;
        Kept.emplace(AID, std::move(car));
    }
    QStringList TableIDs() const
    {
        QStringList ids;
        for (const auto& entry : Table)
            ids << entry->IntID;
        return ids;
    }
};

class PriceRanking : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StandIn.IsRunning());
        // The manual clock must be in place before the ranking is created, so that the ranking
        // runs on it from the start. TearDown() goes the other way round and removes the ranking
        // while the clock still exists.
        Time = qor::TManualTime::Install(Start);
        Ranking = std::make_unique<TQORPriceRanking>(Hub);
    }
    void TearDown() override
    {
        Ranking.reset();
        Time->Uninstall();
    }

    // Moves in steps of one second and waits after each for a running pass to end, so the results
    // of a pass can be checked as soon as this returns.
    void Advance(qint64 AMs) { passtest::AdvancePasses(*Time, *Ranking, AMs); }
    // Asks for request 1, 2 and so on until one comes back empty. A request that a fault answers
    // is not among them, so failed passes do not raise the number.
    int Requests() const
    {
        int n = 0;
        while (!StandIn.Received(QStringLiteral("pricedata"), n + 1).isEmpty())
            ++n;
        return n;
    }
    void Answer(const QByteArray& AJson) const { StandIn.WriteData(QStringLiteral("pricedata.json"), AJson); }

    qortest::TStandIn StandIn;
    std::shared_ptr<qor::TManualTime> Time;
    TRecordingHub Hub;
    // Declared after the hub it works with, so it is gone before the hub is destroyed.
    std::unique_ptr<TQORPriceRanking> Ranking;
};

TEST_F(PriceRanking, FirstPassTenSecondsAfterSwitchingOnThenEveryTwenty)
{
    Answer("[]");
    Advance(60000);
    EXPECT_EQ(Requests(), 0) << "nothing before it is switched on";
    EXPECT_FALSE(Ranking->NextPass().isValid());
    Ranking->SetEnabled(true);
    // A minute has gone by while switched off, and the first pass is due 10 seconds after
    // switching on: 60 + 10 = 70. The next ones follow at 90 and 110.
    EXPECT_EQ(Ranking->NextPass(), Start.addSecs(70));
    // Stopping one millisecond short and then adding it pins the pass to its exact time; the same
    // is done for the second pass.
    Advance(9999);
    EXPECT_EQ(Requests(), 0);
    Advance(1);
    EXPECT_EQ(Requests(), 1);
    EXPECT_NE(StandIn.Received(QStringLiteral("pricedata"), 1).indexOf("\"useragent\":\"QOR\""), -1);
    EXPECT_TRUE(Ranking->Enabled());
    EXPECT_EQ(Ranking->Timer().Interval(), TQORPriceRanking::PassIntervalMs);
    EXPECT_EQ(Ranking->NextPass(), Start.addSecs(90));
    Advance(19999);
    EXPECT_EQ(Requests(), 1);
    Advance(1);
    EXPECT_EQ(Requests(), 2);
    EXPECT_EQ(Ranking->NextPass(), Start.addSecs(110));
    Ranking->SetEnabled(false);
    EXPECT_FALSE(Ranking->NextPass().isValid());
    Advance(60000);
    EXPECT_EQ(Requests(), 2);
}

TEST_F(PriceRanking, AFailedAnswerPausesFiveMinutesOnceThenTheTwentySecondPaceReturns)
{
    Answer("[]");
    // The 1 at the end limits the fault to one request, so the pass after the pause reaches the
    // service.
    StandIn.SetFault(QStringLiteral("/data"), QStringLiteral("status:500:1"));
    Ranking->SetEnabled(true);
    Advance(10000);
    EXPECT_EQ(Requests(), 0) << "the fault answered before the service";
    EXPECT_TRUE(Ranking->ErrorStop());
    EXPECT_EQ(Ranking->Timer().Interval(), TQORPriceRanking::ErrorPauseMs);
    // The pause counts from the failed pass at 10 seconds, not from switching on.
    EXPECT_EQ(Ranking->NextPass(), Start.addMSecs(10000 + TQORPriceRanking::ErrorPauseMs));
    Advance(TQORPriceRanking::ErrorPauseMs - 1);
    EXPECT_EQ(Requests(), 0);
    Advance(1);
    EXPECT_EQ(Requests(), 1);
    EXPECT_FALSE(Ranking->ErrorStop());
    Advance(TQORPriceRanking::PassIntervalMs);
    EXPECT_EQ(Requests(), 2);
}

TEST_F(PriceRanking, ARequestThatCannotBeMadeKeepsThePaceInForce)
{
    Answer("[]");
    StandIn.SetFault(QStringLiteral("/data"), QStringLiteral("status:500:1"));
    Ranking->SetEnabled(true);
    Advance(10000);
    ASSERT_TRUE(Ranking->ErrorStop());
    const QString noService = StandIn.DataDir() + QStringLiteral("/no-services.ini");
    // A configuration with no entry for the service, so the pass fails before a request is sent.
    qortest::WriteFile(noService, "[tls]\n");
    {
        // The variable holds only within these braces. The pass after them finds the normal
        // configuration again, succeeds and brings back the usual pace.
        qortest::TScopedEnv config("QOR_SERVICES_CONFIG", noService);
        Advance(TQORPriceRanking::ErrorPauseMs);
        EXPECT_TRUE(Ranking->Enabled()) << "the pause goes on";
        // Being unable to ask is neither success nor a new failure: the interval stays what it
        // was, here the long pause.
        EXPECT_EQ(Ranking->Timer().Interval(), TQORPriceRanking::ErrorPauseMs);
    }
    Advance(TQORPriceRanking::ErrorPauseMs);
    EXPECT_EQ(Requests(), 1);
    EXPECT_EQ(Ranking->Timer().Interval(), TQORPriceRanking::PassIntervalMs);
}

TEST_F(PriceRanking, AnUnreadableAnswerPausesAsAFailureDoes)
{
    Answer("kein JSON");
    Ranking->SetEnabled(true);
    Advance(10000);
    EXPECT_TRUE(Ranking->ErrorStop());
    EXPECT_EQ(Ranking->Timer().Interval(), TQORPriceRanking::ErrorPauseMs);
}

TEST_F(PriceRanking, AnAnswerNestedTooDeeplyOrTooLargeIsAFailure)
{
    // A sound element stands in both bad answers. Since nothing may be rated, an answer that fails
    // is thrown away as a whole and not used up to the bad place.
    const QByteArray good = R"({"did":"11","avg_price":"12500,5"})";
    const QByteArray answers[] = {
        "[{\"did\":" + qortest::DeeplyNestedJson() + R"(,"avg_price":"1"},)" + good + "]",
        "[" + good + "," + QByteArray(33 * 1024 * 1024, ' ') + good + "]",
    };
    Ranking->SetEnabled(true);
    for (const QByteArray& answer : answers) {
        Answer(answer);
        // The interval is read anew in each round because it changes: after the first failure it
        // is the long pause.
        Advance(Ranking->Timer().Interval());
        EXPECT_TRUE(Ranking->ErrorStop()) << answer.left(20).toStdString();
        EXPECT_TRUE(Hub.Rated.isEmpty());
    }
    Answer("[" + good + "]");
    Advance(Ranking->Timer().Interval());
    EXPECT_FALSE(Ranking->ErrorStop());
    EXPECT_EQ(Hub.Rated, QStringList{"11 12500,5"});
}

TEST_F(PriceRanking, EachElementRatesTheRowAndTablesItsKeptCopyOnce)
{
    for (int id : {11, 12})
        Hub.Keep(id, Start);
    // An id may come as text or as a number. 0 and "x" are skipped. 13 has no kept copy, so its
    // row is rated but nothing goes into the table, and 12 is not in the answer, so its copy
    // stays.
    Answer(R"([{"did":"11","avg_price":"12500,5"},{"did":0,"avg_price":"1"},{"did":"x","avg_price":"1"},
              {"did":13,"avg_price":"9000"}])");
    Ranking->SetEnabled(true);
    Advance(10000);
    EXPECT_EQ(Hub.Rated, (QStringList{"11 12500,5", "13 9000"})) << "ids that are no whole number are skipped";
    ASSERT_EQ(Hub.TableIDs(), QStringList{"car11"});
    EXPECT_DOUBLE_EQ(Hub.Table[0]->RankedCosts(), 12500.5);
    // The copy moves out of the kept ones into the table. That is why the same answer 20 seconds
    // later has nothing left to add.
    EXPECT_FALSE(Hub.Kept.contains(11));
    EXPECT_TRUE(Hub.Kept.contains(12));

    // The same listing in the next answer: the table has it already.
    Advance(TQORPriceRanking::PassIntervalMs);
    EXPECT_EQ(Hub.TableIDs(), QStringList{"car11"});
}

// A long answer reaches the main thread in parts; an offer the table
// refuses costs only that offer, wherever it stands in its part.
TEST_F(PriceRanking, EveryElementOfALongAnswerIsRankedAndOneFailureCostsOnlyItsOwn)
{
    const int count = 150;
    QByteArray answer = "[";
    for (int id = 1; id <= count; ++id) {
        Hub.Keep(id, Start);
        answer += (id > 1 ? "," : "") + QStringLiteral(R"({"did":"%1","avg_price":"%2"})").arg(id).arg(1000 + id).toUtf8();
    }
    // Number 40 lies in the middle of the answer, so the checks on 41 and 150 show that the work
    // goes on after the refusal.
    Hub.FailingID = 40;
    Answer(answer + "]");
    Ranking->SetEnabled(true);
    Advance(10000);
    ASSERT_EQ(Hub.Rated.size(), count);
    EXPECT_EQ(Hub.Rated.back(), QStringLiteral("150 1150"));
    // 150 offers less the refused one leave 149 in the table, although all 150 rows were rated.
    EXPECT_EQ(Hub.Table.size(), size_t(count - 1));
    EXPECT_FALSE(Hub.TableIDs().contains(QStringLiteral("car40")));
    EXPECT_TRUE(Hub.TableIDs().contains(QStringLiteral("car41")));
}

TEST_F(PriceRanking, APriceThatIsNoGermanDecimalSkipsOnlyItsOwnElement)
{
    struct TCase {
        const char* Price;
        double Read;  // 0: rejected
    };
    // A comma is the decimal sign and grouping is not accepted: "12500,5" reads as 12500.5, while
    // "12500.5" and "1.250,5" are rejected, as is an empty price.
    const TCase cases[] = {{"12500,5", 12500.5}, {"12500", 12500}, {"12500.5", 0}, {"", 0},
                           {"1.250,5", 0},       {"9000,25", 9000.25}};
    QByteArray answer = "[";
    for (int i = 0; i < int(std::size(cases)); ++i) {
        Hub.Keep(i + 1, Start);
        answer += (i ? "," : "") + QStringLiteral(R"({"did":"%1","avg_price":"%2"})").arg(i + 1).arg(cases[i].Price).toUtf8();
    }
    Answer(answer + "]");
    Ranking->SetEnabled(true);
    Advance(10000);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString id = QStringLiteral("car%1").arg(i + 1);
        const auto tabled = std::ranges::find_if(Hub.Table, [&](const auto& AEntry) { return AEntry->IntID == id; });
        if (cases[i].Read == 0) {
            EXPECT_EQ(tabled, Hub.Table.end()) << cases[i].Price;
            // A rejected price leaves the copy where it is, so a later answer with a readable
            // price can still bring it into the table.
            EXPECT_TRUE(Hub.Kept.contains(i + 1)) << cases[i].Price << " waits for a later answer";
        } else {
            ASSERT_NE(tabled, Hub.Table.end()) << cases[i].Price;
            EXPECT_DOUBLE_EQ((*tabled)->RankedCosts(), cases[i].Read) << cases[i].Price;
        }
    }
    // The row gets the price as text before it is read as a number, so the rejected ones are
    // counted here as well.
    EXPECT_EQ(Hub.Rated.size(), qsizetype(std::size(cases))) << "every row is offered its price";
}

TEST_F(PriceRanking, WithNoMobileOnOffersOfMarketplaceOneStayOutOfTheTable)
{
    EXPECT_FALSE(Ranking->NoMobile);
    Ranking->NoMobile = true;
    // Two offers that differ only in id and marketplace, so the marketplace alone decides which
    // one is tabled.
    Hub.Keep(41, Start, 1);
    Hub.Keep(42, Start, 2);
    Answer(R"([{"did":"41","avg_price":"9000"},{"did":"42","avg_price":"9000"}])");
    Ranking->SetEnabled(true);
    Advance(10000);
    EXPECT_EQ(Hub.TableIDs(), QStringList{"car42"});
    EXPECT_EQ(Hub.Rated.size(), 2) << "the rows are still rated";
}

TEST_F(PriceRanking, SwitchingOffDuringAPassStillDeliversButArmsNoFurtherPass)
{
    Hub.Keep(21, Start);
    Answer(R"([{"did":"21","avg_price":"15000"}])");
    StandIn.SetFault(QStringLiteral("/data"), QStringLiteral("slow:400"));
    Ranking->SetEnabled(true);
    // Moves the clock directly because Advance() would wait for the pass to end, and this test
    // needs it still running. The slow answer keeps it open long enough to switch off.
    Time->Advance(10000);
    ASSERT_TRUE(Ranking->PassRunning());
    Ranking->SetEnabled(false);
    // Switching off does not cancel the request under way. Its answer is still delivered, and the
    // service remains off afterwards.
    ASSERT_TRUE(qortest::WaitFor([this] { return !Ranking->PassRunning(); }, 10000));
    EXPECT_EQ(Hub.TableIDs(), QStringList{"car21"});
    EXPECT_FALSE(Ranking->Enabled());
}

TEST_F(PriceRanking, KeptCopiesThreeMinutesOldArePurgedAtMostOnceAMinute)
{
    Answer("[]");
    // Dated one minute before the start, so it reaches three minutes at 120 seconds. At the pass
    // at 110 seconds it is 2 min 50 s old and must stay; the pass at 130 seconds is the first that
    // may remove it.
    Hub.Keep(31, Start.addSecs(-60));
    // Dated ahead of the clock at first. It is there to show that the purge goes by the age of a
    // copy and does not empty the whole store.
    Hub.Keep(32, Start.addSecs(60));
    Ranking->SetEnabled(true);
    Advance(10000);  // passes end at 10 s, 30 s, ... 110 s: within 60 s of the first purge time
    Advance(100000);
    EXPECT_TRUE(Hub.Kept.contains(31));
    Advance(20000);  // 130 s: more than 60 s after creation plus 60 s
    EXPECT_FALSE(Hub.Kept.contains(31)) << "3 min 10 s old";
    EXPECT_TRUE(Hub.Kept.contains(32)) << "1 min 10 s old";
}

TEST_F(PriceRanking, TheCleanUpRequestComesElevenWholeMinutesApart)
{
    Answer("[]");
    int raised = 0;
    // The flag arrives as false and is left so; the handler only counts how often it is called.
    Ranking->OnDoAutoDelete = [&](TQORPassService& ASender, bool& AFinished) {
        EXPECT_EQ(&ASender, Ranking.get());
        EXPECT_FALSE(AFinished);
        ++raised;
    };
    Ranking->SetEnabled(true);
    Advance(10000);
    // Passes fall at 10, 30, ... 650 and 670 seconds, and eleven minutes are 660. The pass at 650
    // has only ten whole minutes behind it, so the request comes with the one at 670.
    Advance(640000);  // the tick at 650 s
    EXPECT_EQ(raised, 0);
    Advance(20000);  // 670 s
    EXPECT_EQ(raised, 1);
    Ranking->AutoDelete = false;
    // Longer than the eleven minutes between requests, so a second one would be due in this time
    // if AutoDelete were still on.
    Advance(700000);
    EXPECT_EQ(raised, 1);
}

}  // namespace
