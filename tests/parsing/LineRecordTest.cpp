// The line-record parsers of the eight classes: the shared head, the
// optional coordinate pair and changed flag, and each class's layout.

#include "ParsingTestSupport.h"

#include "QOR.Data.Parser.Answer.h"
#include "QOR.Data.Parser.Lines.Classes.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Format.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <map>

namespace {

using TOffers = std::vector<std::unique_ptr<TDataEntry>>;
using TParse = std::function<bool(const QString& AData, TOffers& AOffers, double AUserLat, double AUserLon)>;

// Goes into each ParseData call here, so an entry can be checked for bringing the caller's number
// back.
constexpr int SEID = 42;

// Gives one parser class the common TParse signature, so that a single table can hold all eight.
// The parser is built anew on each call, so no state passes from one parse to the next. TEntry has
// to be the type that TParser fills and has to derive from TDataEntry.
template <class TParser, class TEntry>
TParse ParseWith()
{
    return [](const QString& AData, TOffers& AOffers, double AUserLat, double AUserLon) {
        std::unique_ptr<TParser> parser;
        // The car parser is built with an argument, the other seven without. The untaken branch is
        // discarded at compile time, so neither constructor call has to fit the other parsers.
        if constexpr (std::is_same_v<TParser, TKFZParser>)
            parser = std::make_unique<TKFZParser>(false);
        else
            parser = std::make_unique<TParser>();
        TObjectList<TEntry> entries;
        const bool result = parser->ParseData(AData, entries, AUserLat, AUserLon, SEID);
        // Ownership moves over to AOffers, which is appended to and not cleared; callers pass a
        // fresh list.
        for (auto& e : entries)
            AOffers.push_back(std::move(e));
        return result;
    };
}

// A record of ACount fields, each "1" unless AFields names it.
QString Record(int ACount, const std::map<int, QString>& AFields = {})
{
    // Positions count from 0, and n fields give n - 1 semicolons: Record(3, {{1, "x"}}) is
    // "1;x;1". A key at or beyond ACount is ignored, which lets a test keep one map and merely cut
    // the record shorter.
    QStringList fields;
    for (int i = 0; i < ACount; ++i)
        fields << (AFields.count(i) ? AFields.at(i) : QStringLiteral("1"));
    return fields.join(QLatin1Char(';'));
}

// Rows are addressed by index elsewhere: in the Class column of Fields, in Classes[2] and in the
// keys of the unread map. Reordering the table means changing those too.
struct TClassCase {
    const char* Name;
    // MinFields is a count, the other two are positions from 0. The longitude sits at LatField + 1
    // and the flag at LatField + 2. For seven classes the latitude directly follows the shortest
    // record; the car's ends with field 38 while its latitude is field 46.
    int MinFields, LatField, ChangedField;
    // Lowest and highest marketplace code of the class, not a promise that all between are valid:
    // 5 lies within the car's 1 to 10 and still reads as 0.
    int FirstCode, LastCode;
    TParse Parse;
};

// The layouts as the record forms define them, written out independently
// of the parsers' tables.
const TClassCase Classes[] = {
    {"car", 39, 46, 48, 1, 10, ParseWith<TKFZParser, TKFZDataEntry>()},
    {"towed trailer", 28, 28, 30, 1, 4, ParseWith<TTumbrilParser, TTumbrilDataEntry>()},
    {"van", 37, 37, 39, 1, 4, ParseWith<TTruckSmallParser, TTruckSmallDataEntry>()},
    {"truck", 43, 43, 45, 1, 4, ParseWith<TTruckBigParser, TTruckBigDataEntry>()},
    {"semi-trailer", 27, 27, 29, 1, 4, ParseWith<TTrailerParser, TTrailerDataEntry>()},
    {"tractor unit", 40, 40, 42, 1, 4, ParseWith<TTractorParser, TTractorDataEntry>()},
    {"caravan", 39, 39, 41, 1, 4, ParseWith<TCamperParser, TCamperDataEntry>()},
    {"motorcycle", 30, 30, 32, 1, 4, ParseWith<TBikeParser, TBikeDataEntry>()},
};

// The user's position is given, yet the distance stays 0, because a record of this length has no
// coordinates to measure to.
TEST(LineRecords, ShortestRecordOfEveryClass)
{
    for (const TClassCase& c : Classes) {
        TOffers offers;
        EXPECT_TRUE(c.Parse(Record(c.MinFields), offers, 50, 10)) << c.Name;
        ASSERT_EQ(offers.size(), 1u) << c.Name;
        EXPECT_EQ(offers[0]->Lat, 0) << c.Name;
        EXPECT_EQ(offers[0]->Lon, 0) << c.Name;
        EXPECT_EQ(offers[0]->Distance, 0) << c.Name;
        EXPECT_FALSE(offers[0]->HasChanged) << c.Name;
        EXPECT_EQ(offers[0]->SEID, SEID) << c.Name;

        // One field fewer and the record is skipped without an error: the parse still returns
        // true. For the car that is 38 fields instead of 39.
        TOffers none;
        EXPECT_TRUE(c.Parse(Record(c.MinFields - 1), none, 50, 10)) << c.Name;
        EXPECT_TRUE(none.empty()) << c.Name;
    }
}

TEST(LineRecords, MarketplaceCodesOfEveryClass)
{
    for (const TClassCase& c : Classes) {
        // Returns -1 when the record gave no single entry, so that a dropped record cannot pass
        // for code 0, which stands for an unknown marketplace on an entry that was kept.
        const auto code = [&c](const QString& AField) {
            TOffers offers;
            c.Parse(Record(c.MinFields, {{1, AField}}), offers, 0, 0);
            return offers.size() == 1 ? int(offers[0]->fMarketplace) : -1;
        };
        EXPECT_EQ(code(QString::number(c.FirstCode)), c.FirstCode) << c.Name;
        EXPECT_EQ(code(QString::number(c.LastCode)), c.LastCode) << c.Name;
        EXPECT_EQ(code(QStringLiteral("5")), 0) << c.Name;
        EXPECT_EQ(code(QStringLiteral("x")), 0) << c.Name;
        EXPECT_EQ(code(QStringLiteral("356")), 0) << c.Name;
    }
    // The ranges belong to the classes: 10 is the car's last code, but the van turns it into 0.
    TOffers van;
    Classes[2].Parse(Record(37, {{1, QStringLiteral("10")}}), van, 0, 0);
    EXPECT_EQ(van[0]->fMarketplace, 0);
}

TEST(LineRecords, CoordinatePairAndChangedFlagOfEveryClass)
{
    // The offer shares the user's longitude, so the distance runs straight north. The latitude is
    // written with six decimals, hence the tolerance of 1e-6 further down, while the distance has
    // to be exactly 100.
    const double userLat = 50, userLon = 10;
    const QString lat = QString::number(parsingtest::NorthOf50(100), 'f', 6);
    for (const TClassCase& c : Classes) {
        const std::map<int, QString> fields = {
            {c.LatField, lat}, {c.LatField + 1, QStringLiteral("10")}, {c.ChangedField, QStringLiteral("0")}};
        // An ASSERT cannot be used in a lambda that returns a value, so a wrong count is reported
        // by EXPECT and a blank entry is returned, which the callers can dereference.
        const auto parse = [&](int ACount, const std::map<int, QString>& AFields) {
            TOffers offers;
            c.Parse(Record(ACount, AFields), offers, userLat, userLon);
            EXPECT_EQ(offers.size(), 1u) << c.Name << " with " << ACount;
            return offers.size() == 1 ? std::move(offers[0]) : std::make_unique<TDataEntry>();
        };
        // Half a pair is not read.
        EXPECT_EQ(parse(c.LatField + 1, fields)->Lat, 0) << c.Name;

        // The shortest record with a whole pair, for the car 48 fields with positions 0 to 47. The
        // flag's position 48 is cut off, and a missing flag means not changed.
        const auto pair = parse(c.LatField + 2, fields);
        EXPECT_NEAR(pair->Lat, parsingtest::NorthOf50(100), 1e-6) << c.Name;
        EXPECT_EQ(pair->Lon, 10) << c.Name;
        EXPECT_EQ(pair->Distance, 100) << c.Name;
        EXPECT_FALSE(pair->HasChanged) << c.Name;

        EXPECT_FALSE(parse(c.ChangedField + 1, fields)->HasChanged) << c.Name;
        std::map<int, QString> changed = fields;
        // An empty flag field counts as set and "0" as not set, so a field that is present but
        // empty differs from one that is absent.
        changed[c.ChangedField] = QString();
        EXPECT_TRUE(parse(c.ChangedField + 1, changed)->HasChanged) << c.Name;

        // An unknown latitude is no position.
        std::map<int, QString> noLat = fields;
        // The longitude of 10 is still there, but the empty latitude reads as 0, and no distance
        // is worked out from half a position.
        noLat[c.LatField] = QString();
        const auto unknown = parse(c.LatField + 2, noLat);
        EXPECT_EQ(unknown->Lat, 0) << c.Name;
        EXPECT_EQ(unknown->Distance, 0) << c.Name;
    }
}

// --- the class fields ------------------------------------------------------------

struct TFieldCase {
    const char* Name;
    int Class;  // index into Classes
    int Field;
    const char* Value;
    // Hands the field out as text, flags as "true" or "false", so that one string comparison
    // serves both kinds.
    std::function<QString(const TDataEntry&)> Read;
    // What the conversion makes of Value. A power of "110" becomes "110 (150 PS)"; "81,5" is no
    // whole number, so the text is kept and the PS figure is 0. Accident flags are true for "3"
    // but not for "03", so the text is compared and not its number.
    const char* Expected;
};

// The cast is by reference, so a row whose Class does not fit TEntry throws std::bad_cast instead
// of reading a wrong object.
template <class TEntry>
std::function<QString(const TDataEntry&)> Text(QString TEntry::* AMember)
{
    return [AMember](const TDataEntry& E) { return dynamic_cast<const TEntry&>(E).*AMember; };
}

// Needed beside Text because the member pointer's type differs. Record fills the other fields with
// "1", so a plain flag is best tested with "0": a parser reading a neighbouring position would
// then return true.
template <class TEntry>
std::function<QString(const TDataEntry&)> Flag(bool TEntry::* AMember)
{
    return [AMember](const TDataEntry& E) {
        return (dynamic_cast<const TEntry&>(E).*AMember) ? QStringLiteral("true") : QStringLiteral("false");
    };
}

using K = TKFZDataEntry;
using TU = TTumbrilDataEntry;
using V = TTruckSmallDataEntry;
using TB = TTruckBigDataEntry;
using TR = TTrailerDataEntry;
using TC = TTractorDataEntry;
using C = TCamperDataEntry;
using B = TBikeDataEntry;

// A field in its place, read through its conversion (no catalogue code
// in these values, so converted fields come back unchanged).
const TFieldCase Fields[] = {
    {"car fuel", 0, 15, "Benzin?", Text(&K::Fuel), "Benzin?"},
    {"car kilometre", 0, 18, "125000", Text(&K::Kilometer), "125.000 km"},
    {"car kilometre no number", 0, 18, "ca. 5", Text(&K::Kilometer), "ca. 5 km"},
    {"car kilometre empty", 0, 18, "", Text(&K::Kilometer), " km"},
    {"car power", 0, 20, "110", Text(&K::Power), "110 (150 PS)"},
    {"car power decimal", 0, 20, "81,5", Text(&K::Power), "81,5 (0 PS)"},
    {"car accident", 0, 23, "3", Flag(&K::IsCrashCar), "true"},
    {"car accident 03", 0, 23, "03", Flag(&K::IsCrashCar), "false"},
    {"car VAT", 0, 24, "0", Flag(&K::IsMwSt), "false"},
    {"car ABS", 0, 28, "0", Flag(&K::HasABS), "false"},
    {"car EPC", 0, 38, "0", Flag(&K::HasEPC), "false"},
    {"car sport package unread", 0, 39, "0", Flag(&K::HasSportPackage), "false"},
    {"trailer year", 1, 17, "2015", Text(&TU::ConstructionYear), "2015"},
    {"trailer axles", 1, 18, "2", Text(&TU::Axes), "2"},
    {"trailer accident", 1, 20, "3", Flag(&TU::IsCrashCar), "true"},
    {"trailer disc brake", 1, 27, "0", Flag(&TU::HasDiscBrake), "false"},
    {"van kilometre", 2, 18, "98000", Text(&V::Kilometer), "98.000 km"},
    {"van power", 2, 20, "96", Text(&V::Power), "96 (131 PS)"},
    {"van weight", 2, 24, "3500", Text(&V::TotalWeight), "3500"},
    {"van accident", 2, 25, "3", Flag(&V::IsCrashCar), "true"},
    {"van communal", 2, 27, "0", Flag(&V::IsCommunalCar), "false"},
    {"van central locking", 2, 36, "0", Flag(&V::HasCentralLocking), "false"},
    {"truck cab unknown", 3, 23, "Z9", Text(&TB::DrivingCab), "Z9"},
    {"truck emission unknown", 3, 24, "E9", Text(&TB::EmissionClass), "E9"},
    {"truck accident", 3, 27, "3", Flag(&TB::IsCrashCar), "true"},
    {"truck communal", 3, 29, "0", Flag(&TB::IsCommunalCar), "false"},
    {"truck retarder", 3, 42, "0", Flag(&TB::HasRetarder), "false"},
    {"semi-trailer weight", 4, 19, "39000", Text(&TR::TotalWeight), "39000"},
    {"semi-trailer cargo", 4, 20, "", Text(&TR::Cargo), ""},
    {"semi-trailer accident", 4, 21, "3", Flag(&TR::IsCrashCar), "true"},
    {"semi-trailer ABS", 4, 23, "0", Flag(&TR::HasABS), "false"},
    {"semi-trailer EBS empty", 4, 24, "", Flag(&TR::HasEBS), "true"},
    {"tractor axles", 5, 25, "2", Text(&TC::Axes), "2"},
    {"tractor power", 5, 20, "315", Text(&TC::Power), "315 (428 PS)"},
    {"tractor accident", 5, 27, "3", Flag(&TC::IsCrashCar), "true"},
    {"tractor retarder", 5, 38, "0", Flag(&TC::HasRetader), "false"},
    {"tractor full casing empty", 5, 39, "", Flag(&TC::HasFullCasing), "true"},
    {"tractor ESP never", 5, 30, "1", Flag(&TC::HasESP), "false"},
    {"caravan AP", 6, 26, "0", Flag(&C::IsAP), "false"},
    {"caravan tempomat", 6, 36, "0", Flag(&C::HasTempomat), "false"},
    {"caravan central lock", 6, 37, "0", Flag(&C::HasCentralLock), "false"},
    {"caravan TV empty", 6, 38, "", Flag(&C::HasTV), "true"},
    {"motorcycle capacity", 7, 20, "1000", Text(&B::CA), "1000"},
    {"motorcycle power", 7, 21, "74", Text(&B::Power), "74 (101 PS)"},
    {"motorcycle accident", 7, 24, "3", Flag(&B::IsCrashCar), "true"},
    {"motorcycle kick starter", 7, 28, "0", Flag(&B::HasKickStarter), "false"},
    {"motorcycle electric starter empty", 7, 29, "", Flag(&B::HasElectricStarter), "true"},
};

// Each row puts its value into one field and leaves "1" in the rest, so a parser that reads the
// wrong position mostly shows up as a wrong text.
TEST(LineRecords, ClassFieldsInTheirPlaces)
{
    for (const TFieldCase& f : Fields) {
        const TClassCase& c = Classes[f.Class];
        TOffers offers;
        // The record runs up to and including the changed flag, so the optional positions exist
        // too, such as the car's field 39.
        c.Parse(Record(c.ChangedField + 1, {{f.Field, QString::fromUtf8(f.Value)}}), offers, 0, 0);
        ASSERT_EQ(offers.size(), 1u) << f.Name;
        EXPECT_EQ(f.Read(*offers[0]), QString::fromUtf8(f.Expected)) << f.Name;
    }
}

// Parses each listed class twice, once with "1" throughout and once with "0" in the unread fields,
// and compares the whole output. A class that starts to read one of these fields has to have it
// removed from the map.
TEST(LineRecords, FieldsNoClassReadChangeNothing)
{
    // Fields 2 and 13 of the head, and each class's unread fields.
    const std::map<int, std::vector<int>> unread = {
        {0, {2, 13, 25, 26, 27, 39, 40, 41, 42, 43, 44, 45}}, {1, {2, 13, 15}}, {2, {23}}, {4, {15}}, {5, {26}}, {6, {16, 25}}, {7, {16}}};
    // Entries are stamped with the current time. With a fixed clock both parses get the same
    // stamp, and the JSON texts can differ only through the fields.
    qor::SetClock(std::make_shared<qor::TFixedClock>(QDateTime(QDate(2024, 5, 1), QTime(12, 0))));
    for (const auto& [index, fields] : unread) {
        const TClassCase& c = Classes[index];
        std::map<int, QString> odd;
        for (int f : fields)
            odd[f] = QStringLiteral("0");
        TOffers plain, changed;
        c.Parse(Record(c.ChangedField + 1), plain, 0, 0);
        c.Parse(Record(c.ChangedField + 1, odd), changed, 0, 0);
        ASSERT_EQ(changed.size(), 1u) << c.Name;
        EXPECT_EQ(plain[0]->AsJSON(), changed[0]->AsJSON()) << c.Name;
        EXPECT_EQ(plain[0]->GetFeaturesAsString(true, false), changed[0]->GetFeaturesAsString(true, false)) << c.Name;
    }
    qor::SetClock(nullptr);
}

// --- the head and the text -------------------------------------------------------

std::unique_ptr<TKFZDataEntry> OneCar(const QString& AData)
{
    // Expects AData to hold exactly one usable car and reports anything else as a failure. The
    // blank entry returned for an empty list keeps the caller's dereference valid, so the test can
    // go on.
    TKFZParser parser(false);
    TObjectList<TKFZDataEntry> entries;
    EXPECT_TRUE(parser.ParseData(AData, entries, 0, 0, SEID));
    EXPECT_EQ(entries.size(), 1u);
    return entries.empty() ? std::make_unique<TKFZDataEntry>() : std::move(entries[0]);
}

// Fields 0 to 12, 14 and 17 are given values that differ from one another, so that two swapped
// positions are noticed in the members checked below.
TEST(LineRecords, HeadFields)
{
    const auto car = OneCar(Record(39, {{0, QStringLiteral("id-7")}, {3, QStringLiteral("https://x.example/7")},
                                        {4, QStringLiteral("https://x.example/7.jpg")}, {5, QStringLiteral(" Hof 1 ")},
                                        {6, QStringLiteral("10115")}, {7, QStringLiteral("Berlin")}, {8, QString()},
                                        {9, QStringLiteral("+49 171 555")}, {10, QStringLiteral("0301234")},
                                        {11, QStringLiteral("030-9")}, {12, QStringLiteral("12500,50")},
                                        {14, QStringLiteral("VW Golf")}, {17, QStringLiteral("1")}}));
    EXPECT_EQ(car->IntID, QStringLiteral("id-7"));
    EXPECT_EQ(car->PicURL, QStringLiteral("https://x.example/7.jpg"));
    EXPECT_EQ(car->Address, QStringLiteral(" Hof 1 "));  // fields are not trimmed
    EXPECT_EQ(car->Postalcode, QStringLiteral("10115"));
    EXPECT_EQ(car->City, QStringLiteral("Berlin"));
    // The numbers come from fields 8 to 10. The empty field 8 adds nothing to the list, and "+49"
    // is cut from field 9 while the blank behind it stays.
    EXPECT_EQ(car->Telephone, QStringList({QStringLiteral(" 171 555"), QStringLiteral("0301234")}));
    EXPECT_EQ(car->Fax, QStringLiteral("030-9"));
    EXPECT_EQ(car->Costs, 12500.5);
    EXPECT_EQ(car->CarLabel, QStringLiteral("VW Golf"));
    EXPECT_EQ(car->Offeror, ofPrivate);
    EXPECT_TRUE(car->Description.isEmpty());
}

TEST(LineRecords, PricesOfferorsAndPhones)
{
    // Prices take a decimal comma and not a point, the reverse of the coordinates. Text that is no
    // number in this form gives 0, not the part before the point.
    const std::pair<const char*, double> prices[] = {{"12500", 12500}, {"12500,50", 12500.5}, {"12500.50", 0}, {"", 0}};
    for (const auto& [text, costs] : prices)
        EXPECT_EQ(OneCar(Record(39, {{12, QString::fromUtf8(text)}}))->Costs, costs) << text;
    // The head test shows "1" as private; other values, the empty one included, fall back to
    // dealer.
    for (const char* text : {"2", "", "privat"})
        EXPECT_EQ(OneCar(Record(39, {{17, QString::fromUtf8(text)}}))->Offeror, ofDealer) << text;
    // Whether a number is listed is decided before the prefix is cut: "+49" is not empty, so it
    // stays as an empty string, while the two empty fields are left out.
    EXPECT_EQ(OneCar(Record(39, {{8, QStringLiteral("+49")}, {9, QString()}, {10, QString()}}))->Telephone,
              QStringList({QString()}));
}

// A text without any "|" takes a different path from one with a separator, even if both hold one
// record. The single record is dated six seconds back, 12:30:09 instead of 12:30:15.
TEST(LineRecords, TimeStampOfOneRecordAndOfSeveral)
{
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 30, 15));
    qor::SetClock(std::make_shared<qor::TFixedClock>(now));
    const TDateTime single = OneCar(Record(39))->Date;
    const TDateTime looped = OneCar(Record(39) + QLatin1Char('|'))->Date;
    // Both dates have been taken by now, so the clock can be reset ahead of the checks.
    qor::SetClock(nullptr);
    EXPECT_EQ(qor::FromDateTime(single), now.addSecs(-6));
    EXPECT_EQ(qor::FromDateTime(looped), now);
}

