#include "QOR.Database.Encoding.h"

#include "QOR.Database.Helper.h"

#include <cmath>

QString BoolToDBText(bool AValue)
{
    return TLiteDB::BoolToSQLBool(AValue);
}

bool DBTextToBool(const QString& AValue)
{
    return TLiteDB::SQLBoolToBool(AValue);
}

QString FloatToDBText(double AValue)
{
    if (!std::isfinite(AValue))
        return QStringLiteral("0");
    return qor::FloatToStr(AValue, EnglishFormatSettings);
}

QString ColorToDBText(TAlphaColor AColor)
{
    return QString::number(qint32(AColor));
}

TDateTime CheckLastUpdate(TDateTime AValue)
{
    // The stored value itself decides: the zero date is 1899-12-30, whatever
    // the time of day, and no real offer was updated on that day.
    if (std::trunc(AValue) == 0)
        return qor::NowDateTime() - 1.0;
    return AValue;
}

QString StripQuoteChars(const QString& AValue)
{
    QString result = AValue;
    for (QChar c : {QLatin1Char('\''), QLatin1Char('`'), QLatin1Char('{'), QLatin1Char('}')})
        result.remove(c);
    return result;
}
