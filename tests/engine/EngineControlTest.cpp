// How the engine starts, stops, replaces and feeds its workers, over a
// class table whose feeds only record what they are given.

#include "EngineTestSupport.h"

#include "QOR.Platform.MainThread.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using enginetest::CarMask;

// What the test controls and sees of one class.
struct TControl {
    QList<int> StoredIDs = {1};  // the "active masks" of the class; main thread only
    // Made only grows, while Alive falls when a feed is destroyed. Together they tell a worker
    // that kept running from one that was replaced.
    std::atomic<int> Made{0};
    std::atomic<int> Alive{0};
    // The flags are set by the test and read on the worker's thread, so they are atomic. They can
    // be switched while the worker runs.
    std::atomic<bool> Fail{false};
    std::atomic<bool> WaitForMainThread{false};
    // Raised by the feed just before it blocks, so the test knows when the worker is about to be
    // stuck. It is never lowered again.
    std::atomic<bool> Waiting{false};
    std::mutex Lock;
    QList<int> MaskIDs;  // the masks the newest feed holds

    // Returns a copy made under the lock, so the caller can compare it while a worker replaces the
    // list.
    QList<int> Masks()
    {
        std::lock_guard lock(Lock);
        return MaskIDs;
    }
};

// Keeps a reference to its class's controls and writes to them even in its destructor. The
// controls must therefore outlive every feed, which the fixture's destructor sees to.
class TFakeFeed : public TClassFeed {
public:
    explicit TFakeFeed(TControl& AControl) : FControl(AControl), FParser(-1) { ++FControl.Alive; }
    ~TFakeFeed() override { --FControl.Alive; }

    void SetMasks(const TSearchEntryList& AMasks) override
    {
        // The ids are collected before the lock is taken, so it is held only for the assignment.
        QList<int> ids;
        for (const auto& mask : AMasks)
            ids << mask->ID;
        FCount = int(ids.size());
        std::lock_guard lock(FControl.Lock);
        FControl.MaskIDs = ids;
    }
    // The place where trouble is injected into a worker. Fail is looked at first, so a feed with
    // both flags set throws and does not block.
    bool HasMasks() const override
    {
        if (FControl.Fail)
            throw std::runtime_error("broken feed");
        if (FControl.WaitForMainThread) {
            FControl.Waiting = true;
            // Blocks until the main thread has run the empty call, which needs that thread's event
            // loop.
            qor::SynchronizeMainThread([] {});
        }
        return FCount > 0;
    }
    bool ParseData(const QByteArray&, const TSearchQueryAll&, bool) override { return true; }
    TDataParserBase& Parser() override { return FParser; }

private:
    TControl& FControl;
    TDataParserBase FParser;
    int FCount = 0;
};

// Listening without a port number lets the system choose a free one. The server closes when the
// function returns, so nothing listens there afterwards and the engine under test meets a port
// without a service.
int ClosedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// Runs a real engine with fake feeds. The class table's functions refer to elements of Controls,
// whose addresses stay fixed in the array. Engine is declared last, so it would also be the first
// member to go.
class EngineControl : public ::testing::Test {
protected:
    EngineControl() : Home(ClosedPort())
    {
        for (TSearchEntryType type : VehicleClasses) {
            TControl& control = Controls[type];
            TResultClass& item = Classes[type];
            item.Type = type;
            // Gives one mask for each stored id and leaves the database alone. An empty list still
            // counts as a successful load.
            item.LoadMasks = [&control](TDBHandling&, TSearchEntryList& AMasks) {
                for (int id : control.StoredIDs) {
                    auto mask = CarMask();
                    mask->ID = id;
                    AMasks.push_back(std::move(mask));
                }
                return true;
            };
            // Every class uses car masks here, so one concrete type serves for all copies. The id
            // goes along with Assign and is what the tests compare.
            item.CopyMask = [](const TSearchEntry& AMask) {
                auto copy = std::make_unique<TKFZSearchEntry>();
                copy->Assign(&AMask);
                return std::unique_ptr<TSearchEntry>(std::move(copy));
            };
            item.MakeFeed = [&control] {
                ++control.Made;
                return std::unique_ptr<TClassFeed>(std::make_unique<TFakeFeed>(control));
            };
        }
        Engine = std::make_unique<TDataHandlingAll>(*Home.DB, nullptr, enginetest::AllMarketplaces(), 0, 0, false,
                                                    Classes);
        enginetest::ShortenWaits(*Engine, 5);
        // In milliseconds. Kept short because the destruction test runs into this wait on purpose.
        Engine->Timing.DestroyWait = 300;
    }

