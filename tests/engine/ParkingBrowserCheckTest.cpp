// The hidden page check without a web engine: a recording page and timers
// that the test fires, so that pauses are read off instead of waited for.

#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Parking.MobileBrowserCheck.h"
#include "QOR.Platform.Format.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using TTimer = TQORParkingCheckTimers::TTimer;

// Loading and running a script succeed at once and have no effect of their own. The test plays the
// browser's part and has to call BrowserDidFinishLoad() and BrowserShouldStartLoad() itself.
class TRecordingPage : public TQORParkingCheckPage {
public:
    void Stop() override {}
    bool Navigate(const QString& AURL) override
    {
        Loads.push_back(AURL);
        return true;
    }
    bool RunScript(const QString& AScript) override
    {
        ++Scripts;
        // 13 is the length of the text searched for, quote included, so the position lies on the
        // first character of the nonce; the next quote ends it. This ties the page to the exact
        // spelling of that line in the script.
        const qsizetype at = AScript.indexOf(QLatin1String("var nonce = '")) + 13;
        Nonce = AScript.mid(at, AScript.indexOf(QLatin1Char('\''), at) - at);
        return true;
    }
    std::vector<QString> Loads;
    int Scripts = 0;
    // Belongs to the latest script run and is empty before the first, so a link that should be
    // accepted must be put together after RunScript().
    QString Nonce;
};

class TSteppedTimers : public TQORParkingCheckTimers {
public:
    // No time passes here: only the interval asked for is noted, and a restart replaces the
    // earlier one. A timer goes off when the test calls TimerFired().
    void Start(TTimer ATimer, int AMs) override { Running[ATimer] = AMs; }
    void Stop(TTimer ATimer) override { Running.erase(ATimer); }
    // Reading a timer that is not running through operator[] enters it with 0, so a comparison
    // with the expected interval fails instead of throwing.
    std::map<TTimer, int> Running;
};

// Marketplace 1 is the one whose offers the checker accepts; OtherMarketplacesAreNotChecked sets 2
// on such a car to see it ignored.
std::unique_ptr<TKFZDataEntry> Car(const QString& AId)
{
    auto car = std::make_unique<TKFZDataEntry>();
    car->fMarketplace = 1;
    car->SetURL(QStringLiteral("https://suchen.mobile.de/fahrzeuge/details.html?id=") + AId);
    return car;
}

struct TResult {
    TParkedRef Ref;
    TQORMobileParkingBrowserCheckStatus Status;
    double Price;
};

class BrowserCheck : public ::testing::Test {
protected:
    BrowserCheck()
    {
        // The lower bound replaces the random draw, which makes the intervals exact: the tests
        // below expect the shortest pause of a range, not some value within it.
        Checker.Random = [](int ALow, int) { return ALow; };
        // Comes after Random is set, so that whatever Clear() draws is the lower bound too.
        Checker.Clear();
        Checker.OnResult = [this](const TParkedRef& ARef, TQORMobileParkingBrowserCheckStatus AStatus, double APrice,
                                  bool) { Results.push_back({ARef, AStatus, APrice}); };
    }
    void Enqueue(const QString& AId, int ARow)
    {
        const auto car = Car(AId);
        Checker.Enqueue(*car, {sePKW, ARow}, false);
    }
    // The page loaded and the script ran: it answers with ALink.
    void Answer(const QString& ALink)
    {
        // The order matters: the finished load starts the 8 second extract timer, firing it runs
        // the script, and only then does Page.Nonce hold the value that the link needs. A failed
        // ASSERT leaves this helper, not the test that called it.
        Checker.BrowserDidFinishLoad();
        ASSERT_EQ(Timers.Running[TQORParkingCheckTimers::ctExtract], 8000);
        Checker.TimerFired(TQORParkingCheckTimers::ctExtract);
        Checker.BrowserShouldStartLoad(ALink + QStringLiteral("&nonce=") + Page.Nonce, true);
    }
    void NextCheck() { Checker.TimerFired(TQORParkingCheckTimers::ctDelay); }

    TRecordingPage Page;
    TSteppedTimers Timers;
    // Declared after the page and the timers it is given, so it is built after them and destroyed
    // before them.
    TQORMobileParkingBrowserChecker Checker{Page, &Timers};
    std::vector<TResult> Results;
};

// These links lack the nonce; whoever sends them appends it, since it is known only once the
// script has run.
const QString Available = QStringLiteral("qor-mobile-parking:available?price=12990&reason=available-signal");
const QString Deleted = QStringLiteral("qor-mobile-parking:deleted?price=0&reason=deleted-signal");
// The status is unknown, so it is the reason that tells a block from other undecided pages. %3A is
// an encoded colon.
const QString Blocked = QStringLiteral("qor-mobile-parking:unknown?price=0&reason=captcha-or-block%3Aakamai");

