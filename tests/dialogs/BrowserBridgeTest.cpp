// The embedded browsers' navigation policy, the link bridge, the page
// history and the detail-page and number-reload jobs, without a browser.

#include "BrowserFakes.h"
#include "QOR.Data.Properties.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.Hub.Services.h"
#include "QOR.GUI.Helpers.BrowserHistory.h"
#include "QOR.OSX.GUI.Browser.Bridge.h"
#include "QOR.OSX.GUI.Browser.Tasks.h"
#include "QOR.OSX.WebBrowser.Delegate.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Format.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThreadPool>


// Feeds addresses, revealed numbers and offers to the browser code and compares the outcome with
// expected values. Two tables check the pure decisions: whether an address may load or run a
// command, and how a link splits into command and argument. The bridge tests then read the calls
// made by TBrowserBridge from the log in TFakeActions, with a fixed clock for the time limits. The
// job tests run TDetailPageTasks on a real thread pool, so they have to process the main thread's
// events before a result reaches the log.
TEST(NavigationPolicy, LoadsWebPagesAndRunsProgramLinksOnlyFromOwnPages)
{
    // The kind and the four flags after it go in; Load and Command are what must come out, and no
    // row expects both. The page or the link itself can give the right to run a command: a clicked
    // doapp-tel link runs with OwnLink alone, while doapp:DoRestore with neither flag does
    // nothing. The extern row has a click and an own page but is not in the main frame, so it is
    // refused.
    const struct {
        const char* URL;
        TNavigationKind Kind;
        bool MainFrame, UserClick, OwnPage, OwnLink;
        bool Load, Command;
    } cases[] = {
        {"https://www.example.de/a?tel:1", nkLinkClicked, true, true, false, false, true, false},
        {"http://www.example.de/", nkRedirect, false, false, false, false, true, false},
        {"about:blank", nkTyped, true, false, false, false, true, false},
        {"data:text/html,x", nkTyped, true, false, false, false, true, false},
        {"data:text/html,x", nkLinkClicked, true, true, false, false, false, false},
        // back from a listing to the program's own page before it
        {"data:text/html,x", nkBackForward, true, false, false, false, true, false},
        {"file:///etc/passwd", nkBackForward, true, false, false, false, false, false},
        {"file:///etc/passwd", nkLinkClicked, true, true, true, false, false, false},
        {"javascript:alert(1)", nkLinkClicked, true, true, true, false, false, false},
        {"sms:0171", nkLinkClicked, true, true, true, false, false, false},
        // program links: never loaded, commands only from a click on our page
        {"doapp-tel:0171", nkLinkClicked, true, true, true, false, false, true},
        {"TEL:0171", nkLinkClicked, true, true, true, false, false, true},
        {"mailto:a@b.de", nkLinkClicked, true, true, true, false, false, true},
        {"doapp:DoRestore", nkLinkClicked, true, true, false, false, false, false},
        {"doapp-tel:0171", nkLinkClicked, true, true, false, true, false, true},
        {"tel:0171", nkOther, true, false, true, false, false, false},
        {"tel:0171", nkRedirect, true, false, true, false, false, false},
        {"extern:https://x.de", nkLinkClicked, false, true, true, false, false, false},
        {"doapp-nloaded:0171", nkTyped, true, false, true, false, false, false},
    };
    for (const auto& c : cases) {
        const TNavigationDecision d =
            DecideNavigation({c.URL, c.Kind, c.MainFrame, c.UserClick, c.OwnPage, c.OwnLink});
        EXPECT_EQ(d.Load, c.Load) << c.URL;
        EXPECT_EQ(d.RunCommand, c.Command) << c.URL;
    }
}

