/*
 * Turns the filter texts of a search mask into ready tests and applies them to listings. The
 * constructors do the parsing, so a test compares numbers, codes or a distance without reading the
 * mask again. Registrations and their bounds meet either on the year alone or on a shared scale of
 * whole days counted from 1899-12-30. An open criterion is a flag checked before its value.
 * TMaskMakes also keeps changing state: its const Suiting fills a cache under a lock, and its Add
 * calls have to come before the first Suiting.
 */
#include "QOR.Data.Parser.Criteria.h"

#include "QOR.Data.Parser.Convert.h"
#include "QOR.Data.Parser.Match.h"
#include "QOR.Utils.Misc.h"

#include <QDate>

#include <algorithm>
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
    // Built on the first call and shared from then on; the language runs this initialisation once
    // even when several threads arrive together.
    static const qor::TFormatSettings f = DateFormat(QLatin1Char('/'), QStringLiteral("DD/MM/YYYY"));
    return f;
}

const qor::TFormatSettings& DotDates()
{
    static const qor::TFormatSettings f = DateFormat(QLatin1Char('.'), QStringLiteral("DD.MM.YYYY"));
    return f;
}

const QDate DayZero(1899, 12, 30);

// Drops the time of day by rounding down, also below zero: 43831.75 gives 43831 and -0.5 gives -1.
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

// An empty text passes, so a caller has to check the length itself.
bool IsDigits(std::string_view AText)
{
    for (const char c : AText)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The day number of the first of a month (year 1 or later) without the
// date class: the proleptic Gregorian count from 0000-03-01, shifted to
// DayZero.
qint64 FirstOfMonth(int AYear, int AMonth)
{
    // January and February count as months 10 and 11 of the year before, which puts a leap day at
    // the end of the counted year. For 01/2020 this gives year 2019, era 5, yearOfEra 19,
    // dayOfYear 306 and dayOfEra 7245, so 5 * 146097 + 7245 - 693899 = 43831.
    const int year = AYear - (AMonth <= 2 ? 1 : 0);
    const int era = year / 400, yearOfEra = year % 400;
    const int dayOfYear = (153 * (AMonth > 2 ? AMonth - 3 : AMonth + 9) + 2) / 5;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    constexpr qint64 DayZeroFromEpoch = 693899;  // 1899-12-30 counted from 0000-03-01
    return qint64(era) * 146097 + dayOfEra - DayZeroFromEpoch;
}

// The first of the month of a registration in another form than "MM/YYYY"
// as a day number, through the date reader.
bool ReadMonth(const QString& AText, qint64& ADay)
{
    TDateTime value = 0;
    if (!qor::TryStrToDate(QLatin1String("01/") + AText, value, SlashDates()))
        return false;
    ADay = DayOf(value);
    return true;
}

} // namespace

TFirstRegistration::TFirstRegistration(std::string_view AText)
{
    // "MM/YYYY", the feed's usual form, is read on the spot.
    if (AText.size() == 7 && AText[2] == '/' && IsDigits(AText.substr(0, 2)) && IsDigits(AText.substr(3))) {
        const std::string_view year = AText.substr(3);
        Year = FieldToInt(year);
        HasYear = year != "0001" && year != "1900";
        IsZeroDate = AText == "01/0001";
        const int month = FieldToInt(AText.substr(0, 2));
        // A month such as 13 leaves HasDate false but not the year, so "13/2020" can still meet a
        // plain year bound.
        HasDate = Year >= 1 && month >= 1 && month <= 12 && Year != UnreadableYear;
        if (HasDate)
            Day = FirstOfMonth(Year, month);
        return;
    }
    Read(QString::fromUtf8(AText.data(), qsizetype(AText.size())));
}

void TFirstRegistration::Read(const QString& AText)
{
    const QString year = AText.mid(3, 7);
    Year = FieldToInt(year);
    // A text of three characters or fewer has no year part; the constructor's own branch needs no
    // such test because it has found four digits.
    HasYear = !year.isEmpty() && year != QLatin1String("0001") && year != QLatin1String("1900");
    IsZeroDate = AText == QLatin1String("01/0001");
    // ReadMonth has to run first, since it fills the Day that YearOf then checks.
    HasDate = ReadMonth(AText, Day) && YearOf(Day) != UnreadableYear;
}

TFirstRegistrationBound::TFirstRegistrationBound(const QString& ABound)
{
    if (IsBeliebig(ABound))
        return;
    // Without a slash the length decides: "2015" becomes a year bound, "15.03.2018" is read as a
    // dotted date.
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
    // The exact day is kept, while a listing stands for the first of its month: against 15.03.2018
    // a listing of 03/2018 fails as the lower bound and passes as the upper one.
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
        if (!AListing.HasYear)
            return false;
        return AsFrom ? IsAtLeast(AListing.Year, FYear) : IsAtMost(AListing.Year, FYear);
    case kDate:
        // "01/0001" does count as a date, so without its own flag it would pass upper bounds as a
        // very early registration.
        if (AListing.IsZeroDate || !AListing.HasDate)
            return false;
        return AsFrom ? AListing.Day >= FDay : AListing.Day <= FDay;
    }
    return false;
}