TEST(LineRecords, RecordsOfAText)
{
    TKFZParser parser(false);
    TObjectList<TKFZDataEntry> entries;
    const auto parse = [&](const QString& AData) {
        // ParseData appends, so the list is emptied first; otherwise the counts would include
        // earlier texts.
        entries.clear();
        return parser.ParseData(AData, entries, 0, 0, SEID);
    };
    EXPECT_TRUE(parse(QString()));
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(parse(QStringLiteral("eins|zwei|drei")));
    EXPECT_TRUE(entries.empty());
    // The short record is dropped on its own and does not spoil the one before it.
    EXPECT_TRUE(parse(Record(39, {{0, QStringLiteral("a")}}) + QLatin1Char('|') + Record(20)));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->IntID, QStringLiteral("a"));
    // An empty record between two others is dropped; the list is appended to.
    TObjectList<TKFZDataEntry> kept;
    kept.push_back(std::make_unique<TKFZDataEntry>());
    // One entry was there and two records are added, which makes three. The closing "|" starts no
    // further record.
    EXPECT_TRUE(parser.ParseData(Record(39) + QStringLiteral("||") + Record(39) + QLatin1Char('|'), kept, 0, 0, SEID));
    EXPECT_EQ(kept.size(), 3u);
    // A line break is part of its field.
    EXPECT_TRUE(parse(Record(39, {{14, QStringLiteral("Golf\nVariant")}})));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->CarLabel, QStringLiteral("Golf\nVariant"));
}