// The command must stand at the start of the address, so a tel: inside the query of an https
// address counts for nothing. Arguments are decoded and tidied: "+49%20171%201234567" becomes
// "+491711234567", with the leading plus kept. A plus further in, a semicolon or an empty number
// turns the whole link into bcNone. An extern link loses its prefix, whereas mailto keeps it.
TEST(BrowserBridge, ReadsCommandsAsSchemePrefixes)
{
    const struct {
        const char* URL;
        TBridgeCommand Command;
        const char* Argument;
    } cases[] = {
        {"doapp:DoRestore", bcRestore, ""},
        {"doapp:Other", bcNone, ""},
        {"doapp-nologin:", bcNoLogin, ""},
        {"doapp-nloaded:01711234567", bcNumberLoaded, "01711234567"},
        {"doapp-tel:+49%20171%201234567", bcCallOffer, "+491711234567"},
        {"doapp-tel:0171;x=1", bcNone, ""},
        {"tel:+491711234567", bcTel, "+491711234567"},
        {"tel:0171+1", bcNone, ""},
        {"tel:", bcNone, ""},
        {"extern:https://example.org/a", bcExtern, "https://example.org/a"},
        {"extern:file:///etc/passwd", bcNone, ""},
        {"extern:javascript:alert(1)", bcNone, ""},
        {"mailto:info@example.org", bcMailto, "mailto:info@example.org"},
        {"https://example.org/?next=tel:0171&mailto:x", bcNone, ""},
        {"https://example.org/doapp:DoRestore", bcNone, ""},
    };
    for (const auto& c : cases) {
        const TBridgeRequest r = ParseBridgeURL(c.URL);
        EXPECT_EQ(r.Command, c.Command) << c.URL;
        // Checked for refused links as well: they must not hand on any part of the address as
        // argument.
        EXPECT_EQ(r.Argument, QString::fromUtf8(c.Argument)) << c.URL;
    }
}

