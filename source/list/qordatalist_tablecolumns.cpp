/*
 * Turns a column index of the current offer class into a header, a width, a cell value or a
 * comparison of two offers. The index is looked up in the class's static column table and the
 * column's kind decides the rest; an index outside the table yields an empty or neutral result.
 * SetDataType picks the table and SetSort the order, which the comparisons and the sorted insert
 * position then follow. Year keys, logos and offeror icons are kept once made, so CellValue and
 * CompareEntries are not const.
 */
#include "qordatalist_tablecolumns.h"

#include "QOR.Defines.Data.Helper.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Format.h"
#include "QOR.Utils.Misc.h"
#include "datapainter_fmx.h"
#include "qordatalist_items.h"

#include <QCollator>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The usual texts are the widest a column shows on a normal day: the long
// body styles and the rare fuels may still be cut (their tooltip is whole).
#define QOR_HEAD                                                                                   \
    {"Börse", 44, false, tcMarketplace}, {"Datum", 42, true, tcDate, "23:59"},                     \
        {"Fahrzeug", 215, false, tcLabel, "BMW 320d Touring"},                                     \
        {"Preis", 75, false, tcPrice, "123.456 €"}, {"Anb.", 30, false, tcOfferor, "Händler"},      \
        {"PLZ", 70, true, tcPostalcode, "34117"}, {"EZ", 65, false, tcYear, "06/2018"}
#define QOR_MILES                                                                                  \
    {"KM", 80, false, tcKilometer, "150.000 km"}, {"Getriebe", 77, true, tcGear, "Schaltgetriebe"}, \
        {"Kraftstoff", 50, false, tcFuel, "Elektro"}
#define QOR_ROAD                                                                                   \
    {"Unfall", 37, false, tcCrash}, {"Entfernung", 65, false, tcDistance, "888 km"}
#define QOR_COLOUR {"Farbe", 65, true, tcColor, "Schwarz"}
#define QOR_TOWED                                                                                  \
    {"Achsen", 70, false, tcAxes, "2"}, {"zGG.", 70, false, tcTotalWeight, "3500"}

// Each class's table starts with the seven head columns, so index 6 is the year everywhere and the
// class's own columns start at 7. CompareEntries and CompareUndirected test these numbers
// directly: a column added to or moved within the head must be followed there.
constexpr TTableColumnDef CarColumns[] = {
    QOR_HEAD, {"Aufbau", 105, true, tcBuild, "Geländewagen/Pickup"}, QOR_MILES, QOR_COLOUR, QOR_ROAD,
    {"Schadstoffklasse", 50, true, tcEmission, "EUR 6"}, {"Hubraum", 68, true, tcCubicCapacity, "1998 ccm"},
    {"Türen", 50, true, tcDoors, "5"}};
constexpr TTableColumnDef TumbrilColumns[] = {
    QOR_HEAD, QOR_TOWED, {"Nutzlast", 70, true, tcCargo, "1200"}, {"Entfernung", 65, false, tcDistance, "888 km"}};
constexpr TTableColumnDef VanColumns[] = {
    QOR_HEAD, {"Aufbau", 105, true, tcBuild, "Kastenwagen lang"}, QOR_MILES, QOR_COLOUR, QOR_ROAD};
constexpr TTableColumnDef TruckColumns[] = {
    QOR_HEAD, {"Aufbau", 105, true, tcBuild, "Pritsche + Plane"}, QOR_MILES,
    {"Nutzlast", 70, false, tcTotalWeight, "18000"}, QOR_ROAD};
constexpr TTableColumnDef TractorColumns[] = {
    QOR_HEAD, {"Aufbau", 105, true, tcBuild, "Standard-SZM"}, QOR_MILES, QOR_COLOUR, QOR_ROAD};
constexpr TTableColumnDef TrailerColumns[] = {
    QOR_HEAD, QOR_TOWED, {"Nutzlast", 70, false, tcCargo, "27000"}, QOR_ROAD};
