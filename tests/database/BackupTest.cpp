// The online copy of a database while other connections write to it: it
// ends, holds a consistent state, and a stop ends it between two steps.

#include "QOR.Database.Backup.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

struct TCloser {
    void operator()(sqlite3* AHandle) const { sqlite3_close_v2(AHandle); }
};
using TConnection = std::unique_ptr<sqlite3, TCloser>;

TConnection Open(const QString& AFile)
{
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open(AFile.toUtf8().constData(), &handle), SQLITE_OK);
    sqlite3_busy_timeout(handle, 8000);
    return TConnection(handle);
}

int Scalar(sqlite3* ADb, const char* ASql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(ADb, ASql, -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    const int value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return value;
}

bool IsIntact(const QString& AFile)
{
    const TConnection db = Open(AFile);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &statement, nullptr);
    const bool ok = sqlite3_step(statement) == SQLITE_ROW
                    && QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok";
    sqlite3_finalize(statement);
    return ok;
}

class LiteBackup : public ::testing::Test {
protected:
    // ARows of 2000 bytes each in a fresh source.
    void Fill(int ARows)
    {
        Writer = Open(Source);
        // As the main database: a write-ahead log.
        ASSERT_EQ(sqlite3_exec(Writer.get(), "PRAGMA journal_mode=WAL; CREATE TABLE t(x); BEGIN;", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        for (int i = 0; i < ARows; ++i)
            sqlite3_exec(Writer.get(), "INSERT INTO t VALUES (randomblob(2000))", nullptr, nullptr, nullptr);
        ASSERT_EQ(sqlite3_exec(Writer.get(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void Commit() { sqlite3_exec(Writer.get(), "INSERT INTO t VALUES (randomblob(2000))", nullptr, nullptr, nullptr); }

    QTemporaryDir Dir;
    QString Source = Dir.filePath(QStringLiteral("qor.pdb"));
    QString Target = Dir.filePath(QStringLiteral("copy.pdb"));
    TConnection Writer;
};

TEST_F(LiteBackup, CommitsBetweenEveryTwoStepsDoNotKeepItFromEnding)
{
    const int rows = 5000;  // about 10 MB
    ASSERT_NO_FATAL_FAILURE(Fill(rows));
    TLiteBackup backup;
    int steps = 0;
    std::atomic<bool> stop{false};
    backup.OnStep = [&](int, int) {
        Commit();
        // Far more steps than the copy needs: a copy that starts over after
        // every commit is stopped here instead of running for good.
        if (++steps > 2000)
            stop = true;
    };
    QString error;
    ASSERT_TRUE(backup.Run(Source, Target, stop, error)) << error.toStdString() << " after " << steps << " steps";
    EXPECT_TRUE(IsIntact(Target));
    // The snapshot of the start: none of the rows written meanwhile.
    EXPECT_EQ(Scalar(Open(Target).get(), "SELECT count(*) FROM t"), rows);
    EXPECT_GT(Scalar(Writer.get(), "SELECT count(*) FROM t"), rows);
}

TEST_F(LiteBackup, EndsWhileAnotherConnectionWritesEvery10ms)
{
    // About 50 MB: more than one copy between two commits.
    const int rows = 25000;
    ASSERT_NO_FATAL_FAILURE(Fill(rows));
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        while (writing) {
            Commit();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    TLiteBackup backup;
    backup.PagesPerStep = 16;
    std::atomic<bool> stop{false};
    QString error;
    auto copy = std::async(std::launch::async, [&] { return backup.Run(Source, Target, stop, error); });
    // A generous limit only keeps a copy that never ends from hanging the run.
    const bool ended = copy.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!ended)
        stop = true;
    const bool ok = copy.get();
    writing = false;
    writer.join();
    ASSERT_TRUE(ended) << "the copy did not end while the source was written";
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_TRUE(IsIntact(Target));
    EXPECT_GE(Scalar(Open(Target).get(), "SELECT count(*) FROM t"), rows);
}

TEST_F(LiteBackup, StopEndsTheCopyBetweenTwoSteps)
{
    ASSERT_NO_FATAL_FAILURE(Fill(500));
    TLiteBackup backup;
    backup.PagesPerStep = 16;
    std::atomic<bool> stop{false};
    int steps = 0;
    backup.OnStep = [&](int, int) {
        if (++steps == 3)
            stop = true;
    };
    QString error;
    EXPECT_FALSE(backup.Run(Source, Target, stop, error));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(error, QStringLiteral("backup stopped"));
}

}  // namespace
