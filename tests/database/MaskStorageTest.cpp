/*
 * Checks how masks are stored, by writing through a TDBHandling gateway and then looking either at
 * the raw rows of the car table or at the masks GetSearchEntries returns. Covered are the example
 * mask a new database file may start with, inserts, updates and removals with their ids and
 * results, and the status event. Tests run in a scoped data home; settings have to be written into
 * it before the gateway is constructed, because the example mask is decided at that moment.
 */
#include "QOR.Data.Properties.h"
#include "QOR.Database.Base.h"
#include "QOR.Defines.Searches.Helper.h"
#include "QOR.Platform.IniFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class MaskStorageTest : public ::testing::Test {
protected:
    // A null AUserZIP leaves the key out of the file, while an empty one writes it without a
    // value; the example test treats these as separate cases. A failed assertion here ends only
    // this helper, not the calling test.
    static void WriteSettings(const QString& AUserZIP, const QString& APostalcode)
    {
        qor::TMemIniFile ini(TPropertiesHandling::ConfigFileName());
        if (!AUserZIP.isNull())
            ini.WriteString(QStringLiteral("location"), QStringLiteral("userzip"), AUserZIP);
        ini.WriteString(QStringLiteral("general"), QStringLiteral("postalcode"), APostalcode);
        ASSERT_TRUE(ini.UpdateFile());
    }
    // Raw car rows, lowest id first, with the cursor on the first row. The query is checked with
    // EXPECT because ASSERT would need a function returning void.
    static TResultSet Masks(TDBHandling& AGateway)
    {
        TResultSet rows;
        EXPECT_TRUE(AGateway.DB->GetResult(QStringLiteral(R"(SELECT * FROM "qorsearches" ORDER BY "id";)"), rows));
        return rows;
    }

    qortest::TScopedDataHome Home;
};

TEST_F(MaskStorageTest, NewFileGetsTheExampleMaskOnlyForAFiveCharacterPostalCode)
{
    struct Case {
        QString UserZIP, Postalcode, Expected;
    };
    // The user's zip wins if it is not empty, otherwise postalcode is taken; only then does the
    // length count. So "" with 10115 gives 10115, but 803311 with 10115 gives no mask, as a wrong
    // length does not fall back.
    const QList<Case> cases = {
        {"80331", "10115", "80331"},
        {QString(), "10115", "10115"},
        {"", "10115", "10115"},
        {"8033", "", ""},
        {"803311", "10115", ""},
        {QString(), "", ""},
    };
    for (const Case& c : cases) {
        // Each case needs its own home: an existing database file gets no example mask, so the
        // second case would otherwise see the first one's row.
        qortest::TScopedDataHome home;
        WriteSettings(c.UserZIP, c.Postalcode);
        TDBHandling gateway(true);
        TResultSet rows = Masks(gateway);
        SCOPED_TRACE(("userzip \"" + c.UserZIP + "\", postalcode \"" + c.Postalcode + "\"").toStdString());
        if (c.Expected.isEmpty()) {
            EXPECT_EQ(rows.RowCount(), 0);
            continue;
        }
        ASSERT_EQ(rows.RowCount(), 1);
        const QList<std::pair<const char*, QString>> stored = {
            {"name", "Beispiel Suchfilter"}, {"PostalRadius", "25 km"}, {"PostalCode", c.Expected},
            {"IsActive", "Wahr"}, {"carlabel", "Alle"}, {"model", ""}, {"build", "beliebig"},
            {"fuel", "beliebig"}, {"costsfrom", "beliebig"}, {"coststo", "beliebig"},
            {"kilometerfrom", "beliebig"}, {"kilometerto", "beliebig"},
            {"constructionyearfrom", "beliebig"}, {"constructionyearto", "beliebig"},
            {"powerfrom", "beliebig"}, {"powerto", "beliebig"}, {"color", "beliebig"},
            {"gear", "beliebig"}, {"offeror", "0"}, {"CrashCars", "0"}, {"Country", "Deutschland"},
            {"HighlightColor", "0"}, {"DoHighlightVehicles", "Falsch"}, {"IsInit", "Falsch"},
            {"TextSearch", ""}, {"HasABS", "Falsch"},
        };
        for (const auto& [column, text] : stored)
            EXPECT_EQ(rows.FieldAsString(QString::fromLatin1(column)), text) << column;
        // Empty text and NULL can look alike as a string, so this tells them apart.
        EXPECT_FALSE(rows.FieldIsNull(QStringLiteral("model")));
    }
}

TEST_F(MaskStorageTest, ExistingFileGetsNoFurtherExampleMask)
{
    WriteSettings("80331", "");
    { TDBHandling first(true); }
    // The inner block has closed the first gateway, so this one opens the file it left; the single
    // row is the mask from that first opening.
    TDBHandling second(true);
    EXPECT_EQ(Masks(second).RowCount(), 1);
}

