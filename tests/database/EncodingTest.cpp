/*
 * Checks how values become database text and come back: coordinates, colours, booleans, the
 * last-update time and texts stripped of quote characters. The parameterised tests run once per
 * locale, because a German one writes a decimal comma that must not reach the database. The locale
 * and the clock are global to the process, so whatever a test sets has to be put back before the
 * next one runs.
 */
#include "QOR.Database.Encoding.h"
#include "QOR.Database.Helper.h"

#include "QOR.Platform.Clock.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

#include <clocale>

namespace {

// Runs a test under a locale for the C library and for Qt, and back after.
class EncodingTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // Copied, because a later setlocale may overwrite the text it returned. It must come
        // before the skip, since TearDown runs for skipped tests too.
        FOldLocale = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, GetParam()))
            GTEST_SKIP() << GetParam() << " is not installed";
        // Cuts the encoding off: "de_DE.UTF-8" becomes "de_DE", and "C" stays as it is.
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam()).section('.', 0, 0)));
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, FOldLocale.constData());
        QLocale::setDefault(QLocale::c());
    }

private:
    QByteArray FOldLocale;
};

TEST_P(EncodingTest, CoordinatesAreWrittenWithADecimalPoint)
{
    const QList<std::pair<double, QString>> cases = {
        {48.1351253, "48.1351253"}, {0, "0"}, {-7.5, "-7.5"}, {0.0001, "0.0001"},
        {0.00001, "1E-5"}, {1.5e20, "1.5E20"}, {123456789012345.0, "123456789012345"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FloatToDBText(value), text) << value;
    // Not a number has no text form here and is stored as 0.
    EXPECT_EQ(FloatToDBText(std::nan("")), QStringLiteral("0"));
}

TEST_P(EncodingTest, StoredValuesReadBackTheSame)
{
    QTemporaryDir dir;
    auto db = TLiteDB::Create(dir.filePath("x.pdb"), QStringLiteral("CreateUTF16"));
    ASSERT_TRUE(db);
    // SQLite turns text like "48.1351253" into a number in a FLOAT column; with a comma it would
    // stay text.
    db->Query(QStringLiteral(R"(CREATE TABLE "t" ("lat" FLOAT DEFAULT 0, "HighlightColor" INTEGER, "b" BOOLEAN);)"));
    const QList<std::tuple<double, quint32, bool>> cases = {
        {48.1351253, 0xFFFF0000u, true}, {-7.5, 0xFFA7CCF1u, false}, {0.00001, 10996977u, true}};
    for (const auto& [lat, color, flag] : cases) {
        db->Exec(QStringLiteral(R"(DELETE FROM "t";)"));
        ASSERT_TRUE(db->Query(QStringLiteral(R"(INSERT INTO "t" VALUES (?, ?, ?);)"),
                              {FloatToDBText(lat), ColorToDBText(color), BoolToDBText(flag)}));
        TResultSet rows;
        ASSERT_TRUE(db->GetResult(QStringLiteral(R"(SELECT * FROM "t";)"), rows));
        EXPECT_DOUBLE_EQ(rows.FieldAsDouble(QStringLiteral("lat")), lat);
        EXPECT_EQ(quint32(rows.FieldAsInteger(QStringLiteral("HighlightColor"))), color);
        EXPECT_EQ(DBTextToBool(rows.FieldAsString(QStringLiteral("b"))), flag);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, EncodingTest, ::testing::Values("C", "de_DE.UTF-8"));

TEST(EncodingValueTest, BooleansAndColours)
{
    EXPECT_EQ(BoolToDBText(true), QStringLiteral("1"));
    EXPECT_EQ(BoolToDBText(false), QStringLiteral("0"));
    for (const char* text : {"Wahr", "1"})
        EXPECT_TRUE(DBTextToBool(QString::fromLatin1(text))) << text;
    // Reading is exact: case and blanks count, and whatever is not "Wahr" or "1" is false.
    for (const char* text : {"wahr", "true", "TRUE", "Falsch", "0", " 1", ""})
        EXPECT_FALSE(DBTextToBool(QString::fromLatin1(text))) << text;

    // Colours are stored as signed 32-bit numbers: 0xFFFF0000 is 4294901760, less 4294967296 gives
    // -65536.
    const QList<std::pair<quint32, QString>> colours = {
        {10996977u, "10996977"}, {0xFFFF0000u, "-65536"}, {0xFFA7CCF1u, "-5780239"}, {0u, "0"}};
    for (const auto& [colour, text] : colours)
        EXPECT_EQ(ColorToDBText(colour), text);
}

TEST(EncodingValueTest, ZeroLastUpdateBecomesADayAgo)
{
    auto clock = std::make_shared<qor::TFixedClock>(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    qor::SetClock(clock);
    const TDateTime now = qor::NowDateTime();
    EXPECT_DOUBLE_EQ(CheckLastUpdate(0), now - 1);
    // The whole part is the day, so 0.75 is still day zero.
    EXPECT_DOUBLE_EQ(CheckLastUpdate(0.75), now - 1) << "any time of the zero date";
    clock->AdvanceSecs(60);
    // 60 seconds are 1/1440 of a day; the result follows the clock at each call.
    EXPECT_NEAR(CheckLastUpdate(0), now - 1 + 1.0 / 1440, 1e-9);
    for (TDateTime kept : {qor::EncodeDateTime(2024, 3, 5, 9, 30), qor::EncodeDateTime(1999, 12, 30, 8)})
        EXPECT_DOUBLE_EQ(CheckLastUpdate(kept), kept);
    qor::SetClock(nullptr);
}

TEST(EncodingValueTest, QuoteStrippingKeepsEverythingElse)
{
    // Only the single quote, backtick and braces go; double quotes, backslashes and line breaks
    // stay.
    const QList<std::pair<QString, QString>> cases = {
        {"It's `a` {test}", "Its a test"},
        {"\"double\" \\ line\r\nbreak", "\"double\" \\ line\r\nbreak"},
        {"''{}``", ""},
        {"", ""},
    };
    for (const auto& [text, stripped] : cases)
        EXPECT_EQ(StripQuoteChars(text), stripped) << text.toStdString();
}

}  // namespace
