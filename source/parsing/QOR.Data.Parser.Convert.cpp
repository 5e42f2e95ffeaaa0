/*
 * Converts the raw texts of offers into numbers, dates, flags and display texts. Most converters
 * come in two forms, one for UTF-8 bytes and one for QString: the byte form handles the usual
 * plain input itself and passes anything unusual to the QString form, or to a slower reader. For
 * coordinates and marketplaces the QString form calls the byte form instead, so a fallback must
 * never lead back to its caller. Unreadable input gives a default or an empty optional, not an
 * exception.
 */
#include "QOR.Data.Parser.Convert.h"

#include "QOR.Data.Parser.Feed.h"
#include "QOR.Utils.Misc.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include <QDate>
#include <QDateTime>
#include <QStringBuilder>
#include <QTime>

namespace {

bool IsAscii(std::string_view AText)
{
    // The cast matters because char may be signed, which would make bytes from 0x80 on negative.
    for (const char c : AText)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString ToText(std::string_view AText)
{
    return QString::fromUtf8(AText.data(), qsizetype(AText.size()));
}

bool IsAsciiBlank(char AChar)
{
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    return AChar == ' ' || (AChar >= '\t' && AChar <= '\r');
}

// Decimal digits with an optional sign, nothing else; the blanks around
// are gone already.
template <class TChar>
std::optional<int> ReadWhole(const TChar* AFrom, const TChar* ATo)
{
    bool negative = false;
    if (AFrom != ATo && (*AFrom == TChar('-') || *AFrom == TChar('+'))) {
        negative = *AFrom == TChar('-');
        ++AFrom;
    }
    // An empty text or a lone sign is no number.
    if (AFrom == ATo)
        return std::nullopt;
    qint64 value = 0;
    for (; AFrom != ATo; ++AFrom) {
        if (*AFrom < TChar('0') || *AFrom > TChar('9'))
            return std::nullopt;
        value = value * 10 + (*AFrom - TChar('0'));
        // The limit is one above INT_MAX so that -2147483648 can still be read. Testing after each
        // digit also keeps the 64-bit value from overflowing, however long the text is.
        if (value > qint64(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Settles the one extra value let through above: 2147483648 is refused here, its negative is
    // accepted.
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return int(value);
}

// Plain digits, the feed's usual form of a price or a mileage.
bool IsDigits(std::string_view AText, size_t AMaxDigits)
{
    // The caller's digit limit guards its arithmetic; nine digits, for instance, always fit an
    // int.
    if (AText.empty() || AText.size() > AMaxDigits)
        return false;
    for (const char c : AText)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<TDateTime> ItemDate(const int AParts[6])
{
    // Year, month, day, hour, minute and second, in that order. Parts that are numbers but no real
    // date, such as 30 February, give nothing.
    if (!QDate::isValid(AParts[0], AParts[1], AParts[2]) || !QTime::isValid(AParts[3], AParts[4], AParts[5]))
        return std::nullopt;
    // As the feed writes it: local-time rules would cost a time-zone look-up
    // per item.
    return qor::ToDateTime(QDateTime(QDate(AParts[0], AParts[1], AParts[2]),
                                     QTime(AParts[3], AParts[4], AParts[5]), Qt::UTC));
}

// Start and length of each part in "2024-05-01 10:20:30". The separators between are not checked,
// and the last part ends at character 19, hence the minimum length in both readers.
const int DateFrom[6] = {0, 5, 8, 11, 14, 17};
const int DateLength[6] = {4, 2, 2, 2, 2, 2};

} // namespace

bool FieldToBool(std::string_view AText)
{
    return AText != "0";
}

bool FieldToBool(const QString& AText)
{
    return AText != QLatin1String("0");
}

double FieldToCoordinate(std::string_view AText)
{
    if (AText.empty())
        return 0;
    // "52.52", the feed's usual form: up to 15 digits divided by a power of
    // ten are exact on both sides, so the quotient is correctly rounded.
    static const double Powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = AText[0] == '-';
    qint64 mantissa = 0;
    // Fraction is -1 until the point is seen, then counts the digits after it. "52.52" ends with
    // mantissa 5252 and fraction 2, giving 5252 / 100.
    int digits = 0, fraction = -1;
    bool plain = AText.size() > size_t(negative);
    for (size_t i = negative ? 1 : 0; plain && i < AText.size(); ++i) {
        const char c = AText[i];
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + (c - '0');
            // A sixteenth digit ends the short way, before the mantissa could lose exactness as a
            // double.
            plain = ++digits <= 15;
            fraction += fraction >= 0;
        } else {
            // A point counts only once, after a digit and with something following, so ".5", "5."
            // and "1.2.3" are left to the readers below.
            plain = c == '.' && fraction < 0 && digits > 0 && i + 1 < AText.size();
            fraction = 0;
        }
    }
    if (plain) {
        const double value = double(mantissa) / Powers[std::max(fraction, 0)];
        return negative ? -value : value;
    }
    double value = 0;
    const auto result = std::from_chars(AText.data(), AText.data() + AText.size(), value);
    // The whole text must have been used; a number with trailing characters goes on to the last
    // reader, whose default is 0.
    if (result.ec == std::errc() && result.ptr == AText.data() + AText.size())
        return value;
    return qor::StrToFloatDef(ToText(AText), 0, EnglishFormatSettings);
}

double FieldToCoordinate(const QString& AText)
{
    // The temporary byte array lives until the call returns, which is as long as the view is
    // needed.
    return FieldToCoordinate(std::string_view(AText.toUtf8()));
}

TMarketPlaces PlatformToMarketplace(std::string_view AText)
{
    // Unreadable text counts as 1, and so does a number outside the accepted codes: "12" stays 12,
    // "3" becomes 1.
    const int code = FieldToWhole(AText).value_or(1);
    if (code == 2 || code == 4 || code == 5 || code == 6 || (code >= 10 && code <= 17))
        return TMarketPlaces(code);
    return 1;
}

TMarketPlaces PlatformToMarketplace(const QString& AText)
{
    return PlatformToMarketplace(std::string_view(AText.toUtf8()));
}

QString CutCountryCode(const QString& AText)
{
    QString text = AText;
    // Only the first "+49" is removed, wherever it stands; a text without it is returned
    // unchanged.
    const qsizetype at = text.indexOf(QLatin1String("+49"));
    if (at >= 0)
        text.remove(at, 3);
    return text;
}

std::optional<TDateTime> ParseItemDate(std::string_view AText)
{
    // Positions count in characters; texts beyond ASCII take the long way.
    if (AText.size() < 19 || !IsAscii(AText))
        return ParseItemDate(ToText(AText));
    int parts[6];
    for (int i = 0; i < 6; ++i) {
        const std::string_view part = AText.substr(size_t(DateFrom[i]), size_t(DateLength[i]));
        if (!IsDigits(part, 4))
            return ParseItemDate(ToText(AText));  // signs and blanks
        // The dereference relies on the digit test just before, which leaves ReadWhole no reason
        // to fail.
        parts[i] = *ReadWhole(part.data(), part.data() + part.size());
    }
    return ItemDate(parts);
}

std::optional<TDateTime> ParseItemDate(const QString& AText)
{
    if (AText.size() < 19)
        return std::nullopt;
    int parts[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        // Unlike the digit test of the byte form, toInt tolerates blanks around a part, so " 5" is
        // read as 5.
        parts[i] = AText.mid(DateFrom[i], DateLength[i]).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return ItemDate(parts);
}

QString FormatKilometer(std::string_view AText)
{
    // Plain digits are grouped by thousands without the general reader.
    if (IsDigits(AText, 15)) {
        size_t first = 0;
        // Leading zeros are dropped but the last digit is kept, so "000" gives "0".
        while (first + 1 < AText.size() && AText[first] == '0')
            ++first;
        char buffer[24];
        size_t n = 0;
        for (size_t i = first; i < AText.size(); ++i) {
            // A dot goes wherever the digits left are a multiple of three: "0012500" starts at
            // index 2 and gets its dot at index 4, giving "12.500". Fifteen digits need four dots,
            // 19 characters in all, which the buffer holds.
            if (i > first && (AText.size() - i) % 3 == 0)
                buffer[n++] = '.';
            buffer[n++] = AText[i];
        }
        return QString::fromLatin1(buffer, qsizetype(n));
    }
    return FormatKilometer(ToText(AText));
}

QString FormatKilometer(const QString& AText)
{
    if (AText.isEmpty())
        return AText;
    double value = 0;
    // Text that is no number is handed back as it is, so wording in the field survives.
    if (!qor::TryStrToFloat(AText, value, GermanFormatSettings))
        return AText;
    return qor::FormatFloat(QStringLiteral(",0"), value, GermanFormatSettings);
}

QString GetPSText(std::string_view AText)
{
    // An unreadable power is converted as 0 kW.
    return TMiscUtils::GetPSFromKW(FieldToInt(AText));
}

QString GetPSText(const QString& AText)
{
    return TMiscUtils::GetPSFromKW(FieldToInt(AText));
}

// Each built in one piece: they are made for every offer.
QString KilometerText(std::string_view AText)
{
    return FormatKilometer(AText) % QLatin1String(" km");
}

QString PowerText(std::string_view AText)
{
    return ToText(AText) % QLatin1String(" (") % GetPSText(AText) % QLatin1String(" PS)");
}

std::optional<int> FieldToWhole(std::string_view AText)
{
    // Nine digits at most cannot overflow an int, so this loop needs no range check.
    if (IsDigits(AText, 9)) {
        int value = 0;
        for (const char c : AText)
            value = value * 10 + (c - '0');
        return value;
    }
    // The QString form also trims blanks beyond ASCII, such as the no-break space, which the byte
    // loop below does not know.
    if (!IsAscii(AText))
        return FieldToWhole(ToText(AText));
    size_t from = 0, to = AText.size();
    while (from < to && IsAsciiBlank(AText[from]))
        ++from;
    while (to > from && IsAsciiBlank(AText[to - 1]))
        --to;
    return ReadWhole(AText.data() + from, AText.data() + to);
}

std::optional<int> FieldToWhole(const QString& AText)
{
    const QStringView text = QStringView(AText).trimmed();
    return ReadWhole(text.utf16(), text.utf16() + text.size());
}

int FieldToInt(std::string_view AText)
{
    return FieldToWhole(AText).value_or(0);
}

int FieldToInt(const QString& AText)
{
    return FieldToWhole(AText).value_or(0);
}

double FieldToCosts(std::string_view AText)
{
    // Bare digits mean the same in every notation, so "12500" skips the German reader; "99,50"
    // needs it and gives 99.5.
    if (IsDigits(AText, 9))
        return *ReadWhole(AText.data(), AText.data() + AText.size());
    return FieldToCosts(ToText(AText));
}

double FieldToCosts(const QString& AText)
{
    return qor::StrToFloatDef(AText, 0, GermanFormatSettings);
}

double ItemCosts(const TFeedItem& AItem, int ASlot)
{
    // A slot already holding a number is used directly; a text is read as German notation,
    // decimals included.
    return AItem.IsNumber(ASlot) ? AItem.Number(ASlot) : FieldToCosts(AItem.View(ASlot));
}

double ItemPrice(const TFeedItem& AItem, int ASlot)
{
    // Differs from ItemCosts only for texts, which must be whole numbers here: "99" gives 99,
    // while "99,50" gives 0.
    return AItem.IsNumber(ASlot) ? AItem.Number(ASlot) : FieldToInt(AItem.View(ASlot));
}
