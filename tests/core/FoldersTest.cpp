/*
 * Checks the program's folders and files on disk: their paths and access rights, the
 * two-generation backup, the marker for a new install, the file searches, and the rule that one
 * copy runs per data folder. Tests that touch the program folder first set up a data home of their
 * own, and the path functions of TMiscUtils then answer from it. Several of those functions do
 * more than return a path: they create the folder, close it to other users or rotate the backups,
 * so the order of calls matters. The last test runs real processes, as the single copy rule can
 * only be seen between them.
 */
#include "QOR.OSX.Utils.System.h"
#include "QOR.Utils.Misc.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>

namespace {

using qortest::ReadFile;
using qortest::WriteFile;

TEST(Folders, ProgramFolderLayout)
{
    qortest::TScopedDataHome home;
    // The program folder lies inside the home, while the cache lies in a hidden folder beside it.
    // Callers that clear or protect one do not reach the other.
    const QString base = home.Path() + QStringLiteral("/com.brenholt.qorplus");
    EXPECT_EQ(TMiscUtils::GetSpecialFolder(), base);
    // This path ends with a separator and the custom files path below does not, so callers joining
    // a file name must treat the two differently.
    EXPECT_EQ(TMiscUtils::GetQORDir(), base + QStringLiteral("/qorplus/"));
    // Nothing here has created the folder, so asking for its path must have done so.
    EXPECT_TRUE(QFileInfo(TMiscUtils::GetQORDir()).isDir());
    EXPECT_EQ(TMiscUtils::GetQORDBFile(), base + QStringLiteral("/qorplus/qor.pdb"));
    EXPECT_EQ(TMiscUtils::GetQORCacheDir(), home.Path() + QStringLiteral("/.cache/com.brenholt.qorplus/qorplus/cache/"));
    EXPECT_TRUE(QFileInfo(TMiscUtils::GetQORCacheDir()).isDir());
    EXPECT_EQ(TMiscUtils::GetQORFilesDir(), base + QStringLiteral("/qorplus/custom_files"));
    EXPECT_TRUE(QFileInfo(TMiscUtils::GetQORFilesDir()).isDir());
    EXPECT_TRUE(TMiscUtils::GetQORTempDir().endsWith(QStringLiteral("/temp/")));
    EXPECT_TRUE(QFileInfo(TMiscUtils::GetQORTempDir()).isDir());
}

TEST(Folders, ResourcesFolderAlwaysEndsWithASeparator)
{
    qortest::TScopedEnv res("QOR_RESOURCES", QStringLiteral("/opt/qor/res"));
    // The separator is added to a setting that lacks one, both with and without a subfolder.
    // Callers can append a file name directly.
    EXPECT_EQ(TMiscUtils::GetResourcesDir(), QStringLiteral("/opt/qor/res/"));
    EXPECT_EQ(TMiscUtils::GetResourcesDir(QStringLiteral("lang")), QStringLiteral("/opt/qor/res/lang/"));
}

// GetQORBackupFile names the file the next backup should go to. With no backup it is backup.pdb,
// with only the first present it is backup2.pdb. With both present the call itself moves
// backup2.pdb over backup.pdb and gives out the freed name, so it is not a plain query.
TEST(Folders, BackupRotationKeepsTwoGenerations)
{
    qortest::TScopedDataHome home;
    const QString dir = TMiscUtils::GetQORBackupDir();
    EXPECT_TRUE(TMiscUtils::GetQORBackupFile().endsWith(QStringLiteral("backup/backup.pdb")));

    WriteFile(dir + QStringLiteral("backup.pdb"), "first");
    EXPECT_TRUE(TMiscUtils::GetQORBackupFile().endsWith(QStringLiteral("backup/backup2.pdb")));
    EXPECT_EQ(ReadFile(dir + QStringLiteral("backup.pdb")), "first");

    WriteFile(dir + QStringLiteral("backup2.pdb"), "second");
    EXPECT_TRUE(TMiscUtils::GetQORBackupFile().endsWith(QStringLiteral("backup/backup2.pdb")));
    // The oldest content, "first", is gone and "second" has taken its place. Asking for the name
    // dropped a generation before a new backup was written.
    EXPECT_EQ(ReadFile(dir + QStringLiteral("backup.pdb")), "second");
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("backup2.pdb")));
}

