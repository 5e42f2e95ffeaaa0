/*
 * Tests the SQLite wrapper TLiteDB together with TResultSet and TLiteTransaction. The fixture
 * creates a new database file with one table that has a column for each kind of value; tests write
 * through Query or Exec with bound values and read back through a result set, some of them with a
 * second connection to the same file. Failures arrive as return values, and their text stays in
 * LastError until the next failure. The tests at the end need no fixture: they cover files that
 * cannot be opened, a connection that was never opened, and the text helpers.
 */
#include "QOR.Database.Helper.h"
#include "QOR.Platform.Handover.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <future>

namespace {

class LiteDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        DB = TLiteDB::Create(Path(), QStringLiteral("CreateUTF16"), &error);
        ASSERT_TRUE(DB) << error.toStdString();
        // Query answers whether rows changed, which is false for CREATE TABLE even when it works.
        // Success is therefore read from LastError below.
        DB->Query(QStringLiteral(
            R"(CREATE TABLE "t" ("id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "name" TEXT NULL,)"
            R"( "flag" BOOLEAN DEFAULT 0 NULL, "n" INTEGER NULL, "f" FLOAT NULL, "d" DATE NULL, "b" BLOB NULL);)"));
        ASSERT_TRUE(DB->LastError().isEmpty()) << DB->LastError().toStdString();
    }
    QString Path() const { return Dir.filePath(QStringLiteral("test.pdb")); }
    // A column name cannot be bound as a parameter, so it is put into the text; the value is
    // bound. Answers true when the row went in.
    bool Insert(const QString& AColumn, const QVariant& AValue)
    {
        return DB->Query(QStringLiteral(R"(INSERT INTO "t" ("%1") VALUES (?);)").arg(AColumn), {AValue});
    }
    TResultSet Select(const QString& AQuery = QStringLiteral(R"(SELECT * FROM "t" ORDER BY "id";)"))
    {
        TResultSet rows;
        // An ASSERT cannot be used in a function that returns a value, so a failure is only
        // recorded and the result set is returned all the same.
        EXPECT_TRUE(DB->GetResult(AQuery, rows)) << DB->LastError().toStdString();
        return rows;
    }

    // Declared before DB and so destroyed after it: the connection is closed before the folder is
    // deleted.
    QTemporaryDir Dir;
    std::unique_ptr<TLiteDB> DB;
};

TEST_F(LiteDBTest, QueryAnswersWhetherRowsChangedAndKeepsTheLastFailure)
{
    EXPECT_TRUE(Insert(QStringLiteral("name"), QStringLiteral("a")));
    EXPECT_EQ(DB->LastInsertID(), 1);
    // No row has the id 99, and the ALTER TABLE after it changes the table but no row. Both answer
    // false without recording an error.
    EXPECT_FALSE(DB->Query(QStringLiteral(R"(UPDATE "t" SET "name" = ? WHERE "id" = ?;)"),
                           {QStringLiteral("x"), 99}));
    EXPECT_FALSE(DB->Query(QStringLiteral(R"(ALTER TABLE "t" ADD "extra" TEXT NULL;)")));
    EXPECT_TRUE(DB->LastError().isEmpty()) << "no row changed is not a failure";

    // Exec tells the two apart: it gives the number of changed rows, and -1 for a failure.
    EXPECT_EQ(DB->Exec(QStringLiteral(R"(SELECT * FROM "missing";)")), -1);
    const QString first = DB->LastError();
    EXPECT_TRUE(first.contains(QLatin1String("missing"))) << first.toStdString();
    EXPECT_FALSE(DB->Query(QStringLiteral("INSERT INTO nowhere VALUES (1);")));
    const QString second = DB->LastError();
    EXPECT_NE(second, first);
    EXPECT_EQ(DB->Exec(QStringLiteral(R"(UPDATE "t" SET "n" = 5;)")), 1);
    EXPECT_EQ(DB->LastError(), second) << "a success leaves the last failure";
}

