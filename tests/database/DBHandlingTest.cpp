/*
 * Runs the opening of the main database through TDBHandling against real files: a missing, old,
 * incomplete, unopenable or damaged one. Each test first lays out the file through a connection of
 * its own, closes it, and then constructs a gateway, whose constructor does the work under test:
 * creating tables, adding columns, asking the user, restoring a backup. The results are read back
 * from the schema, from the files on disk and from the texts that TFakePrompt recorded. The prompt
 * and the text source are set globally, so they must be in place before the gateway is constructed
 * and be taken back afterwards.
 */
#include "QOR.Database.Base.h"
#include "QOR.Database.Prompts.h"
#include "QOR.Database.Schema.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.Utils.Misc.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// One column as the file declares it.
struct TColumnInfo {
    // The comparison is exact in all three fields. Columns() puts names in lower case first, so
    // only types and defaults depend on their spelling.
    QString Name, Type, Default;
    bool operator==(const TColumnInfo&) const = default;
};

// Replaces the dialogs: it logs the texts in order, each with its kind as a prefix, and answers
// from a queue. EndProgram only sets a flag and returns, so the gateway's constructor runs to its
// end even where the real program would stop.
class TFakePrompt : public TDBOpenFailurePrompt {
public:
    bool Answer = true;
    QList<bool> Answers;  // in the order asked; Answer after them
    QStringList Shown;
    bool Ended = false;
    bool AskYesNo(const QString& AText) override
    {
        Shown << QStringLiteral("ask:") + AText;
        return Answers.isEmpty() ? Answer : Answers.takeFirst();
    }
    void ShowError(const QString& AText) override { Shown << QStringLiteral("error:") + AText; }
    void ShowInformation(const QString& AText) override { Shown << QStringLiteral("info:") + AText; }
    void EndProgram() override { Ended = true; }
};

class DBHandlingTest : public ::testing::Test {
protected:
    // The prompts are locals of the tests. A failed ASSERT leaves a test before its own reset, so
    // the pointer is cleared here as well.
    void TearDown() override
    {
        SetDBOpenFailurePrompt(nullptr);
        SetDBTextSource(nullptr);
    }
    QString File() const { return TMiscUtils::GetQORDBFile(); }
    // A connection of the test's own, to prepare and inspect the file.
    std::unique_ptr<TLiteDB> Open() const
    {
        // EXPECT instead of ASSERT, because an ASSERT cannot stand in a function that returns a
        // value.
        auto db = TLiteDB::Create(File(), QStringLiteral("CreateUTF16"));
        EXPECT_TRUE(db);
        return db;
    }
    static QStringList Strings(TLiteDB& ADB, const QString& AQuery)
    {
        QStringList list;
        ADB.GetResultsAsStrings(AQuery, list);
        return list;
    }
    static QStringList Tables(TLiteDB& ADB)
    {
        // Ordering by rowid lists the tables as they were created, which the tests compare with
        // the order of MainTables. The name filter drops SQLite's internal tables.
        return Strings(ADB, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                           "AND name NOT LIKE 'sqlite%' ORDER BY rowid;"));
    }
    static QList<TColumnInfo> Columns(TLiteDB& ADB, const QString& ATable)
    {
        QList<TColumnInfo> list;
        TResultSet rows;
        ADB.GetResult(QStringLiteral("SELECT name, type, dflt_value FROM pragma_table_info(?) ORDER BY cid;"),
                      rows, {ATable});
        for (; !rows.Eof(); rows.Next())
            list.append({rows.FieldAsString(0).toLower(), rows.FieldAsString(1), rows.FieldAsString(2)});
        return list;
    }
    static QString Schema(TLiteDB& ADB)
    {
        return Strings(ADB, QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name;")).join('\n');
    }
    // The layout of a table before the columns that the migration adds.
    static QString OldCreateStatement(const TTableLayout& ATable, const QString& AName)
    {
        QStringList kept;
        // The layout is one text with a column declaration between every two "; ". A declaration
        // is dropped if it begins with the quoted name of a column that the migration adds to this
        // table. The closing quote belongs to the match: without it, "lat" would also drop a
        // column whose name merely begins with lat.
        for (const QString& column : QString::fromLatin1(ATable.Columns).split(QStringLiteral("; "))) {
            bool migrated = false;
            for (const TColumnAddition& added : MigrationColumns())
                migrated |= added.Table == QLatin1String(ATable.Name)
                    && column.startsWith(QLatin1Char('"') + added.Column + QLatin1Char('"'), Qt::CaseInsensitive);
            if (!migrated)
                kept << column;
        }
        // The layout passed on the next line only points into this array, so it needs a name and
        // must outlive the call.
        const QByteArray columns = kept.join(QStringLiteral("; ")).toUtf8();
        QString statement = CreateTableStatement({ATable.Name, columns.constData()});
        return statement.replace(QLatin1Char('"') + QLatin1String(ATable.Name) + QLatin1Char('"'),
                                 QLatin1Char('"') + AName + QLatin1Char('"'));
    }

    // googletest builds a new fixture for each test, so each starts with a data home of its own.
    // The tests count on File() not existing until they create it.
    qortest::TScopedDataHome Home;
};