TEST_F(MaskStorageTest, CarMaskIsStoredAsItStands)
{
    TDBHandling gateway(true);
    int notified = 0;
    gateway.OnSearchEntryStatusChanged = [&](TDBHandling& ASender) {
        EXPECT_EQ(&ASender, &gateway);
        ++notified;
    };
    TKFZSearchEntry unnamed;
    unnamed.CarLabel = QStringLiteral("Audi");
    unnamed.Model = QStringLiteral("A4");
    TKFZSearchEntry named;
    named.SetName(QStringLiteral("Peter's \"Golf\""));
    named.TextSearch = QStringLiteral(R"({"and":["it's"]})");
    named.HighlightColor = 0xFFA7CCF1u;
    named.Offeror = ofDealer;
    named.CrashCars = ccOnlyShow;
    named.HasSportPackage = true;
    named.DaysOld = QStringLiteral("3");

    int first = 0, second = 0;
    EXPECT_TRUE(gateway.AddSearchEntry(unnamed, first));
    EXPECT_TRUE(gateway.AddSearchEntry(named, second));
    EXPECT_GT(second, first);
    EXPECT_EQ(named.ID, 0) << "the mask itself is not changed";
    EXPECT_EQ(notified, 2);

    TResultSet rows = Masks(gateway);
    ASSERT_EQ(rows.RowCount(), 2);
    EXPECT_EQ(rows.FieldAsInteger(QStringLiteral("id")), first);
    EXPECT_EQ(rows.FieldAsString(QStringLiteral("name")), unnamed.Name());
    // Without this, the line above would also pass with both names empty.
    EXPECT_FALSE(unnamed.Name().isEmpty());
    rows.Next();
    EXPECT_EQ(rows.FieldAsString(QStringLiteral("name")), named.Name());
    EXPECT_EQ(rows.FieldAsString(QStringLiteral("TextSearch")), named.TextSearch);
    // The colour is stored as a signed 32-bit number: 0xFFA7CCF1 is 4289187057, and less
    // 4294967296 that is -5780239. Casting to quint32 brings the original back.
    EXPECT_EQ(rows.FieldAsString(QStringLiteral("HighlightColor")), QStringLiteral("-5780239"));
    EXPECT_EQ(quint32(rows.FieldAsInteger(QStringLiteral("HighlightColor"))), 0xFFA7CCF1u);
    EXPECT_EQ(rows.FieldAsInteger(QStringLiteral("offeror")), 2);
    EXPECT_EQ(rows.FieldAsInteger(QStringLiteral("CrashCars")), 2);
    EXPECT_EQ(rows.FieldAsString(QStringLiteral("HasSportPackage")), QStringLiteral("Wahr"));
    EXPECT_EQ(rows.FieldAsString(QStringLiteral("IsInit")), QStringLiteral("Falsch"));
}

TEST_F(MaskStorageTest, FailedInsertGivesNoId)
{
    TDBHandling gateway(true);
    TKFZSearchEntry entry;
    int id = -1;
    ASSERT_TRUE(gateway.AddSearchEntry(entry, id));
    EXPECT_GT(id, 0);
    // Renaming the table away makes the next insert fail. At that point id still holds the first
    // row's id, so the 0 expected below shows that it is reset.
    gateway.DB->Query(QStringLiteral(R"(ALTER TABLE "qorsearches" RENAME TO "gone";)"));
    int notified = 0;
    gateway.OnSearchEntryStatusChanged = [&](TDBHandling&) { ++notified; };
    EXPECT_FALSE(gateway.AddSearchEntry(entry, id));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(notified, 1) << "told also when nothing was stored";
    EXPECT_FALSE(gateway.DB->LastError().isEmpty());
}

TEST_F(MaskStorageTest, UpdateAndRemoveTouchOnlyTheRowOfTheirId)
{
    TDBHandling gateway(true);
    TTruckBigSearchEntry kept, other;
    kept.CarLabel = QStringLiteral("MAN");
    other.CarLabel = QStringLiteral("DAF");
    // The mask's own ID is passed as the out parameter, which gives later updates and removals the
    // row to address.
    ASSERT_TRUE(gateway.AddSearchEntry(kept, kept.ID));
    ASSERT_TRUE(gateway.AddSearchEntry(other, other.ID));

    TTruckBigSearchEntry missing;
    // Only two rows exist, so this id matches none; a write that finds no row answers false.
    missing.ID = other.ID + 100;
    EXPECT_FALSE(gateway.UpdateSearchEntry(missing));
    EXPECT_FALSE(gateway.RemoveSearchEntry(missing));

    other.CarLabel = QStringLiteral("Iveco");
    EXPECT_TRUE(gateway.UpdateSearchEntry(other));
    EXPECT_TRUE(gateway.RemoveSearchEntry(kept));
    EXPECT_FALSE(gateway.RemoveSearchEntry(kept)) << "gone already";

    TObjectList<TTruckBigSearchEntry> read;
    ASSERT_TRUE(gateway.GetSearchEntries(read, false));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->ID, other.ID);
    EXPECT_EQ(read[0]->CarLabel, QStringLiteral("Iveco"));
}

