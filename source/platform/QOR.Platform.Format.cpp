/*
 * Turns numbers and dates into text and back, taking separators, names and short and long formats
 * from the TFormatSettings passed in. A number pattern is cut into sections, one section is parsed
 * into a TNumberPattern, and FormatMagnitude writes the digits for it. Dates travel as a
 * TDateTime: formatting unpacks it with FromDateTime, and parsing builds it on ToDateTime. The
 * TryStr functions write their output argument only on success, and the Def functions rely on that
 * to choose the default. The result depends on the clock in two places, the current time and the
 * century of short years.
 */
#include "QOR.Platform.Format.h"

#include "QOR.Platform.Clock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qor {
namespace {

// 24 * 60 * 60 * 1000; it scales the fraction of a TDateTime, so 0.25 is 21600000 ms, or 06:00.
constexpr qint64 MsecsPerDay = 86400000;

// Decodes as UTF-8 because names such as "März" are not plain ASCII. Order matters in the lists,
// since FormatDateTime picks names by index.
QStringList Split(const char* AList)
{
    return QString::fromUtf8(AList).split(QLatin1Char('|'));
}

// Decimal digits and exponent of AValue rounded to 15 significant digits.
struct TDecimal {
    bool Negative = false;
    QString Digits;  // no trailing zeros; "0" for zero
    // For 1234.5 Digits is "12345" and Exponent is 3, as 0.12345 * 10^4 gives the value back.
    int Exponent = 0;  // value = 0.Digits * 10^(Exponent + 1)
};

TDecimal ToDecimal(double AValue)
{
    TDecimal result;
    // QString::asprintf, unlike the C library, never writes a decimal comma.
    QString text = QString::asprintf("%.14e", AValue);
    if (text.startsWith(QLatin1Char('-'))) {
        result.Negative = true;
        text.remove(0, 1);
    }
    const int e = text.indexOf(QLatin1Char('e'));
    result.Digits = text.left(e).remove(QLatin1Char('.'));
    result.Exponent = text.mid(e + 1).toInt();
    // Stops at one digit, so zero stays "0" and does not become an empty text.
    while (result.Digits.size() > 1 && result.Digits.endsWith(QLatin1Char('0')))
        result.Digits.chop(1);
    // Negative zero prints with a minus sign; clearing it here makes both zeros equal.
    if (result.Digits == QLatin1String("0")) {
        result.Negative = false;
        result.Exponent = 0;
    }
    return result;
}

// A separator goes in front of a digit when the number of digits still to come is a multiple of
// three. "1234567" gets one at index 1 (six left) and at index 4 (three left). The test for i > 0
// keeps "123" from starting with a separator.
QString GroupDigits(const QString& ADigits, QChar ASeparator)
{
    QString result;
    const int n = ADigits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            result += ASeparator;
        result += ADigits[i];
    }
    return result;
}

// One section of a FormatFloat pattern, taken apart.
struct TNumberPattern {
    QString Prefix, Suffix;
    // Least number of integer digits; shorter numbers are filled with zeros on the left.
    int MinInteger = 0;
    // Decimals from MinDecimals up to MaxDecimals appear only when they are not trailing zeros.
    int MinDecimals = 0;
    int MaxDecimals = 0;
    bool Grouping = false;
    // Stays false for a section of plain text, which FormatFloat treats differently from one that
    // shows a number.
    bool HasPlaceholder = false;
};

// Reads the section once from left to right. "#,##0.00" gives Grouping, MinInteger 1, MinDecimals
// 2 and MaxDecimals 2. Text before the first digit placeholder becomes the prefix, and text after
// it the suffix, so "(0)" wraps the number in brackets.
TNumberPattern ParsePattern(const QString& ASection)
{
    TNumberPattern p;
    bool inDecimals = false;
    bool seenDigit = false;
    // Where quoted text goes; it moves to the suffix at the first "0" or "#".
    QString* literal = &p.Prefix;
    for (int i = 0; i < ASection.size(); ++i) {
        const QChar c = ASection[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = ASection.indexOf(c, i + 1);
            const int stop = end < 0 ? ASection.size() : end;
            *literal += ASection.mid(i + 1, stop - i - 1);
            // Leaves i on the closing quote, which the loop's increment then passes. Without a
            // closing quote the rest of the section is literal and the loop ends.
            i = stop;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            p.HasPlaceholder = true;
            seenDigit = true;
            literal = &p.Suffix;
            if (inDecimals) {
                ++p.MaxDecimals;
                // A "0" makes all decimals up to its place mandatory: "0.0#" needs one and allows
                // two, while "0.#0" needs two.
                if (c == QLatin1Char('0'))
                    p.MinDecimals = p.MaxDecimals;
            } else if (c == QLatin1Char('0') || p.MinInteger > 0) {
                // Once a "0" has been seen, a later "#" counts as well, so "0##" asks for at least
                // three digits.
                ++p.MinInteger;
            }
        } else if (c == QLatin1Char('.') && !inDecimals) {
            inDecimals = true;
            p.HasPlaceholder = true;
        } else if (c == QLatin1Char(',') && !inDecimals) {
            p.Grouping = true;
            p.HasPlaceholder = true;
        } else if (!seenDigit && !inDecimals) {
            p.Prefix += c;
        } else {
            p.Suffix += c;
        }
    }
    return p;
}