TEST_F(LiteDBTest, MisuseIsRecordedAsAFailure)
{
    QStringList messages;
    DB->OnError = [&](TLiteDB& ASender, const QString& AMessage) {
        EXPECT_EQ(&ASender, DB.get());
        messages << AMessage;
    };
    // Three kinds of misuse, each reported once: fewer values than placeholders, a second
    // statement in the same text, and an empty text.
    EXPECT_FALSE(DB->Query(QStringLiteral(R"(INSERT INTO "t" ("name", "n") VALUES (?, ?);)"), {1}));
    EXPECT_FALSE(DB->Query(QStringLiteral(R"(INSERT INTO "t" ("n") VALUES (1); DELETE FROM "t";)")));
    EXPECT_EQ(DB->Exec(QString()), -1);
    EXPECT_EQ(messages.size(), 3);
    // Separators and blanks after the statement are accepted. The answer is 0 and not -1, because
    // the statement ran and the table is empty.
    EXPECT_EQ(DB->Exec(QStringLiteral(R"(UPDATE "t" SET "n" = 1; ; )")), 0) << "a trailing separator is no statement";
    EXPECT_EQ(Select().RowCount(), 0) << "nothing of a rejected text ran";
}

TEST_F(LiteDBTest, BoundValuesArriveUnchanged)
{
    // Holds quotes, a separator and a comment sign, which would break the statement if the text
    // were pasted in and not bound.
    const QString awkward = QStringLiteral("O'Neil \"Ä\" ; DROP TABLE t; -- {x}");
    // The length is given because the first byte is zero and would otherwise end the string at
    // once.
    const QByteArray bytes("\x00\x01\xff", 3);
    ASSERT_TRUE(DB->Query(
        QStringLiteral(R"(INSERT INTO "t" ("name", "flag", "n", "f", "b") VALUES (?, ?, ?, ?, ?);)"),
        {awkward, true, qint64(1) << 40, -7.25, bytes}));
    TResultSet rows = Select();
    ASSERT_EQ(rows.RowCount(), 1);
    // Column names are matched without regard to case.
    EXPECT_EQ(rows.FieldAsString(QStringLiteral("NAME")), awkward);
    // A column declared BOOLEAN reads as the text "Wahr" or "Falsch", not as the stored number.
    EXPECT_EQ(rows.FieldAsString(QStringLiteral("flag")), QStringLiteral("Wahr"));
    EXPECT_DOUBLE_EQ(rows.FieldAsDouble(QStringLiteral("f")), -7.25);
    EXPECT_EQ(rows.FieldAsString(QStringLiteral("f")), QStringLiteral("-7.25"));
    EXPECT_EQ(rows.FieldAsBlob(QStringLiteral("b")), bytes);
    EXPECT_TRUE(rows.FieldIsNull(QStringLiteral("d")));
    // Positions count from 0: "id" is 0, so 1 is "name".
    EXPECT_FALSE(rows.FieldIsNull(1));
    EXPECT_EQ(rows.FieldAsString(1), awkward) << "by position in the select list";
}

TEST_F(LiteDBTest, GettersAnswerForNullAndForTextOfTheWrongKind)
{
    struct Case {
        const char* Column;
        QVariant Stored;
        QString AsString;
        int AsInteger;
        double AsDouble;
    };
    // NULL and text that is no whole number give -1 as an integer, while the double falls back to
    // 0. "48.5" is therefore -1 as an integer but 48.5 as a double. Integers keep the low 32 bits:
    // 4294901760 - 4294967296 = -65536. A stored real number is cut off instead, so 1e-5 gives 0.
    const QList<Case> cases = {
        {"name", QVariant(), QString(), -1, 0},
        {"name", QStringLiteral("Audi"), QStringLiteral("Audi"), -1, 0},
        {"name", QStringLiteral("12"), QStringLiteral("12"), 12, 12},
        {"name", QStringLiteral("48.5"), QStringLiteral("48.5"), -1, 48.5},
        {"n", QVariant(), QString(), -1, 0},
        {"n", -5780239, QStringLiteral("-5780239"), -5780239, -5780239},
        {"n", qint64(4294901760LL), QStringLiteral("4294901760"), -65536, 4294901760.0},
        {"flag", QStringLiteral("0"), QStringLiteral("Falsch"), 0, 0},
        {"f", 1e-5, QStringLiteral("1E-5"), 0, 1e-5},
    };
    for (const Case& c : cases) {
        // Leaves a single row at a time, so the getters below read the value of this case.
        DB->Exec(QStringLiteral(R"(DELETE FROM "t";)"));
        ASSERT_TRUE(Insert(QString::fromLatin1(c.Column), c.Stored));
        TResultSet rows = Select();
        const QString column = QString::fromLatin1(c.Column);
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(column, c.Stored.toString()).toStdString());
        EXPECT_EQ(rows.FieldAsString(column), c.AsString);
        EXPECT_EQ(rows.FieldAsInteger(column), c.AsInteger);
        EXPECT_DOUBLE_EQ(rows.FieldAsDouble(column), c.AsDouble);
        // An invalid QVariant is stored as NULL.
        EXPECT_EQ(rows.FieldIsNull(column), !c.Stored.isValid());
    }
    // The row of the last case has only "f" set, so "b" and "d" are NULL here. An unknown column
    // counts as NULL, and a position out of range answers like one.
    TResultSet rows = Select();
    EXPECT_TRUE(rows.FieldAsBlob(QStringLiteral("b")).isEmpty());
    EXPECT_EQ(rows.FieldAsDateTime(QStringLiteral("d")), 0);
    EXPECT_TRUE(rows.FieldIsNull(QStringLiteral("nosuchcolumn")));
    EXPECT_EQ(rows.FieldAsInteger(99), -1);
}