TNumberBound::TNumberBound(const QString& ABound)
    : TNumberBound(ABound, ABound)
{
}

// ABound decides whether the bound is open, AConverted supplies the number, so a caller can
// convert the mask's text first without losing "beliebig".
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
        FCodes.push_back(AToCode(name).toStdString());
}

bool TCodeListTest::Accepts(std::string_view ACode) const
{
    return FAny || std::find(FCodes.begin(), FCodes.end(), ACode) != FCodes.end();
}

TCountryTest::TCountryTest(const QString& ACountry, const TISearchesHandling& ASearches, TSearchEntryType AType)
    : FActive(!ACountry.isEmpty() && !IsBeliebigAnyCase(ACountry))
{
    if (!FActive)
        return;
    for (const QString& name : TMiscUtils::Explode(QStringLiteral(";"), ACountry))
        FCodes.push_back(ASearches.CountryToID(name, AType).toStdString());
}

bool TCountryTest::Accepts(std::string_view ACountryCode) const
{
    if (!FActive)
        return true;
    for (const std::string& code : FCodes) {
        if (code == "DE") {
            if (ACountryCode == "D" || ACountryCode == "DE")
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
    // 64 bits: a stored radius near the int limit must not overflow with its tolerance.
    const qint64 r = FieldToInt(radius);
    const qint64 tolerance = r <= 20 ? 0 : r <= 100 ? 5 : 10;
    // 20 stays 20, 50 becomes 55, 100 becomes 105 and 200 becomes 210. A radius text that is no
    // whole number reads as 0 and so rejects as well.
    FLimit = r == 0 ? 0 : r + tolerance;
}

bool TRadiusTest::Accepts(double ALat, double ALon) const
{
    if (!FActive)
        return true;
    if (FLimit == 0 || !IsKnownPosition(FLat, FLon) || !IsKnownPosition(ALat, ALon))
        return false;
    // Both latitudes go first, then both longitudes. A listing exactly at the limit is rejected.
    return CalcDistance(FLat, ALat, FLon, ALon) < FLimit;
}

// Written out because a mutex cannot be moved: the new object starts with its own. Neither lock is
// taken, so no other thread may be using the source.
TMaskMakes::TMaskMakes(TMaskMakes&& AOther) noexcept
    : FExpressions(std::move(AOther.FExpressions)),
      FLabels(std::move(AOther.FLabels)),
      FGroupOf(std::move(AOther.FGroupOf)),
      FKnown(std::move(AOther.FKnown))
{
}

TMaskMakes& TMaskMakes::operator=(TMaskMakes&& AOther) noexcept
{
    FExpressions = std::move(AOther.FExpressions);
    FLabels = std::move(AOther.FLabels);
    // The cached answers hold positions in this list, so both have to be replaced together.
    FGroupOf = std::move(AOther.FGroupOf);
    FKnown = std::move(AOther.FKnown);
    return *this;
}

// The order of the calls gives each mask its position. Labels A, Alle, A, B yield the groups 0,
// -1, 0, 1 and two expressions. Answers already cached are not extended, and the lock is not taken
// here.
void TMaskMakes::Add(const QString& ACarLabel)
{
    if (ACarLabel == QLatin1String("Alle")) {
        FGroupOf.push_back(-1);
        return;
    }
    const auto it = std::find(FLabels.begin(), FLabels.end(), ACarLabel);
    if (it != FLabels.end()) {
        FGroupOf.push_back(int(it - FLabels.begin()));
        return;
    }
    FGroupOf.push_back(int(FLabels.size()));
    FLabels.push_back(ACarLabel);
    // A make the catalogue writes two ways is found under either.
    const QStringList spellings = TISearchesHandling::MakeSpellings(ACarLabel);
    TFeedExpression expression = LikeExpression(spellings.first());
    for (qsizetype i = 1; i < spellings.size(); ++i)
        expression = TFeedExpression::Either(std::move(expression), LikeExpression(spellings[i]));
    FExpressions.push_back(std::move(expression));
}

void TMaskMakes::Suiting(std::string_view AManufacturer, std::vector<int>& AMasks) const
{
    // Held to the end, since another thread may clear or extend the cache between the lookup and
    // the copy into AMasks.
    const std::lock_guard lock(FLock);
    auto it = FKnown.find(AManufacturer);
    if (it == FKnown.end()) {
        if (FKnown.size() >= 4096)  // a feed of odd texts must not grow it without end
            FKnown.clear();
        const TFeedText text(QString::fromUtf8(AManufacturer.data(), qsizetype(AManufacturer.size())));
        std::vector<char> matches(FExpressions.size());
        // Each distinct make is matched once; the loop below spreads the results over the masks,
        // in ascending position.
        for (size_t g = 0; g < FExpressions.size(); ++g)
            matches[g] = FExpressions[g].Match(text) ? 1 : 0;
        std::vector<int> masks;
        for (int i = 0; i < int(FGroupOf.size()); ++i)
            if (FGroupOf[size_t(i)] < 0 || matches[size_t(FGroupOf[size_t(i)])])
                masks.push_back(i);
        // The key is an owned copy because a feed item's view does not outlast the next read.
        it = FKnown.emplace(std::string(AManufacturer), std::move(masks)).first;
    }
    AMasks = it->second;
}