constexpr TTableColumnDef CamperColumns[] = {QOR_HEAD, QOR_MILES, QOR_COLOUR, QOR_ROAD};
constexpr TTableColumnDef BikeColumns[] = {
    QOR_HEAD, {"Hubraum", 70, false, tcCA, "1200"}, QOR_MILES, QOR_COLOUR, QOR_ROAD};
#undef QOR_HEAD
#undef QOR_MILES
#undef QOR_ROAD
#undef QOR_COLOUR
#undef QOR_TOWED

template <class A, class B>
int Cmp(const A& ALeft, const B& ARight)
{
    return ALeft < ARight ? -1 : (ARight < ALeft ? 1 : 0);
}

int CompareText(const QString& A, const QString& B)
{
    // Built once, on the first comparison, because a collator is costly to make for each pair of a
    // sort. Both sides are put in upper case first, so "Diesel" and "DIESEL" compare equal.
    static const QCollator collator;
    return collator.compare(A.toUpper(), B.toUpper());
}

int CompareNumber(const QString& A, const QString& B)
{
    // Compares the integers read from the texts; as plain text "150000" would come before "90000".
    return Cmp(TMiscUtils::GetKMAsInteger(A), TMiscUtils::GetKMAsInteger(B));
}

// The text field of a column kind, null where the offer's class has none.
const QString* TextField(const TDataEntry& AEntry, TTableColumnKind AKind)
{
    // The field is tested at compile time for each offer class, so one switch serves classes with
    // different members, and a class without the field falls through to null. The pointer leads
    // into the entry itself and is good only as long as the entry lives.
    return VisitOffer(AEntry, [AKind](const auto& E) -> const QString* {
        switch (AKind) {
        case tcBuild: if constexpr (requires { E.Build; }) return &E.Build; break;
        case tcKilometer: if constexpr (requires { E.Kilometer; }) return &E.Kilometer; break;
        case tcGear: if constexpr (requires { E.Gear; }) return &E.Gear; break;
        case tcFuel: if constexpr (requires { E.Fuel; }) return &E.Fuel; break;
        case tcColor: if constexpr (requires { E.Color; }) return &E.Color; break;
        case tcAxes: if constexpr (requires { E.Axes; }) return &E.Axes; break;
        case tcTotalWeight: if constexpr (requires { E.TotalWeight; }) return &E.TotalWeight; break;
        case tcCargo: if constexpr (requires { E.Cargo; }) return &E.Cargo; break;
        case tcCA: if constexpr (requires { E.CA; }) return &E.CA; break;
        case tcYear: if constexpr (requires { E.ConstructionYear; }) return &E.ConstructionYear; break;
        default: break;
        }
        return nullptr;
    });
}

QString TextOf(const TDataEntry& AEntry, TTableColumnKind AKind)
{
    // A field the class lacks and a field left empty both give an empty string, so callers can't
    // tell them apart.
    const QString* text = TextField(AEntry, AKind);
    return text ? *text : QString();
}

bool IsCrash(const TDataEntry& AEntry)
{
    return VisitOffer(AEntry, [](const auto& E) {
        if constexpr (requires { E.IsCrashCar; }) return E.IsCrashCar;
        return false;
    });
}

const TKFZDataEntry* Car(const TDataEntry& AEntry) { return AsKFZDataEntry(&AEntry); }

// The car fields; 0 for offers of other classes.
int Emission(const TDataEntry& E)
{
    const TKFZDataEntry* car = Car(E);
    return car ? car->EmissionClass : 0;
}
double Cubic(const TDataEntry& E)
{
    const TKFZDataEntry* car = Car(E);
    return car ? car->CubicCapacity : 0;
}
int Doors(const TDataEntry& E)
{
    const TKFZDataEntry* car = Car(E);
    return car ? car->Doors : 0;
}

QString Pad2(int AValue)
{
    return QString::number(AValue).rightJustified(2, QLatin1Char('0'));
}