TEST_F(DBHandlingTest, MissingFileGetsEveryTableInOrderAndTheSeenIndexes)
{
    TDBHandling gateway(true);
    EXPECT_EQ(gateway.DBPath(), File());
    EXPECT_TRUE(gateway.DB->IsOpen());
    QStringList expected;
    for (const TTableLayout& table : MainTables)
        expected << QString::fromLatin1(table.Name);
    EXPECT_EQ(Tables(*gateway.DB), expected);
    EXPECT_TRUE(gateway.MissingColumns().isEmpty());

    const QList<TColumnInfo> car = Columns(*gateway.DB, QStringLiteral("qordata"));
    ASSERT_EQ(car.size(), 53);
    EXPECT_EQ(car[0], (TColumnInfo{"id", "INTEGER", ""}));
    EXPECT_EQ(car[2], (TColumnInfo{"date", "DATE", "CURRENT_DATE"}));
    EXPECT_EQ(car[52], (TColumnInfo{"cubiccapacity", "TEXT", ""}));
    const QList<TColumnInfo> masks = Columns(*gateway.DB, QStringLiteral("qorsearches_bike"));
    ASSERT_EQ(masks.size(), 38);
    EXPECT_EQ(masks[37], (TColumnInfo{"highlightcolor", "INTEGER", "10996977"}));

    // Indexes that SQLite makes by itself have no SQL text, so the LIKE leaves them out and only
    // declared ones are counted.
    const QStringList indexes = Strings(*gateway.DB, QStringLiteral(
        "SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND sql LIKE '%\"IntID\"%' ORDER BY tbl_name;"));
    EXPECT_EQ(indexes.size(), 8);
    EXPECT_TRUE(indexes.contains(QStringLiteral("qordata_bike")));

    // That an index exists does not show that it is used. The query plan names it in its detail
    // column if the lookup by "IntID" goes through it; a full scan of the table would not.
    TResultSet plan;
    gateway.DB->GetResult(QStringLiteral(R"(EXPLAIN QUERY PLAN SELECT count(*) FROM "qordata" WHERE "IntID" = ?;)"),
                          plan, {QStringLiteral("x")});
    EXPECT_TRUE(plan.FieldAsString(QStringLiteral("detail")).contains(QLatin1String("INDEX")));
}

