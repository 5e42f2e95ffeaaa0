// Reading stored masks: order, the active filter, and how odd column values
// (older files, hand edits) come back.

#include "QOR.Database.Base.h"
#include "QOR.Defines.Searches.Helper.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Writes rows with plain SQL and reads them through the gateway, so that columns can hold values
// that a mask itself might not store.
class MaskReadTest : public ::testing::Test {
protected:
    // One row with only the given columns set (a null QVariant stores NULL).
    int AddRow(const QString& ATable, const QList<std::pair<QString, QVariant>>& AValues)
    {
        QStringList columns, marks;
        TSQLParams values;
        // The three lists grow together, which keeps each value at the position of its column and
        // its placeholder.
        for (const auto& [column, value] : AValues) {
            columns << QLatin1Char('"') + column + QLatin1Char('"');
            marks << QStringLiteral("?");
            values << value;
        }
        const QString statement = QStringLiteral(R"(INSERT INTO "%1" (%2) VALUES (%3);)")
                                      .arg(ATable, columns.join(", "), marks.join(", "));
        EXPECT_TRUE(Gateway.DB->Query(statement, values)) << Gateway.DB->LastError().toStdString();
        // The new row's id, which the single read needs to find it.
        return int(Gateway.DB->LastInsertID());
    }
    // Replaces all car searches with one row that has a single column set, then reads it through
    // the list read. If nothing came back, the test has already failed, and an empty mask keeps
    // the caller's dereference valid.
    std::unique_ptr<TKFZSearchEntry> ReadCar(const QString& AColumn, const QVariant& AValue)
    {
        Gateway.DB->Exec(QStringLiteral(R"(DELETE FROM "qorsearches";)"));
        AddRow(QStringLiteral("qorsearches"), {{AColumn, AValue}});
        TObjectList<TKFZSearchEntry> read;
        EXPECT_TRUE(Gateway.GetSearchEntries(read, false));
        EXPECT_EQ(read.size(), 1u);
        return read.empty() ? std::make_unique<TKFZSearchEntry>() : std::move(read[0]);
    }

    // Must stay above Gateway: it is constructed first, so the gateway already works in the scoped
    // data home.
    qortest::TScopedDataHome Home;
    TDBHandling Gateway{true};
};

TEST_F(MaskReadTest, ListIsOrderedByLabelAndActiveMeansTheStoredOne)
{
    struct Row {
        const char* Label;
        QVariant Active;
    };
    // The spellings test the order: it ignores the case of plain letters, and names with an
    // accented first letter follow after "Zastava". The active values cover the stored "1" and
    // "0", the text "Wahr" and NULL.
    const QList<Row> rows = {
        {"bmw", "1"}, {"Škoda", "1"}, {"Audi", "1"}, {"Öko", "0"}, {"audi", "Wahr"}, {"Zastava", QVariant()},
    };
    for (const Row& row : rows)
        AddRow(QStringLiteral("qorsearches_camper"),
               {{"carlabel", QString::fromUtf8(row.Label)}, {"IsActive", row.Active}});

    auto labels = [](const TObjectList<TCamperSearchEntry>& AList) {
        QStringList result;
        for (const auto& entry : AList)
            result << entry->CarLabel;
        return result;
    };
    TObjectList<TCamperSearchEntry> all;
    ASSERT_TRUE(Gateway.GetSearchEntries(all, false));
    QStringList allLabels = labels(all);
    // Stops here if rows are missing, since the checks below rely on all six.
    ASSERT_EQ(allLabels.size(), 6);
    // The two Audi rows may come in either order.
    EXPECT_EQ(QStringList(allLabels.mid(0, 2)).join(",").toLower(), QStringLiteral("audi,audi"));
    EXPECT_EQ(allLabels.mid(2), QStringList({"bmw", "Zastava", "Öko", "Škoda"}));
    const auto wahr = std::find_if(all.begin(), all.end(),
                                   [](const auto& AEntry) { return AEntry->CarLabel == "audi"; });
    EXPECT_TRUE((*wahr)->IsActive) << "\"Wahr\" reads as active";

    TObjectList<TCamperSearchEntry> active;
    ASSERT_TRUE(Gateway.GetSearchEntries(active, true));
    // The filter takes only a stored "1". The "audi" row with "Wahr" is left out, although it
    // reads as active above, and so are "0" and NULL.
    EXPECT_EQ(labels(active), QStringList({"Audi", "bmw", "Škoda"}));

    // A second read appends new objects; the list is not cleared.
    ASSERT_TRUE(Gateway.GetSearchEntries(active, true));
    // Three from the first read and three from the second, so index 3 is the same row as index 0
    // in an object of its own.
    ASSERT_EQ(active.size(), 6u);
    EXPECT_NE(active[0].get(), active[3].get());
    EXPECT_EQ(active[3]->ID, active[0]->ID);
}

