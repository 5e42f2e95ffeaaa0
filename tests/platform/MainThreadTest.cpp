/*
 * Checks how worker threads hand calls to the main thread, how a quit releases the workers that
 * wait there, and which folders the program picks for temporary files and resources. In the
 * hand-over tests a worker queues or synchronises calls while the main thread waits in a way that
 * lets it serve them; joining a worker first, while its synchronised call waits, would block both.
 * The quit is final for a process, so its cases are tests that skip themselves unless a parent
 * test starts them in a child and reads what they print.
 */
#include "ChildCase.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Platform.Paths.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>
#include <sys/stat.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <gtest/gtest.h>

using namespace qor;

namespace {

TEST(MainThread, QueuedAndSynchronisedCallsRunOnTheMainThreadInOrder)
{
    // Plain variables are enough: the calls write them on the main thread, and the worker reads
    // them only after its synchronised call has returned.
    std::vector<int> order;
    std::atomic<bool> done{false};
    QThread* mainThread = QThread::currentThread();
    bool syncOnMain = false;
    std::thread worker([&] {
        EXPECT_FALSE(IsMainThread());
        QueueMainThread([&] { order.push_back(1); });
        // The synchronised call returns only after it ran, and the queued
        // call before it has run by then.
        SynchronizeMainThread([&] {
            order.push_back(2);
            syncOnMain = QThread::currentThread() == mainThread;
        });
        EXPECT_EQ(order.size(), 2u);
        done = true;
    });
    // The join comes after this wait, because the worker cannot end before the main thread has
    // served its call.
    EXPECT_TRUE(qortest::WaitFor([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(syncOnMain);
}

// Many workers at once, as the searches of all classes hand over their hits:
// each returns once its own call ran, none misses its end, and each
// worker's calls run in its order.
TEST(MainThread, ManyWorkersEachReturnOnceTheirOwnCallRan)
{
    constexpr int workers = 8, calls = 50;
    // One list for each worker, and the calls that fill them all run on the main thread, so no
    // lock is needed.
    std::vector<std::vector<int>> seen(workers);
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (int i = 0; i < calls; ++i) {
                // Starts at -1, which is no call's number. The call writes to this local by
                // reference, so it must have run before the synchronised call returns.
                int ran = -1;
                EXPECT_TRUE(SynchronizeMainThread([&] {
                    seen[size_t(w)].push_back(i);
                    ran = i;
                }));
                EXPECT_EQ(ran, i);  // returned after its own call, not another's
            }
            ++finished;
        });
    // All 8 times 50 calls have to be served from here before the workers can be joined.
    EXPECT_TRUE(qortest::WaitFor([&] { return finished.load() == workers; }, 20000));
    for (std::thread& thread : threads)
        thread.join();
    for (int w = 0; w < workers; ++w) {
        ASSERT_EQ(seen[size_t(w)].size(), size_t(calls)) << "worker " << w;
        for (int i = 0; i < calls; ++i)
            EXPECT_EQ(seen[size_t(w)][size_t(i)], i);
    }
}

TEST(MainThread, CallQueuedWithAContextIsDroppedWhenTheContextIsGone)
{
    // The two calls add different amounts, so the sum tells which ran: 1 for the kept one alone,
    // 11 for both.
    int ran = 0;
    auto kept = std::make_unique<QObject>();
    auto gone = std::make_unique<QObject>();
    const QPointer<QObject> keptGuard(kept.get());
    const QPointer<QObject> goneGuard(gone.get());
    std::thread worker([&] {
        QueueMainThread(keptGuard, [&] { ++ran; });
        QueueMainThread(goneGuard, [&] { ran += 10; });
    });
    worker.join();
    // The context goes after its call was queued and before the main thread gets to it, so the
    // drop has to be decided when the call's turn comes.
    gone.reset();
    EXPECT_TRUE(qortest::WaitFor([&] { return ran > 0; }));
    // The kept call was queued first and may end the wait alone; this gives the other its turn, so
    // that it would show if it were not dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
}

// Queueing and then waiting would block for good here, since the waiting thread is the one that
// has to serve the call.
TEST(MainThread, SynchronisedCallOnTheMainThreadRunsAtOnce)
{
    bool ran = false;
    SynchronizeMainThread([&] { ran = true; });
    EXPECT_TRUE(ran);
}

#ifdef __linux__
// Work started in a pool runs as background work; the main thread stays as it was.
TEST(MainThread, PoolWorkRunsAsBackgroundWorkAndTheMainThreadKeepsItsPolicy)
{
    const int mainPolicy = sched_getscheduler(0);
    // -1 is no scheduling policy, so a task that never ran fails the check. On Linux
    // sched_getscheduler(0) asks about the calling thread.
    std::atomic<int> poolPolicy{-1};
    QThreadPool pool;
    StartInPool(pool, [&] { poolPolicy = sched_getscheduler(0); });
    pool.waitForDone();
    EXPECT_EQ(poolPolicy.load(), SCHED_BATCH);
    EXPECT_EQ(sched_getscheduler(0), mainPolicy);
}
#endif

// The quit cannot be taken back within one application object, so its
// cases run each in a process of its own.
constexpr char ChildVariable[] = "QOR_MAINTHREAD_QUIT_CASE";

bool InChild()
{
    return qortest::InChildCase(ChildVariable);
}

// Counts calls that reached the main thread in the quit cases. WaitingWorkerGivesUpAtTheQuit
// expects it to stay 0.
std::atomic<int> GRuns{0};

TEST(MainThreadQuitChild, WaitingWorkerGivesUpAtTheQuit)
{
    if (!InChild())
        GTEST_SKIP() << "runs in a child process";
    int handled = 0;
    AddQuitHandler([&] { ++handled; });
    std::atomic<bool> asking{false};
    bool served = true;
    std::thread worker([&] {
        asking = true;
        served = SynchronizeMainThread([] { ++GRuns; });
    });
    // No events are processed while this spins, so the worker's call cannot be served before the
    // quit. The quit may come just before or just after the call is queued; either way it has to
    // return false.
    while (!asking)
        std::this_thread::yield();
    BeginQuit();
    // A second quit must not run the handlers again: handled stays at 1.
    BeginQuit();
    // This join works without serving events only because the quit has released the worker.
    worker.join();
    EXPECT_FALSE(served);
    EXPECT_TRUE(IsQuitting());
    EXPECT_EQ(handled, 1);
    // A call given up never runs later, nor does one made after the quit.
    QCoreApplication::processEvents();
    std::thread late([&] { served = SynchronizeMainThread([] { ++GRuns; }); });
    late.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(served);
    EXPECT_EQ(GRuns.load(), 0);
    // Tells the parent that the case ran to its end. A failed EXPECT does not stop it, so the
    // parent looks for the passed line as well.
    std::puts("checked");
}

TEST(MainThreadQuitChild, PoolTaskWaitingForTheMainThreadDoesNotHoldTheExit)
{
    if (!InChild())
        GTEST_SKIP() << "runs in a child process";
    // The application waits for its global pool at its end, while the task
    // waits for the main thread.
    static std::atomic<bool> asking{false};
    // The task can outlive the test's body, so it captures nothing from the stack: asking is
    // static and GRuns is global.
    QThreadPool::globalInstance()->start([] {
        asking = true;
        const bool served = SynchronizeMainThread([] { ++GRuns; });
        std::puts(served ? "served" : "gave up");
        std::fflush(stdout);
    });
    // The test returns with the task asking and makes no quit itself; the application's end has to
    // release it.
    while (!asking)
        std::this_thread::yield();
}

TEST(MainThread, QuitReleasesWorkersWaitingForTheMainThread)
{
    // Keeps a child from starting children of its own.
    if (InChild())
        GTEST_SKIP();
    struct TCase {
        const char* Name;
        const char* Printed;
    };
    const TCase cases[] = {
        {"WaitingWorkerGivesUpAtTheQuit", "checked"},
        {"PoolTaskWaitingForTheMainThreadDoesNotHoldTheExit", "gave up"},
    };
    for (const TCase& test : cases) {
        const QString output =
            qortest::RunChildCase(ChildVariable, QStringLiteral("MainThreadQuitChild.") + QLatin1String(test.Name));
        EXPECT_TRUE(output.contains(QString::fromLatin1(test.Printed))) << test.Name << ":\n" << output.toStdString();
        // A skipped test is not counted as passed, so this also shows that the chosen case really
        // ran in the child.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << test.Name << ":\n" << output.toStdString();
    }
}

TEST(Paths, TemporaryFolderFollowsTheEnvironmentInOrder)
{
    qortest::TScopedEnv tmp("TMP", QString());
    // With nothing in TMP, TMPDIR is taken before TEMP.
    qortest::TScopedEnv tmpdir("TMPDIR", QStringLiteral("/var/tmp"));
    qortest::TScopedEnv temp("TEMP", QStringLiteral("/nowhere"));
    EXPECT_EQ(SystemTempDir(), QStringLiteral("/var/tmp"));
    // Set on top of the first TMP entry; the objects are destroyed in reverse order, so this one
    // is undone first. The slash at the end is dropped from the answer.
    qortest::TScopedEnv tmp2("TMP", QStringLiteral("/tmp/x/"));
    EXPECT_EQ(SystemTempDir(), QStringLiteral("/tmp/x"));
}

TEST(Paths, PrivateTemporaryFolderIsOursAlone)
{
    QTemporaryDir base;
    qortest::TScopedEnv tmp("TMP", base.path());
    const QString dir = PrivateTempDir();
    struct stat info {};
    // lstat does not follow links, so a link to a folder would fail the next check.
    ASSERT_EQ(::lstat(QFile::encodeName(dir).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(dir.startsWith(base.path()));
}

TEST(Paths, AForeignFolderOfTheSameNameIsNotUsed)
{
    QTemporaryDir base;
    qortest::TScopedEnv tmp("TMP", base.path());
    // Someone planted an open folder (or a link) under our name.
    const QString planted = base.path() + QStringLiteral("/qorplus-") + QString::number(::getuid());
    // mkdir's mode is cut by the umask, with 022 to 0755, so chmod follows to open the folder to
    // everyone.
    ASSERT_EQ(::mkdir(QFile::encodeName(planted).constData(), 0777), 0);
    ::chmod(QFile::encodeName(planted).constData(), 0777);
    const QString dir = PrivateTempDir();
    EXPECT_NE(dir, planted);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(dir).constData(), &info), 0);
    // The mask covers the rights of group and others: 0700 gives 0, while 0755 would give 055.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

// The separator is added when the variable lacks it, so a file's name can be appended directly.
TEST(Paths, ResourcesRootEndsWithASeparator)
{
    qortest::TScopedEnv res("QOR_RESOURCES", QStringLiteral("/opt/res"));
    EXPECT_EQ(ResourcesRoot(), QStringLiteral("/opt/res/"));
}

}  // namespace