TEST(Folders, BackupsKeptAsideNeverReplaceAnEarlierKeptFile)
{
    qortest::TScopedDataHome home;
    const QString dir = TMiscUtils::GetQORBackupDir();
    // Writes first and sets the time afterwards, because writing would change the time again. The
    // ASSERTs leave only this lambda, so the test would go on after a failure.
    const auto made = [&dir](const QString& AName, const QByteArray& AContent, const QDateTime& ATime) {
        WriteFile(dir + AName, AContent);
        QFile file(dir + AName);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(ATime, QFileDevice::FileModificationTime));
    };
    // The name of a kept file comes from the modification date of the backup. Both backups fall on
    // this day, at 17:45 and 18:45, and a file of that name is there already, so they collide with
    // it and with each other.
    const QDateTime day(QDate(2026, 12, 18), QTime(17, 45));
    made(QStringLiteral("kept-2026-12-18.pdb"), "kept earlier", day);
    made(QStringLiteral("backup.pdb"), "older", day);
    made(QStringLiteral("backup2.pdb"), "newer", day.addSecs(3600));

    const QStringList kept = TMiscUtils::KeepBackupsAside();

    // The collisions are solved by counting up: the older backup gets ".1" and the newer one ".2",
    // so the numbers follow their age.
    EXPECT_EQ(kept, (QStringList{dir + QStringLiteral("kept-2026-12-18.1.pdb"), dir + QStringLiteral("kept-2026-12-18.2.pdb")}));
    EXPECT_EQ(ReadFile(dir + QStringLiteral("kept-2026-12-18.pdb")), "kept earlier");
    EXPECT_EQ(ReadFile(dir + QStringLiteral("kept-2026-12-18.1.pdb")), "older");
    EXPECT_EQ(ReadFile(dir + QStringLiteral("kept-2026-12-18.2.pdb")), "newer");
    // The rotation starts anew and never reaches the kept files.
    EXPECT_TRUE(TMiscUtils::GetQORBackupFile().endsWith(QStringLiteral("backup/backup.pdb")));
    // The call before only gave out a name and created no file, so there is nothing left to keep.
    EXPECT_TRUE(TMiscUtils::KeepBackupsAside().isEmpty());
}

TEST(Folders, AFailedBackupCostsNoGeneration)
{
    qortest::TScopedDataHome home;
    // StoreBackup takes a finished temporary file and moves it into the rotation. The generations
    // may change only once that file exists, which the two halves of this test check in turn.
    const QString dir = TMiscUtils::GetQORBackupDir();
    WriteFile(dir + QStringLiteral("backup.pdb"), "old");
    WriteFile(dir + QStringLiteral("backup2.pdb"), "newer");

    // Nothing was written: both generations stay as they are.
    EXPECT_FALSE(TMiscUtils::StoreBackup(TMiscUtils::GetQORBackupTempFile()));
    EXPECT_EQ(ReadFile(dir + QStringLiteral("backup.pdb")), "old");
    EXPECT_EQ(ReadFile(dir + QStringLiteral("backup2.pdb")), "newer");

    // With a temporary file present the contents move up one place: "newer" replaces "old" in
    // backup.pdb and "newest" becomes backup2.pdb. The temporary file is moved and not copied, so
    // its name is free afterwards.
    WriteFile(TMiscUtils::GetQORBackupTempFile(), "newest");
    EXPECT_TRUE(TMiscUtils::StoreBackup(TMiscUtils::GetQORBackupTempFile()));
    EXPECT_EQ(ReadFile(dir + QStringLiteral("backup.pdb")), "newer");
    EXPECT_EQ(ReadFile(dir + QStringLiteral("backup2.pdb")), "newest");
    EXPECT_FALSE(QFileInfo::exists(TMiscUtils::GetQORBackupTempFile()));
}

