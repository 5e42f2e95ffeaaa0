// The shut-down steps: the watchdog ends a hanging shut-down, the log-out
// and the backup keep their limits, the wait sheet comes once after its
// time, and the backup is made only when the last one is a day old.

#include "QOR.Data.Handling.h"
#include "QOR.Data.Properties.h"
#include "QOR.Hub.Backup.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Utils.Misc.h"
#include "StandIn.h"
#include "StartupFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using starttest::TRecordingView;

// The watchdog's callbacks write this record on its own thread while the test reads it, so the
// fields they touch are atomic. -1 stands for "did not happen", which keeps an end with code 0
// apart from no end at all. Started is taken when the record is made, before the watchdog starts,
// so a time measured from it can't come out shorter than the first limit.
struct TWatchdogRecord {
    using TClock = std::chrono::steady_clock;
    std::atomic<int> Terminated{0};
    std::atomic<int> Ended{-1};
    // The number of quit requests at the moment of the end: 1 proves that the request came first,
    // 0 would mean the process was ended without being asked.
    std::atomic<int> TerminatedAtEnd{-1};
    TClock::time_point Started = TClock::now();
    std::atomic<TClock::time_point> TerminatedAt{};
    std::atomic<TClock::time_point> EndedAt{};
};

// Both callbacks only note their call, so the test process lives on. Each holds its own copy of
// the shared pointer, which keeps the record alive as long as the watchdog or its thread does and
// lets WatchdogEnded count the references.
TShutdownWatchdog RecordingWatchdog(const std::shared_ptr<TWatchdogRecord>& ARecord)
{
    TShutdownWatchdog watchdog;
    watchdog.Terminate = [ARecord] {
        ARecord->TerminatedAt = TWatchdogRecord::TClock::now();
        ++ARecord->Terminated;
    };
    watchdog.EndProcess = [ARecord](int ACode) {
        ARecord->EndedAt = TWatchdogRecord::TClock::now();
        ARecord->TerminatedAtEnd = ARecord->Terminated.load();
        // Stored last, so a reader that sees the code also finds the time and the count in place.
        ARecord->Ended = ACode;
    };
    return watchdog;
}

// The watchdog's thread holds the only other references to the record and
// the flag; once both are back to one, it has ended.
bool WatchdogEnded(const std::shared_ptr<TWatchdogRecord>& ARecord,
                   const std::shared_ptr<std::atomic<bool>>& AInProgress)
{
    // Both pointers come in by reference and add nothing to the counts. A watchdog object still
    // alive in the test would hold copies in its callbacks, and this would wait in vain until it
    // gives up.
    return qortest::WaitFor([&] { return ARecord.use_count() == 1 && AInProgress.use_count() == 1; });
}

TEST(ShutdownWatchdog, EndsAShutDownThatStillRuns)
{
    using std::chrono::milliseconds;
    auto record = std::make_shared<TWatchdogRecord>();
    auto inProgress = std::make_shared<std::atomic<bool>>(true);
    // The temporary watchdog dies at the end of this statement, so from here only its thread keeps
    // copies. With 30 and 40 the quit request comes after 30 ms at the earliest and the end at
    // least 40 ms after that, 70 ms in all.
    RecordingWatchdog(record).Start(inProgress, 30, 40);
    ASSERT_TRUE(WatchdogEnded(record, inProgress));
    EXPECT_EQ(record->Terminated, 1);
    // Only lower bounds are checked: a busy machine can make the steps later, but not earlier.
    EXPECT_GE(record->TerminatedAt.load() - record->Started, milliseconds(30)) << "asked to quit at the first limit";
    EXPECT_EQ(record->Ended, 0) << "ended with code 0";
    EXPECT_EQ(record->TerminatedAtEnd, 1) << "asked to quit before it ends";
    EXPECT_GE(record->EndedAt.load() - record->TerminatedAt.load(), milliseconds(40)) << "the second limit";
}

TEST(ShutdownWatchdog, LeavesAProcessAloneWhoseShutDownWasNotBegun)
{
    auto record = std::make_shared<TWatchdogRecord>();
    auto inProgress = std::make_shared<std::atomic<bool>>(false);
    // The flag is false from the outset, so both limits pass without either callback and the
    // record keeps its first values.
    RecordingWatchdog(record).Start(inProgress, 10, 10);
    ASSERT_TRUE(WatchdogEnded(record, inProgress));
    EXPECT_EQ(record->Terminated, 0);
    EXPECT_EQ(record->Ended, -1);
}

