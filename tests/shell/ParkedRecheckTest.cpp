// The re-check of one parked offer against the stand-in's listing pages:
// what each marketplace's status and phrases mean, and that an offer
// deleted while its page is fetched is never touched.

#include "QOR.Data.UpdateHandling.h"
#include "QOR.Defines.Data.KFZ.h"
#include "StandIn.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThreadPool>
#include <QUrl>
#include <QUrlQuery>

#include <map>

namespace {

// Takes the place of the rows a check works on and notes each call it receives. The check holds it
// through a weak pointer and asks for the offer by reference, so a test can remove an offer, or
// all the rows, while a check is running.
class TFakeRows : public TParkedRows {
public:
    // Null tells the check that the offer is gone. Only the ID is looked up, not the category; the
    // pointer belongs to Offers and is valid only until that entry is erased.
    TDataEntry* ParkedOffer(const TParkedRef& ARef) override
    {
        const auto found = Offers.find(ARef.ID);
        return found == Offers.end() ? nullptr : found->second.get();
    }
    void ParkedRowChanged(const TParkedRef& ARef, bool ACostsChanged) override
    {
        Repaints.push_back(ARef.ID);
        // Stays true once any call has reported a price change.
        CostsMarked = CostsMarked || ACostsChanged;
    }
    void ParkedReport(const TDataEntry&, int AAlertType) override { Alerts.push_back(AAlertType); }
    void StoreParked(const TDataEntry&) override { ++Stored; }