TEST(Folders, AKillDuringTheBackupLeavesACompleteGenerationInPlace)
{
    // Killed after each step, the program always finds backup.pdb, and the
    // newest complete backup is never lost.
    for (int killedAt = 1; killedAt <= 3; ++killedAt) {
        // Each pass has a new home, because the killed pass before leaves its files half rotated.
        qortest::TScopedDataHome home;
        const QString dir = TMiscUtils::GetQORBackupDir();
        WriteFile(dir + QStringLiteral("backup.pdb"), "old");
        WriteFile(dir + QStringLiteral("backup2.pdb"), "newer");
        WriteFile(TMiscUtils::GetQORBackupTempFile(), "newest");
        // The block runs in a child process, so the kill hits only the child while its changes on
        // disk remain for the checks below. If the chosen step is never reached, the child ends
        // normally with 0, which does not count as death by the signal and fails the test.
        EXPECT_EXIT(
            {
                TMiscUtils::OnStoreBackupStep = [killedAt](int AStep) {
                    if (AStep == killedAt)
                        ::raise(SIGKILL);
                };
                TMiscUtils::StoreBackup(TMiscUtils::GetQORBackupTempFile());
                std::_Exit(0);
            },
            testing::KilledBySignal(SIGKILL), "")
            << killedAt;
        // Read by the parent after the child has died, so this is the state the next start would
        // find.
        const QByteArray older = ReadFile(dir + QStringLiteral("backup.pdb"));
        const QByteArray newer = ReadFile(dir + QStringLiteral("backup2.pdb"));
        EXPECT_TRUE(older == "old" || older == "newer") << killedAt << ": " << older.toStdString();
        // If backup.pdb already holds "newer", the second file may be missing for the moment. If
        // it still holds "old", the second file must hold a complete later backup.
        EXPECT_TRUE(older == "newer" || newer == "newer" || newer == "newest") << killedAt;
    }
    TMiscUtils::OnStoreBackupStep = nullptr;
}

TEST(Folders, TheProgramFolderIsClosedToOthers)
{
    // Uses lstat so that a link is judged by itself. The mask leaves the nine permission bits, and
    // -1 for a missing file cannot equal a real mode.
    const auto mode = [](const QString& APath) {
        struct stat info {};
        return ::lstat(QFile::encodeName(APath).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    // Returns how many files were looked at. Without the count, an empty or wrong folder would
    // pass because nothing in it is open to others.
    const auto expectClosed = [](const QString& ARoot) {
        int files = 0;
        EXPECT_EQ(qortest::NotPrivate(ARoot, &files), QStringList());
        return files;
    };
    {
        // A first start: what the program writes is its own.
        qortest::TScopedDataHome home;
        TMiscUtils::SetNewInstallFinished();
        TMiscUtils::UpdatePortFile(40241);
        WriteFile(TMiscUtils::GetQORCacheDir() + QStringLiteral("bild.jpg"), "jpg");
        QFile file(TMiscUtils::GetQORDBFile());
        // Opening for writing is enough to create the database file, and its rights are what
        // counts here.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // Four files over two roots: the version marker, the port file and the database in the
        // program folder, and the picture in the cache.
        EXPECT_EQ(expectClosed(TMiscUtils::GetSpecialFolder())
                      + expectClosed(TMiscUtils::QORFolderOf(TMiscUtils::qbCache)),
                  4);
    }
    {
        // A folder of an earlier version, open to every local user.
        qortest::TScopedDataHome home;
        const QString base = home.Path() + QStringLiteral("/com.brenholt.qorplus");
        // Set up by hand with the usual open modes, 0644 for files and 0755 for folders. No path
        // function is called before that, so nothing is closed too early.
        const QString files[] = {base + "/qorplus/qor.pdb", base + "/qorplus/config.ini",
                                 base + "/qorplus/backup/backup.pdb"};
        for (const QString& name : files) {
            QDir().mkpath(QFileInfo(name).path());
            WriteFile(name, "data");
            ::chmod(QFile::encodeName(name).constData(), 0644);
        }
        for (const QString& folder : {base, base + "/qorplus", base + "/qorplus/backup"})
            ::chmod(QFile::encodeName(folder).constData(), 0755);
        // A file outside the program folder, reached through a link inside it. Changing the mode
        // through the link would change a file that belongs to somebody else.
        const QString outside = home.Path() + QStringLiteral("/elsewhere.txt");
        WriteFile(outside, "not ours to close");
        ::chmod(QFile::encodeName(outside).constData(), 0644);
        ASSERT_TRUE(QFile::link(outside, base + QStringLiteral("/qorplus/link")));
        // Called for its side effect: the first request for the folder in this home closes
        // everything below it.
        TMiscUtils::GetQORDir();
        // Three files, so the link is not counted as one.
        EXPECT_EQ(expectClosed(base), 3);
        EXPECT_EQ(mode(outside), 0644) << "a link is not followed";
    }
}

// The remote-support tool unpacked in an earlier run must still start after
// the next start has closed the folder.
TEST(Folders, ClosingKeepsTheOwnersExecuteBit)
{
    // Closing takes away the rights of group and others, gives the owner read and write, and keeps
    // execution only if the owner already had it. So 0755 becomes 0700 and 0500 gains the write
    // bit to become 0700. The file with 0611 can be run by others but not by its owner, so it
    // becomes 0600.
    const struct {
        const char* Name;
        int Before;
        int After;
    } cases[] = {
        {"TeamViewer QuickSupport.app/Contents/MacOS/tool", 0755, 0700},
        {"TeamViewer QuickSupport.app/Contents/MacOS/helper", 0700, 0700},
        {"TeamViewer QuickSupport.app/Contents/MacOS/readonly", 0500, 0700},
        {"TeamViewer QuickSupport.app/Contents/Info.plist", 0644, 0600},
        {"others may run it", 0611, 0600},
        {"plain", 0600, 0600},
    };
    qortest::TScopedDataHome home;
    // As an earlier run left it: the folder is not closed yet in this one.
    const QString files = home.Path() + QStringLiteral("/com.brenholt.qorplus/qorplus/custom_files/");
    for (const auto& c : cases) {
        const QString path = files + QLatin1String(c.Name);
        QDir().mkpath(QFileInfo(path).path());
        WriteFile(path, "x");
        // The mode is set after the content has been written, since a file with 0500 could no
        // longer be opened for writing by an ordinary user.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.Before)), 0) << c.Name;
    }
    TMiscUtils::GetQORDir();
    for (const auto& c : cases) {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(files + QLatin1String(c.Name)).constData(), &info), 0) << c.Name;
        // Printed in octal, as the table's modes are written that way.
        EXPECT_EQ(int(info.st_mode & 0777), c.After) << c.Name << ": " << std::oct << (info.st_mode & 0777);
    }
    EXPECT_EQ(qortest::NotPrivate(TMiscUtils::GetSpecialFolder()), QStringList());
}