// The coordinates keep their decimal point whatever the locale says.
TEST(LineRecords, CoordinatesUnderEveryLocale)
{
    // With 48 fields the record ends right after the longitude in field 47.
    const QString record = Record(48, {{46, QStringLiteral("52.52")}, {47, QStringLiteral("13.405")}});
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // The C library and Qt keep separate locales, so both are switched. A null result means
        // the system lacks the locale; the test then goes on with Qt's default alone and says so
        // in the failure text.
        const bool switched = std::setlocale(LC_ALL, locale) != nullptr;
        // Cuts off the encoding, so "de_DE.UTF-8" becomes "de_DE"; "C" has no dot and stays whole.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale).section(QLatin1Char('.'), 0, 0)));
        const auto car = OneCar(record);
        EXPECT_EQ(car->Lat, 52.52) << locale << (switched ? "" : " (not installed; Qt's default only)");
        EXPECT_EQ(car->Lon, 13.405) << locale;
    }
    // Both settings are global to the process and would otherwise reach the tests that run
    // afterwards.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    // A decimal comma makes the whole field 0 and does not leave 48.
    EXPECT_EQ(FieldToFloat(QStringLiteral("48,13743")), 0);
    EXPECT_EQ(FieldToFloat(QString()), 0);
    EXPECT_EQ(FieldToFloat(QStringLiteral("-7.5")), -7.5);
}

} // namespace