TEST_F(MaskReadTest, OddColumnValuesReadWithTheirFallbacks)
{
    // Check looks at the one property that belongs to Column, so properties of different types fit
    // into one table.
    struct Case {
        const char* Column;
        QVariant Stored;
        std::function<void(const TKFZSearchEntry&)> Check;
    };
    // This helper and the ones below return a check for an expected value. It is captured by copy
    // because the check runs long after the helper has returned.
    const auto offeror = [](TOfferors AExpected) {
        return [AExpected](const TKFZSearchEntry& AEntry) { EXPECT_EQ(AEntry.Offeror, AExpected); };
    };
    const auto crash = [](TCrashCars AExpected) {
        return [AExpected](const TKFZSearchEntry& AEntry) { EXPECT_EQ(AEntry.CrashCars, AExpected); };
    };
    const auto color = [](TAlphaColor AExpected) {
        return [AExpected](const TKFZSearchEntry& AEntry) { EXPECT_EQ(AEntry.HighlightColor, AExpected); };
    };
    const auto abs = [](bool AExpected) {
        return [AExpected](const TKFZSearchEntry& AEntry) { EXPECT_EQ(AEntry.HasABS, AExpected); };
    };
    const auto country = [](const char* AExpected) {
        return [AExpected](const TKFZSearchEntry& AEntry) { EXPECT_EQ(AEntry.Country, QString::fromUtf8(AExpected)); };
    };
    // Unknown ordinals, NULL and text fall back to ofAll and ccShow. Colours are stored as signed
    // 32-bit numbers: -16777216 is 0xFF000000, while the same value written unsigned, 4278190080,
    // is out of range and gives the default 10996977. Only "1" and "Wahr" are true, in exactly
    // this spelling. An empty or NULL country becomes "Deutschland", but a single blank is kept.
    const QList<Case> cases = {
        {"offeror", 2, offeror(ofDealer)},
        {"offeror", 7, offeror(ofAll)},
        {"offeror", QVariant(), offeror(ofAll)},
        {"offeror", "x", offeror(ofAll)},
        {"CrashCars", 2, crash(ccOnlyShow)},
        {"CrashCars", 3, crash(ccShow)},
        {"CrashCars", QVariant(), crash(ccShow)},
        {"CrashCars", "x", crash(ccShow)},
        {"HighlightColor", "-16777216", color(0xFF000000u)},
        {"HighlightColor", "", color(10996977)},
        {"HighlightColor", QVariant(), color(10996977)},
        {"HighlightColor", "4278190080", color(10996977)},
        {"HasABS", "Wahr", abs(true)},
        {"HasABS", "1", abs(true)},
        {"HasABS", "true", abs(false)},
        {"HasABS", "wahr", abs(false)},
        {"HasABS", "", abs(false)},
        {"HasABS", QVariant(), abs(false)},
        {"Country", "", country("Deutschland")},
        {"Country", QVariant(), country("Deutschland")},
        {"Country", " ", country(" ")},
        {"Country", "Österreich", country("Österreich")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Column) + " = " + c.Stored.toString().toStdString());
        const auto entry = ReadCar(QString::fromLatin1(c.Column), c.Stored);
        c.Check(*entry);
    }
}