TEST_F(LiteDBTest, DateTextsReadAsLocalDateTimes)
{
    // A date alone means midnight. A day that does not exist, such as 30 February, gives 0 just as
    // other text does; it is not moved on to March.
    const QList<std::pair<QString, qor::TDateTime>> cases = {
        {QStringLiteral("2024-03-05 14:30:15"), qor::EncodeDateTime(2024, 3, 5, 14, 30, 15)},
        {QStringLiteral("2024-03-05"), qor::EncodeDateTime(2024, 3, 5)},
        {QStringLiteral("2024-02-30 10:00:00"), 0},
        {QStringLiteral("gestern"), 0},
        {QString(), 0},
    };
    for (const auto& [text, expected] : cases) {
        DB->Exec(QStringLiteral(R"(DELETE FROM "t";)"));
        ASSERT_TRUE(Insert(QStringLiteral("d"), text));
        EXPECT_DOUBLE_EQ(Select().FieldAsDateTime(QStringLiteral("d")), expected) << text.toStdString();
    }
}

TEST_F(LiteDBTest, RowsAreWalkedInOrder)
{
    for (const char* name : {"a", "b", "c"})
        Insert(QStringLiteral("name"), QString::fromLatin1(name));
    QStringList seen;
    // A filled result set stands on its first row, so the walk needs no First() before it.
    for (TResultSet rows = Select(); !rows.Eof(); rows.Next())
        seen << rows.FieldAsString(QStringLiteral("name"));
    EXPECT_EQ(seen, QStringList({"a", "b", "c"}));

    // Starts with an entry to show that results are appended to the list.
    QStringList list{QStringLiteral("kept")};
    EXPECT_TRUE(DB->GetResultsAsStrings(QStringLiteral(R"(SELECT "name" FROM "t" WHERE "name" > ?;)"),
                                        list, {QStringLiteral("a")}));
    EXPECT_EQ(list, QStringList({"kept", "b", "c"}));
    // This call answers true even though the query fails. Only LastError shows the failure, and
    // the list keeps what it held.
    EXPECT_TRUE(DB->GetResultsAsStrings(QStringLiteral("SELECT nothing FROM nowhere;"), list));
    EXPECT_EQ(list.size(), 3);
    EXPECT_FALSE(DB->LastError().isEmpty());

    // Filled beforehand to show that a failed query empties the result set, so no stale rows can
    // be read from it.
    TResultSet failed = Select();
    EXPECT_FALSE(DB->GetResult(QStringLiteral("SELECT nothing FROM nowhere;"), failed));
    EXPECT_EQ(failed.RowCount(), 0);
    EXPECT_TRUE(failed.Eof());
}

TEST_F(LiteDBTest, NewFileIsUtf16InWalModeAndSound)
{
    TResultSet rows;
    ASSERT_TRUE(DB->GetResult(QStringLiteral("PRAGMA encoding;"), rows));
    // The rest of the name, "le" or "be", depends on the byte order of the machine, so only the
    // beginning is compared.
    EXPECT_TRUE(rows.FieldAsString(0).startsWith(QLatin1String("UTF-16")));
    ASSERT_TRUE(DB->GetResult(QStringLiteral("PRAGMA journal_mode;"), rows));
    EXPECT_EQ(rows.FieldAsString(0), QStringLiteral("wal"));
    ASSERT_TRUE(DB->GetResult(QStringLiteral("PRAGMA synchronous;"), rows));
    EXPECT_EQ(rows.FieldAsInteger(0), 1) << "NORMAL";
    EXPECT_TRUE(DB->CheckIntegrety());
    // Vacuum gives no answer that is checked here; a failure would show in LastError.
    DB->Vacuum();
    EXPECT_TRUE(DB->LastError().isEmpty()) << DB->LastError().toStdString();
}

