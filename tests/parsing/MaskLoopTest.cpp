/*
 * Checks that a loop over search masks returns the lowest index whose test accepts, or -1, however
 * the work is spread over threads. One group of tests drives FindFirst with plain lambdas, with
 * thresholds that force sharing or let the measured cost decide, and asks Shares for the outcome.
 * The last test goes through PrepareSearches and ValidWithFilter, where the winning mask's
 * settings end up in the claim.
 */
#include "ParsingTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <thread>

namespace {

using namespace parsingtest;

TEST(MaskLoopTest, LowestAcceptingIndexWinsWhateverTheThreads)
{
    TMaskLoop loop(4, 0);  // always hands runs to the helpers
    // The fixed seed gives the same 300 cases on each run, so a reported round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const int count = 1 + int(random() % 120);
        std::set<int> accepting;
        for (int i = 0; i < count; ++i)
            if (random() % 9 == 0)
                accepting.insert(i);
        // The set is ordered, so its first element is the lowest accepting index.
        const int expected = accepting.empty() ? -1 : *accepting.begin();
        EXPECT_EQ(loop.FindFirst(count, [&](int i) { return accepting.count(i) > 0; }), expected) << round;
    }
}

TEST(MaskLoopTest, EdgeCases)
{
    TMaskLoop loop(3, 0);
    EXPECT_EQ(loop.FindFirst(0, [](int) { return true; }), -1);
    EXPECT_EQ(loop.FindFirst(25, [](int i) { return i == 24; }), 24);
    EXPECT_EQ(loop.FindFirst(3, [](int i) { return i >= 1; }), 1);
    EXPECT_EQ(loop.FindFirst(30, [](int) { return false; }), -1);
    // A test that throws rejects for its own mask only.
    EXPECT_EQ(loop.FindFirst(40, [](int i) {
                  // Masks 0 to 19 throw and 20 to 24 reject, so the search has to get past both.
                  if (i < 20)
                      throw std::runtime_error("broken mask");
                  return i >= 25;
              }),
              25);
}

TEST(MaskLoopTest, ExpensiveMasksGoToTheHelpers)
{
    TMaskLoop loop(3, 1000);  // parallel once a call takes 1 µs
    // Atomic because several helpers may count at the same time.
    std::atomic<int> elsewhere{0};
    const auto caller = std::this_thread::get_id();
    for (int round = 0; round < 20; ++round) {
        EXPECT_EQ(loop.FindFirst(40, [&](int i) {
                      if (std::this_thread::get_id() != caller)
                          ++elsewhere;
                      // Forty masks of at least 20 µs each are far above the limit, and since only
                      // the last accepts, none can be skipped.
                      std::this_thread::sleep_for(std::chrono::microseconds(20));
                      return i == 39;
                  }),
                  39);
    }
    EXPECT_GT(elsewhere.load(), 0);
    EXPECT_TRUE(loop.Shares());
}

TEST(MaskLoopTest, ACallTheSchedulerHeldUpLeavesCheapMasksOnTheCaller)
{
    TMaskLoop loop(3, 100000);
    const auto cheap = [](int) { return false; };
    for (int round = 0; round < 8; ++round)
        loop.FindFirst(40, cheap);
    ASSERT_FALSE(loop.Shares());
    // One call as long as a few turns of a busy machine's scheduler.
    loop.FindFirst(40, [](int i) {
        // 10 ms is a hundred times the limit of 100 µs. A loop that judged by its latest call
        // alone would start sharing here.
        if (i == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return false;
    });
    EXPECT_FALSE(loop.Shares());
}

TEST(MaskLoopTest, ClaimTakesTheHitSettingsOfTheLowestAcceptingMask)
{
    TKFZDataParser parser(3);
    const auto item = CarItem(BaseCar());
    TMaskClaim claim;
    claim.ID = -5;
    EXPECT_FALSE(parser.ValidWithFilter(item->Item, {2}, TKFZSearchFilters(), claim));
    EXPECT_EQ(claim.ID, -5);  // untouched

    TObjectList<TKFZSearchEntry> masks;
    for (int i = 0; i < 35; ++i) {
        masks.push_back(OpenMask(100 + i));
        masks.back()->CarLabel = QStringLiteral("BMW");  // rejects
    }
    masks[0]->TextSearch = QStringLiteral("{broken");  // rejects for itself only
    masks[0]->CarLabel = QStringLiteral("Alle");
    for (int i : {12, 13, 31}) {
        masks[i]->CarLabel = QStringLiteral("VW");
        // Set on mask 12 alone, so the flag in the claim tells it apart from masks 13 and 31,
        // which accept as well.
        masks[i]->DoAppNotify = i == 12;
    }
    const TKFZSearchFilters filters = parser.PrepareSearches(std::move(masks));
    EXPECT_TRUE(filters[0].IsBroken());
    ASSERT_TRUE(parser.ValidWithFilter(item->Item, {2}, filters, claim));
    // IDs start at 100, so 112 is mask 12.
    EXPECT_EQ(claim.ID, 112);
    EXPECT_TRUE(claim.DoAppNotify);
    EXPECT_FALSE(parser.ValidWithFilter(item->Item, {1}, filters, claim));  // marketplace not searched
}

} // namespace