TEST_F(BrowserCheck, RowsOfOneListingShareOneCheck)
{
    Enqueue("123456789", 1);
    Enqueue("123456789", 2);
    // Row 2 is queued twice but gets one result: three calls lead to one load and two results.
    Enqueue("123456789", 2);
    ASSERT_EQ(Page.Loads.size(), 1u);
    EXPECT_EQ(Page.Loads[0], QStringLiteral("https://suchen.mobile.de/fahrzeuge/details.html?id=123456789"));
    Answer(Available);
    ASSERT_EQ(Results.size(), 2u);
    EXPECT_EQ(Results[0].Ref.ID, 1);
    EXPECT_EQ(Results[1].Ref.ID, 2);
    EXPECT_EQ(Results[0].Status, mpbcsAvailable);
    EXPECT_EQ(Results[0].Price, 12990);
    // Nothing waits, so no pause: the next listing loads at once.
    EXPECT_FALSE(Checker.WaitingNext());
    Enqueue("223456789", 3);
    EXPECT_EQ(Page.Loads.back(), QStringLiteral("https://suchen.mobile.de/fahrzeuge/details.html?id=223456789"));
}

TEST_F(BrowserCheck, LinksWithoutTheNonceOrFromAFrameCountForNothing)
{
    Enqueue("123456789", 1);
    Checker.BrowserDidFinishLoad();
    Checker.TimerFired(TQORParkingCheckTimers::ctExtract);
    // Three links that must not count: one without a nonce, one with the right nonce that does not
    // come from the main frame, and one from the main frame with a wrong nonce. The check stays
    // open for a proper answer after them.
    Checker.BrowserShouldStartLoad(Deleted, true);
    Checker.BrowserShouldStartLoad(Deleted + QStringLiteral("&nonce=") + Page.Nonce, false);
    Checker.BrowserShouldStartLoad(Deleted + QStringLiteral("&nonce=guess"), true);
    EXPECT_TRUE(Results.empty());
    EXPECT_TRUE(Checker.Running());
}

TEST_F(BrowserCheck, UndecidedPageRunsTheScriptOnceMore)
{
    Enqueue("123456789", 1);
    Answer(QStringLiteral("qor-mobile-parking:unknown?price=0&reason=consent-or-cookie"));
    EXPECT_TRUE(Results.empty());
    // An undecided first answer is held back: no result goes out, and a 5 second retry timer
    // starts.
    ASSERT_EQ(Timers.Running[TQORParkingCheckTimers::ctRetry], 5000);
    // The frame's failed load after the first report is ignored once.
    Checker.BrowserDidFailLoad();
    EXPECT_TRUE(Results.empty());
    Checker.TimerFired(TQORParkingCheckTimers::ctRetry);
    // The retry runs the script again in the page that is already loaded, so there are two script
    // runs but still one load.
    EXPECT_EQ(Page.Scripts, 2);
    EXPECT_EQ(Page.Loads.size(), 1u);
    // Page.Nonce is read afresh because the second run has stored its own. A second undecided
    // answer is final and is handed over as unknown.
    Checker.BrowserShouldStartLoad(QStringLiteral("qor-mobile-parking:unknown?price=0&reason=&nonce=") + Page.Nonce, true);
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_EQ(Results[0].Status, mpbcsUnknown);
}

TEST_F(BrowserCheck, ASecondLoadErrorEndsTheCheck)
{
    Enqueue("123456789", 1);
    Answer(QStringLiteral("qor-mobile-parking:unknown?price=0&reason=app-shell"));
    // The first failure after an undecided answer is swallowed, as in the test above. The second
    // finds nothing left to excuse it and closes the check as unknown, without waiting for the
    // retry timer.
    Checker.BrowserDidFailLoad();
    Checker.BrowserDidFailLoad();
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_EQ(Results[0].Status, mpbcsUnknown);
}

TEST_F(BrowserCheck, NoAnswerIsATimeoutAfter45Seconds)
{
    Enqueue("123456789", 1);
    // A second listing has to wait in the queue, because with none waiting the checker does not
    // pause after a result.
    Enqueue("223456789", 2);
    EXPECT_EQ(Timers.Running[TQORParkingCheckTimers::ctTimeout], 45000);
    Checker.TimerFired(TQORParkingCheckTimers::ctTimeout);
    ASSERT_EQ(Results.size(), 1u);
    EXPECT_EQ(Results[0].Status, mpbcsUnknown);
    EXPECT_EQ(Checker.LastNominalPause(), 30000);
    // The nominal pause is the middle value, the timer gets the drawn one. With Random at its
    // lower bound, 30 seconds become 25.
    EXPECT_EQ(Timers.Running[TQORParkingCheckTimers::ctDelay], 25000);
}

