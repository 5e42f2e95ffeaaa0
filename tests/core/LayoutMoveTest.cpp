// An earlier version's data folder held the file cache and the log beside
// the database; a start moves them to the cache and state folders, and
// whatever happens, no file is lost.

#include "QOR.OSX.Running.h"
#include "QOR.Platform.Paths.h"
#include "QOR.Utils.Layout.h"
#include "QOR.Utils.Misc.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

using qortest::ReadFile;

void WriteFile(const QString& APath, const QByteArray& AContent)
{
    // QFile does not create missing folders, so names such as cache/a/b/abc.jpg need their parents
    // made first.
    QDir().mkpath(QFileInfo(APath).path());
    qortest::WriteFile(APath, AContent);
}

// The old folder's files, by their path below it; the ones that move.
const QList<QPair<QString, QByteArray>> OldCache = {
    {QStringLiteral("cache/cache.pdb"), "index"},
    {QStringLiteral("cache/a/b/abc.jpg"), "picture abc"},
    {QStringLiteral("cache/x.png"), "picture x"},
};
// The newest log must stay first: the test takes first() as the log that can be blocked and mid(1)
// as the rotations that move in every case.
const QList<QPair<QString, QByteArray>> OldLogs = {
    {QStringLiteral("debug.log"), "newest lines\n"},
    {QStringLiteral("debug.log.1"), "older lines\n"},
    {QStringLiteral("debug.log.2"), "oldest lines\n"},
};
// The ones that stay in the data folder.
const QList<QPair<QString, QByteArray>> DataFiles = {
    {QStringLiteral("config.ini"), "[general]\n"},
    {QStringLiteral("qor.pdb"), "database"},
    {QStringLiteral("backup/backup.pdb"), "backup"},
    {QStringLiteral("stat/1.dat"), "prices"},
};

dev_t DeviceOf(const QString& APath)
{
    // stat follows symbolic links, so a linked folder gives the device of its target. 0 stands for
    // a path that cannot be read.
    struct stat info {};
    return ::stat(QFile::encodeName(APath).constData(), &info) == 0 ? info.st_dev : 0;
}

// Each file of AFiles lies whole in exactly one of its two places; true
// when that is the new one for all.
bool Moved(const QList<QPair<QString, QByteArray>>& AFiles, const QString& AOld, const QString& ANew)
{
    bool moved = true;
    for (const auto& [name, content] : AFiles) {
        const bool atOld = QFileInfo::exists(AOld + name);
        const bool atNew = QFileInfo::exists(ANew + name);
        // Both flags equal means a file was duplicated or lost, and either one fails here,
        // whatever the caller expects of the result.
        EXPECT_NE(atOld, atNew) << qPrintable(name) << " lies in " << (atOld ? "both places" : "neither place");
        EXPECT_EQ(ReadFile((atNew ? ANew : AOld) + name), content) << qPrintable(name);
        // One file left at the old place is enough for false, so false does not say that all of
        // them stayed.
        moved = moved && atNew;
    }
    return moved;
}

// A data home with a data folder of the old layout.
struct TOldLayout {
    TOldLayout()
    {
        // Runs after Home and Old are initialised, so the files land in the data folder of this
        // object's own home.
        for (const auto& files : {OldCache, OldLogs, DataFiles})
            for (const auto& [name, content] : files)
                WriteFile(Old + name, content);
    }
    // Spelled out here instead of asked from TMiscUtils, so that the test has an expectation of
    // its own to hold GetQORCacheDir and GetQORLogFile against.
    QString NewCache() const { return Home.Path() + QStringLiteral("/.cache/com.brenholt.qorplus/qorplus/"); }
    QString NewState() const { return Home.Path() + QStringLiteral("/.state/com.brenholt.qorplus/qorplus/"); }

    // Must stay declared before Old: members are initialised in this order, and Old asks for the
    // data folder while this home is in force.
    qortest::TScopedDataHome Home;
    QString Old = TMiscUtils::QORFolderOf(TMiscUtils::qbData);
};