// Worked out on the day counts themselves: a local QDateTime asks the time
// zone for every visible date cell on every paint.
QString DateText(TDateTime ADate, TDateTime ANow)
{
    constexpr qint64 MsecsPerDay = 86400000;
    // The distance is absolute, so an offer dated slightly ahead of the clock also shows its time.
    const qint64 apart = std::llabs(std::llround((ANow - ADate) * double(MsecsPerDay)));
    // The whole part of a TDateTime counts days and the fraction is the time of day. For 45000.75
    // that makes day 45000 and 64800000 ms, which is 1080 minutes or "18:00".
    qint64 days = qint64(std::trunc(ADate));
    qint64 msecs = std::llround(std::fabs(ADate - double(days)) * double(MsecsPerDay));
    // Rounding can push a time just before midnight up to a full day, which would print as
    // "24:00"; it is carried into the day count instead.
    if (msecs >= MsecsPerDay) {
        msecs -= MsecsPerDay;
        days += ADate >= 0 ? 1 : -1;
    }
    // Strictly less than 24 hours: an offer 23 hours and 59 minutes old shows its time, one
    // exactly 24 hours old its date.
    if (apart < 24 * 3600000) {
        const int minutes = int(msecs / 60000);
        return Pad2(minutes / 60) + QLatin1Char(':') + Pad2(minutes % 60);
    }
    static const QDate epoch(1899, 12, 30);
    const QDate date = epoch.addDays(days);
    return Pad2(date.month()) + QLatin1Char('.') + Pad2(date.day());
}

QString CubicText(double AValue)
{
    if (AValue == 0)
        return QString();
    // Fifteen significant digits without trailing zeros: 1998 gives "1998 ccm" and 1998.5 gives
    // "1998,5 ccm".
    return QString::number(AValue, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" ccm");
}

}  // namespace

std::span<const TTableColumnDef> TableColumnDefs(TSearchEntryType AType)
{
    switch (AType) {
    case sePKW: return CarColumns;
    case seTumbril: return TumbrilColumns;
    case seTruckSmall: return VanColumns;
    case seTruckBig: return TruckColumns;
    case seTrailer: return TrailerColumns;
    case seTractor: return TractorColumns;
    case seCamper: return CamperColumns;
    case seBike: return BikeColumns;
    // This type has no columns: the empty span puts every index out of range for the callers. The
    // other spans view static arrays and stay valid.
    case seFennimo: break;
    }
    return {};
}

TQORTableColumns::THeldNow::THeldNow(TQORTableColumns& AColumns) : FColumns(AColumns)
{
    // While FNow is above zero, CellValue measures dates against it instead of reading the clock
    // for each cell, so the cells filled meanwhile agree on one moment.
    FColumns.FNow = qor::NowDateTime();
}

void TQORTableColumns::SetDataType(TSearchEntryType AType)
{
    FDataType = AType;
    // Only the car table shows an arrow before the first SetSort. The sort column and direction
    // carry over from the previous type in either case.
    FArrowShown = AType == sePKW;
    FYearKeys.clear();
}

QString TQORTableColumns::GetColumnTitle(int AColumn) const
{
    const auto defs = TableColumnDefs(FDataType);
    return AColumn >= 0 && AColumn < int(defs.size()) ? QString::fromUtf8(defs[AColumn].Title) : QString();
}

QString TQORTableColumns::HeaderText(int AColumn) const
{
    const QString title = GetColumnTitle(AColumn);
    if (!FArrowShown || AColumn != FSortCol)
        return title;
    return title + (FSortDir == sdAscending ? QStringLiteral("  \u25B2") : QStringLiteral("  \u25BC"));
}

int TQORTableColumns::ColumnWidth(int AColumn) const
{
    const auto defs = TableColumnDefs(FDataType);
    if (AColumn < 0 || AColumn >= int(defs.size()))
        return 0;
    // Car columns are 8 wider than their definition: the price column gets 83 instead of 75.
    return defs[AColumn].Width + (FDataType == sePKW ? 8 : 0);
}