// Cuts at semicolons outside quotes. There is at least one section, even for an empty pattern, so
// FormatFloat can read sections[0] without a check.
QStringList SplitSections(const QString& APattern)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : APattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        // The quotes stay in the section, because ParsePattern needs them to tell literal text
        // from placeholders.
        current += c;
    }
    sections << current;
    return sections;
}

// Writes the digits without sign, prefix or suffix, and expects a value that is not negative. With
// "#,##0.00" and German settings 1234.5 becomes "1.234,50".
QString FormatMagnitude(double AMagnitude, const TNumberPattern& p, const TFormatSettings& f)
{
    QString text = QString::asprintf("%.*f", p.MaxDecimals, AMagnitude);
    QString integer = text.section(QLatin1Char('.'), 0, 0);
    QString decimals = text.section(QLatin1Char('.'), 1, 1);
    while (decimals.size() > p.MinDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    // Strips the zero before the point too, then pads back to MinInteger: 0.5 gives ".50" with
    // "#.00" and "0.50" with "0.00".
    while (integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    while (integer.size() < p.MinInteger)
        integer.prepend(QLatin1Char('0'));
    // Grouping follows the padding so that filled-in zeros are grouped too: 12 with "0,000" gives
    // "0,012".
    if (p.Grouping)
        integer = GroupDigits(integer, f.ThousandSeparator);
    QString result = integer;
    if (!decimals.isEmpty())
        result += f.DecimalSeparator + decimals;
    return result;
}

// Length of the run of one letter starting at AFrom, ignoring case: "dd.mm" from index 0 gives 2.
// AFrom must lie inside the pattern.
int FormatCount(const QString& APattern, int AFrom)
{
    const QChar c = APattern[AFrom].toLower();
    int n = 1;
    while (AFrom + n < APattern.size() && APattern[AFrom + n].toLower() == c)
        ++n;
    return n;
}

// AWidth is a minimum; a longer number keeps all its digits.
QString Pad(int AValue, int AWidth)
{
    return QString::number(AValue).rightJustified(AWidth, QLatin1Char('0'));
}

// Puts a year of one or two digits into the window from 49 years before now to 50 years after. If
// now is 2025, 75 stays 2075, but 80 would be 2080 and becomes 1980. If now is 2060, 10 would be
// 2010 and becomes 2110. Longer years pass unchanged.
int ExpandYear(int AYear, int ADigits)
{
    if (ADigits > 2)
        return AYear;
    const int now = Now().date().year();
    int year = now / 100 * 100 + AYear;
    if (year > now + 50)
        year -= 100;
    else if (year <= now - 50)
        year += 100;
    return year;
}

// Takes hours and minutes, with optional seconds and a fraction after a point. ATime may hold an
// invalid time when the result is false, so callers must check the result first.
bool ReadTime(const QString& AText, QTime& ATime, QChar ASeparator)
{
    const QStringList parts = AText.split(ASeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    bool ok = true;
    const int h = parts[0].trimmed().toInt(&ok);
    if (!ok)
        return false;
    const int m = parts[1].trimmed().toInt(&ok);
    if (!ok)
        return false;
    int s = 0, ms = 0;
    if (parts.size() == 3) {
        const QStringList sec = parts[2].trimmed().split(QLatin1Char('.'));
        s = sec[0].toInt(&ok);
        if (!ok)
            return false;
        if (sec.size() > 1) {
            // Treats the digits as a decimal fraction, not as a count: ".5" is padded to 500 ms,
            // and ".1239" is cut to 123 ms without rounding.
            ms = sec[1].left(3).leftJustified(3, QLatin1Char('0')).toInt(&ok);
            if (!ok)
                return false;
        }
    }
    ATime = QTime(h, m, s, ms);
    // QTime does the range check, so 24:00 or 10:60 fails here.
    return ATime.isValid();
}

}  // namespace

TFormatSettings TFormatSettings::Create(const QString& ALocale)
{
    TFormatSettings f;
    if (ALocale.compare(QLatin1String("de-DE"), Qt::CaseInsensitive) == 0) {
        f.DecimalSeparator = QLatin1Char(',');
        f.ThousandSeparator = QLatin1Char('.');
        f.DateSeparator = QLatin1Char('.');
        f.TimeSeparator = QLatin1Char(':');
        f.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
        f.LongDateFormat = QStringLiteral("dddd, d. mmmm yyyy");
        f.ShortTimeFormat = QStringLiteral("hh:nn");
        f.LongTimeFormat = QStringLiteral("hh:nn:ss");
        f.ShortMonthNames = Split("Jan.|Feb.|März|Apr.|Mai|Juni|Juli|Aug.|Sept.|Okt.|Nov.|Dez.");
        f.LongMonthNames = Split("Januar|Februar|März|April|Mai|Juni|Juli|August|September|Oktober|November|Dezember");
        f.ShortDayNames = Split("So.|Mo.|Di.|Mi.|Do.|Fr.|Sa.");
        f.LongDayNames = Split("Sonntag|Montag|Dienstag|Mittwoch|Donnerstag|Freitag|Samstag");
        return f;
    }
    // The separators keep the defaults from the declaration of TFormatSettings, which are the
    // en-US ones.
    f.ShortDateFormat = QStringLiteral("m/d/yyyy");
    f.LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    f.ShortTimeFormat = QStringLiteral("h:nn");
    f.LongTimeFormat = QStringLiteral("h:nn:ss");
    f.ShortMonthNames = Split("Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec");
    f.LongMonthNames = Split("January|February|March|April|May|June|July|August|September|October|November|December");
    f.ShortDayNames = Split("Sun|Mon|Tue|Wed|Thu|Fri|Sat");
    f.LongDayNames = Split("Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday");
    return f;
}

// Places the separator in the digits from ToDecimal by their exponent; thousands are not grouped.
QString FloatToStr(double AValue, const TFormatSettings& AFormat)
{
    if (std::isnan(AValue))
        return QStringLiteral("NAN");
    if (std::isinf(AValue))
        return AValue > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const TDecimal d = ToDecimal(AValue);
    const QString sign = d.Negative ? QStringLiteral("-") : QString();
    if (d.Digits == QLatin1String("0"))
        return QStringLiteral("0");
    // Fixed notation for 1E-4 <= |v| < 1E15.
    if (d.Exponent >= -4 && d.Exponent < 15) {
        QString digits = d.Digits;
        // For 0.0025 the digits are "25" and the exponent is -3, so two zeros go between the
        // separator and the digits.
        if (d.Exponent < 0)
            return sign + QLatin1Char('0') + AFormat.DecimalSeparator
                + QString(-d.Exponent - 1, QLatin1Char('0')) + digits;
        // With exponent 3 there are four integer digits: "12" is filled up to "1200", and "12345"
        // is split into "1234" and "5".
        const int integerDigits = d.Exponent + 1;
        if (digits.size() <= integerDigits)
            return sign + digits + QString(integerDigits - digits.size(), QLatin1Char('0'));
        return sign + digits.left(integerDigits) + AFormat.DecimalSeparator + digits.mid(integerDigits);
    }
    QString mantissa = d.Digits.left(1);
    if (d.Digits.size() > 1)
        mantissa += AFormat.DecimalSeparator + d.Digits.mid(1);
    return sign + mantissa + QLatin1Char('E') + QString::number(d.Exponent);
}

// Copies the text piece by piece into C notation and converts that copy. In German settings "1,5"
// becomes "1.5", whereas "1.234,5" fails because the scan stops at the first point.
bool TryStrToFloat(const QString& AText, double& AValue, const TFormatSettings& AFormat)
{
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return false;
    QByteArray ascii;
    ascii.reserve(text.size());
    int i = 0;
    // Copies characters while pred accepts them and returns how many it took. It shares i and
    // ascii with the code around it, so the order of the calls is the grammar.
    auto take = [&](auto pred) {
        int n = 0;
        while (i < text.size() && pred(text[i])) {
            ascii += char(text[i].unicode());
            ++i;
            ++n;
        }
        return n;
    };
    auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    auto isSign = [](QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); };
    if (i < text.size() && isSign(text[i]))
        ascii += char(text[i++].unicode());
    int digits = take(isDigit);
    if (i < text.size() && text[i] == AFormat.DecimalSeparator) {
        ascii += '.';
        ++i;
        digits += take(isDigit);
    }
    // One digit on either side of the separator is enough: ",5" and "5," pass this test, a lone
    // "," does not.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ascii += 'e';
        ++i;
        if (i < text.size() && isSign(text[i]))
            ascii += char(text[i++].unicode());
        if (take(isDigit) == 0)
            return false;
    }
    // Text left over after the number, such as a unit, makes the whole text invalid.
    if (i != text.size())
        return false;
    bool ok = false;
    const double value = ascii.toDouble(&ok);  // C notation whatever the locale
    // Rejects numbers too large for a double, such as 1E999, so that infinity does not reach the
    // caller.
    if (!ok || !std::isfinite(value))
        return false;
    AValue = value;
    return true;
}