// Each case builds a fresh old layout, puts one obstacle in the way, runs MoveOldLayout and then
// checks three things: where the files lie, what the result reports, and what a second run does.
// The cache and the newest log are blocked independently, so a failure of one must not hold back
// the other.
TEST(LayoutMove, EveryFileReachesItsNewPlaceOrStaysWhole)
{
    // /dev/shm is usually a memory file system of its own. A plain rename cannot cross file
    // systems, so this case needs the files copied and the old ones removed.
    QTemporaryDir otherDisk(QStringLiteral("/dev/shm/qor-layout-XXXXXX"));
    const struct {
        const char* Name;
        // Called when the old files are already written and before the move, so it can only add
        // obstacles around them.
        std::function<void(const TOldLayout& AFolder)> Prepare;
        bool CacheMoves;
        bool LogMoves;
    } cases[] = {
        {"nothing in the way", [](const TOldLayout&) {}, true, true},
        {"an empty new cache folder",
         [](const TOldLayout& A) { QDir().mkpath(A.NewCache() + QStringLiteral("cache")); }, true, true},
        {"the cache on another file system",
         [&](const TOldLayout& A) {
             ASSERT_TRUE(otherDisk.isValid());
             // Makes the home's .cache a link to the other disk, so the new cache path keeps its
             // name but its files end up on the other device.
             ASSERT_TRUE(QFile::link(otherDisk.path(), A.Home.Path() + QStringLiteral("/.cache")));
             ASSERT_NE(DeviceOf(otherDisk.path()), DeviceOf(A.Home.Path())) << "/dev/shm is on the same file system";
         },
         true, true},
        {"a new cache folder that holds files",
         [](const TOldLayout& A) { WriteFile(A.NewCache() + QStringLiteral("cache/other.jpg"), "other"); }, false,
         true},
        {"a cache base that is a file",
         [](const TOldLayout& A) { WriteFile(A.Home.Path() + QStringLiteral("/.cache"), "no folder"); }, false, true},
        {"a log already in the new place",
         [](const TOldLayout& A) { WriteFile(A.NewState() + QStringLiteral("debug.log"), "this version's lines\n"); },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TOldLayout folder;
        c.Prepare(folder);
        // A failed ASSERT inside Prepare leaves only that lambda, so the test has to stop here
        // itself; otherwise it would go on without the obstacle the case is about.
        if (::testing::Test::HasFatalFailure())
            return;
        const TLayoutMove result = MoveOldLayout();

        EXPECT_EQ(Moved(OldCache, folder.Old, folder.NewCache()), c.CacheMoves);
        // A log in the way keeps the old one out, not its older rotations.
        const QString newLog = folder.NewState() + QStringLiteral("debug.log");
        if (c.LogMoves)
            EXPECT_TRUE(Moved({OldLogs.first()}, folder.Old, folder.NewState()));
        else
            EXPECT_EQ(ReadFile(folder.Old + QStringLiteral("debug.log")), OldLogs.first().second);
        // The rotations move even when debug.log is blocked, since each log file is moved on its
        // own.
        EXPECT_TRUE(Moved(OldLogs.mid(1), folder.Old, folder.NewState()));
        EXPECT_FALSE(Moved(DataFiles, folder.Old, folder.NewCache()));
        // The cache folder counts as one entry however many files it holds, and each log as one.
        // With nothing in the way that is 2 + 1 + 1 = 4 moved and 0 failed; with files in the new
        // cache folder it is 2 + 0 + 1 = 3 moved and 1 failed.
        EXPECT_EQ(result.Moved.size(), 2 + (c.CacheMoves ? 1 : 0) + (c.LogMoves ? 1 : 0))
            << qPrintable(result.Moved.join(QLatin1Char('\n')));
        EXPECT_EQ(result.Failed.size(), (c.CacheMoves ? 0 : 1) + (c.LogMoves ? 0 : 1))
            << qPrintable(result.Failed.join(QLatin1Char('\n')));
        if (c.CacheMoves) {
            EXPECT_FALSE(QFileInfo::exists(folder.Old + QStringLiteral("cache")));
            // Checked for the move across file systems too, where the work takes more than one
            // step: no folder of that name may remain beside the finished cache.
            EXPECT_FALSE(QFileInfo::exists(folder.NewCache() + QStringLiteral("cache.moving")));
            EXPECT_EQ(TMiscUtils::GetQORCacheDir(), folder.NewCache() + QStringLiteral("cache/"));
        }
        EXPECT_EQ(TMiscUtils::GetQORLogFile(), newLog);
        EXPECT_EQ(qortest::NotPrivate(folder.Home.Path() + QStringLiteral("/.state")), QStringList());

        // Once: the next start has nothing more to move.
        const TLayoutMove again = MoveOldLayout();
        EXPECT_TRUE(again.Moved.isEmpty()) << qPrintable(again.Moved.join(QLatin1Char('\n')));
        // What blocked an entry is still there, so the second run reports it again: the old files
        // stay put and are tried at each start.
        EXPECT_EQ(again.Failed.size(), result.Failed.size());
    }
}

// Another holder of the instance lock makes MoveOldLayout give up before it touches a file. It
// reports this as one failure for the whole move, not one per entry.
TEST(LayoutMove, NothingMovesWhileAnotherCopyRuns)
{
    const TOldLayout folder;
    // Built after folder, so that GetQORDir names this test's data home, and kept alive to the end
    // of the test, so that the lock is held during the move.
    qor::TSingleInstance other(TMiscUtils::GetQORDir(), QString::fromLatin1(TQORRunning::BundleIdentifier));
    ASSERT_TRUE(other.Acquire());
    const TLayoutMove result = MoveOldLayout();
    EXPECT_TRUE(result.Moved.isEmpty());
    ASSERT_EQ(result.Failed.size(), 1);
    EXPECT_TRUE(result.Failed.first().contains(QStringLiteral("another copy"))) << qPrintable(result.Failed.first());
    EXPECT_FALSE(Moved(OldCache, folder.Old, folder.NewCache()));
    EXPECT_FALSE(Moved(OldLogs, folder.Old, folder.NewState()));
}

TEST(Layout, FoldersFollowTheDesktopsVariables)
{
    QTemporaryDir xdg;
    const QString base = xdg.path();
    // Overridden for the whole test, so that a data home set in the surrounding environment does
    // not decide the folders in place of the XDG variables.
    const qortest::TScopedEnv noHome("QOR_DATA_HOME", QString());
    const struct {
        const char* Variable;
        QString Value;
        std::function<QString()> Folder;
        QString Expected;
    } cases[] = {
        {"XDG_CACHE_HOME", base + QStringLiteral("/c"), qor::CacheHome, base + QStringLiteral("/c")},
        {"XDG_CACHE_HOME", QStringLiteral("relative/c"), qor::CacheHome, QDir::homePath() + QStringLiteral("/.cache")},
        {"XDG_CACHE_HOME", QString(), qor::CacheHome, QDir::homePath() + QStringLiteral("/.cache")},
        {"XDG_STATE_HOME", base + QStringLiteral("/s"), qor::StateHome, base + QStringLiteral("/s")},
        {"XDG_STATE_HOME", QStringLiteral("relative/s"), qor::StateHome,
         QDir::homePath() + QStringLiteral("/.local/state")},
        {"XDG_STATE_HOME", QString(), qor::StateHome, QDir::homePath() + QStringLiteral("/.local/state")},
    };
    // An absolute value is taken as it is. A relative one is ignored, as the XDG base directory
    // rules ask, and gives the same default below the home folder as no value.
    for (const auto& c : cases) {
        // Lives for one pass only, so a case's value is gone before the next case sets its own.
        const qortest::TScopedEnv variable(c.Variable, c.Value);
        EXPECT_EQ(c.Folder(), c.Expected) << c.Variable << "=" << qPrintable(c.Value);
    }
    // The program's own subfolders come below the state home, so the variable moves the log
    // without changing the path beneath it.
    const qortest::TScopedEnv state("XDG_STATE_HOME", base + QStringLiteral("/s"));
    EXPECT_EQ(TMiscUtils::GetQORLogFile(), base + QStringLiteral("/s/com.brenholt.qorplus/qorplus/debug.log"));
}

}  // namespace
