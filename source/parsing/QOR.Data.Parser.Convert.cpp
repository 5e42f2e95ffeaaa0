#include "QOR.Data.Parser.Convert.h"

#include "QOR.Utils.Misc.h"

#include <charconv>

#include <QDate>
#include <QDateTime>
#include <QTime>

bool FieldToBool(const QString& AText)
{
    return AText != QLatin1String("0");
}

double FieldToCoordinate(const QString& AText)
{
    if (AText.isEmpty())
        return 0;
    // "52.52", the feed's usual form, needs no general reader.
    char buffer[32];
    if (AText.size() < qsizetype(sizeof buffer)) {
        bool plain = true;
        qsizetype n = 0;
        for (const QChar c : AText) {
            const char16_t u = c.unicode();
            plain = plain && ((u >= '0' && u <= '9') || u == '.' || (u == '-' && n == 0));
            buffer[n++] = char(u);
        }
        double value = 0;
        if (plain) {
            const auto result = std::from_chars(buffer, buffer + n, value);
            if (result.ec == std::errc() && result.ptr == buffer + n)
                return value;
        }
    }
    return qor::StrToFloatDef(AText, 0, EnglishFormatSettings);
}

TMarketPlaces PlatformToMarketplace(const QString& AText)
{
    const int code = qor::StrToIntDef(AText, 1);
    if (code == 2 || code == 4 || code == 5 || code == 6 || (code >= 10 && code <= 17))
        return TMarketPlaces(code);
    return 1;
}

QString CutCountryCode(const QString& AText)
{
    QString text = AText;
    const qsizetype at = text.indexOf(QLatin1String("+49"));
    if (at >= 0)
        text.remove(at, 3);
    return text;
}

std::optional<TDateTime> ParseItemDate(const QString& AText)
{
    if (AText.size() < 19)
        return std::nullopt;
    int parts[6];
    const int from[6] = {0, 5, 8, 11, 14, 17};
    const int length[6] = {4, 2, 2, 2, 2, 2};
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        parts[i] = AText.mid(from[i], length[i]).toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (!QDate::isValid(parts[0], parts[1], parts[2]) || !QTime::isValid(parts[3], parts[4], parts[5]))
        return std::nullopt;
    // As the feed writes it: local-time rules would cost a time-zone look-up
    // per item.
    return qor::ToDateTime(QDateTime(QDate(parts[0], parts[1], parts[2]), QTime(parts[3], parts[4], parts[5]), Qt::UTC));
}

QString FormatKilometer(const QString& AText)
{
    if (AText.isEmpty())
        return AText;
    double value = 0;
    if (!qor::TryStrToFloat(AText, value, GermanFormatSettings))
        return AText;
    return qor::FormatFloat(QStringLiteral(",0"), value, GermanFormatSettings);
}

QString GetPSText(const QString& AText)
{
    return TMiscUtils::GetPSFromKW(AText);
}

int FieldToInt(const QString& AText)
{
    // Plain digits, the feed's usual form, need no general reader.
    if (!AText.isEmpty() && AText.size() <= 9) {
        int value = 0;
        bool plain = true;
        for (const QChar c : AText) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                plain = false;
                break;
            }
            value = value * 10 + (c.unicode() - '0');
        }
        if (plain)
            return value;
    }
    return qor::StrToIntDef(AText, 0);
}

double FieldToCosts(const QString& AText)
{
    return qor::StrToFloatDef(AText, 0, GermanFormatSettings);
}