namespace {

// Coded fields go through the conversion catalogue.
TEST(LineRecords, CodesThroughTheCatalogue)
{
    TConvertHandling catalogue;
    const auto car = OneCar(Record(39, {{15, QStringLiteral("1")}, {21, QStringLiteral("9")}, {22, QStringLiteral("2")}}));
    EXPECT_EQ(car->Fuel, catalogue.ConvertFuel(QStringLiteral("1")));
    // Without this check the line before would also pass if the catalogue handed the code back
    // unchanged.
    EXPECT_NE(car->Fuel, QStringLiteral("1"));
    EXPECT_EQ(car->Color, catalogue.ConvertBodyColor(QStringLiteral("9")));
    EXPECT_EQ(car->Gear, QStringLiteral("Schaltgetriebe"));

    // The same kinds of field sit elsewhere in other classes: here the build is field 16, the
    // emission class 23 and the cab 24, where the car has its colour in 21 and its gear in 22.
    TTractorParser tractors;
    TObjectList<TTractorDataEntry> units;
    ASSERT_TRUE(tractors.ParseData(Record(40, {{16, QStringLiteral("2")}, {23, QStringLiteral("6")}, {24, QStringLiteral("1")}}),
                                   units, 0, 0, SEID));
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0]->Build, catalogue.ConvertBuildTractor(QStringLiteral("2")));
    EXPECT_EQ(units[0]->EmissionClass, QStringLiteral("Euro 6"));
    EXPECT_EQ(units[0]->DrivingCab, QStringLiteral("Fernverkehr"));
}

} // namespace