TEST(ShutdownWatchdog, AShutDownThatEndsAfterTheQuitRequestIsNotCutShort)
{
    auto record = std::make_shared<TWatchdogRecord>();
    auto inProgress = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<const TShutdownWatchdog::TOutcome> outcome;
    {
        // This watchdog stands in a block of its own because its callbacks hold copies of both
        // pointers; were it still alive at WatchdogEnded, the counts could not fall to one.
        TShutdownWatchdog watchdog = RecordingWatchdog(record);
        // The quit request lets the shut-down end before the second limit.
        watchdog.Terminate = [record, inProgress] {
            ++record->Terminated;
            inProgress->store(false);
        };
        outcome = watchdog.Outcome();
        watchdog.Start(inProgress, 10, 10);
    }
    ASSERT_TRUE(WatchdogEnded(record, inProgress));
    EXPECT_EQ(record->Terminated, 1);
    EXPECT_EQ(record->Ended, -1);
    // Its own record says the same, and outlives the watchdog object.
    EXPECT_EQ(outcome->Terminated, 1);
    EXPECT_EQ(outcome->EndedWith, -1);
}

TEST(ShutdownTask, AWaitGivesUpAtItsLimitAndNullIsDone)
{
    qortest::TScopedDataHome home;
    TDMMain hub;
    TRecordingView view(hub);
    TShutdownTasks tasks(hub, hub, view);
    // Null means there is no task to wait for, which counts as done even with a limit of 0.
    EXPECT_TRUE(tasks.WaitForShutdownTask(nullptr, 0));

    std::atomic<bool> release{false};
    // The function pays no heed to the cancelling, so only release ends it. It holds release by
    // reference, which is why the test waits for Completed before it leaves the scope.
    auto task = std::make_unique<TShutdownTask>([&] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(tasks.WaitForShutdownTask(task.get(), 120));
    EXPECT_GE(clock.elapsed(), 120);
    // Giving up marks the task as cancelled but doesn't stop its function; it still runs until
    // release is set below.
    EXPECT_TRUE(task->IsCancelled());
    release = true;
    EXPECT_TRUE(qortest::WaitFor([&] { return task->Completed(); }));

    TShutdownTask quick([] {});
    // The wait returns when the task is done, not after the full 5000 ms, and a task that ended in
    // time isn't marked as cancelled.
    EXPECT_TRUE(tasks.WaitForShutdownTask(&quick, 5000));
    EXPECT_FALSE(quick.IsCancelled());
}

class Shutdown : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StandIn.IsRunning());
        // Set before the hub is made and kept for the whole test, because the backup test compares
        // times to the second.
        qor::SetClock(Clock);
        Hub = std::make_unique<TDMMain>();
        View = std::make_unique<TRecordingView>(*Hub);
        Tasks = std::make_unique<TShutdownTasks>(*Hub, *Hub, *View);
        // Must be in place before Begin or Run; otherwise the watchdog's own callbacks would act
        // on the test process.
        Tasks->Watchdog = RecordingWatchdog(Watchdog);
    }
    void TearDown() override
    {
        // The tasks refer to the hub and the view, and the view to the hub, so they go in this
        // order. The clock is given back last, so that the next test doesn't inherit it.
        Tasks.reset();
        View.reset();
        Hub.reset();
        qor::SetClock(nullptr);
    }
    // Hands the hub the account data directly, with Status set, instead of going through a login.
    void LogIn(const QString& AName)
    {
        TUserData user;
        user.Name = AName;
        user.Status = true;
        Hub->OnGetUserData(user, 0);
    }
    static QString BackupFile() { return TMiscUtils::GetQORBackupDir() + QStringLiteral("backup.pdb"); }

    qortest::TScopedDataHome Home;
    qortest::TStandIn StandIn;
    std::shared_ptr<qor::TFixedClock> Clock =
        std::make_shared<qor::TFixedClock>(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    std::shared_ptr<TWatchdogRecord> Watchdog = std::make_shared<TWatchdogRecord>();
    std::unique_ptr<TDMMain> Hub;
    std::unique_ptr<TRecordingView> View;
    std::unique_ptr<TShutdownTasks> Tasks;
};

TEST_F(Shutdown, WithoutALoginThereIsNoLogOut)
{
    Tasks->Begin();
    QElapsedTimer clock;
    clock.start();
    // With nobody logged in there is nothing to do, and that counts as success.
    EXPECT_TRUE(Tasks->RunShutdownLogout(8000));
    // Nothing was asked, so nothing was waited for up to the limit.
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_TRUE(StandIn.Received(QStringLiteral("setloggedout")).isEmpty());
    EXPECT_EQ(View->WaitSheets, 0);
}