// Builds the file from the old layouts, without "messages" and with one table name in capitals,
// then expects a single start to bring it to the layout of a new file.
TEST_F(DBHandlingTest, OldFileGainsMissingColumnsAndKeepsItsRows)
{
    {
        auto db = Open();
        for (const TTableLayout& table : MainTables) {
            const QString name = QString::fromLatin1(table.Name);
            if (name == QLatin1String("messages"))
                continue;
            // A name stored in capitals is the same table.
            const QString stored = name == QLatin1String("qordata_bike") ? name.toUpper() : name;
            db->Query(OldCreateStatement(table, stored));
        }
        ASSERT_TRUE(db->LastError().isEmpty()) << db->LastError().toStdString();
        ASSERT_TRUE(db->Query(QStringLiteral(R"(INSERT INTO "qorsearches_tumbril" ("name") VALUES (?);)"),
                              {QStringLiteral("alt")}));
        ASSERT_TRUE(db->Query(QStringLiteral(R"(INSERT INTO "qordata" ("IntID") VALUES (?);)"),
                              {QStringLiteral("4711")}));
    }
    TDBHandling gateway(true);
    EXPECT_TRUE(gateway.MissingColumns().isEmpty());

    const QList<TColumnInfo> car = Columns(*gateway.DB, QStringLiteral("qordata"));
    ASSERT_GE(car.size(), 3);
    // SQLite appends an added column at the end of the table, so the last three are those of the
    // migration, in the order they were added. The size check before keeps the start index from
    // going negative.
    EXPECT_EQ(car.mid(car.size() - 3),
              (QList<TColumnInfo>{{"emissionclass", "TEXT", ""}, {"doors", "TEXT", ""}, {"cubiccapacity", "TEXT", ""}}));

    TResultSet rows;
    ASSERT_TRUE(gateway.DB->GetResult(QStringLiteral(R"(SELECT * FROM "qorsearches_tumbril";)"), rows));
    EXPECT_EQ(rows.FieldAsString(QStringLiteral("name")), QStringLiteral("alt"));
    // The row was inserted with nothing but a name, so these values come from the column defaults
    // and show that old rows have them too.
    EXPECT_EQ(rows.FieldAsString(QStringLiteral("DoHighlightVehicles")), QStringLiteral("Falsch"));
    EXPECT_EQ(rows.FieldAsInteger(QStringLiteral("HighlightColor")), 10996977);
    EXPECT_EQ(Strings(*gateway.DB, QStringLiteral(R"(SELECT "IntID" FROM "qordata";)")), QStringList{"4711"});

    // Every table now has the columns of a new file, whatever their places.
    auto sorted = [](QList<TColumnInfo> AList) {
        std::sort(AList.begin(), AList.end(), [](auto& a, auto& b) { return a.Name < b.Name; });
        return AList;
    };
    QTemporaryDir fresh;
    auto reference = TLiteDB::Create(fresh.filePath("new.pdb"), QStringLiteral("CreateUTF16"));
    for (const TTableLayout& table : MainTables) {
        reference->Query(CreateTableStatement(table));
        const QString name = QString::fromLatin1(table.Name);
        EXPECT_EQ(sorted(Columns(*gateway.DB, name)), sorted(Columns(*reference, name))) << table.Name;
    }
    // The gateway created this table after all the others, so it has the highest rowid.
    EXPECT_EQ(Tables(*gateway.DB).last(), QStringLiteral("messages"));
    // The list is searched with regard to case, so the stored QORDATA_BIKE does not count as a
    // match.
    EXPECT_FALSE(Tables(*gateway.DB).contains(QStringLiteral("qordata_bike")))
        << "the table in capitals was not made a second time";
}

// Unlike the missing "messages" above, this missing table puts off the migration: the first start
// creates it with all 38 columns but leaves "qordata" short of its 53, and only the second start
// adds those.
TEST_F(DBHandlingTest, MissingRequiredTableCreatesItWithoutMigratingTheOthers)
{
    {
        auto db = Open();
        for (const TTableLayout& table : MainTables)
            if (QLatin1String(table.Name) != QLatin1String("qorsearches_bike"))
                db->Query(OldCreateStatement(table, QString::fromLatin1(table.Name)));
    }
    {
        TDBHandling gateway(true);
        EXPECT_TRUE(Tables(*gateway.DB).contains(QStringLiteral("qorsearches_bike")));
        EXPECT_EQ(Columns(*gateway.DB, QStringLiteral("qorsearches_bike")).size(), 38);
        EXPECT_LT(Columns(*gateway.DB, QStringLiteral("qordata")).size(), 53);
    }
    TDBHandling next(true);
    EXPECT_EQ(Columns(*next.DB, QStringLiteral("qordata")).size(), 53) << "the next start migrates";
}

TEST_F(DBHandlingTest, GatewayWithoutCheckLeavesTheFileAlone)
{
    {
        auto db = Open();
        db->Query(OldCreateStatement(MainTables[0], QStringLiteral("qordata")));
    }
    // The temporary connection ends with this statement, before the gateway opens the file.
    const QString before = Schema(*Open());
    TDBHandling gateway(false);
    EXPECT_TRUE(gateway.DB->IsOpen());
    EXPECT_EQ(Schema(*gateway.DB), before);
    // The table was never created and the gateway has not made up for it, so the statement must
    // fail and leave an error text.
    EXPECT_FALSE(gateway.DB->Query(QStringLiteral(R"(INSERT INTO "qorsearches" ("name") VALUES (?);)"),
                                   {QStringLiteral("x")}));
    EXPECT_FALSE(gateway.DB->LastError().isEmpty());
}