// Tells how the pause depends on the run of results before it. Eight listings with different ids
// keep the rows from being merged, so there is one check for each answer in the list.
TEST_F(BrowserCheck, BlocksPauseLongerAndDecidedResultsEaseOff)
{
    for (int i = 0; i < 8; ++i)
        Enqueue(QString::number(100000000 + i), i);
    std::vector<int> pauses;
    const QString answers[] = {Blocked, Blocked, Blocked, Available, Blocked, Available, Available, Blocked};
    for (const QString& answer : answers) {
        Answer(answer);
        // A block counts as undecided, so it needs both script runs before the result and its
        // pause are settled. Available closes the check with the first answer.
        if (answer == Blocked) {
            // The undecided block page is asked once more.
            Checker.TimerFired(TQORParkingCheckTimers::ctRetry);
            Checker.BrowserShouldStartLoad(answer + QStringLiteral("&nonce=") + Page.Nonce, true);
        }
        pauses.push_back(Checker.LastNominalPause());
        NextCheck();
    }
    // The values fit a count that a block raises and a decided result lowers by one, with the long
    // pause from 3 on. Blocks 1 and 2 give 20 minutes, block 3 gives 60. One available lowers the
    // count to 2, so the next block makes 3 and 60 minutes again. Two availables lower it to 1, so
    // the last block makes 2 and 20 minutes. Decided results themselves pause 15 seconds.
    EXPECT_EQ(pauses, (std::vector<int>{1200000, 1200000, 3600000, 15000, 3600000, 15000, 15000, 1200000}));
}

TEST_F(BrowserCheck, SessionPauseAfterTwentyToThirtyChecks)
{
    // The number is drawn from a range, and the fixture's Random picks its lower end, 20.
    const int every = Checker.SessionPauseEvery();
    EXPECT_EQ(every, 20);
    // One listing more than the session holds, so that one still waits when the twentieth check
    // ends and the long pause has something to hold back.
    for (int i = 0; i < every + 1; ++i)
        Enqueue(QString::number(100000000 + i), i);
    for (int i = 0; i < every; ++i) {
        Answer(Deleted);
        // After the first 19 checks the timer gets the ordinary pause at its lower bound, 12
        // seconds. The twentieth is left out because the session pause of 5 minutes takes its
        // place.
        if (i < every - 1) {
            EXPECT_EQ(Timers.Running[TQORParkingCheckTimers::ctDelay], 12000);
        }
        NextCheck();
    }
    EXPECT_EQ(Checker.LastNominalPause(), 300000);
}

TEST_F(BrowserCheck, ClearDropsTheRunningCheckWithoutResult)
{
    Enqueue("123456789", 1);
    // With two listings one is being checked and one waits, so Clear() has to drop both. The late
    // answer after it must not bring a result back.
    Enqueue("223456789", 2);
    Checker.Clear();
    Checker.BrowserShouldStartLoad(Deleted + QStringLiteral("&nonce=") + Page.Nonce, true);
    EXPECT_TRUE(Results.empty());
    EXPECT_FALSE(Checker.Running());
    EXPECT_EQ(Checker.QueueCount(), 0);
}

TEST(BrowserCheckIds, IdsDifferingInCaseAreOneListing)
{
    TRecordingPage page;
    TSteppedTimers timers;
    TQORMobileParkingBrowserChecker checker(page, &timers);
    // The id in the address is replaced right away; the car is used for its marketplace.
    auto first = Car(QString());
    first->SetURL(QStringLiteral("http://m.mobile.de/auto/ABC.html"));
    auto second = Car(QString());
    second->SetURL(QStringLiteral("http://M.MOBILE.DE/auto/abc.HTML"));
    checker.Enqueue(*first, {sePKW, 1}, false);
    checker.Enqueue(*second, {sePKW, 2}, false);
    checker.Enqueue(*second, {sePKW, 3}, false);
    // The address is loaded with https and the desktop host, while the path keeps the spelling of
    // the first car. The other two cars differ from it only in case and join the running check, so
    // nothing is left in the queue.
    EXPECT_EQ(page.Loads, (std::vector<QString>{QStringLiteral("https://suchen.mobile.de/auto/ABC.html")}));
    EXPECT_EQ(checker.QueueCount(), 0);
}

TEST(BrowserCheckIds, OtherMarketplacesAreNotChecked)
{
    TRecordingPage page;
    TSteppedTimers timers;
    TQORMobileParkingBrowserChecker checker(page, &timers);
    auto car = Car("123456789");
    car->fMarketplace = 2;
    checker.Enqueue(*car, {sePKW, 1}, false);
    EXPECT_TRUE(page.Loads.empty());
    // Dates of 0 mean no date and never checked, which is due for marketplace 1 in the NoDate case
    // below. Marketplace 2 is turned down all the same.
    EXPECT_FALSE(NeedsMobileBrowserCheck(2, false, true, true, 0, 0, 1));
}