QString TQORTableColumns::UsualText(int AColumn) const
{
    const auto defs = TableColumnDefs(FDataType);
    if (AColumn < 0 || AColumn >= int(defs.size()) || !defs[AColumn].Usual)
        return {};
    return QString::fromUtf8(defs[AColumn].Usual);
}

bool TQORTableColumns::IsGrey(int AColumn) const
{
    const auto defs = TableColumnDefs(FDataType);
    return AColumn >= 0 && AColumn < int(defs.size()) && defs[AColumn].Grey;
}

void TQORTableColumns::SetSort(int AColumn, TQORSortDirection ADir)
{
    FSortCol = AColumn;
    FSortDir = ADir;
    // This only records the order. Rows already in the list stay where they are until they are
    // sorted again, and FindSortedInsertPosition is not reliable before that.
    FArrowShown = true;
}

void TQORTableColumns::SetBitmapLookup(TBitmapLookup ALookup)
{
    FLookup = std::move(ALookup);
    // A null pixmap marks a slot as not made yet, so the icons of the previous lookup are fetched
    // anew on next use.
    FOfferorIcons.fill(QPixmap());
}

void TQORTableColumns::SetLogoHeight(int AHeight)
{
    FLogoHeight = AHeight;
    FMarketplaceIcons.fill(QPixmap());
}

QPixmap TQORTableColumns::GetMarketplaceIcon(int AMarketplace)
{
    // The card list's logo, so that both presentations show the same mark,
    // made small once for the row rather than on every paint.
    const auto logo = [this](int ACode) {
        const QPixmap drawn = MarketplaceLogoPicture(TMarketPlaces(std::clamp(ACode, 0, 255)));
        // A height of 0 or less means no limit, and a logo that already fits is left alone rather
        // than enlarged.
        if (FLogoHeight <= 0 || drawn.isNull() || drawn.deviceIndependentSize().height() <= FLogoHeight)
            return drawn;
        const qreal ratio = qApp ? qApp->devicePixelRatio() : 1;
        // Scaled in device pixels and then tagged with the ratio: a height of 16 at ratio 1.5
        // makes 24 pixels that still measure 16 in layout, so the logo stays sharp.
        QPixmap small = drawn.scaledToHeight(int(std::ceil(FLogoHeight * ratio)), Qt::SmoothTransformation);
        small.setDevicePixelRatio(ratio);
        return small;
    };
    // A code outside the cache array still gets a logo, but it is drawn anew on each call.
    if (AMarketplace < 0 || AMarketplace >= int(FMarketplaceIcons.size()))
        return logo(AMarketplace);
    QPixmap& slot = FMarketplaceIcons[size_t(AMarketplace)];
    if (slot.isNull())
        slot = logo(AMarketplace);
    return slot;
}

QPixmap TQORTableColumns::GetOfferorIcon(TOfferors AOfferor)
{
    if (!FLookup || AOfferor >= FOfferorIcons.size())
        return {};
    QPixmap& slot = FOfferorIcons[AOfferor];
    // Every offeror other than ofPrivate gets the dealer picture. If the lookup returns a null
    // pixmap, the slot stays empty and the next call asks again.
    if (slot.isNull())
        slot = FLookup(AOfferor == ofPrivate ? QStringLiteral("list_private") : QStringLiteral("list_dealer"));
    return slot;
}

