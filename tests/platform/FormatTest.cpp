/*
 * Checks the conversions between text and numbers, dates and times, mostly with German and English
 * settings side by side, so that separators, field order and day names are seen to come from the
 * settings and not from the machine. A date and time is a count of days from 30 December 1899, and
 * tests compare such counts directly or turn them back into a QDateTime. The program's clock is
 * shared state: tests that fix it hand it back with SetClock(nullptr), or later tests would read a
 * time that stands still.
 */
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Format.h"

#include <gtest/gtest.h>

using namespace qor;

namespace {

// Built during static initialisation, before main runs, so Create cannot count on anything main
// sets up.
const TFormatSettings De = TFormatSettings::Create(QStringLiteral("de-DE"));
const TFormatSettings En = TFormatSettings::Create(QStringLiteral("en-US"));

struct FloatCase {
    double Value;
    const char* German;
    const char* English;
};

class FloatToStrTest : public ::testing::TestWithParam<FloatCase> {};

// Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 is stored as
// 0.30000000000000004 and comes out as 0.3.
TEST_P(FloatToStrTest, ShortestFormWithFifteenDigits)
{
    EXPECT_EQ(FloatToStr(GetParam().Value, De).toStdString(), GetParam().German);
    EXPECT_EQ(FloatToStr(GetParam().Value, En).toStdString(), GetParam().English);
}

// The cases sit on both sides of the change to exponent form: 999999999999999 has fifteen digits
// and stays plain, 1e15 would need sixteen and becomes 1E15; 0.0001 stays plain, 0.00001 becomes
// 1E-5. Negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(Values, FloatToStrTest, ::testing::Values(
    FloatCase{1234.5, "1234,5", "1234.5"},
    FloatCase{0, "0", "0"},
    FloatCase{-0.0, "0", "0"},
    FloatCase{15999.5, "15999,5", "15999.5"},
    FloatCase{-3, "-3", "-3"},
    FloatCase{0.0001, "0,0001", "0.0001"},
    FloatCase{0.00001, "1E-5", "1E-5"},
    FloatCase{1.5e20, "1,5E20", "1.5E20"},
    FloatCase{1e15, "1E15", "1E15"},
    FloatCase{999999999999999.0, "999999999999999", "999999999999999"},
    FloatCase{0.1 + 0.2, "0,3", "0.3"},
    FloatCase{52.520008, "52,520008", "52.520008"},
    FloatCase{1.0 / 3.0, "0,333333333333333", "0.333333333333333"}));

TEST(StrToFloat, TakesOnlyTheDecimalSeparatorOfTheSettings)
{
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("12500,5"), v, De));
    EXPECT_DOUBLE_EQ(v, 12500.5);
    // The point groups thousands in German, so the text is refused and not read as 125005.
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("12500.5"), v, De));
    EXPECT_TRUE(TryStrToFloat(QStringLiteral(" 1E-5 "), v, En));
    EXPECT_DOUBLE_EQ(v, 1e-5);
    // The digit before the separator may be missing, but a separator alone is refused below.
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("-,5"), v, De));
    EXPECT_DOUBLE_EQ(v, -0.5);
    // "1.234,5" is refused although it is grouped correctly, so text made with a grouping pattern
    // cannot be read back here. "inf" and "nan" are words that C's strtod would take.
    for (const char* bad : {"", " ", "abc", "1.234,5", "1e", "12 500", ",", "1,2,3", "inf", "nan"})
        EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(bad), v, De)) << bad;
    EXPECT_EQ(StrToFloatDef(QStringLiteral("x"), 7, De), 7);
}

TEST(FormatFloat, PatternsAsTheProgramUsesThem)
{
    // A comma in the pattern asks for grouping; the settings choose the character that is written.
    EXPECT_EQ(FormatFloat(QStringLiteral(",0"), 1234567.4, De), QStringLiteral("1.234.567"));
    EXPECT_EQ(FormatFloat(QStringLiteral(",0"), 1234567.5, En), QStringLiteral("1,234,568"));
    EXPECT_EQ(FormatFloat(QStringLiteral("#,"), 2400, De), QStringLiteral("2.400"));
    // "#" writes no digit for a zero, so nothing is left of the value 0.
    EXPECT_EQ(FormatFloat(QStringLiteral("#,"), 0, De), QString());
    // A tie goes up to 3 here, while RoundHalfEven takes the same 2.5 to 2.
    EXPECT_EQ(FormatFloat(QStringLiteral("0."), 2.5, De), QStringLiteral("3"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 3.14159, De), QStringLiteral("3,14"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.##"), 3.1, En), QStringLiteral("3.1"));
    // In the pattern the comma groups and the point marks decimals whatever the settings are;
    // quoted text is copied as it stands.
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00 \"EUR\""), -1234.5, De), QStringLiteral("-1.234,50 EUR"));
    // Sections are for positive, negative and zero values. The negative one writes its own sign,
    // so -5 gives (5) without a minus.
    EXPECT_EQ(FormatFloat(QStringLiteral("0;(0);null"), -5, De), QStringLiteral("(5)"));
    // 0.2 rounds to 0 under the pattern "0", and the rounded value picks the zero section.
    EXPECT_EQ(FormatFloat(QStringLiteral("0;(0);null"), 0.2, De), QStringLiteral("null"));
    EXPECT_EQ(FormatFloat(QStringLiteral("000"), 7, De), QStringLiteral("007"));
}