// Keeps every thread of the global pool busy until released (or gone): work
// started meanwhile waits in the pool's queue.
class THeldPool {
public:
    // Starts one waiting task for each thread the pool may have. Each task holds its own copy of
    // the shared future, so a single set_value lets all of them go.
    THeldPool()
    {
        auto& pool = *QThreadPool::globalInstance();
        const std::shared_future<void> released = FReleased.get_future().share();
        for (int i = 0; i < pool.maxThreadCount(); ++i)
            qor::StartInPool(pool, [released] { released.wait(); });
    }
    // Also frees the pool when a failed ASSERT leaves the test early; its threads would otherwise
    // wait for good.
    ~THeldPool() { Release(); }
    void Release()
    {
        // The exchange lets only the first call through. A test may call Release itself before the
        // destructor does, and a second set_value would throw.
        if (!FDone.exchange(true))
            FReleased.set_value();
    }

private:
    std::promise<void> FReleased;
    std::atomic<bool> FDone{false};
};

// The main thread's connection leaves its checkpoints to a pool thread.
// Once that has copied the whole log, the next commit starts it over; while
// no pool thread copies, the connection copies in place once the log has
// grown to four times SQLite's usual threshold of 1,000 pages, so the log
// stays bounded however long the pool takes.
TEST_F(LiteDBTest, TheLogOfAMainThreadConnectionIsCheckpointedAndStaysBounded)
{
    // Generous, because it only has to end a wait that would otherwise hang; a normal run returns
    // as soon as the pool is idle.
    constexpr int PoolLimitMs = 120000;
    TResultSet rows;
    ASSERT_TRUE(DB->GetResult(QStringLiteral("PRAGMA page_size;"), rows));
    // Each frame in the log is one page plus a 24-byte header. The file's own 32-byte header is
    // lost in the integer division below.
    const qint64 frame = rows.FieldAsInteger(0) + 24;
    // This is the size of the file, which SQLite keeps when the log starts over, as it then writes
    // from the beginning again. It shows how far the log ever grew, while loggedFrames shows how
    // much it holds now.
    const auto fileFrames = [&] { return QFileInfo(Path() + QStringLiteral("-wal")).size() / frame; };
    // Column 1 of a checkpoint's answer: the frames the log holds now.
    const auto loggedFrames = [&] {
        // Asking has an effect: PASSIVE is a real checkpoint that copies what it can without
        // waiting for other connections.
        TResultSet answer;
        return DB->GetResult(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE);"), answer) ? answer.FieldAsInteger(1)
                                                                                        : -1;
    };
    const QByteArray blob(4000, 'x');
    int inserted = 0;
    // 1,100 frames are safely past the threshold of 1,000 pages. The second condition ends the
    // loop if the file stops growing before that.
    while (fileFrames() < 1100 && inserted < 5000) {
        ASSERT_TRUE(Insert(QStringLiteral("b"), blob));
        ++inserted;
    }
    // A copy may have started before the last commits; the commit after it
    // starts one that takes them all.
    for (int i = 0; i < 2; ++i) {
        // Waits for a running copy to finish, because the log can start over only after all of it
        // has been copied.
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(PoolLimitMs));
        ASSERT_TRUE(Insert(QStringLiteral("b"), blob));
        ++inserted;
    }
    EXPECT_LT(loggedFrames(), 50) << "the log started over after the copy";

    // From here on a checkpoint handed to the pool stays in its queue, which leaves only the copy
    // made by the connection itself.
    THeldPool held;
    for (int i = 0; i < 4000; ++i)
        ASSERT_TRUE(Insert(QStringLiteral("b"), blob));
    inserted += 4000;
    // Without the copy in place the log would hold all of some 10,000 frames.
    EXPECT_LT(fileFrames(), 4100) << "the log grew on while no pool thread copied";

    // Once the commits pause, the pool's copy catches up and the log starts
    // over: the commits after it no longer grow the file.
    held.Release();
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(PoolLimitMs));
    ASSERT_TRUE(Insert(QStringLiteral("b"), blob));
    EXPECT_LT(loggedFrames(), 50) << "the log started over after the copy";
    // Taken after the log has started over, so the file still has its full earlier length and new
    // frames overwrite old ones.
    const qint64 size = fileFrames();
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(Insert(QStringLiteral("b"), blob));
    // The 100 of the loop and the single insert after the wait.
    inserted += 101;
    EXPECT_EQ(fileFrames(), size);
    // Copying and starting over must not lose a row.
    EXPECT_EQ(Select(QStringLiteral(R"(SELECT "id" FROM "t";)")).RowCount(), inserted);
}