QVariant TQORTableColumns::CellValue(const TDataEntry& AEntry, int AColumn)
{
    const auto defs = TableColumnDefs(FDataType);
    if (AColumn < 0 || AColumn >= int(defs.size()))
        return QString();
    switch (const TTableColumnKind kind = defs[AColumn].Kind) {
    case tcMarketplace: {
        const QPixmap icon = GetMarketplaceIcon(AEntry.fMarketplace);
        // Without a logo the cell falls back to the platform's name, so the value is either a
        // pixmap or a string. The offeror column does the same.
        return icon.isNull() ? QVariant(AEntry.GetPlatformAsString()) : QVariant(icon);
    }
    case tcDate: return DateText(AEntry.Date, FNow > 0 ? FNow : qor::NowDateTime());
    case tcLabel: return AEntry.CarLabel;
    case tcPrice: return TMiscUtils::ThouSep(AEntry.Costs, QLatin1Char('.')) + QStringLiteral(" €");
    case tcOfferor: {
        const QPixmap icon = GetOfferorIcon(AEntry.Offeror);
        return icon.isNull() ? QVariant(AEntry.GetOfforerAsString()) : QVariant(icon);
    }
    case tcPostalcode: return AEntry.Postalcode;
    case tcCrash: return IsCrash(AEntry);
    case tcDistance: return QString::number(AEntry.Distance) + QStringLiteral(" km");
    case tcEmission: {
        const int emission = Emission(AEntry);
        // Zero stands for no value, both for a car without the entry and for other classes, so the
        // cell stays empty instead of reading "EUR 0". Doors follow the same rule.
        return emission ? QStringLiteral("EUR %1").arg(emission) : QString();
    }
    case tcCubicCapacity: return CubicText(Cubic(AEntry));
    case tcDoors: {
        const int doors = Doors(AEntry);
        return doors ? QVariant(doors) : QVariant(QString());
    }
    default: return TextOf(AEntry, kind);
    }
}

int TQORTableColumns::CompareEntries(const TDataEntry* A, const TDataEntry* B)
{
    if (!A || !B)
        return 0;
    int result = 0;
    // The year column is compared here and not in CompareUndirected because its cached keys need a
    // non-const object.
    if (FSortCol == 6) {
        result = Cmp(GetConstructionYearSortKey(A), GetConstructionYearSortKey(B));
        // Equal keys are settled by the text. This also orders offers whose year could not be
        // read, as they all share the key 0.
        if (result == 0)
            result = CompareText(GetConstructionYearText(*A), GetConstructionYearText(*B));
    } else {
        result = CompareUndirected(*A, *B);
    }
    return FSortDir == sdDescending ? -result : result;
}

int TQORTableColumns::CompareByColumn(const TDataEntry& A, const TDataEntry& B) const
{
    // Being const, this path has no access to the year keys: with the year as sort column it
    // returns 0 for every pair.
    const int result = CompareUndirected(A, B);
    return FSortDir == sdDescending ? -result : result;
}

int TQORTableColumns::CompareUndirected(const TDataEntry& A, const TDataEntry& B) const
{
    const auto defs = TableColumnDefs(FDataType);
    if (FSortCol < 0 || FSortCol >= int(defs.size()))
        return 0;
    const TTableColumnKind kind = defs[FSortCol].Kind;
    // From index 7 on the fields depend on the class, so offers of different classes count as
    // equal there. The head columns compare across classes.
    if (FSortCol >= 7 && typeid(A) != typeid(B))
        return 0;
    switch (kind) {
    case tcMarketplace: return Cmp(int(A.fMarketplace), int(B.fMarketplace));
    case tcDate: return Cmp(A.Date, B.Date);
    case tcLabel: return CompareText(A.CarLabel, B.CarLabel);
    case tcPrice: return Cmp(A.Costs, B.Costs);
    case tcOfferor: return Cmp(int(A.Offeror), int(B.Offeror));
    case tcPostalcode: return CompareNumber(A.Postalcode, B.Postalcode);
    case tcYear: return 0;
    case tcBuild: case tcGear: case tcFuel: case tcColor:
        return CompareText(TextOf(A, kind), TextOf(B, kind));
    case tcKilometer: case tcAxes: case tcTotalWeight: case tcCargo: case tcCA:
        return CompareNumber(TextOf(A, kind), TextOf(B, kind));
    case tcCrash: return Cmp(IsCrash(A), IsCrash(B));
    case tcDistance: return Cmp(A.Distance, B.Distance);
    case tcEmission: return Cmp(Emission(A), Emission(B));
    case tcCubicCapacity: return Cmp(Cubic(A), Cubic(B));
    case tcDoors: return Cmp(Doors(A), Doors(B));
    }
    return 0;
}