TEST_F(Shutdown, ASlowLogOutShowsTheWaitSheetOnceAndIsGivenUpAtItsLimit)
{
    StandIn.SetFault(QStringLiteral("/?cmd=SETLOGGEDOUT"), QStringLiteral("slow:3000"));
    LogIn(QStringLiteral("demo"));
    // The sheet is due at 150 ms, the log-out is given up at 500 ms and the answer takes 3000 ms.
    // The times must keep this order, or the sheet would not be due before the wait ends.
    Tasks->Timing.WaitSheetAfterMs = 150;
    Tasks->Begin();
    EXPECT_FALSE(Tasks->RunShutdownLogout(500));
    EXPECT_EQ(View->WaitSheets, 1);
    ASSERT_NE(Tasks->WaitStatus(), nullptr);
    EXPECT_EQ(Tasks->WaitStatus()->nslWait->text(), QStringLiteral("QOR Plus wird beendet ..."));
    // The sheet's time is long past here, so a further update would bring a second sheet if the
    // first were not remembered.
    Tasks->UpdateShutdownWait();
    EXPECT_EQ(View->WaitSheets, 1) << "requested at most once";
}

TEST_F(Shutdown, TheBackupIsDueOnlyADayAndASecondAfterTheLast)
{
    const qint64 now = THubBackup::LocalUnixTime();
    // A last backup of 0 lies far more than a day back, so it is due. Exactly 86400 seconds is not
    // yet enough; 86401 is.
    const struct {
        qint64 Last;
        bool Made;
    } cases[] = {{0, true}, {now - 86400, false}, {now - 86401, true}};
    for (const auto& c : cases) {
        // Removes the file of the case before, so that its existence speaks for this case alone.
        QFile::remove(BackupFile());
        Hub->CurrentProperties().LastBackup = c.Last;
        // True also when no backup is due: skipping it is no failure.
        EXPECT_TRUE(Tasks->RunShutdownBackup(20000)) << c.Last;
        EXPECT_EQ(QFileInfo::exists(BackupFile()), c.Made) << c.Last;
        EXPECT_EQ(Hub->CurrentProperties().LastBackup, c.Made ? now : c.Last);
        if (c.Made) {
            TProperties stored;
            // Read afresh from the store, since the hub's own copy would not show whether the
            // settings were written.
            TPropertiesHandling().GetProperties(stored, true);
            EXPECT_EQ(stored.LastBackup, now) << "the settings are written after the backup";
        }
    }
}

TEST_F(Shutdown, TheWholeShutDownLogsOutBacksUpAndEndsWithinItsLimits)
{
    LogIn(QStringLiteral("demo"));
    Hub->DataHandling()->Start(smAll);
    // Started here so that finding it stopped below proves something.
    Hub->tmrWaitForLocation.start();
    QElapsedTimer clock;
    clock.start();
    Tasks->Run();
    EXPECT_LT(clock.elapsed(), Tasks->Timing.LogoutMs + Tasks->Timing.BackupMs);
    EXPECT_TRUE(Tasks->InProgress());
    EXPECT_TRUE(Tasks->ReadyToClose());
    EXPECT_TRUE(Hub->IsShuttingDown());
    EXPECT_TRUE(Hub->ForcedClose());
    EXPECT_TRUE(View->Calls.contains(QStringLiteral("StopWindowTimers")));
    EXPECT_FALSE(Hub->NotifyTimers()->tmrMailNotify.isActive());
    EXPECT_FALSE(Hub->tmrWaitForLocation.isActive());
    EXPECT_TRUE(QFileInfo::exists(BackupFile()));
    EXPECT_EQ(View->WaitSheets, 0) << "a quick shut-down shows no wait sheet";
    Hub->UnloadData();
    EXPECT_EQ(Watchdog->Ended, -1) << "the watchdog waits its 30 s";
}

TEST_F(Shutdown, TheShutDownEndsWithItsWindowAndClearsTheWatchdogsFlag)
{
    // The test's own reference keeps the flag readable after the tasks are gone.
    const std::shared_ptr<const std::atomic<bool>> flag = Tasks->InProgressFlag();
    EXPECT_FALSE(flag->load());
    Tasks->Run();
    EXPECT_TRUE(flag->load()) << "the window closes after the steps";
    // Destroying the tasks clears the flag. Left at true, it would let a watchdog still waiting
    // ask a process to quit whose shut-down is over.
    Tasks.reset();
    EXPECT_FALSE(flag->load());
}

}  // namespace
