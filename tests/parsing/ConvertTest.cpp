/*
 * Checks how single text fields of a listing become typed values: flags, coordinates, marketplace
 * numbers, dates, whole numbers and prices. The conversions are called one by one with literal
 * text and share no state, so the tests can run in any order. Unreadable input is answered with a
 * fallback such as 0, marketplace 1 or a date that tests false, and many of the rows exist to fix
 * that fallback.
 */
#include "QOR.Data.Parser.Convert.h"
#include "QOR.Data.Parser.Criteria.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(FeedConvertTest, Flags)
{
    // The comparison is with the text "0", not with a numeric value: "00" counts as on, and so do
    // "false" and an empty field.
    EXPECT_FALSE(FieldToBool(QStringLiteral("0")));
    for (const char* text : {"", "1", "false", "00", "true"})
        EXPECT_TRUE(FieldToBool(QString::fromLatin1(text))) << text;
}

TEST(FeedConvertTest, CoordinatesNeedADecimalPoint)
{
    EXPECT_DOUBLE_EQ(FieldToCoordinate(QStringLiteral("52.52")), 52.52);
    // A decimal comma is not converted. The field gives 0, the same answer as for empty text or a
    // word.
    EXPECT_EQ(FieldToCoordinate(QStringLiteral("52,52")), 0);
    EXPECT_EQ(FieldToCoordinate(QString()), 0);
    EXPECT_EQ(FieldToCoordinate(QStringLiteral("north")), 0);
}

TEST(FeedConvertTest, Marketplaces)
{
    // 2, 10, 16 and 17 keep their number; the other rows fall back to 1, even plain numbers such
    // as 3, 18 and 100. A trailing blank is tolerated ("16 " gives 16), but hexadecimal is not
    // read: "0x10" gives 1, not 16.
    struct {
        const char* Text;
        int Expected;
    } cases[] = {{"3", 1}, {"16", 16}, {"2", 2}, {"10", 10}, {"17", 17}, {"18", 1}, {"7", 1},
                 {"0", 1}, {"-2", 1}, {"", 1}, {"mobile", 1}, {"100", 1}, {"16 ", 16}, {"0x10", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(PlatformToMarketplace(QString::fromLatin1(c.Text)), c.Expected) << c.Text;
}

TEST(FeedConvertTest, CountryCodeGoesOnce)
{
    EXPECT_EQ(CutCountryCode(QStringLiteral("+49 171 1234567")), QStringLiteral(" 171 1234567"));
    // One prefix is cut and a second "+49" further on stays. The blank after the prefix is kept
    // too, as the case above shows.
    EXPECT_EQ(CutCountryCode(QStringLiteral("+49171+49")), QStringLiteral("171+49"));
    EXPECT_EQ(CutCountryCode(QStringLiteral("0171")), QStringLiteral("0171"));
}

TEST(FeedConvertTest, ItemDatesByPosition)
{
    const TDateTime expected = qor::EncodeDateTime(2024, 5, 1, 12, 30, 15);
    EXPECT_EQ(ParseItemDate(QStringLiteral("2024-05-01 12:30:15")), expected);
    // Digits are taken by position, so other separators give the same date.
    EXPECT_EQ(ParseItemDate(QStringLiteral("2024/05/01T12:30:15")), expected);
    // A date without a time fails, and so do values that have the right shape but do not exist,
    // such as month 13, 30 February or hour 25.
    for (const char* bad : {"2024-05-01", "2024-13-01 12:30:15", "2024-02-30 12:30:15", "2024-05-01 25:00:00",
                            "abcd-05-01 12:30:15", ""})
        EXPECT_FALSE(ParseItemDate(QString::fromLatin1(bad))) << bad;
}

TEST(FeedConvertTest, KilometersAndHorsepower)
{
    EXPECT_EQ(FormatKilometer(QStringLiteral("125000")), QStringLiteral("125.000"));
    // Text that is not a plain number comes back unchanged instead of being grouped or emptied.
    EXPECT_EQ(FormatKilometer(QStringLiteral("ca. 5000")), QStringLiteral("ca. 5000"));
    EXPECT_EQ(FormatKilometer(QString()), QString());
    // Kilowatts to metric horsepower, rounded: 110 * 1.36 = 149.6, which gives 150.
    EXPECT_EQ(GetPSText(QStringLiteral("110")), QStringLiteral("150"));
    EXPECT_EQ(GetPSText(QStringLiteral("110.5")), QStringLiteral("0"));
    EXPECT_EQ(GetPSText(QString()), QStringLiteral("0"));
}

TEST(FeedConvertTest, WholeNumbers)
{
    // Decimal only, 32 bits, blanks on either side; as UTF-8 and as text.
    struct {
        const char* Text;
        int Expected;
    } cases[] = {{"12500", 12500}, {"", 0}, {"12,5", 0}, {"12.5", 0}, {"abc", 0}, {"-5", -5}, {"+5", 5},
                 {"1234567890", 1234567890}, {"99999999999", 0}, {"007", 7}, {"2147483647", 2147483647},
                 {"-2147483648", INT_MIN}, {"2147483648", 0}, {"3000000000", 0}, {"4294967295", 0},
                 {"-2147483649", 0}, {"1100 ", 1100}, {" 1100", 1100}, {" 6 ", 6}, {"6\t", 6}, {"1 1", 0},
                 {"- 5", 0}, {"0x1F40", 0}, {"$1F40", 0}, {" ", 0}, {"-", 0}};
    for (const auto& c : cases) {
        // Both overloads must agree on each row. Values beyond 32 bits give 0 and are neither
        // clamped nor wrapped: 4294967295 cut to 32 bits would come out as -1.
        EXPECT_EQ(FieldToInt(QString::fromLatin1(c.Text)), c.Expected) << c.Text;
        EXPECT_EQ(FieldToInt(std::string_view(c.Text)), c.Expected) << c.Text;
    }
    EXPECT_DOUBLE_EQ(FieldToCoordinate(QStringLiteral("-33.9")), -33.9);
    EXPECT_DOUBLE_EQ(FieldToCoordinate(QStringLiteral("1e2")), 100);
}

TEST(FeedConvertTest, FirstRegistrationYearsMayEndInABlank)
{
    EXPECT_EQ(TFirstRegistration("09/2007 ").Year, 2007);
    EXPECT_TRUE(TFirstRegistration("09/2007 ").HasYear);
    EXPECT_EQ(TFirstRegistration("09/2007").Year, 2007);
    // 1900 is treated as no year at all, although it is readable.
    EXPECT_FALSE(TFirstRegistration("09/1900").HasYear);
    EXPECT_TRUE(TFirstRegistration("01/0001").IsZeroDate);
}

TEST(FeedConvertTest, PricesInGermanNotation)
{
    EXPECT_EQ(FieldToCosts(QStringLiteral("12500")), 12500);
    // The comma is the decimal sign here and a point makes the price 0, the reverse of the rule
    // for coordinates.
    EXPECT_EQ(FieldToCosts(QStringLiteral("12500,5")), 12500.5);
    EXPECT_EQ(FieldToCosts(QStringLiteral("12500.5")), 0);
}

} // namespace