TEST_F(DBHandlingTest, ColumnThatCannotBeAddedIsReported)
{
    {
        auto db = Open();
        for (const TTableLayout& table : MainTables)
            db->Query(CreateTableStatement(table));
        // A view of the same name answers the probes but takes no new column.
        db->Query(QStringLiteral(R"(DROP TABLE "qordata_camper";)"));
        // SQLite refuses to add a column to a view, so each attempt fails while the other tables,
        // created complete, have nothing to add.
        db->Query(QStringLiteral(R"(CREATE VIEW "qordata_camper" AS SELECT "id", "IntID" FROM "qordata";)"));
    }
    TDBHandling gateway(true);
    // Failures are listed as "table.column". The view offers only "id" and "IntID", so every
    // column the migration wants there is reported.
    EXPECT_EQ(gateway.MissingColumns().size(), 10);
    EXPECT_EQ(gateway.MissingColumns().first(), QStringLiteral("qordata_camper.lat"));
}

TEST_F(DBHandlingTest, FileThatCannotBeOpenedAsksAndFailsEveryStatement)
{
    // Answer true means going on without a database; false shows the second text and ends the
    // program. WithSource replaces the built-in texts by "Text" and their number, which shows that
    // 191 is the question and 190 the closing error.
    struct Case {
        bool Answer;
        bool WithSource;
        QStringList Shown;
        bool Ended;
    };
    // Read while no text source is set, so these are the built-in texts that the first two cases
    // expect.
    const QString ask = GetDBText(DBTextCannotOpen);
    const QString ends = GetDBText(DBTextProgramEnds);
    ASSERT_FALSE(ask.isEmpty());
    ASSERT_FALSE(ends.isEmpty());
    const QList<Case> cases = {
        {true, false, {"ask:" + ask}, false},
        {false, false, {"ask:" + ask, "error:" + ends}, true},
        {false, true, {"ask:Text 191", "error:Text 190"}, true},
    };
    // Not a damaged file: a folder in its place, which cannot be moved aside.
    ASSERT_TRUE(QDir().mkpath(File()));
    for (const Case& c : cases) {
        TFakePrompt prompt;
        prompt.Answer = c.Answer;
        SetDBOpenFailurePrompt(&prompt);
        SetDBTextSource(c.WithSource ? TDBTextSource([](int n) { return QStringLiteral("Text %1").arg(n); })
                                     : TDBTextSource());
        TDBHandling gateway(true);
        EXPECT_EQ(prompt.Shown, c.Shown);
        EXPECT_EQ(prompt.Ended, c.Ended);
        // DB is not null even after a failed opening. Callers get a closed object whose statements
        // fail with an error text.
        EXPECT_FALSE(gateway.DB->IsOpen());
        EXPECT_FALSE(gateway.DB->Query(QStringLiteral("CREATE TABLE x (y);")));
        EXPECT_FALSE(gateway.DB->LastError().isEmpty());
    }
    EXPECT_TRUE(QFileInfo(File()).isDir()) << "nothing is moved or overwritten";
    QDir(File()).removeRecursively();
}