double StrToFloatDef(const QString& AText, double ADefault, const TFormatSettings& AFormat)
{
    double value = 0;
    return TryStrToFloat(AText, value, AFormat) ? value : ADefault;
}

// Rounds by the first section's decimals before choosing a section, then formats the magnitude
// with the chosen one. With "0.00;(0.00)" the value -1.5 gives "(1.50)"; with "0.00" alone it
// gives "-1.50".
QString FormatFloat(const QString& APattern, double AValue, const TFormatSettings& AFormat)
{
    if (!std::isfinite(AValue))
        return FloatToStr(AValue, AFormat);
    const QStringList sections = SplitSections(APattern);
    TNumberPattern p = ParsePattern(sections[0]);
    if (!p.HasPlaceholder && sections.size() == 1)
        return FloatToStr(AValue, AFormat);
    const double scale = std::pow(10.0, p.MaxDecimals);
    // Rounding here rather than in asprintf settles the halves: 0.125 with two decimals is scaled
    // to 12.5 and gives 0.13, where printf would give 0.12.
    double rounded = std::round(std::fabs(AValue) * scale) / scale;
    // Values that round to zero count as zero: 0.004 with two decimals uses the third section. An
    // empty third section is ignored.
    if (rounded == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        p = ParsePattern(sections[2]);
        // A zero section without placeholders shows only its text, with no digit.
        return p.Prefix + (p.HasPlaceholder ? FormatMagnitude(0, p, AFormat) : QString()) + p.Suffix;
    }
    QString sign;
    // Testing the rounded value avoids "-0.00" for -0.004. A negative section carries its own sign
    // or brackets, so the minus is added only when that section is absent or empty.
    if (AValue < 0 && rounded != 0) {
        if (sections.size() > 1 && !sections[1].isEmpty())
            p = ParsePattern(sections[1]);
        else
            sign = QStringLiteral("-");
    }
    return sign + p.Prefix + FormatMagnitude(rounded, p, AFormat) + p.Suffix;
}