TEST_F(LiteDBTest, SecondConnectionSeesCommittedRowsAndReadOnlyRefusesWrites)
{
    Insert(QStringLiteral("name"), QStringLiteral("a"));
    // Opened while DB stays connected; it reads what has been committed, without DB having to
    // close first.
    auto reader = TLiteDB::Create(Path(), QStringLiteral("ReadOnly"));
    ASSERT_TRUE(reader);
    TResultSet rows;
    ASSERT_TRUE(reader->GetResult(QStringLiteral(R"(SELECT "name" FROM "t";)"), rows));
    EXPECT_EQ(rows.FieldAsString(0), QStringLiteral("a"));
    // The refusal is an ordinary failure with -1, and the row is still there afterwards.
    EXPECT_EQ(reader->Exec(QStringLiteral(R"(DELETE FROM "t";)")), -1);
    EXPECT_EQ(Select().RowCount(), 1);
}

TEST_F(LiteDBTest, KeptStatementsFollowTheTableAndHoldNoLock)
{
    Insert(QStringLiteral("name"), QStringLiteral("a"));
    // The same text is used for each call, so later calls can run the kept statement with a new
    // value.
    const QString count = QStringLiteral(R"(SELECT count(*) FROM "t" WHERE "name" = ?;)");
    auto countOf = [&](const QString& AName) {
        TResultSet rows;
        return DB->GetResult(count, rows, {AName}) ? rows.FieldAsInteger(0) : -1;
    };
    EXPECT_EQ(countOf(QStringLiteral("a")), 1);
    EXPECT_EQ(countOf(QStringLiteral("b")), 0) << "the last run's value is not kept";
    EXPECT_EQ(Select().FieldExists(QStringLiteral("extra")), false);
    // The same SELECT * has run before this change, so its kept statement must notice the new
    // column and not answer with the old list.
    DB->Exec(QStringLiteral(R"(ALTER TABLE "t" ADD "extra" TEXT NULL;)"));
    EXPECT_TRUE(Select().FieldExists(QStringLiteral("extra")));

    // More statements than are kept, twice over: each still runs its own text.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 40; ++i) {
            TResultSet rows;
            // The number is part of the text, so each i is a statement of its own. A mix-up among
            // the kept ones would give another sum than 1000 + i.
            ASSERT_TRUE(DB->GetResult(QStringLiteral("SELECT ? + %1;").arg(i), rows, {1000}));
            EXPECT_EQ(rows.FieldAsInteger(0), 1000 + i);
        }

    // Kept statements are reset: the file can be compacted and another
    // connection can change the table.
    DB->Vacuum();
    EXPECT_TRUE(DB->LastError().isEmpty()) << DB->LastError().toStdString();
    auto other = TLiteDB::Create(Path(), QStringLiteral("ReadWrite"));
    ASSERT_TRUE(other);
    // SQLite refuses to drop a table while another connection is still reading it, so this works
    // only if DB has let go of its statements.
    other->Exec(QStringLiteral(R"(DROP TABLE "t";)"));
    EXPECT_TRUE(other->LastError().isEmpty()) << other->LastError().toStdString();
    // The kept statement now refers to a table that is gone; it has to fail and not answer from
    // its earlier state.
    EXPECT_EQ(countOf(QStringLiteral("a")), -1);
    EXPECT_TRUE(DB->LastError().contains(QLatin1String("no such table"))) << DB->LastError().toStdString();
}