TEST_F(DBHandlingTest, ADamagedFileIsKeptAsideAndTheNewestIntactBackupOffered)
{
    const QDateTime intactTime(QDate(2026, 12, 18), QTime(17, 45));
    const QString when = QStringLiteral("18.12.2026 um 17:45 Uhr");
    // ReadWrite opens the file without emptying it, as WriteOnly would. The time has to be set
    // last, since writing the contents changes it again.
    const auto touch = [](const QString& AFile, const QDateTime& ATime) {
        QFile file(AFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(ATime, QFileDevice::FileModificationTime));
    };
    struct TCase {
        const char* Name;
        QByteArray (*Damage)(const QByteArray& AGood);
        QList<bool> Answers;  // restore, then go on
        bool Backups;
        int Masks;  // 1: the backup's mask; 0: a new, empty file; -1: the program ends
    };
    // The answers are used up in the order of the questions. With a backup, {true} restores it,
    // {false, true} declines and goes on with an empty file, {false, false} declines and ends.
    // Without a backup there is nothing to restore, so the same {true} means going on. left(100)
    // keeps just the SQLite file header; left(4096) with mid(8192) replaces bytes 4096 to 8191 and
    // nothing else.
    const TCase cases[] = {
        {"empty", [](const QByteArray&) { return QByteArray(); }, {true}, true, 1},
        {"no header", [](const QByteArray&) { return QByteArray(8192, '\x7f'); }, {true}, true, 1},
        {"first page broken",
         [](const QByteArray& AGood) { return AGood.left(100) + QByteArray(AGood.size() - 100, '\x55'); }, {true}, true, 1},
        // The header and the first page sound, the second overwritten.
        {"a page inside broken",
         [](const QByteArray& AGood) { return AGood.left(4096) + QByteArray(4096, '\x55') + AGood.mid(8192); }, {true},
         true, 1},
        {"a page inside broken, restore declined",
         [](const QByteArray& AGood) { return AGood.left(4096) + QByteArray(4096, '\x55') + AGood.mid(8192); },
         {false, true}, true, 0},
        {"restore declined", [](const QByteArray&) { return QByteArray(); }, {false, true}, true, 0},
        {"restore declined, program ends", [](const QByteArray&) { return QByteArray(); }, {false, false}, true, -1},
        {"no backup", [](const QByteArray&) { return QByteArray("kaputt"); }, {true}, false, 0},
    };
    for (const TCase& c : cases) {
        // Each case has a home of its own, or the files set aside by one case would shift the
        // ".damaged" numbers of the next.
        qortest::TScopedDataHome home;
        {
            // The scope closes the gateway before the file is read. On the last close SQLite moves
            // a write-ahead log into the main file, so the bytes then hold the search entry.
            TDBHandling good(true);
            ASSERT_TRUE(good.AddSearchEntry(TKFZSearchEntry()));
            ASSERT_EQ(good.GetSearchEntriesCount(scAll), 1);
        }
        const QByteArray goodBytes = qortest::ReadFile(File());
        const QString backups = TMiscUtils::GetQORBackupDir();
        if (c.Backups) {
            // The newest backup has a sound header over broken pages.
            qortest::WriteFile(backups + "backup2.pdb", goodBytes.left(4096) + QByteArray(goodBytes.size() - 4096, '\x55'));
            // An hour newer than the intact one: choosing by time alone would offer this backup,
            // and the question would then say 18:45 instead of 17:45.
            touch(backups + "backup2.pdb", intactTime.addSecs(3600));
            qortest::WriteFile(backups + "backup.pdb", goodBytes);
            touch(backups + "backup.pdb", intactTime);
        }
        // A log left from the good file could bring its pages back into the damaged one.
        QFile::remove(File() + "-wal");
        QFile::remove(File() + "-shm");
        const QByteArray damaged = c.Damage(goodBytes);
        qortest::WriteFile(File(), damaged);
        // The name is already taken, so the file of this case must go to ".damaged.1" and the
        // earlier one keep its contents.
        qortest::WriteFile(File() + ".damaged", "an earlier one");
        TFakePrompt prompt;
        prompt.Answers = c.Answers;
        SetDBOpenFailurePrompt(&prompt);

        TDBHandling gateway(true);

        EXPECT_EQ(qortest::ReadFile(File() + ".damaged"), "an earlier one") << c.Name;
        EXPECT_EQ(qortest::ReadFile(File() + ".damaged.1"), damaged) << c.Name;
        ASSERT_FALSE(prompt.Shown.isEmpty()) << c.Name;
        EXPECT_TRUE(prompt.Shown.first().contains("„qor.pdb.damaged.1“")) << prompt.Shown.first().toStdString();
        EXPECT_EQ(prompt.Shown.first().contains(when), c.Backups) << prompt.Shown.first().toStdString();
        EXPECT_EQ(prompt.Ended, c.Masks < 0) << c.Name;
        EXPECT_EQ(gateway.DB->IsOpen(), c.Masks >= 0) << c.Name;
        if (c.Masks >= 0) {
            EXPECT_EQ(gateway.GetSearchEntriesCount(scAll), c.Masks) << c.Name;
        }
        const bool restored = c.Masks == 1;
        // The closing message comes only after a restore, and its numbers are counted from the
        // restored file: the one entry added above and no parked vehicles.
        EXPECT_EQ(prompt.Shown.last() == QStringLiteral("info:Die Sicherung vom %1 wurde wiederhergestellt: "
                                                        "1 Suchfilter und 0 geparkte Fahrzeuge.").arg(when),
                  restored)
            << prompt.Shown.join('|').toStdString();
        // Going on with a new file keeps the backups out of its rotation.
        const bool keptAside = c.Masks == 0 && c.Backups;
        if (c.Backups) {
            EXPECT_EQ(qortest::ReadFile(backups + (keptAside ? "kept-2026-12-18.pdb" : "backup.pdb")), goodBytes)
                << c.Name << ": the backup stays";
        }
        EXPECT_EQ(QFileInfo::exists(backups + "backup.pdb"), c.Backups && !keptAside) << c.Name;
        // The copy that is prepared for a restore must not remain, since a leftover one makes a
        // later start ask, as the next test shows.
        EXPECT_FALSE(QFileInfo::exists(File() + ".restore")) << c.Name;
        SetDBOpenFailurePrompt(nullptr);
    }
}