// Name becomes part of the test's name, so it must be unique in the list and consist of letters
// and digits.
struct TDueCase {
    const char* Name;
    bool IsDeleted, AllowReactivate;
    int ListedMinutesAgo;  // -1: no date
    int CheckedMinutesAgo;  // -1: never
    bool Due;
};

class BrowserCheckDue : public ::testing::TestWithParam<TDueCase> {};

TEST_P(BrowserCheckDue, Rule)
{
    const TDueCase& c = GetParam();
    const TDateTime now = qor::EncodeDateTime(2026, 3, 5, 12, 0, 0);
    // A TDateTime counts in days, and a day has 1440 minutes: 1800 minutes ago is now - 1.25. A
    // negative number gives 0.0, which stands for no date.
    const auto ago = [now](int AMinutes) { return AMinutes < 0 ? 0.0 : now - AMinutes / 1440.0; };
    EXPECT_EQ(NeedsMobileBrowserCheck(1, c.IsDeleted, false, c.AllowReactivate, ago(c.ListedMinutesAgo),
                                      ago(c.CheckedMinutesAgo), now),
              c.Due);
}

// Both limits belong to the due side. An offer listed 4 minutes ago is too new and one of 5
// minutes is due; a check 1799 minutes old is recent enough and one of 1800 minutes, 30 hours, is
// not. A removed offer is due only if it may be reactivated. The 5000 minutes keep the listing age
// out of the way in the other cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserCheckDue,
    ::testing::Values(TDueCase{"FourMinutesOld", false, false, 4, -1, false},
                      TDueCase{"FiveMinutesOldNeverChecked", false, false, 5, -1, true},
                      TDueCase{"Checked29h59m", false, false, 5000, 29 * 60 + 59, false},
                      TDueCase{"Checked30h", false, false, 5000, 30 * 60, true},
                      TDueCase{"RemovedStays", true, false, 5000, -1, false},
                      TDueCase{"RemovedWithReactivate", true, true, 5000, -1, true},
                      TDueCase{"NoDate", false, false, -1, -1, true}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// Reason and URL are the expected values after decoding, as UTF-8; an empty string means that the
// link does not carry the field.
struct TLinkCase {
    const char* Name;
    const char* Link;
    TQORMobileParkingBrowserCheckStatus Status;
    double Price;
    const char* Reason;
    const char* URL;
};

class ReportLinks : public ::testing::TestWithParam<TLinkCase> {};

TEST_P(ReportLinks, Read)
{
    const TLinkCase& c = GetParam();
    const TQORParkingReport report = ReadReportLink(QString::fromUtf8(c.Link));
    EXPECT_EQ(report.Status, c.Status);
    EXPECT_EQ(report.Price, c.Price);
    EXPECT_EQ(report.Reason, QString::fromUtf8(c.Reason));
    EXPECT_EQ(report.URL, QString::fromUtf8(c.URL));
    // None of the links in the list has a title.
    EXPECT_TRUE(report.Title.isEmpty());
}

// Fields come either as a query or, in the older form, split by bars. Scheme and status are read
// without regard to case, slashes after the colon are skipped, and a plus sign becomes a space:
// "block%3Aakamai+x" reads as "block:akamai x". A price that is no number gives 0 and leaves the
// status valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportLinks,
    ::testing::Values(
        TLinkCase{"Deleted", "qor-mobile-parking:deleted?price=0&reason=deleted-signal", mpbcsDeleted, 0, "deleted-signal", ""},
        TLinkCase{"OlderForm", "qor-mobile-parking:available|12990|available%20signal", mpbcsAvailable, 12990,
                  "available signal", ""},
        TLinkCase{"EncodedColonAndPlus", "QOR-Mobile-Parking:unknown?price=0&reason=captcha-or-block%3Aakamai+x", mpbcsUnknown,
                  0, "captcha-or-block:akamai x", ""},
        TLinkCase{"CaseOfStatus", "qor-mobile-parking:AVAILABLE?price=abc&url=https%3A%2F%2Fsuchen.mobile.de%2Fa",
                  mpbcsAvailable, 0, "", "https://suchen.mobile.de/a"},
        TLinkCase{"Slashes", "qor-mobile-parking://deleted?price=0", mpbcsDeleted, 0, "", ""}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(ReportLinks, OtherAddressesAreNoReports)
{
    EXPECT_FALSE(IsReportLink(QStringLiteral("https://suchen.mobile.de/")));
    EXPECT_TRUE(IsReportLink(QStringLiteral("QOR-MOBILE-PARKING:deleted")));
}

}  // namespace