TEST(StrToInt, DecimalAndHexadecimalForms)
{
    EXPECT_EQ(StrToIntDef(QStringLiteral("42"), -1), 42);
    EXPECT_EQ(StrToIntDef(QStringLiteral("  -42"), -1), -42);
    EXPECT_EQ(StrToIntDef(QStringLiteral("0x1F"), -1), 31);
    EXPECT_EQ(StrToIntDef(QStringLiteral("$ff"), -1), 255);
    // All 32 bits set are read as the signed value -1, not refused as too large.
    EXPECT_EQ(StrToIntDef(QStringLiteral("$FFFFFFFF"), 0), -1);
    // Blanks may lead but not follow, and 99999999999 does not fit 32 bits. The default -7 is the
    // value of none of these texts, so it shows the refusal.
    for (const char* bad : {"", "4 2", "42 ", "x", "0x", "--1", "99999999999"})
        EXPECT_EQ(StrToIntDef(QString::fromLatin1(bad), -7), -7) << bad;
    EXPECT_EQ(StrToInt64Def(QStringLiteral("1734567890123"), 0), 1734567890123LL);
}

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour)
{
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
}

TEST(DateTime, DayCountsFromTheEpoch)
{
    EXPECT_EQ(ToDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_EQ(ToDateTime(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    // Before the epoch the fraction still counts forward from midnight: 29 December is day -1 and
    // 06:00 is a quarter, which gives -1.25 and not -0.75.
    EXPECT_EQ(ToDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(FromDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    const QDateTime t(QDate(2024, 3, 5), QTime(17, 4, 9, 250));
    EXPECT_EQ(FromDateTime(ToDateTime(t)), t);
    EXPECT_EQ(EncodeDateTime(1970, 1, 1), 25569.0);
}

TEST(DateTime, FormatPatterns)
{
    const TDateTime t = EncodeDateTime(2024, 3, 5, 7, 8, 9, 45);
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), t, De), QStringLiteral("2024-03-05 07:08:09"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yy"), t, De), QStringLiteral("05.03.24"));
    // "m" is the month, but "mm" after an hour means minutes: 7:08, not 7:03. The slash stands for
    // the date separator of the settings.
    EXPECT_EQ(FormatDateTime(QStringLiteral("d/m/yyyy h:mm"), t, De), QStringLiteral("5.3.2024 7:08"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), t, En), QStringLiteral("07:08:09.045"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dddd, d. mmmm"), t, De), QStringLiteral("Dienstag, 5. März"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("'am' dd"), t, De), QStringLiteral("am 05"));
    EXPECT_EQ(DateToStr(t, De), QStringLiteral("05.03.2024"));
    EXPECT_EQ(DateToStr(t, En), QStringLiteral("3/5/2024"));
    EXPECT_EQ(DateTimeToStr(t, De), QStringLiteral("05.03.2024 07:08:09"));
}

TEST(DateTime, ReadsDatesInTheOrderOfTheSettings)
{
    TDateTime v = 0;
    ASSERT_TRUE(TryStrToDate(QStringLiteral("05.03.2024"), v, De));
    EXPECT_EQ(v, EncodeDateTime(2024, 3, 5));
    ASSERT_TRUE(TryStrToDate(QStringLiteral("3/5/2024"), v, En));
    EXPECT_EQ(v, EncodeDateTime(2024, 3, 5));
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("05.03.2024 17:30:15"), v, De));
    EXPECT_EQ(FromDateTime(v), QDateTime(QDate(2024, 3, 5), QTime(17, 30, 15)));
    // The time may be left out, and years before the epoch are read too.
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("01.01.1890"), v, De));
    EXPECT_EQ(FromDateTime(v).date(), QDate(1890, 1, 1));
    for (const char* bad : {"", "31.02.2024", "05.03", "a.b.c", "05.03.2024 25:00", "05-03-2024"})
        EXPECT_FALSE(TryStrToDateTime(QString::fromLatin1(bad), v, De)) << bad;
}

TEST(DateTime, TwoDigitYearsStayWithinFiftyYearsOfNow)
{
    // The century depends on the current year, so the clock is fixed to keep the result the same
    // in any year.
    SetClock(std::make_shared<TFixedClock>(QDateTime(QDate(2026, 6, 1), QTime(12, 0))));
    TDateTime v = 0;
    ASSERT_TRUE(TryStrToDate(QStringLiteral("01.01.24"), v, De));
    EXPECT_EQ(FromDateTime(v).date().year(), 2024);
    // 2099 would lie 73 years ahead of 2026, while 1999 lies 27 years back.
    ASSERT_TRUE(TryStrToDate(QStringLiteral("01.01.99"), v, De));
    EXPECT_EQ(FromDateTime(v).date().year(), 1999);
    SetClock(nullptr);
}

TEST(Clock, AFixedClockStandsStillUntilMoved)
{
    auto clock = std::make_shared<TFixedClock>(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    // The pointer is kept here as well, so that AdvanceSecs moves the very clock that Now reads.
    SetClock(clock);
    EXPECT_EQ(Now(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    clock->AdvanceSecs(3600);
    EXPECT_EQ(NowDateTime(), EncodeDateTime(2024, 1, 1, 1));
    SetClock(nullptr);
    EXPECT_GT(Now().date().year(), 2024);
}

}  // namespace