    ~EngineControl() override
    {
        // The engine goes first, then the loop runs until no feed is left. Without that wait a
        // late feed would write to controls that no longer exist.
        Engine.reset();
        // Ended workers are freed by their end notices on this thread.
        EXPECT_TRUE(qortest::WaitFor([&] {
            return std::all_of(Controls.begin(), Controls.end(), [](TControl& c) { return c.Alive == 0; });
        }));
    }

    // A snapshot of the workers by class, null where a slot is empty. Two equal snapshots mean
    // that no worker was exchanged. The class value is the index, so it has to lie below
    // VehicleClassCount.
    std::array<TBaseResultThreadAll*, VehicleClassCount> Slots() const
    {
        std::array<TBaseResultThreadAll*, VehicleClassCount> slots{};
        for (TSearchEntryType type : VehicleClasses)
            slots[type] = Engine->Worker(type);
        return slots;
    }
    // The engine decides on a replacement inside a worker's end notice:
    // once the notices queued so far have run, none is left to come (a
    // stopped engine schedules none at all).
    static void Settle() { EXPECT_TRUE(qortest::WaitForQueuedCalls()); }

    enginetest::TEngineHome Home;
    std::array<TControl, VehicleClassCount> Controls;
    TResultClassTable Classes;
    std::unique_ptr<TDataHandlingAll> Engine;
};

TEST_F(EngineControl, StartFillsOnlyEmptySlotsOfItsMode)
{
    EXPECT_FALSE(Engine->IsRunning());
    Engine->Start(smPKW);
    EXPECT_TRUE(Engine->IsRunning());
    EXPECT_EQ(Engine->GetActiveThreadCount(), 1);
    TBaseResultThreadAll* car = Engine->Worker(sePKW);
    ASSERT_NE(car, nullptr);

    // Seven slots are empty and get filled; the car worker already there must be the same object
    // afterwards.
    Engine->Start(smAll);
    EXPECT_EQ(Engine->GetActiveThreadCount(), 8);
    EXPECT_EQ(Engine->Worker(sePKW), car);
    const auto slots = Slots();
    Engine->Start(smAll);
    EXPECT_EQ(Slots(), slots);
    EXPECT_TRUE(Engine->IsRunning());
}

TEST_F(EngineControl, StopLetsWorkersEndWithoutReplacement)
{
    Engine->Start(smAll);
    Engine->Stop(smAll);
    EXPECT_FALSE(Engine->IsRunning());
    ASSERT_TRUE(qortest::WaitFor([&] { return Engine->GetActiveThreadCount() == 0; }));
    Settle();
    EXPECT_EQ(Engine->GetActiveThreadCount(), 0);
    // One feed per class over the whole run: no ended worker was followed by another.
    for (TControl& control : Controls)
        EXPECT_EQ(control.Made, 1);
    EXPECT_TRUE(qortest::WaitFor([&] {
        return std::all_of(Controls.begin(), Controls.end(), [](TControl& c) { return c.Alive == 0; });
    }));
}

TEST_F(EngineControl, CarStopHoldsBackReplacementsOfOtherClasses)
{
    Engine->Start(smAll);
    Engine->Stop(smPKW);
    // Stopping one class already ends the running state of the whole engine, though the seven
    // other workers carry on.
    EXPECT_FALSE(Engine->IsRunning());
    ASSERT_TRUE(qortest::WaitFor([&] { return Engine->Worker(sePKW) == nullptr; }));
    EXPECT_EQ(Engine->GetActiveThreadCount(), 7);

    // A worker that fails now would normally be replaced. After the car stop its slot has to stay
    // empty, with no second feed made.
    Controls[seTumbril].Fail = true;
    ASSERT_TRUE(qortest::WaitFor([&] { return Engine->Worker(seTumbril) == nullptr; }));
    Settle();
    EXPECT_EQ(Engine->Worker(seTumbril), nullptr);
    EXPECT_EQ(Controls[seTumbril].Made, 1);

    Controls[seTumbril].Fail = false;
    // The new start fills both gaps, the stopped car's and the failed worker's, and brings the
    // count from 6 back to 8.
    Engine->Start(smAll);
    EXPECT_EQ(Engine->GetActiveThreadCount(), 8);
}