// Takes off blanks, sign and base prefix itself and leaves bare digits to Qt. Trailing blanks are
// refused, unlike leading ones.
bool TryStrToInt64(const QString& AText, qint64& AValue)
{
    QString text = AText;
    while (!text.isEmpty() && text[0].isSpace())
        text.remove(0, 1);
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text[0] == QLatin1Char('-');
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QLatin1Char('$'))) {
        base = 16;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    // The conversion accepts a sign of its own, so without this test "--5" would be read as a
    // number.
    if (text.isEmpty() || text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-'))
        return false;
    for (const QChar c : text)
        if (c.isSpace())
            return false;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, base);
    if (!ok) {
        // Hexadecimal texts may spell the full 64 bits.
        const quint64 bits = base == 16 ? text.toULongLong(&ok, 16) : 0;
        if (!ok)
            return false;
        AValue = negative ? -qint64(bits) : qint64(bits);
        return true;
    }
    AValue = negative ? -value : value;
    return true;
}

qint64 StrToInt64Def(const QString& AText, qint64 ADefault)
{
    qint64 value = 0;
    return TryStrToInt64(AText, value) ? value : ADefault;
}

int StrToIntDef(const QString& AText, int ADefault)
{
    qint64 value = 0;
    // The range spans signed and unsigned 32-bit numbers, -2147483648 to 4294967295. Values
    // outside it give ADefault, just as unreadable text does.
    if (!TryStrToInt64(AText, value) || value < INT32_MIN || value > UINT32_MAX)
        return ADefault;
    return int(value);  // hex texts up to $FFFFFFFF wrap like a 32-bit integer
}