// A missing database is a first start only if nothing beside it tells of an earlier one. A backup
// lies ready in every case, so a backup alone does not bring up the question.
TEST_F(DBHandlingTest, AFileMissingBesideAKeptDamagedOneAsksAgain)
{
    struct TCase {
        const char* Name;
        QStringList Beside;  // files lying where qor.pdb is missing
        const char* Reason;  // "" for no question
    };
    const TCase cases[] = {
        {"damaged kept", {".damaged"}, "„qor.pdb.damaged“"},
        {"two damaged kept, the newer named", {".damaged", ".damaged.1"}, "„qor.pdb.damaged.1“"},
        {"checked copy left", {".restore"}, "Die Datenbank fehlt."},
        {"nothing beside: a first start", {}, ""},
        {"only a journal of a damaged one", {".damaged-wal"}, ""},
    };
    for (const TCase& c : cases) {
        qortest::TScopedDataHome home;
        {
            TDBHandling good(true);
            ASSERT_TRUE(good.AddSearchEntry(TKFZSearchEntry()));
        }
        const QByteArray goodBytes = qortest::ReadFile(File());
        qortest::WriteFile(TMiscUtils::GetQORBackupDir() + "backup.pdb", goodBytes);
        ASSERT_TRUE(QFile::remove(File()));
        QDateTime time(QDate(2026, 12, 20), QTime(9, 0));
        for (const QString& suffix : c.Beside) {
            qortest::WriteFile(File() + suffix, "kept " + suffix.toUtf8());
            QFile file(File() + suffix);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // Each file is a minute newer than the one before: ".damaged" gets 9:01 and
            // ".damaged.1" 9:02, so the question has to name the latter.
            ASSERT_TRUE(file.setFileTime(time = time.addSecs(60), QFileDevice::FileModificationTime));
        }
        TFakePrompt prompt;
        prompt.Answers = {true};
        SetDBOpenFailurePrompt(&prompt);

        TDBHandling gateway(true);

        const bool asked = *c.Reason != 0;
        ASSERT_EQ(prompt.Shown.isEmpty(), !asked) << c.Name << ": " << prompt.Shown.join('|').toStdString();
        if (asked) {
            EXPECT_TRUE(prompt.Shown.first().contains(QString::fromUtf8(c.Reason))) << prompt.Shown.first().toStdString();
        }
        // The leftover ".restore" holds plain text here, so the one entry found after a question
        // can only come from "backup.pdb".
        EXPECT_EQ(gateway.GetSearchEntriesCount(scAll), asked ? 1 : 0) << c.Name << ": restored, or a new file";
        for (const QString& suffix : c.Beside) {
            if (suffix != ".restore") {
                EXPECT_EQ(qortest::ReadFile(File() + suffix), "kept " + suffix.toUtf8()) << c.Name;
            }
        }
        // With no database file there is nothing to set aside, so the numbering must not go on.
        EXPECT_FALSE(QFileInfo::exists(File() + ".damaged.2")) << c.Name << ": nothing new set aside";
        SetDBOpenFailurePrompt(nullptr);
    }
}

}  // namespace