int TQORTableColumns::CompareRows(const TQORDataListItem* ALeft, const TQORDataListItem* ARight)
{
    if (!ALeft || !ARight || !ALeft->TagObject() || !ARight->TagObject())
        return 0;
    return CompareEntries(ALeft->TagObject()->fCarsData.get(), ARight->TagObject()->fCarsData.get());
}

QString TQORTableColumns::GetConstructionYearText(const TDataEntry& AEntry)
{
    return TextOf(AEntry, tcYear);
}

int TQORTableColumns::GetConstructionYearSortKey(const TDataEntry* AEntry)
{
    if (!AEntry)
        return 0;
    if (auto it = FYearKeys.constFind(AEntry); it != FYearKeys.cend())
        return *it;
    const int key = ConstructionYearKey(GetConstructionYearText(*AEntry));
    // A key of 0 is stored too, so an unreadable year is not parsed again at each comparison of a
    // sort.
    FYearKeys.insert(AEntry, key);
    return key;
}

int TQORTableColumns::FindSortedInsertPosition(const TQORDataListItems* AItems, const TDataEntry& AEntry)
{
    if (!AItems || AItems->IsEmpty())
        return 0;
    // Binary search, so the list must already be in the current sort order. The answer lies
    // between low and high, and high may be Count(), which means appending.
    int low = 0, high = AItems->Count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const TQORDataEntry* row = AItems->Row(middle);
        // A row without data counts as coming after the new offer, so the search continues in
        // front of it.
        const int result = row && row->fCarsData ? CompareEntries(&AEntry, row->fCarsData.get()) : -1;
        // Equality also moves high down, so the new offer lands before its equals. Inserting price
        // 20 into 10, 20, 20, 30 ascending tests rows 2, 1 and 0 and returns 1.
        if (result <= 0)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

int ConstructionYearKey(const QString& AText)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    struct TRun { int Value; qsizetype Digits; };
    std::vector<TRun> runs;
    // Collects up to four runs of digits with their lengths. The length is kept because a leading
    // zero vanishes from the value; a run too large for an int is left out.
    for (auto it = digits.globalMatch(AText.trimmed()); it.hasNext() && runs.size() < 4;) {
        const QString run = it.next().captured();
        bool ok = false;
        const int value = run.toInt(&ok);
        if (ok)
            runs.push_back({value, run.size()});
    }
    int year = 0, month = 0;
    // Six digits without a separator hold year and month in either order. "201806" starts with a
    // plausible year and splits into 2018 and 6; "062018" has the value 62018, whose front part
    // 620 is no year, so the last four digits are the year and 6 the month.
    if (runs.size() == 1 && runs[0].Digits == 6) {
        const int value = runs[0].Value;
        const bool yearFirst = value / 100 >= 1900 && value / 100 <= 2200;
        year = yearFirst ? value / 100 : value % 10000;
        month = yearFirst ? value % 100 : value / 10000;
    } else if (runs.size() == 1) {
        // A year alone keeps month 0, so "2018" becomes 201800 and sorts before "01/2018" with
        // 201801.
        year = runs[0].Value;
    } else if (runs.size() >= 2) {
        // A four-digit first run is taken as the year, otherwise the second run is: "2018-06" and
        // "06/2018" both give 201806.
        const bool yearFirst = runs[0].Digits == 4;
        year = yearFirst ? runs[0].Value : runs[1].Value;
        month = yearFirst ? runs[1].Value : runs[0].Value;
    }
    // An impossible month is dropped but the year kept, so "13/2018" sorts like "2018".
    if (month < 0 || month > 12)
        month = 0;
    // Years outside 1900 to 2200 give 0, which sorts first when ascending. Two-digit years fall
    // under this: "06/18" yields year 18 and so key 0.
    return year >= 1900 && year <= 2200 ? year * 100 + month : 0;
}
