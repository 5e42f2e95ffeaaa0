// The database backup at shut-down: generations, interruptions, time limit.

#include "QOR.Data.Properties.h"
#include "QOR.Database.Base.h"
#include "QOR.Database.Helper.h"
#include "QOR.Database.Prompts.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.Hub.Backup.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Utils.Misc.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <thread>
#include <utility>

namespace {

// qor.pdb with one table of ANumber rows, spread over many pages.
void MakeDatabase(int ANumber)
{
    // The function is called repeatedly in one test; with the old file left, the table would exist
    // already.
    QFile::remove(TMiscUtils::GetQORDBFile());
    auto db = TLiteDB::Create(TMiscUtils::GetQORDBFile(), QStringLiteral("CreateUTF8"));
    ASSERT_TRUE(db);
    db->Exec(QStringLiteral(R"(CREATE TABLE "t" ("n" INTEGER, "text" TEXT);)"));
    // The 500 characters make the size predictable: 60 rows hold 30000 characters, which need at
    // least eight pages of 4096 bytes.
    for (int i = 0; i < ANumber; ++i)
        db->Exec(QStringLiteral(R"(INSERT INTO "t" VALUES (?, ?);)"), {i, QString(500, QLatin1Char('x'))});
}

// Gives -1 when the file can't be opened or has no such table, which keeps a broken backup apart
// from an empty table's 0.
int RowsIn(const QString& AFile)
{
    auto db = TLiteDB::Create(AFile, QStringLiteral("ReadOnly"));
    TResultSet rows;
    if (!db || !db->GetResult(QStringLiteral(R"(SELECT count(*) FROM "t";)"), rows))
        return -1;
    return rows.FieldAsInteger(0);
}

QStringList BackupFolder()
{
    // Sorted by name, so a test can compare the whole folder with a fixed list and notice a
    // left-over file too.
    return QDir(TMiscUtils::GetQORBackupDir()).entryList(QDir::Files, QDir::Name);
}

class HubBackup : public ::testing::Test {
protected:
    // A single backup lies in backup.pdb. The second goes to backup2.pdb, and from then on
    // backup.pdb is the older of the two.
    QString Older() const { return TMiscUtils::GetQORBackupDir() + QStringLiteral("backup.pdb"); }
    QString Newer() const { return TMiscUtils::GetQORBackupDir() + QStringLiteral("backup2.pdb"); }
    // Two generations, of 10 and 20 rows; their bytes.
    std::pair<QByteArray, QByteArray> TwoGenerations()
    {
        for (int rows : {10, 20}) {
            MakeDatabase(rows);
            EXPECT_TRUE(Backup.TryMakeDBBackupForShutdown(20000, nullptr, Properties));
        }
        // The bytes are kept, not row counts, so that later checks notice any change to a
        // generation.
        return {qortest::ReadFile(Older()), qortest::ReadFile(Newer())};
    }