namespace {

class BridgeTest : public ::testing::Test {
protected:
    // Time stands still at 10:00 and moves only through AdvanceSecs, which lets the tests hit a
    // limit to the second.
    void SetUp() override
    {
        FClock = std::make_shared<qor::TFixedClock>(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
        qor::SetClock(FClock);
    }
    // The clock is set for the whole program, so without this later tests would go on using the
    // fixture's one.
    void TearDown() override { qor::SetClock(nullptr); }

    std::shared_ptr<qor::TFixedClock> FClock;
    TFakeActions FActions;
    // Works on the fake above by reference, so FActions has to be declared first.
    TBrowserBridge FBridge{FActions};
};

const TBrowserPageOwner VehiclesA{hpVehicles, sePKW, "A"};

}  // namespace

// The link and NumberHidden share one time limit. At 299 minutes 59 seconds the notice stays away;
// one second later, at exactly 300 minutes, it comes again.
TEST_F(BridgeTest, ShowsTheLoginNoticeOnceIn300Minutes)
{
    FBridge.BrowserShouldStartLoad("doapp-nologin:", {});
    FClock->AdvanceSecs(299 * 60 + 59);
    FBridge.NumberHidden();
    EXPECT_EQ(FActions.Log, QStringList{"toast Hinweis 10000 Bitte loggen Sie sich"});
    FClock->AdvanceSecs(1);
    FBridge.NumberHidden();
    EXPECT_EQ(FActions.Log.size(), 2);
}

// The owner passed along with the number decides where it is stored, not the selection. The number
// is kept as digits only, without the plus and the blanks.
TEST_F(BridgeTest, StoresARevealedNumberOnTheOfferWhosePageRevealedIt)
{
    FActions.Add("A");
    FActions.Add("B");  // selected meanwhile: untouched
    FBridge.NumberRevealed("+49 171 1234567", VehiclesA);
    EXPECT_EQ(FActions.Offers["A"]->Telephone.value(0), "491711234567");
    EXPECT_TRUE(FActions.Offers["B"]->Telephone.isEmpty());
    EXPECT_EQ(FActions.Log, QStringList{"phone A 491711234567"});

    FActions.Log.clear();
    // Four reasons to ignore a number: a view that takes none even though A exists, an offer that
    // is not there, text with markup in it, and a page without an owner.
    FBridge.NumberRevealed("0171 123", {hpPriceRanking, sePKW, "A"});
    FBridge.NumberRevealed("0171 123", {hpVehicles, sePKW, "gone"});
    FBridge.NumberRevealed("<b>0171</b>", VehiclesA);
    FBridge.NumberRevealed("0171", {});
    EXPECT_TRUE(FActions.Log.isEmpty()) << FActions.Log.join("|").toStdString();
}

// A number that arrives is stored in any case; the call follows only while the wait is younger
// than 70 seconds. In the stored form the leading 0 gives way to 49, so 0171222 becomes 49171222.
TEST_F(BridgeTest, CallsAWaitingOfferWithinSeventySeconds)
{
    TKFZDataEntry& a = FActions.Add("A");
    FActions.Wait.FIntID = a.IntID;
    FActions.Wait.FTimeStamp = qor::ToDateTime(qor::Now());
    FClock->AdvanceSecs(70);
    FBridge.BrowserShouldStartLoad("doapp-nloaded:0171222", VehiclesA);
    EXPECT_EQ(FActions.Log, QStringList{"phone A 49171222"});
    // The wait that came too late is not cleared, which is why the second half can use it again.
    EXPECT_EQ(FActions.Wait.FIntID, QStringLiteral("A"));

    FActions.Log.clear();
    // One second back makes the wait 69 seconds old, just inside the limit. The call then goes out
    // and uses up the wait.
    FClock->AdvanceSecs(-1);
    FBridge.BrowserShouldStartLoad("doapp-nloaded:0171222", {hpParkingPlace, seTrailer, "A"});
    EXPECT_EQ(FActions.Log, (QStringList{"phone A 49171222", "call A 49171222 open"}));
    EXPECT_TRUE(FActions.Wait.FIntID.isEmpty());
}

TEST_F(BridgeTest, AWaitingOfferThatWentCallsNoOtherOne)
{
    FActions.Wait.Init(FActions.Add("A"), int(sePKW));
    FActions.Add("B");
    // The wait still names A, but its offer is gone. B's number must be stored without being
    // mistaken for the awaited one.
    FActions.Offers.erase("A");
    FBridge.BrowserShouldStartLoad("doapp-nloaded:0171222", {hpVehicles, sePKW, "B"});
    EXPECT_EQ(FActions.Log, QStringList{"phone B 49171222"});
    EXPECT_EQ(FActions.Wait.FIntID, QStringLiteral("A"));
}

// A number already stored on the offer wins over the one in the link, so 030111 is called and
// 0171999 ignored. With none stored, the link's number is saved first and then called, and the log
// shows that order.
TEST_F(BridgeTest, CallsTheOfferAndKeepsItsNumber)
{
    TKFZDataEntry& a = FActions.Add("A");
    a.Telephone << "030111";
    FBridge.BrowserShouldStartLoad("doapp-tel:0171999", VehiclesA);
    EXPECT_EQ(FActions.Log, QStringList{"call A 030111 open"});
    a.Telephone.clear();
    FActions.Log.clear();
    FBridge.BrowserShouldStartLoad("doapp-tel:0171999", VehiclesA);
    EXPECT_EQ(FActions.Log, (QStringList{"phone A 49171999", "call A 49171999 open"}));
}

// These links need no offer, so the owner is empty. Six go in and four reach the log: the smb
// address and the number with an extension are refused.
TEST_F(BridgeTest, RunsTheOtherLinks)
{
    FBridge.BrowserShouldStartLoad("tel:+49 30 1234", {});
    FBridge.BrowserShouldStartLoad("extern:https://www.example.de/x", {});
    FBridge.BrowserShouldStartLoad("mailto:info@example.de", {});
    FBridge.BrowserShouldStartLoad("doapp:DoRestore", {});
    FBridge.BrowserShouldStartLoad("extern:smb://server/share", {});
    FBridge.BrowserShouldStartLoad("tel:0171;ext=1", {});
    EXPECT_EQ(FActions.Log, (QStringList{"call Webseiten Anruf 49301234 open", "open https://www.example.de/x",
                                         "open mailto:info@example.de", "restore"}));
}

TEST(BrowserHistory, KeepsNinePagesPerView)
{
    TQORBrowserHistory history;
    // Ten pages, "0" to "9", go into a list that holds nine. The oldest drops out, which leaves
    // "1" in front and "9" as the page to go back to.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(history.AddHistoryItem(phtPrevious, "V:A", QString::number(i)));
    history.AddHistoryItem(phtPrevious, "V:B", "b");
    ASSERT_NE(history.GetHistoryItems(phtPrevious, "V:A"), nullptr);
    EXPECT_EQ(history.GetHistoryItems(phtPrevious, "V:A")->size(), 9u);
    EXPECT_EQ(history.GetHistoryItems(phtPrevious, "V:A")->front()->Url, "1");
    EXPECT_EQ(history.GetGoPrev("V:A"), "9");
    // Reading the previous page does not remove it, so a second call gives the same answer.
    EXPECT_EQ(history.GetGoPrev("V:A"), "9");
    // Clearing concerns this one view; the page of "V:B" has to survive it.
    history.ClearHistoryItems(phtPrevious, "V:A");
    EXPECT_FALSE(history.CanGoPrev("V:A"));
    EXPECT_EQ(history.GetGoPrev("V:A"), "");
    EXPECT_EQ(history.GetGoPrev("V:B"), "b");

    history.AddHistoryItem(phtNext, "V:A", "n");
    EXPECT_TRUE(history.CanGoNext("V:A"));
    // Unlike the previous page, the next page is taken out by reading it. After that the view has
    // none, and the result is an empty string.
    EXPECT_EQ(history.GetGoNext("V:A"), "n");
    EXPECT_FALSE(history.CanGoNext("V:A"));
    EXPECT_EQ(history.GetGoNext("V:A"), "");
    EXPECT_EQ(TQORBrowserHistoryEntry().Url, "about:blank");
}

// --- detail-page and reload jobs -----------------------------------------

namespace {

class DetailTasksTest : public ::testing::Test {
protected:
    // Runs the main thread's queue until ACondition holds (at most 5 s).
    template <class F>
    bool WaitFor(F ACondition)
    {
        // Results come back through the main thread's event queue, so merely sleeping would never
        // let them in. The condition is asked once more at the end, which lets a result count that
        // came in the last round.
        QElapsedTimer timer;
        timer.start();
        while (!ACondition() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return ACondition();
    }

    TFakeActions FView;
    QThreadPool FPool;
    // With 1000 permits the reloads pass freely until a test takes all of them.
    QSemaphore FReloadGate{1000};
    // Counted on pool threads and read by the test, hence atomic.
    std::atomic<int> FReloads{0};
    // Both pool arguments get the same pool, so one waitForDone covers all jobs. The first
    // callback is the reload before a detail page and can be held at the gate; the second serves
    // ReloadData.
    TDetailPageTasks FTasks{FView, FPool, FPool,
                            {[this](TDataEntry* E) {
                                 FReloadGate.acquire();
                                 ++FReloads;
                                 E->Telephone << "0302222";
                                 E->Description = "Geladen " + E->IntID;
                             },
                             [this](TDataEntry* E) {
                                 ++FReloads;
                                 // An offer with this id plays a reload that runs but finds no
                                 // number.
                                 if (E->IntID != "none")
                                     E->Telephone << "0403333";
                             }}};
};

}  // namespace

// The text "Geladen A" exists only once the reload has run, so finding it in the page proves the
// order. The offer in the list has to carry the new description too.
TEST_F(DetailTasksTest, ReloadsAnAutoScoutOfferBeforeItsPage)
{
    TKFZDataEntry& a = FView.Add("A");
    a.fMarketplace = 2;
    a.SetURL("https://www.autoscout24.de/angebote/a");
    ASSERT_TRUE(FTasks.ShowDetailPage(a, VehiclesA));
    ASSERT_TRUE(WaitFor([&] { return !FView.Pages.isEmpty(); }));
    EXPECT_TRUE(FView.Pages[0].contains("Geladen A")) << FView.Pages[0].left(300).toStdString();
    EXPECT_EQ(a.Description, "Geladen A");
    EXPECT_EQ(FView.Log, (QStringList{"last 1 https://www.autoscout24.de/angebote/a", "chooser 1 plain", "page A"}));
}

TEST_F(DetailTasksTest, DropsAPageThatANewerOneOvertook)
{
    TKFZDataEntry& a = FView.Add("A");
    a.fMarketplace = 2;
    TKFZDataEntry& b = FView.Add("B");
    b.fMarketplace = 12;
    // With all permits gone, A's job stops inside its reload. B gets its page without that reload
    // and so overtakes it.
    FReloadGate.acquire(1000);  // A's reload waits
    FTasks.ShowDetailPage(a, VehiclesA);
    FTasks.ShowDetailPage(b, {hpParkingPlace, sePKW, "B"});
    ASSERT_TRUE(WaitFor([&] { return !FView.Pages.isEmpty(); }));
    FReloadGate.release(1000);
    // Waiting for the pool and then processing events gives A's late page every chance to arrive.
    // Otherwise the next check would pass merely because A was not done yet.
    FPool.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(FView.Log.filter("page"), QStringList{"page B"});
    EXPECT_TRUE(FView.Pages[0].contains("nicht mehr")) << "the parking place's pages";
    EXPECT_FALSE(FView.Pages[0].contains("Inseratsseite aktuell"));
}

// ReloadData starts a job only where it can help: it refuses K, which already has a number, and M,
// whose marketplace is a different one. The other two are accepted.
TEST_F(DetailTasksTest, ShowsTheReloadedNumberInTheRow)
{
    TKFZDataEntry& q = FView.Add("Q");
    q.fMarketplace = 5;
    TKFZDataEntry& known = FView.Add("K");
    known.fMarketplace = 5;
    known.Telephone << "0301";
    TKFZDataEntry& none = FView.Add("none");
    none.fMarketplace = 5;
    TKFZDataEntry& mobile = FView.Add("M");
    mobile.fMarketplace = 1;

    EXPECT_FALSE(FTasks.ReloadData(known, {hpVehicles, sePKW, "K"}));
    EXPECT_FALSE(FTasks.ReloadData(mobile, {hpVehicles, sePKW, "M"}));
    EXPECT_TRUE(FTasks.ReloadData(none, {hpTopOffers, sePKW, "none"}));
    EXPECT_TRUE(FTasks.ReloadData(q, {hpParallelSearch, sePKW, "Q"}));
    ASSERT_TRUE(WaitFor([&] { return !FView.Log.isEmpty(); }));
    FPool.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(FView.Log, QStringList{"phone Q 0403333"});
    EXPECT_EQ(q.Telephone.value(0), "0403333");
    // Both accepted jobs ran, although only Q's left a line in the log; the one without a number
    // changes no row.
    EXPECT_EQ(FReloads, 2);

    // A row removed while its reload ran is left alone.
    TKFZDataEntry& gone = FView.Add("G");
    gone.fMarketplace = 5;
    FTasks.ReloadData(gone, {hpVehicles, sePKW, "G"});
    FView.Offers.erase("G");
    FPool.waitForDone();
    QCoreApplication::processEvents();
    // Still just Q's line: the finished reload found no row to write to.
    EXPECT_EQ(FView.Log.size(), 1);
}

namespace {

// The hub's settings and appearance as the jobs read them.
class TDarkDealerHub : public THubServices {
public:
    TDarkDealerHub()
    {
        Properties.BrowserMiscMobileBaseUrl = 1;
        // The jobs find the hub through this global registration, so it has to be in place before
        // a page is asked for.
        SetHubServices(this);
    }
    // Takes the pointer back before the object goes, or later tests would reach a destroyed hub.
    ~TDarkDealerHub() override { SetHubServices(nullptr); }
    const TProperties& CurrentProperties() const override { return Properties; }
    QString GetURL(const TDataEntry&, const QString&, bool) const override { return "https://haendler.example/1"; }
    bool IsDarkMode() const override { return true; }
    bool HasIPv6() override { return false; }
    TProperties Properties;
};

}  // namespace

TEST_F(DetailTasksTest, ShowsAMobileOfferInTheDealerViewAndTheHubsAppearance)
{
    TDarkDealerHub hub;
    TKFZDataEntry& m = FView.Add("M");
    m.fMarketplace = 1;
    m.SetURL("https://suchen.mobile.de/fahrzeuge/details.html?id=1");
    FTasks.ShowDetailPage(m, {hpParallelSearch, sePKW, "M"});
    ASSERT_TRUE(WaitFor([&] { return !FView.Pages.isEmpty(); }));
    // The number after "last" and "chooser" depends on the view: 4 for hpParallelSearch here, 1
    // for hpVehicles in the AutoScout test.
    EXPECT_EQ(FView.Log, (QStringList{"last 4 " + m.URL(), "chooser 4 dealer",
                                      "page M"}));
    // The colour is expected because the hub reports dark mode, and the link below because GetURL
    // returns that address.
    EXPECT_TRUE(FView.Pages[0].contains("#1e1f22"));
    EXPECT_TRUE(FView.Pages[0].contains("href=\"https://haendler.example/1\""));

    // The tables keep their own last address and have no chooser.
    FView.Log.clear();
    FTasks.ShowDetailPage(m, {hpTopOffers, sePKW, "M"});
    // Only the log was cleared, so the first page still counts and the new one makes two.
    ASSERT_TRUE(WaitFor([&] { return FView.Pages.size() == 2; }));
    EXPECT_EQ(FView.Log, QStringList{"page M"});
    // The search masks have no detail page, so the request is turned down at once.
    EXPECT_FALSE(FTasks.ShowDetailPage(m, {hpSearchMasks, sePKW, "M"}));
}