// nearbyint follows the current floating-point rounding mode, and the default mode gives half to
// even: 2.5 becomes 2 and 3.5 becomes 4. The result must fit into 64 bits.
qint64 RoundHalfEven(double AValue)
{
    return qint64(std::nearbyint(AValue));
}

// Noon on 1900-01-01 is 2.5, and 06:00 on 1899-12-29 is -1.25: day -1, with a quarter of a day
// that is still counted forward from midnight.
TDateTime ToDateTime(const QDateTime& AValue)
{
    static const QDate epoch(1899, 12, 30);
    const qint64 days = epoch.daysTo(AValue.date());
    const double fraction = double(AValue.time().msecsSinceStartOfDay()) / double(MsecsPerDay);
    // Before the epoch the fraction counts away from zero, as the day count does.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime FromDateTime(TDateTime AValue)
{
    static const QDate epoch(1899, 12, 30);
    // Truncation, not floor, matches ToDateTime: -1.25 splits into day -1 and 0.25, where floor
    // would give day -2.
    const double whole = std::trunc(AValue);
    // Rounding to the nearest millisecond removes the small binary error of the fraction; cutting
    // it off could show a time one millisecond early.
    qint64 msecs = qint64(std::llround(std::fabs(AValue - whole) * double(MsecsPerDay)));
    qint64 days = qint64(whole);
    // Rounding can reach a full day, which QTime cannot hold: 2.9999999999 becomes day 3 at 00:00.
    if (msecs >= MsecsPerDay) {
        msecs -= MsecsPerDay;
        days += AValue >= 0 ? 1 : -1;
    }
    return QDateTime(epoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond, int AMsec)
{
    return ToDateTime(QDateTime(QDate(AYear, AMonth, ADay), QTime(AHour, AMinute, ASecond, AMsec)));
}

TDateTime NowDateTime()
{
    return ToDateTime(Now());
}

// Walks the pattern in runs of equal letters and replaces each run by its value; other characters
// are copied. ddddd inserts the short date format and longer runs the long one by calling this
// function again, so those two formats must not contain such runs themselves.
QString FormatDateTime(const QString& APattern, TDateTime AValue, const TFormatSettings& AFormat)
{
    const QDateTime dt = FromDateTime(AValue);
    const QDate date = dt.date();
    const QTime time = dt.time();
    QString out;
    // Decides whether "m" or "mm" means minute or month: in "d.m.yyyy h:mm" the first is the
    // month, the second the minute.
    bool afterHour = false;
    for (int i = 0; i < APattern.size();) {
        const QChar c = APattern[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = APattern.indexOf(c, i + 1);
            const int stop = end < 0 ? APattern.size() : end;
            out += APattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const int n = QStringLiteral("dmyhnsz").contains(lower) ? FormatCount(APattern, i) : 1;
        if (lower == QLatin1Char('d')) {
            // Qt numbers the days from Monday as 1 to Sunday as 7; the remainder by 7 turns Sunday
            // into 0, the first entry of the name lists.
            if (n == 1 || n == 2)
                out += Pad(date.day(), n);
            else if (n == 3)
                out += AFormat.ShortDayNames.value(date.dayOfWeek() % 7);
            else if (n == 4)
                out += AFormat.LongDayNames.value(date.dayOfWeek() % 7);
            else if (n == 5)
                out += FormatDateTime(AFormat.ShortDateFormat, AValue, AFormat);
            else
                out += FormatDateTime(AFormat.LongDateFormat, AValue, AFormat);
        } else if (lower == QLatin1Char('m')) {
            if (afterHour && n <= 2)
                out += Pad(time.minute(), n);
            else if (n <= 2)
                out += Pad(date.month(), n);
            else if (n == 3)
                out += AFormat.ShortMonthNames.value(date.month() - 1);
            else
                out += AFormat.LongMonthNames.value(date.month() - 1);
        } else if (lower == QLatin1Char('y')) {
            out += n <= 2 ? Pad(date.year() % 100, 2) : Pad(date.year(), 4);
        } else if (lower == QLatin1Char('h')) {
            out += Pad(time.hour(), qMin(n, 2));
        } else if (lower == QLatin1Char('n')) {
            out += Pad(time.minute(), qMin(n, 2));
        } else if (lower == QLatin1Char('s')) {
            out += Pad(time.second(), qMin(n, 2));
        } else if (lower == QLatin1Char('z')) {
            // Fewer than three letters print the number unpadded: 7 ms is "7" with z and "007"
            // with zzz.
            out += Pad(time.msec(), n >= 3 ? 3 : 1);
        } else if (c == QLatin1Char('/')) {
            out += AFormat.DateSeparator;
        } else if (c == QLatin1Char(':')) {
            out += AFormat.TimeSeparator;
        } else {
            out += c;
        }
        // Separators, quoted text and "z" leave the flag alone, so it survives the colon in
        // "hh:mm". Another date or time letter clears it, so in "hh:nn mm" the last part is the
        // month.
        if (lower == QLatin1Char('h'))
            afterHour = true;
        else if (QStringLiteral("dmyns").contains(lower))
            afterHour = false;
        i += n;
    }
    return out;
}

QString DateToStr(TDateTime AValue, const TFormatSettings& AFormat)
{
    return FormatDateTime(AFormat.ShortDateFormat, AValue, AFormat);
}

QString DateTimeToStr(TDateTime AValue, const TFormatSettings& AFormat)
{
    QString text = DateToStr(AValue, AFormat);
    // Midnight is shown as the bare date: in en-US 2.5 gives "1/1/1900 12:00:00" and 2.0 gives
    // "1/1/1900".
    if (AValue - std::trunc(AValue) != 0)
        text += QLatin1Char(' ') + FormatDateTime(AFormat.LongTimeFormat, AValue, AFormat);
    return text;
}

bool TryStrToDate(const QString& AText, TDateTime& AValue, const TFormatSettings& AFormat)
{
    const QStringList parts = AText.trimmed().split(AFormat.DateSeparator);
    if (parts.size() != 3)
        return false;
    // The order of day, month and year follows the short date format.
    QString order;
    // Notes each letter at its first appearance: "dd.mm.yyyy" gives "dmy" and "m/d/yyyy" gives
    // "mdy".
    for (const QChar c : AFormat.ShortDateFormat.toLower())
        if ((c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) && !order.contains(c))
            order += c;
    // A short format that lacks one of the three letters cannot set the order, so day, month, year
    // is assumed.
    if (order.size() != 3)
        order = QStringLiteral("dmy");
    int day = 0, month = 0, year = 0, yearDigits = 0;
    for (int i = 0; i < 3; ++i) {
        const QString part = parts[i].trimmed();
        bool ok = !part.isEmpty();
        // The digit test refuses signs, which toInt alone would accept, as in "+5".
        for (const QChar c : part)
            ok = ok && c.isDigit();
        if (!ok)
            return false;
        const int value = part.toInt(&ok);
        if (!ok)
            return false;
        if (order[i] == QLatin1Char('d'))
            day = value;
        else if (order[i] == QLatin1Char('m'))
            month = value;
        else {
            year = value;
            // The length as typed decides about the century: "24" is expanded, "0024" stays the
            // year 24.
            yearDigits = part.size();
        }
    }
    const QDate date(ExpandYear(year, yearDigits), month, day);
    // Catches days such as 31 February. It must come before the conversion, since daysTo returns 0
    // for an invalid date and the epoch day would result.
    if (!date.isValid())
        return false;
    AValue = ToDateTime(QDateTime(date, QTime(0, 0)));
    return true;
}

// Splits at the first blank; without one the text is a date at midnight. In German settings
// "1.1.1900 12:00" gives 2 + 0.5 = 2.5.
bool TryStrToDateTime(const QString& AText, TDateTime& AValue, const TFormatSettings& AFormat)
{
    const QString text = AText.trimmed();
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return TryStrToDate(text, AValue, AFormat);
    // The date goes into a local first, so AValue stays untouched when the date is good but the
    // time is not.
    TDateTime date = 0;
    QTime time;
    if (!TryStrToDate(text.left(blank), date, AFormat)
        || !ReadTime(text.mid(blank + 1).trimmed(), time, AFormat.TimeSeparator))
        return false;
    AValue = date + double(time.msecsSinceStartOfDay()) / double(MsecsPerDay);
    return true;
}

}  // namespace qor