    qortest::TScopedDataHome Home;
    THubBackup Backup;
    TProperties Properties;
};

TEST_F(HubBackup, TwoGenerationsRotate)
{
    Backup.Backup.PagesPerStep = 4;
    const int sizes[] = {10, 20, 30};
    for (int rows : sizes) {
        MakeDatabase(rows);
        ASSERT_TRUE(Backup.TryMakeDBBackupForShutdown(20000, nullptr, Properties)) << Backup.BackupError.toStdString();
    }
    // The oldest went; the two newest stay, the newer in backup2.pdb.
    EXPECT_EQ(BackupFolder(), (QStringList{QStringLiteral("backup.pdb"), QStringLiteral("backup2.pdb")}));
    EXPECT_EQ(RowsIn(Older()), 20);
    EXPECT_EQ(RowsIn(Newer()), 30);
}

TEST_F(HubBackup, AnInterruptionAtAnyStepLeavesTheGenerationsAsTheyWere)
{
    // The generations hold 10 and 20 rows and the new database 60, so a wrongly finished copy
    // would differ from both.
    const auto [older, newer] = TwoGenerations();
    MakeDatabase(60);

    Backup.Backup.PagesPerStep = 2;
    int steps = 0;
    Backup.Backup.OnStep = [&](int, int) { ++steps; };
    // A complete run counts the steps of this copy. It also rotates the generations, which is why
    // both files are written back before the stops are tried.
    ASSERT_TRUE(Backup.MakeDBBackup(Properties));
    const int total = steps;
    // With fewer steps the loop below would hardly stop anywhere in the middle of the copy.
    ASSERT_GE(total, 4);
    // Put the newest generation back, then stop the copy after each step.
    QFile::remove(Older());
    QFile::remove(Newer());
    qortest::WriteFile(Older(), older);
    qortest::WriteFile(Newer(), newer);

    // The last round sets the stop in the final step, when the pages are already copied. Even then
    // the backup must fail and leave both generations alone.
    for (int stopAt = 1; stopAt <= total; ++stopAt) {
        std::atomic<bool> stop{false};
        int step = 0;
        // The callback refers to this round's locals, so each round installs its own, and the part
        // after the loop replaces the last one.
        Backup.Backup.OnStep = [&](int, int) {
            if (++step == stopAt)
                stop.store(true);
        };
        QString error;
        EXPECT_FALSE(Backup.MakeBackup(Backup.Backup, stop, error)) << stopAt;
        EXPECT_EQ(qortest::ReadFile(Older()), older) << stopAt;
        EXPECT_EQ(qortest::ReadFile(Newer()), newer) << stopAt;
        EXPECT_EQ(BackupFolder().size(), 2) << stopAt;
    }
    // The shut-down's own stop: a limit that passes mid-copy.
    Properties.LastBackup = 42;
    // The copy has at least four steps, as asserted above. At 20 ms each that is 80 ms or more, so
    // the limit of 60 ms passes before it is done.
    Backup.Backup.OnStep = [](int, int) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    EXPECT_FALSE(Backup.TryMakeDBBackupForShutdown(60, nullptr, Properties));
    EXPECT_EQ(Properties.LastBackup, 42);
    EXPECT_EQ(qortest::ReadFile(Older()), older);
    EXPECT_EQ(qortest::ReadFile(Newer()), newer);
    EXPECT_EQ(BackupFolder(), (QStringList{QStringLiteral("backup.pdb"), QStringLiteral("backup2.pdb")}));
}

TEST_F(HubBackup, ALimitAndItsWaits)
{
    MakeDatabase(40);
    // 40 rows need at least five pages. One page per step and 10 ms per step keep the copy busy
    // long enough for the wait callback to run several times.
    Backup.Backup.PagesPerStep = 1;
    Backup.Backup.OnStep = [](int, int) { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
    int waits = 0;
    // Noon local time is expected back as noon UTC. Where local time is one hour ahead of UTC, the
    // stored number is 3600 greater than that of the real moment.
    auto clock = std::make_shared<qor::TFixedClock>(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::LocalTime));
    qor::SetClock(clock);
    EXPECT_TRUE(Backup.TryMakeDBBackupForShutdown(20000, [&] { ++waits; }, Properties));
    // The clock is shared by the whole process, so the fixed one is taken off as soon as the
    // backup has used it.
    qor::SetClock(nullptr);
    EXPECT_GT(waits, 2);
    // The local time written as if it were UTC.
    EXPECT_EQ(Properties.LastBackup, QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(RowsIn(Older()), 40);

    // A negative limit is 0: a copy that is not done at once gives false.
    Properties.LastBackup = 7;
    EXPECT_FALSE(Backup.TryMakeDBBackupForShutdown(-5, nullptr, Properties));
    EXPECT_EQ(Properties.LastBackup, 7);
    // The abandoned copy is removed, not left for the next start.
    EXPECT_FALSE(QFile::exists(TMiscUtils::GetQORBackupTempFile()));
}

// Overwrites one page inside the file; the header stays sound.
void DamagePage(const QString& AFile, int APage)
{
    QByteArray bytes = qortest::ReadFile(AFile);
    // Pages count from 0, so page 1 is bytes 4096 to 8191. The file has to reach beyond them, or
    // the replacement would change its length.
    ASSERT_GT(bytes.size(), (APage + 1) * 4096);
    bytes.replace(APage * 4096, 4096, QByteArray(4096, '\x55'));
    qortest::WriteFile(AFile, bytes);
}

TEST_F(HubBackup, ACopyOfADamagedDatabaseNeverPushesOutAGeneration)
{
    const auto [older, newer] = TwoGenerations();
    // 30 rows take at least four pages, so page 1 lies inside the file.
    MakeDatabase(30);
    DamagePage(TMiscUtils::GetQORDBFile(), 1);

    Properties.LastBackup = 42;
    EXPECT_FALSE(Backup.TryMakeDBBackupForShutdown(20000, nullptr, Properties));
    EXPECT_FALSE(Backup.BackupError.isEmpty());
    EXPECT_EQ(Properties.LastBackup, 42);
    EXPECT_EQ(qortest::ReadFile(Older()), older);
    EXPECT_EQ(qortest::ReadFile(Newer()), newer);
    EXPECT_EQ(BackupFolder(), (QStringList{QStringLiteral("backup.pdb"), QStringLiteral("backup2.pdb")}));
}

class TAnswers : public TDBOpenFailurePrompt {
public:
    QList<bool> Answers;
    // Answers are used up from the front; once the list is empty, every further question gets yes.
    bool AskYesNo(const QString&) override { return Answers.isEmpty() || Answers.takeFirst(); }
    void ShowError(const QString&) override {}
    void EndProgram() override {}
};

// The backup folder's files that hold the mask of the first database.
int IntactBackupsWithTheMask()
{
    int count = 0;
    const QString folder = TMiscUtils::GetQORBackupDir();
    for (const QString& name : BackupFolder()) {
        auto db = TLiteDB::Create(folder + name, QStringLiteral("ReadOnly"));
        TResultSet rows;
        // The conditions stop at the first that fails, so a file that can't be opened, is damaged
        // or lacks the mask adds 0, and a good one adds 1.
        count += db && db->CheckIntegrety()
                 && db->GetResult(QStringLiteral(R"(SELECT count(*) FROM "qorsearches" WHERE "name" = 'Alt';)"), rows)
                 && rows.FieldAsInteger(0) == 1;
    }
    return count;
}

TEST_F(HubBackup, BackupsOfANewDatabaseAfterADeclinedRestoreKeepTheIntactOnes)
{
    {
        // The block closes this database before it is backed up and later overwritten.
        TDBHandling first(true);
        TKFZSearchEntry mask;
        mask.SetName(QStringLiteral("Alt"));
        ASSERT_TRUE(first.AddSearchEntry(mask));
    }
    // Two rounds, so that both generations hold the mask.
    for (int day = 0; day < 2; ++day)
        ASSERT_TRUE(Backup.TryMakeDBBackupForShutdown(20000, nullptr, Properties)) << Backup.BackupError.toStdString();
    ASSERT_EQ(IntactBackupsWithTheMask(), 2);
    // The header is overwritten too, so the file no longer passes for a database, unlike one
    // treated by DamagePage.
    qortest::WriteFile(TMiscUtils::GetQORDBFile(), QByteArray(8192, '\x7f'));

    TAnswers answers;
    answers.Answers = {false, true};  // no restore, then go on with a new file
    // The prompt is registered as a plain pointer to a local and has to be taken off again before
    // the test ends.
    SetDBOpenFailurePrompt(&answers);
    {
        TDBHandling second(true);
        ASSERT_TRUE(second.DB->IsOpen());
        EXPECT_EQ(second.GetSearchEntriesCount(scAll), 0);
    }
    SetDBOpenFailurePrompt(nullptr);
    // Under plain rotation two more backups would replace both generations. The check below still
    // wants two intact files with the mask.
    for (int day = 0; day < 2; ++day)
        ASSERT_TRUE(Backup.TryMakeDBBackupForShutdown(20000, nullptr, Properties)) << Backup.BackupError.toStdString();

    EXPECT_EQ(IntactBackupsWithTheMask(), 2) << qPrintable(BackupFolder().join(QLatin1Char(' ')));
    EXPECT_TRUE(BackupFolder().contains(QStringLiteral("backup2.pdb")));
}

TEST_F(HubBackup, AMissingDatabaseFailsWithItsMessage)
{
    QFile::remove(TMiscUtils::GetQORDBFile());
    EXPECT_FALSE(Backup.TryMakeDBBackupForShutdown(20000, nullptr, Properties));
    EXPECT_FALSE(Backup.BackupError.isEmpty());
    // The failed attempt must not leave an empty or partial file either.
    EXPECT_TRUE(BackupFolder().isEmpty());
}

}  // namespace