TEST_F(MaskStorageTest, IdsOfRemovedMasksAreNotHandedOutAgain)
{
    TDBHandling gateway(true);
    TTumbrilSearchEntry entry;
    int first = 0, second = 0, third = 0;
    ASSERT_TRUE(gateway.AddSearchEntry(entry, first));
    ASSERT_TRUE(gateway.AddSearchEntry(entry, second));
    EXPECT_GT(second, first);
    // The highest id is the telling one to remove: a plain SQLite row id is the highest present
    // plus one, so with rows 1 and 2 the third insert would get 2 again.
    entry.ID = second;
    ASSERT_TRUE(gateway.RemoveSearchEntry(entry));
    ASSERT_TRUE(gateway.AddSearchEntry(entry, third));
    EXPECT_GT(third, second);
}

// Which writes tell OnSearchEntryStatusChanged, whatever their result.
TEST_F(MaskStorageTest, StatusEventFollowsTheWritesThatAnnounceIt)
{
    TDBHandling gateway(true);
    int notified = 0;
    gateway.OnSearchEntryStatusChanged = [&](TDBHandling&) { ++notified; };
    struct Case {
        const char* Write;
        std::function<void()> Run;
        int Expected;
    };
    TKFZSearchEntry car;
    TTumbrilSearchEntry tumbril;
    TTruckSmallSearchEntry van;
    TBikeSearchEntry bike;
    bike.ID = 4711;  // no such row
    // Of the inserts here, those of a car and a towed trailer tell, those of a van and a bike do
    // not. Update, removal and the active switch tell even if no row was hit; the direct-call
    // switch stays silent.
    const QList<Case> cases = {
        {"car insert", [&] { gateway.AddSearchEntry(car); }, 1},
        {"towed trailer insert", [&] { gateway.AddSearchEntry(tumbril); }, 1},
        {"van insert", [&] { gateway.AddSearchEntry(van); }, 0},
        {"bike insert", [&] { gateway.AddSearchEntry(bike); }, 0},
        {"failed update", [&] { gateway.UpdateSearchEntry(bike); }, 1},
        {"failed removal", [&] { gateway.RemoveSearchEntry(bike); }, 1},
        {"active switch of no row", [&] { gateway.SetSearchEntryStatus(seBike, 4711, true); }, 1},
        {"active switch of the partner sale", [&] { gateway.SetSearchEntryStatus(seFennimo, 1, true); }, 1},
        {"direct-call switch", [&] { gateway.SetDirectCalLStatus(sePKW, 1, true); }, 0},
    };
    for (const Case& c : cases) {
        notified = 0;
        c.Run();
        EXPECT_EQ(notified, c.Expected) << c.Write;
    }
}

TEST_F(MaskStorageTest, QuotesInNameAndTextSearchReadBackUnchanged)
{
    TDBHandling gateway(true);
    TCamperSearchEntry entry;
    // Name and TextSearch carry both kinds of quote and a piece of SQL, which would break a
    // statement that had them pasted in unescaped.
    entry.SetName(QStringLiteral("Peter's \"Hymer\"; DROP TABLE x"));
    entry.TextSearch = QStringLiteral(R"([{"text":"it's \"new\""}])");
    entry.CarLabel = QStringLiteral("Hymer");
    ASSERT_TRUE(gateway.AddSearchEntry(entry));
    TObjectList<TCamperSearchEntry> read;
    ASSERT_TRUE(gateway.GetSearchEntries(read, false));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->Name(), entry.Name());
    EXPECT_EQ(read[0]->TextSearch, entry.TextSearch);
}

TEST_F(MaskStorageTest, UnnamedMaskIsReadBackWithItsSummaryName)
{
    TDBHandling gateway(true);
    TKFZSearchEntry entry;
    entry.CarLabel = QStringLiteral("Audi");
    entry.Model = QStringLiteral("A4");
    ASSERT_TRUE(gateway.AddSearchEntry(entry));
    TObjectList<TKFZSearchEntry> read;
    ASSERT_TRUE(gateway.GetSearchEntries(read, false));
    ASSERT_EQ(read.size(), 1u);
    // A mask without a name of its own would now answer with a summary built from BMW. Keeping
    // Audi A4 shows that the read set the stored text as its name.
    read[0]->CarLabel = QStringLiteral("BMW");
    EXPECT_EQ(read[0]->Name(), QStringLiteral("Audi A4")) << "a stored name, no longer a summary";
}

}  // namespace