TEST_F(LiteDBTest, TransactionCommitsItsStatementsTogether)
{
    auto reader = TLiteDB::Create(Path(), QStringLiteral("ReadOnly"));
    ASSERT_TRUE(reader);
    // Counts through the second connection, which sees committed rows only.
    auto visible = [&] {
        TResultSet rows;
        return reader->GetResult(QStringLiteral(R"(SELECT count(*) FROM "t";)"), rows) ? rows.FieldAsInteger(0) : -1;
    };
    {
        TLiteTransaction outer(*DB);
        EXPECT_TRUE(Insert(QStringLiteral("name"), QStringLiteral("a")));
        {
            // Ends without a Commit of its own, and that neither commits nor undoes anything: "b"
            // stays part of the outer transaction and is visible with "a" after its Commit.
            TLiteTransaction inner(*DB);  // joins the open one
            EXPECT_TRUE(Insert(QStringLiteral("name"), QStringLiteral("b")));
        }
        // The failure does not end the transaction, so "a" and "b" can still be committed.
        EXPECT_FALSE(Insert(QStringLiteral("missing"), 1)) << "a failed statement keeps the others";
        EXPECT_EQ(visible(), 0);
        EXPECT_EQ(Select().RowCount(), 2) << "the writer sees its own rows";
        EXPECT_TRUE(outer.Commit());
        EXPECT_EQ(visible(), 2);
        // The transaction object still exists here but is finished. This row commits at once, and
        // the object's end does not take it back.
        EXPECT_TRUE(Insert(QStringLiteral("name"), QStringLiteral("c")));
    }
    EXPECT_EQ(visible(), 3) << "after the commit statements commit on their own again";
}

TEST(LiteDBOpenTest, FilesThatCannotBeOpenedGiveNoConnection)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.pdb"));
    qortest::WriteFile(garbage, QByteArray(4096, 'x'));
    // One case for each reason: content that is no database, a file missing in a mode that does
    // not create it, a folder that does not exist and is not created, and an unknown mode.
    const QList<std::pair<QString, QString>> cases = {
        {garbage, QStringLiteral("CreateUTF16")},
        {dir.filePath(QStringLiteral("missing.db")), QStringLiteral("ReadOnly")},
        {dir.filePath(QStringLiteral("no/such/folder/x.pdb")), QStringLiteral("CreateUTF16")},
        {dir.filePath(QStringLiteral("x.pdb")), QStringLiteral("Sideways")},
    };
    for (const auto& [file, mode] : cases) {
        QString error;
        EXPECT_FALSE(TLiteDB::Create(file, mode, &error)) << file.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // The mode used on this file may create databases, so it must be shown that it does not
    // overwrite what it cannot read.
    EXPECT_EQ(qortest::ReadFile(garbage), QByteArray(4096, 'x')) << "a foreign file stays untouched";
}

TEST(LiteDBOpenTest, UnopenedConnectionFailsEveryStatement)
{
    // Gives an object and not a null pointer, so calls can be made on it and fail in the ordinary
    // way. The text passed in is what LastError reports, and the failed statements do not replace
    // it.
    auto db = TLiteDB::Unopened(QStringLiteral("not open"));
    TResultSet rows;
    QStringList list;
    EXPECT_FALSE(db->IsOpen());
    EXPECT_FALSE(db->Query(QStringLiteral("CREATE TABLE a (b);")));
    EXPECT_EQ(db->Exec(QStringLiteral("SELECT 1;")), -1);
    EXPECT_FALSE(db->GetResult(QStringLiteral("SELECT 1;"), rows));
    // True in spite of the failure, as with a failed query on an open connection.
    EXPECT_TRUE(db->GetResultsAsStrings(QStringLiteral("SELECT 1;"), list));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(db->CheckIntegrety());
    EXPECT_EQ(db->LastInsertID(), 0);
    EXPECT_EQ(db->LastError(), QStringLiteral("not open"));
}

TEST(LiteDBValueTest, BooleanTextsAndLiterals)
{
    EXPECT_EQ(TLiteDB::BoolToSQLBool(true), QStringLiteral("1"));
    EXPECT_EQ(TLiteDB::BoolToSQLBool(false), QStringLiteral("0"));
    // Exactly these two texts count as true: case matters and blanks are not trimmed, as the false
    // cases below show.
    for (const char* text : {"1", "Wahr"})
        EXPECT_TRUE(TLiteDB::SQLBoolToBool(QString::fromLatin1(text))) << text;
    for (const char* text : {"wahr", "True", "0", "2", "", " 1", "Falsch"})
        EXPECT_FALSE(TLiteDB::SQLBoolToBool(QString::fromLatin1(text))) << text;
    // The surrounding quotes are part of the result, and a quote inside is doubled, so it can be
    // put into a statement as it is.
    EXPECT_EQ(TLiteDB::EscapeVal(QStringLiteral("it's")), QStringLiteral("'it''s'"));
}

}  // namespace