TEST_F(MaskReadTest, ListReadLeavesUnstoredPropertiesEmpty)
{
    // Only the label is given, so what the mask holds otherwise comes from the read itself.
    AddRow(QStringLiteral("qorsearches_tumbril"), {{"carlabel", "Böckmann"}});
    TObjectList<TTumbrilSearchEntry> read;
    ASSERT_TRUE(Gateway.GetSearchEntries(read, false));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0]->DaysOld.isEmpty());
    EXPECT_TRUE(read[0]->KilometerFrom.isEmpty());
    EXPECT_EQ(read[0]->Lat, 0);
    EXPECT_EQ(read[0]->Lon, 0);
}

TEST_F(MaskReadTest, SingleReadFillsTheGivenCarMask)
{
    // Holds two flags that the single read passes over and an offeror ordinal that does not exist.
    const int id = AddRow(QStringLiteral("qorsearches"),
                          {{"name", "Golf"}, {"carlabel", "VW"}, {"HasSportPackage", "1"},
                           {"DoAppNotify", "1"}, {"offeror", 9}, {"ClimateType", "Automatik"}});
    // Filled beforehand to show which properties the read overwrites: the country goes back to its
    // default because the row has none, while the latitude stays.
    TKFZSearchEntry entry;
    entry.Lat = 48.1;
    entry.Offeror = ofPrivate;
    entry.Country = QStringLiteral("Schweiz");
    ASSERT_TRUE(Gateway.GetSearchEntry(id, entry));
    EXPECT_EQ(entry.ID, id);
    EXPECT_EQ(entry.Name(), QStringLiteral("Golf"));
    EXPECT_EQ(entry.CarLabel, QStringLiteral("VW"));
    EXPECT_EQ(entry.ClimateType, QStringLiteral("Automatik"));
    EXPECT_EQ(entry.Country, QStringLiteral("Deutschland"));
    // This differs from the list read, where an unknown ordinal gives ofAll.
    EXPECT_EQ(entry.Offeror, ofPrivate) << "an unknown ordinal keeps what the mask held";
    EXPECT_FALSE(entry.HasSportPackage) << "not read by the single read";
    EXPECT_FALSE(entry.DoAppNotify) << "not read by the single read";
    EXPECT_EQ(entry.Lat, 48.1);

    TKFZSearchEntry untouched;
    untouched.CarLabel = QStringLiteral("kept");
    // No row has this id, yet the answer is true: it says that the query ran, not that a mask was
    // found. The unchanged ID of 0 tells the two apart.
    EXPECT_TRUE(Gateway.GetSearchEntry(id + 1, untouched));
    EXPECT_EQ(untouched.CarLabel, QStringLiteral("kept"));
    EXPECT_EQ(untouched.ID, 0);
}

TEST_F(MaskReadTest, MissingTableFailsTheReadAndKeepsTheError)
{
    // Exec gives -1 for a failure, so 0 or more means that the table is gone.
    ASSERT_TRUE(Gateway.DB->Exec(QStringLiteral(R"(DROP TABLE "qorsearches";)")) >= 0);
    TObjectList<TKFZSearchEntry> read;
    // Holds one entry beforehand to show that a failed read neither clears the list nor adds to
    // it.
    read.push_back(std::make_unique<TKFZSearchEntry>());
    EXPECT_FALSE(Gateway.GetSearchEntries(read, true));
    EXPECT_EQ(read.size(), 1u) << "what the list held stays";
    EXPECT_TRUE(Gateway.DB->LastError().contains("qorsearches")) << Gateway.DB->LastError().toStdString();

    TKFZSearchEntry entry;
    entry.CarLabel = QStringLiteral("kept");
    // False here, unlike for an unknown id, because the query itself cannot run. The mask is left
    // as it was in both cases.
    EXPECT_FALSE(Gateway.GetSearchEntry(1, entry));
    EXPECT_EQ(entry.CarLabel, QStringLiteral("kept"));
}

}  // namespace
