#include "QOR.Data.Parser.Criteria.h"

#include "QOR.Data.Parser.Convert.h"
#include "QOR.Data.Parser.Match.h"
#include "QOR.Utils.Misc.h"

#include <QDate>

#include <cmath>

namespace {

qor::TFormatSettings DateFormat(QChar ASeparator, const QString& AOrder)
{
    qor::TFormatSettings f;
    f.DateSeparator = ASeparator;
    f.ShortDateFormat = AOrder;
    f.LongDateFormat = AOrder;
    return f;
}

// "DD/MM/YYYY" and "DD.MM.YYYY".
const qor::TFormatSettings& SlashDates()
{
    static const qor::TFormatSettings f = DateFormat(QLatin1Char('/'), QStringLiteral("DD/MM/YYYY"));
    return f;
}

const qor::TFormatSettings& DotDates()
{
    static const qor::TFormatSettings f = DateFormat(QLatin1Char('.'), QStringLiteral("DD.MM.YYYY"));
    return f;
}

const QDate DayZero(1899, 12, 30);

qint64 DayOf(TDateTime AValue)
{
    return qint64(std::floor(AValue));
}

// The year that marks a date that could not be read.
constexpr int UnreadableYear = 1890;

int YearOf(TDateTime AValue)
{
    return DayZero.addDays(DayOf(AValue)).year();
}

bool IsDigits(QStringView AText)
{
    for (const QChar c : AText)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The first of the month of "MM/YYYY" as a day number; other forms go the
// long way through the date reader.
bool ReadMonth(const QString& AText, qint64& ADay)
{
    if (AText.size() == 7 && AText[2] == QLatin1Char('/') && IsDigits(QStringView(AText).left(2))
        && IsDigits(QStringView(AText).mid(3))) {
        const QDate date(AText.mid(3).toInt(), AText.left(2).toInt(), 1);
        if (!date.isValid())
            return false;
        ADay = DayZero.daysTo(date);
        return true;
    }
    TDateTime value = 0;
    if (!qor::TryStrToDate(QLatin1String("01/") + AText, value, SlashDates()))
        return false;
    ADay = DayOf(value);
    return true;
}

} // namespace

TFirstRegistration::TFirstRegistration(const QString& AText)
    : Text(AText), YearText(AText.mid(3, 7)), Year(FieldToInt(YearText))
{
    HasDate = ReadMonth(AText, Day) && YearOf(Day) != UnreadableYear;
}

TFirstRegistrationBound::TFirstRegistrationBound(const QString& ABound)
{
    if (IsBeliebig(ABound))
        return;
    if (!ABound.contains(QLatin1Char('/')) && ABound.size() <= 4) {
        FKind = kYear;
        FYear = FieldToInt(ABound);
        return;
    }
    TDateTime date = 0;
    const bool read = ABound.contains(QLatin1Char('/'))
                          ? qor::TryStrToDateTime(QLatin1String("01/") + ABound, date, SlashDates())
                          : qor::TryStrToDateTime(ABound, date, DotDates());
    if (!read || YearOf(date) == UnreadableYear) {
        FKind = kNever;
        return;
    }
    FKind = kDate;
    FDay = DayOf(date);
}

bool TFirstRegistrationBound::Accepts(const TFirstRegistration& AListing, bool AsFrom) const
{
    switch (FKind) {
    case kAny:
        return true;
    case kNever:
        return false;
    case kYear:
        if (AListing.YearText.isEmpty() || AListing.YearText == QLatin1String("0001")
            || AListing.YearText == QLatin1String("1900"))
            return false;
        return AsFrom ? IsAtLeast(AListing.Year, FYear) : IsAtMost(AListing.Year, FYear);
    case kDate:
        if (AListing.Text == QLatin1String("01/0001") || !AListing.HasDate)
            return false;
        return AsFrom ? AListing.Day >= FDay : AListing.Day <= FDay;
    }
    return false;
}

TNumberBound::TNumberBound(const QString& ABound)
    : TNumberBound(ABound, ABound)
{
}

TNumberBound::TNumberBound(const QString& ABound, const QString& AConverted)
    : FAny(IsBeliebig(ABound)), FBound(FieldToInt(AConverted))
{
}

bool TNumberBound::AcceptsFrom(int AValue) const
{
    return FAny || IsAtLeast(AValue, FBound);
}

bool TNumberBound::AcceptsTo(int AValue) const
{
    return FAny || IsAtMost(AValue, FBound);
}

TCodeListTest::TCodeListTest(const QString& AList, const TCodeConverter& AToCode)
    : FAny(IsBeliebig(AList))
{
    if (FAny)
        return;
    for (const QString& name : TMiscUtils::Explode(QStringLiteral(";"), AList))
        FCodes.insert(AToCode(name));
}

TCountryTest::TCountryTest(const QString& ACountry, const TISearchesHandling& ASearches, TSearchEntryType AType)
    : FActive(!ACountry.isEmpty() && !IsBeliebigAnyCase(ACountry))
{
    if (!FActive)
        return;
    for (const QString& name : TMiscUtils::Explode(QStringLiteral(";"), ACountry))
        FCodes << ASearches.CountryToID(name, AType);
}

bool TCountryTest::Accepts(const QString& ACountryCode) const
{
    if (!FActive)
        return true;
    for (const QString& code : FCodes) {
        if (code == QLatin1String("DE")) {
            if (ACountryCode == QLatin1String("D") || ACountryCode == QLatin1String("DE"))
                return true;
        } else if (ACountryCode == code) {
            return true;
        }
    }
    return false;
}

TRadiusTest::TRadiusTest(const QString& ARadius, double ALat, double ALon, const TISearchesHandling& ASearches,
                         TSearchEntryType AType)
    : FLat(ALat), FLon(ALon)
{
    const QString radius = ASearches.ZipRadiusToID(ARadius, AType);
    if (radius.isEmpty())  // "beliebig": no distance test
        return;
    FActive = true;
    const int r = FieldToInt(radius);
    const int tolerance = r <= 20 ? 0 : r <= 100 ? 5 : 10;
    FLimit = r == 0 ? 0 : r + tolerance;
}

bool TRadiusTest::Accepts(double ALat, double ALon) const
{
    if (!FActive)
        return true;
    if (FLimit == 0 || FLat == 0 || FLon == 0 || ALat == 0 || ALon == 0)
        return false;
    return CalcDistance(FLat, ALat, FLon, ALon) < FLimit;
}