    std::map<int, std::unique_ptr<TKFZDataEntry>> Offers;
    std::vector<int> Repaints;
    std::vector<int> Alerts;
    bool CostsMarked = false;
    int Stored = 0;
};

struct TRecheckCase {
    const char* Name;
    int Marketplace;
    int Status;
    // Text placed in the page body, in UTF-8; empty where the status or the price alone has to
    // decide.
    const char* Phrase;
    int PagePrice;  // 0: the page shows none
    bool WasDeleted;
    // Expected alert types in order: in these cases 1 goes with a removal and 2 with a new price.
    // Empty means that nothing is reported or stored.
    std::vector<int> Alerts;
    double Costs;  // after the check
    bool IsDeleted;
};

class ParkedRecheck : public ::testing::TestWithParam<TRecheckCase> {
protected:
    static void SetUpTestSuite() { StandIn = new qortest::TStandIn(true); }
    static void TearDownTestSuite()
    {
        delete StandIn;
        StandIn = nullptr;
    }
    static inline qortest::TStandIn* StandIn = nullptr;
};

QString PageURL(const qortest::TStandIn& AStandIn, int AMarketplace, int AStatus, const QString& APhrase, int APrice)
{
    QUrl url(AStandIn.BaseURL() + QStringLiteral("/recheck-page"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("status"), QString::number(AStatus));
    query.addQueryItem(QStringLiteral("phrase"), APhrase);
    query.addQueryItem(QStringLiteral("mp"), QString::number(AMarketplace));
    if (APrice > 0)
        query.addQueryItem(QStringLiteral("price"), QString::number(APrice));
    url.setQuery(query);
    // The phrases contain blanks and umlauts, which have to be percent-encoded in the address.
    return url.toString(QUrl::FullyEncoded);
}

TEST_P(ParkedRecheck, StatusAndBody)
{
    const TRecheckCase& c = GetParam();
    ASSERT_TRUE(StandIn->IsRunning());
    auto rows = std::make_shared<TFakeRows>();
    auto offer = std::make_unique<TKFZDataEntry>();
    // The same 7 is used as the key in Offers and in the reference given to the check; the lookup
    // depends on it.
    offer->ID = 7;
    offer->fMarketplace = TMarketPlaces(c.Marketplace);
    offer->Costs = 10000;
    offer->IsDeleted = c.WasDeleted;
    offer->SetURL(PageURL(*StandIn, c.Marketplace, c.Status, QString::fromUtf8(c.Phrase), c.PagePrice));
    rows->Offers[7] = std::move(offer);
    TDataUpdateThread check(rows, {sePKW, 7});
    // Runs in this thread, so all results are in place when it returns.
    check.Run();
    const TDataEntry& after = *rows->Offers[7];
    EXPECT_EQ(rows->Alerts, c.Alerts);
    EXPECT_EQ(after.Costs, c.Costs);
    EXPECT_EQ(after.IsDeleted, c.IsDeleted);
    // An offer is stored exactly once when something was reported, and not at all otherwise.
    EXPECT_EQ(rows->Stored, c.Alerts.empty() ? 0 : 1);
    // With a page price of 9500 the offer costs 9500 afterwards, while the former 10000 is found
    // both in the history and in OldCosts.
    if (c.Costs != 10000) {
        ASSERT_EQ(after.PriceHistory.Count(), 1);
        EXPECT_EQ(after.PriceHistory.Items(0).Price, 10000);
        EXPECT_EQ(after.OldCosts, 10000);
        EXPECT_TRUE(rows->CostsMarked);
    }
}

// The same answer means different things per marketplace: 404 removes an offer of 6 but decides
// nothing for 1 and 3. An offer already marked as deleted raises no second alert on 404, yet when
// its page returns with 9000 it loses the mark and reports the new price. A page without a price
// leaves the costs alone. The last argument turns Name into the test's name, so names must be
// unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParkedRecheck,
    ::testing::Values(
        TRecheckCase{"MobileIsNotFetched", 1, 404, "", 0, false, {}, 10000, false},
        TRecheckCase{"AutoScoutPhrase", 2, 200, "Dieses Fahrzeug ist leider nicht mehr verfügbar", 0, false, {1}, 10000, true},
        TRecheckCase{"AutoScoutOtherPhrase", 2, 200, "Die Seite kann nicht gefunden werden", 0, false, {1}, 10000, true},
        TRecheckCase{"AutoScoutRedirect", 2, 302, "", 0, false, {1}, 10000, true},
        TRecheckCase{"AutoScoutGone", 2, 410, "", 0, false, {1}, 10000, true},
        TRecheckCase{"AutoScoutSamePrice", 2, 200, "Angebot", 10000, false, {}, 10000, false},
        TRecheckCase{"AutoScoutNoPrice", 2, 200, "Angebot", 0, false, {}, 10000, false},
        TRecheckCase{"AutoScoutNewPrice", 2, 200, "Angebot", 9500, false, {2}, 9500, false},
        TRecheckCase{"PhraseIsCaseSensitive", 2, 200, "LEIDER NICHT MEHR", 0, false, {}, 10000, false},
        TRecheckCase{"RemovedAgainChangesNothing", 2, 404, "", 0, true, {}, 10000, true},
        TRecheckCase{"RemovedOnlineWithNewPrice", 2, 200, "Angebot", 9000, true, {2}, 9000, false},
        TRecheckCase{"KleinanzeigenVeil", 12, 200, "showDeletedVeil: true,", 0, false, {1}, 10000, true},
        TRecheckCase{"KleinanzeigenMoved", 12, 301, "", 0, false, {1}, 10000, true},
        TRecheckCase{"KleinanzeigenNewPrice", 12, 200, "Anzeige", 8900, false, {2}, 8900, false},
        TRecheckCase{"WebMobil24Phrase", 4, 200, "Die von Ihnen angesteuerte Seite", 0, false, {1}, 10000, true},
        TRecheckCase{"QuokaMoved", 5, 301, "", 0, false, {1}, 10000, true},
        TRecheckCase{"QuokaOnline", 5, 200, "Anzeige", 0, false, {}, 10000, false},
        TRecheckCase{"EbayNotFound", 6, 404, "", 0, false, {1}, 10000, true},
        TRecheckCase{"PortalFilePhrase", 10, 200, "404 - File or directory not found", 0, false, {1}, 10000, true},
        TRecheckCase{"MarktOnline", 13, 200, "", 0, false, {}, 10000, false},
        TRecheckCase{"MarktSeeOther", 13, 303, "", 0, false, {1}, 10000, true},
        TRecheckCase{"KalaydoNotFound", 14, 404, "", 0, false, {1}, 10000, true},
        TRecheckCase{"Code16Moved", 16, 301, "", 0, false, {1}, 10000, true},
        TRecheckCase{"AutobildDecidesNothing", 3, 404, "", 0, false, {}, 10000, false}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(ParkedRecheckAddress, MobileSitesGoToTheDesktopSite)
{
    EXPECT_EQ(TDataUpdateThread::DesktopAddress(12, QStringLiteral("https://m.kleinanzeigen.de/s-anzeige/a/1-216-1")),
              QStringLiteral("https://www.kleinanzeigen.de/s-anzeige/a/1-216-1"));
    EXPECT_EQ(TDataUpdateThread::DesktopAddress(12, QStringLiteral("https://m.ebay-kleinanzeigen.de/s-anzeige/a/1")),
              QStringLiteral("https://www.ebay-kleinanzeigen.de/s-anzeige/a/1"));
    EXPECT_EQ(TDataUpdateThread::DesktopAddress(12, QStringLiteral("https://www.kleinanzeigen.de/s-anzeige/a/1")),
              QStringLiteral("https://www.kleinanzeigen.de/s-anzeige/a/1"));
    EXPECT_EQ(TDataUpdateThread::DesktopAddress(5, QStringLiteral("https://m.quoka.de/auto/a1.html")),
              QStringLiteral("https://www.quoka.de/auto/a1.html"));
    EXPECT_EQ(TDataUpdateThread::DesktopAddress(2, QStringLiteral("https://m.autoscout24.de/angebote/1")),
              QStringLiteral("https://m.autoscout24.de/angebote/1"));
}

TEST(ParkedRecheckAddress, AutoScoutResultsPageMeansRemoved)
{
    // Status and body look like a live page here; only the address that was finally reached shows
    // the removal. Decide needs no offer and no fetch.
    EXPECT_TRUE(TDataUpdateThread::Decide(2, 200, QStringLiteral("ok"), QStringLiteral("https://www.autoscout24.de/ergebnisse?x"))
                    .Removed);
}

// The offer goes while its page is being fetched: the check finds no row
// and touches nothing. A build of its own with the address sanitizer shows
// that nothing freed is read:
//   cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug
//     -DCMAKE_CXX_FLAGS=-fsanitize=address -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address
//   cmake --build build-asan -j 3 --target shell_tests qor_standin
TEST(ParkedRecheckLifetime, OfferDeletedDuringTheCheck)
{
    qortest::TStandIn standIn(true);
    ASSERT_TRUE(standIn.IsRunning());
    // Holds the page back long enough for the offer to be removed between the request and the
    // answer.
    standIn.SetFault(QStringLiteral("/recheck-page"), QStringLiteral("slow:3000"));
    auto rows = std::make_shared<TFakeRows>();
    auto offer = std::make_unique<TKFZDataEntry>();
    offer->ID = 3;
    offer->fMarketplace = 4;
    offer->SetURL(PageURL(standIn, 4, 200, QStringLiteral("Die von Ihnen angesteuerte Seite"), 0));
    rows->Offers[3] = std::move(offer);
    QThreadPool pool;
    // Captures only a weak pointer; a shared one would keep the rows alive and defeat the second
    // half of the test.
    pool.start([weak = std::weak_ptr<TParkedRows>(rows)] {
        TDataUpdateThread check(weak, {sePKW, 3});
        check.Run();
    });
    // Once the check has read the offer and waits for its page, it goes.
    ASSERT_TRUE(qortest::WaitFor([&] { return standIn.Slowed(QStringLiteral("/recheck-page")) >= 1; }));
    // Destroys the offer while the check on the pool is still waiting, so any pointer obtained
    // before the fetch is now dangling.
    rows->Offers.clear();
    // Waits in steps of 20 ms and runs the event loop in between, so that work the check hands to
    // this thread can be carried out instead of blocking both.
    while (!pool.waitForDone(20))
        QCoreApplication::processEvents();
    EXPECT_TRUE(rows->Alerts.empty());
    EXPECT_TRUE(rows->Repaints.empty());
    EXPECT_EQ(rows->Stored, 0);

    // The whole set of rows may go as well (the window closed).
    auto gone = std::make_shared<TFakeRows>();
    auto second = std::make_unique<TKFZDataEntry>();
    second->ID = 4;
    second->fMarketplace = 4;
    second->SetURL(PageURL(standIn, 4, 200, QStringLiteral("Die von Ihnen angesteuerte Seite"), 0));
    gone->Offers[4] = std::move(second);
    pool.start([weak = std::weak_ptr<TParkedRows>(gone)] {
        TDataUpdateThread check(weak, {sePKW, 4});
        check.Run();
    });
    // The count includes the first check, so 2 means that the second one has reached its page.
    ASSERT_TRUE(qortest::WaitFor([&] { return standIn.Slowed(QStringLiteral("/recheck-page")) >= 2; }));
    // Drops the test's only shared pointer, after which the weak one can no longer be locked. No
    // rows are left to inspect, so the test passes when the check ends without touching them.
    gone.reset();
    while (!pool.waitForDone(20))
        QCoreApplication::processEvents();
}

}  // namespace