TEST(Folders, NewInstallMarker)
{
    qortest::TScopedDataHome home;
    // An empty home has no marker file, which counts as a new install. SetNewInstallFinished
    // writes the current version and a line break into it, and from then on the check compares
    // that content with the running version.
    EXPECT_TRUE(TMiscUtils::CheckForNewInstall());
    TMiscUtils::SetNewInstallFinished();
    EXPECT_FALSE(TMiscUtils::CheckForNewInstall());
    EXPECT_EQ(ReadFile(TMiscUtils::GetQORDir() + QStringLiteral("verinfo")), TMiscUtils::GetVersion().toUtf8() + "\n");
    // The comparison is exact: another spelling is another version.
    WriteFile(TMiscUtils::GetQORDir() + QStringLiteral("verinfo"), TMiscUtils::GetVersion().toUtf8() + "A\n");
    EXPECT_TRUE(TMiscUtils::CheckForNewInstall());
    WriteFile(TMiscUtils::GetQORDir() + QStringLiteral("verinfo"), TMiscUtils::GetVersion().toUtf8() + "a\n");
    EXPECT_TRUE(TMiscUtils::CheckForNewInstall());
}

TEST(Folders, PortFileHoldsOneLine)
{
    qortest::TScopedDataHome home;
    TMiscUtils::UpdatePortFile(40241);
    EXPECT_EQ(ReadFile(TMiscUtils::GetQORDir() + QStringLiteral("auport.dat")), "40241\n");
}

// The local version is the plain version followed by something in parentheses. What stands between
// them is left open, so the test holds on different machines.
TEST(Folders, VersionTexts)
{
    EXPECT_EQ(TMiscUtils::GetVersion(), QStringLiteral(QOR_VERSION));
    EXPECT_TRUE(TMiscUtils::GetLocalVersion(false).startsWith(TMiscUtils::GetVersion() + QStringLiteral(" (")));
    EXPECT_TRUE(TMiscUtils::GetLocalVersion(false).endsWith(QLatin1Char(')')));
}