TEST_F(EngineControl, RestartAfterWakeMakesAFullNewSetAtOnce)
{
    Engine->Start(smAll);
    const auto old = Slots();
    Engine->RestartAfterWake(smAll);
    // Checked without any waiting: the new set must not depend on the old workers having ended.
    EXPECT_EQ(Engine->GetActiveThreadCount(), 8);
    EXPECT_TRUE(Engine->IsRunning());
    const auto fresh = Slots();
    // Only the addresses are compared; the old workers may be ending already and must not be
    // touched.
    for (TSearchEntryType type : VehicleClasses)
        EXPECT_NE(fresh[type], old[type]);
    // The old workers end meanwhile; their end notices leave the new ones be.
    ASSERT_TRUE(qortest::WaitFor([&] {
        // While old and new overlap a class can have two feeds. One left means that the old worker
        // is gone.
        return std::all_of(Controls.begin(), Controls.end(), [](TControl& c) { return c.Alive == 1; });
    }));
    Settle();
    EXPECT_EQ(Slots(), fresh);
}

TEST_F(EngineControl, FailingWorkerIsReplacedEverLater)
{
    // Set before the start, so that the first failure already uses it.
    Engine->Timing.RestartDelay = 40;
    Controls[sePKW].Fail = true;
    QElapsedTimer clock;
    clock.start();
    Engine->Start(smPKW);
    // At once, then after 40, 80, 160 and 320 ms: the waits double, no spin.
    ASSERT_TRUE(qortest::WaitFor([&] { return Controls[sePKW].Made >= 6; }, 10000));
    EXPECT_GE(clock.elapsed(), 40 + 80 + 160 + 320);

    Controls[sePKW].Fail = false;
    ASSERT_TRUE(qortest::WaitFor([&] {
        // Between two attempts the slot is empty, so the worker is checked for null first. Five
        // finished cycles show that it recovered for good and did not just start.
        return Engine->Worker(sePKW) && Engine->Worker(sePKW)->CompletedCycles() >= 5;
    }, 15000));
    EXPECT_TRUE(Engine->IsRunning());
}

TEST_F(EngineControl, MaskChangesReachTheWorkersOfTheirMode)
{
    Controls[seTumbril].StoredIDs = {2};
    Engine->UpdateSearchEntries(smAll);
    Engine->Start(smAll);
    // Read right after the start with no wait: the first masks must be in place when Start
    // returns.
    EXPECT_EQ(Controls[sePKW].Masks(), QList<int>({1}));
    EXPECT_EQ(Controls[seTumbril].Masks(), QList<int>({2}));

    Controls[sePKW].StoredIDs = {11};
    Controls[seTumbril].StoredIDs = {12, 13};
    Engine->UpdateSearchEntries(smOther);
    ASSERT_TRUE(qortest::WaitFor([&] { return Controls[seTumbril].Masks() == QList<int>({12, 13}); }));
    // The car masks were changed in the store but not announced for cars. Three more cycles give
    // the worker ample chance to take them by mistake; it must still hold mask 1.
    const int cycles = Engine->Worker(sePKW)->CompletedCycles();
    ASSERT_TRUE(qortest::WaitFor([&] { return Engine->Worker(sePKW)->CompletedCycles() >= cycles + 3; }));
    EXPECT_EQ(Controls[sePKW].Masks(), QList<int>({1}));

    Engine->UpdateSearchEntries(smAll);
    EXPECT_TRUE(qortest::WaitFor([&] { return Controls[sePKW].Masks() == QList<int>({11}); }));
}

TEST_F(EngineControl, WorkerWithoutMasksTakesThemWhenFlagged)
{
    Controls[sePKW].StoredIDs = {};
    Engine->UpdateSearchEntries(smPKW);  // flagged while no worker exists
    Engine->Start(smPKW);
    EXPECT_TRUE(Controls[sePKW].Masks().isEmpty());
    // A worker that began with no masks has to stay and listen, and take up mask 5 once it is
    // told.
    Controls[sePKW].StoredIDs = {5};
    Engine->UpdateSearchEntries(smPKW);
    EXPECT_TRUE(qortest::WaitFor([&] { return Controls[sePKW].Masks() == QList<int>({5}); }));
}

TEST_F(EngineControl, DestructionNeverWaitsForAWorkerThatWaitsForIt)
{
    Controls[sePKW].WaitForMainThread = true;
    Engine->Start(smPKW);
    // The worker now waits for this thread, which is not running its loop.
    while (!Controls[sePKW].Waiting)
        std::this_thread::yield();
    QElapsedTimer clock;
    clock.start();
    // Copied beforehand, because Timing goes away with the engine.
    const int bound = Engine->Timing.DestroyWait;
    Engine.reset();
    // Only a hang is wrong here: a busy machine may take long past the bound.
    EXPECT_LT(clock.elapsed(), bound + qortest::WaitLimitMs);
    // Once this thread runs its loop again, the worker ends and frees itself.
    Controls[sePKW].WaitForMainThread = false;
    EXPECT_TRUE(qortest::WaitFor([&] { return Controls[sePKW].Alive == 0; }));
}

}  // namespace
