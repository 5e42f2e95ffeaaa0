#include "QOR.Platform.MainThread.h"
#include "QOR.Platform.Paths.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace qor;

namespace {

TEST(MainThread, QueuedAndSynchronisedCallsRunOnTheMainThreadInOrder)
{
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
    EXPECT_TRUE(qortest::WaitFor([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(syncOnMain);
}

TEST(MainThread, CallQueuedWithAContextIsDroppedWhenTheContextIsGone)
{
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
    gone.reset();
    EXPECT_TRUE(qortest::WaitFor([&] { return ran > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
}

TEST(MainThread, SynchronisedCallOnTheMainThreadRunsAtOnce)
{
    bool ran = false;
    SynchronizeMainThread([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(Paths, TemporaryFolderFollowsTheEnvironmentInOrder)
{
    qortest::TScopedEnv tmp("TMP", QString());
    qortest::TScopedEnv tmpdir("TMPDIR", QStringLiteral("/var/tmp"));
    qortest::TScopedEnv temp("TEMP", QStringLiteral("/nowhere"));
    EXPECT_EQ(SystemTempDir(), QStringLiteral("/var/tmp"));
    qortest::TScopedEnv tmp2("TMP", QStringLiteral("/tmp/x/"));
    EXPECT_EQ(SystemTempDir(), QStringLiteral("/tmp/x"));
}

TEST(Paths, PrivateTemporaryFolderIsOursAlone)
{
    QTemporaryDir base;
    qortest::TScopedEnv tmp("TMP", base.path());
    const QString dir = PrivateTempDir();
    struct stat info {};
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
    ASSERT_EQ(::mkdir(QFile::encodeName(planted).constData(), 0777), 0);
    ::chmod(QFile::encodeName(planted).constData(), 0777);
    const QString dir = PrivateTempDir();
    EXPECT_NE(dir, planted);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(dir).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST(Paths, ResourcesRootEndsWithASeparator)
{
    qortest::TScopedEnv res("QOR_RESOURCES", QStringLiteral("/opt/res"));
    EXPECT_EQ(ResourcesRoot(), QStringLiteral("/opt/res/"));
}

}  // namespace