TEST(Folders, FindAllFiles)
{
    // Three matching files, one of them in a subfolder, and one file with another ending that must
    // not turn up.
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("Deutsch.lng")), "x");
    WriteFile(dir.filePath(QStringLiteral("English.lng")), "x");
    WriteFile(dir.filePath(QStringLiteral("readme.txt")), "x");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    WriteFile(dir.filePath(QStringLiteral("sub/Extra.lng")), "x");

    QStringList names;
    // With the last argument false, FindAllFiles2 stays in the top folder and gives bare names
    // without folder or ending. With true, as below, it gives full paths, so the flag changes the
    // form of the result as well as the depth.
    TMiscUtils::FindAllFiles2(names, dir.path(), QStringLiteral("*.lng"), false);
    // Sorted because the order of a directory listing is not part of what is promised.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English")}));

    QStringList deep;
    TMiscUtils::FindAllFiles2(deep, dir.path(), QStringLiteral("*.lng"), true);
    EXPECT_EQ(deep.size(), 3);
    EXPECT_TRUE(deep.contains(dir.path() + QStringLiteral("/sub/Extra.lng")));

    QStringList full;
    // FindAllFiles gives full paths including the ending for the deep search.
    TMiscUtils::FindAllFiles(full, dir.path(), QStringLiteral("*.lng"), true);
    full.sort();
    EXPECT_EQ(full, (QStringList{dir.path() + QStringLiteral("/Deutsch.lng"), dir.path() + QStringLiteral("/English.lng"),
                                 dir.path() + QStringLiteral("/sub/Extra.lng")}));
}

TEST(Folders, SelectDirectoryUsesTheRegisteredChooser)
{
    // Before a chooser is registered the call reports false and leaves the folder as it was. This
    // needs the process to start without one, which is why the test removes its own at the end.
    QString folder = QStringLiteral("/start");
    EXPECT_FALSE(TMiscUtils::SelectDirectory(QStringLiteral("Ordner"), folder));
    EXPECT_EQ(folder, QStringLiteral("/start"));
    // The second parameter is both input and result: the chooser writes the chosen folder into the
    // caller's variable.
    TMiscUtils::SetFolderChooser([](const QString&, QString& ADir) {
        ADir = QStringLiteral("/chosen");
        return true;
    });
    EXPECT_TRUE(TMiscUtils::SelectDirectory(QStringLiteral("Ordner"), folder));
    EXPECT_EQ(folder, QStringLiteral("/chosen"));
    TMiscUtils::SetFolderChooser(nullptr);
}

TEST(SystemInfo, MemoryInWholeGigabytes)
{
    EXPECT_EQ(TQORSystemInfo::BytesToGigabytes(8LL << 30), 8);
    // Eight and a half gigabytes give 8, so the half is not rounded up.
    EXPECT_EQ(TQORSystemInfo::BytesToGigabytes((8LL << 30) + (1LL << 29)), 8);
    // Half a gigabyte gives 2, where a plain whole-number division would give 0.
    EXPECT_EQ(TQORSystemInfo::BytesToGigabytes(512LL << 20), 2);
    EXPECT_GE(TQORSystemInfo::GetSystemRAM(), 1);
}

TEST(SingleInstance, SecondCopyBringsTheFirstToTheFrontAndEnds)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The copies share this data home, which is how they find each other. A private folder also
    // keeps them apart from a program the user has running.
    env.insert(QStringLiteral("QOR_DATA_HOME"), home.path());
    const QString probe = qortest::BuiltProgram(QStringLiteral("qor_instance_probe"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(probe, {});
    ASSERT_TRUE(first.waitForStarted());
    // The second copy may start only after the first has said "ready". Otherwise both could be
    // starting at once and either might become the first.
    ASSERT_TRUE(first.waitForReadyRead(10000));
    EXPECT_EQ(first.readLine().trimmed(), "ready");

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(probe, {});
    ASSERT_TRUE(second.waitForFinished(10000));
    // The second copy ends by itself with a code of its own, so it can be told from a crash or a
    // normal run.
    EXPECT_EQ(second.exitCode(), 3);
    EXPECT_EQ(second.readAllStandardOutput().trimmed(), "second");

    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
    // The line "ready" was already read above, so only what the first copy printed after being
    // called to the front is left.
    EXPECT_EQ(first.readAllStandardOutput().trimmed(), "activated");

    // With the first copy gone, a new start is the only copy again.
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(probe, {});
    ASSERT_TRUE(third.waitForReadyRead(10000));
    EXPECT_EQ(third.readLine().trimmed(), "ready");
    // No further copy will call this one to the front, so it is ended by force. Waiting afterwards
    // collects the process before the temporary home is removed.
    third.kill();
    third.waitForFinished();
}

}  // namespace
