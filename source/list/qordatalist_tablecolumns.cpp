#include "qordatalist_tablecolumns.h"

#include "QOR.Defines.Data.Helper.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Format.h"
#include "QOR.Utils.Misc.h"
#include "qordatalist_items.h"

#include <QCollator>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

namespace {

#define QOR_HEAD                                                                                   \
    {"Börse", 44, false, tcMarketplace}, {"Datum", 42, true, tcDate},                              \
        {"Fahrzeug", 215, false, tcLabel}, {"Preis", 75, false, tcPrice},                          \
        {"Anb.", 30, false, tcOfferor}, {"PLZ", 70, true, tcPostalcode}, {"EZ", 65, false, tcYear}
#define QOR_MOTOR                                                                                  \
    {"Aufbau", 105, true, tcBuild}, {"KM", 80, false, tcKilometer}, {"Getriebe", 77, true, tcGear}, \
        {"Kraftstoff", 50, false, tcFuel}

constexpr TTableColumnDef CarColumns[] = {
    QOR_HEAD, QOR_MOTOR, {"Farbe", 65, true, tcColor}, {"Unfall", 37, false, tcCrash},
    {"Entfernung", 65, false, tcDistance}, {"Schadstoffklasse", 50, true, tcEmission},
    {"Hubraum", 68, true, tcCubicCapacity}, {"Türen", 50, true, tcDoors}};
constexpr TTableColumnDef TumbrilColumns[] = {
    QOR_HEAD, {"Achsen", 70, false, tcAxes}, {"zGG.", 70, false, tcTotalWeight},
    {"Nutzlast", 70, true, tcCargo}, {"Entfernung", 65, false, tcDistance}};
constexpr TTableColumnDef VanColumns[] = {
    QOR_HEAD, QOR_MOTOR, {"Farbe", 65, true, tcColor}, {"Unfall", 37, false, tcCrash},
    {"Entfernung", 65, false, tcDistance}};
constexpr TTableColumnDef TruckColumns[] = {
    QOR_HEAD, QOR_MOTOR, {"Nutzlast", 70, false, tcTotalWeight}, {"Unfall", 37, false, tcCrash},
    {"Entfernung", 65, false, tcDistance}};
constexpr TTableColumnDef TrailerColumns[] = {
    QOR_HEAD, {"Achsen", 70, false, tcAxes}, {"zGG.", 70, false, tcTotalWeight},
    {"Nutzlast", 70, false, tcCargo}, {"Unfall", 37, false, tcCrash},
    {"Entfernung", 65, false, tcDistance}};
constexpr TTableColumnDef CamperColumns[] = {
    QOR_HEAD, {"KM", 80, false, tcKilometer}, {"Getriebe", 77, true, tcGear},
    {"Kraftstoff", 50, false, tcFuel}, {"Farbe", 65, true, tcColor}, {"Unfall", 37, false, tcCrash},
    {"Entfernung", 65, false, tcDistance}};
constexpr TTableColumnDef BikeColumns[] = {
    QOR_HEAD, {"Hubraum", 70, false, tcCA}, {"KM", 80, false, tcKilometer},
    {"Getriebe", 77, true, tcGear}, {"Kraftstoff", 50, false, tcFuel}, {"Farbe", 65, true, tcColor},
    {"Unfall", 37, false, tcCrash}, {"Entfernung", 65, false, tcDistance}};
#undef QOR_HEAD
#undef QOR_MOTOR

// Marketplace codes with an icon of their own; every other code shows "mobile".
constexpr std::pair<int, const char*> MarketplaceIconNames[] = {
    {1, "mobile"}, {2, "autoscout24"}, {5, "quoka"}, {6, "ebay"}, {11, "autode"},
    {12, "ebaykleinanzeigen"}, {13, "marktde"}, {14, "kalaydo"}, {15, "truckscout"},
    {16, "willhabenat"}, {17, "gebrauchtwagenat"}};

template <class A, class B>
int Cmp(const A& ALeft, const B& ARight)
{
    return ALeft < ARight ? -1 : (ARight < ALeft ? 1 : 0);
}

int CompareText(const QString& A, const QString& B)
{
    static const QCollator collator;
    return collator.compare(A.toUpper(), B.toUpper());
}

int CompareNumber(const QString& A, const QString& B)
{
    return Cmp(TMiscUtils::GetKMAsInteger(A), TMiscUtils::GetKMAsInteger(B));
}

// The text field of a column kind, null where the offer's class has none.
const QString* TextField(const TDataEntry& AEntry, TTableColumnKind AKind)
{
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
    const qint64 apart = std::llabs(std::llround((ANow - ADate) * double(MsecsPerDay)));
    qint64 days = qint64(std::trunc(ADate));
    qint64 msecs = std::llround(std::fabs(ADate - double(days)) * double(MsecsPerDay));
    if (msecs >= MsecsPerDay) {
        msecs -= MsecsPerDay;
        days += ADate >= 0 ? 1 : -1;
    }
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
    case seTractor: return VanColumns;
    case seCamper: return CamperColumns;
    case seBike: return BikeColumns;
    case seFennimo: break;
    }
    return {};
}

TQORTableColumns::THeldNow::THeldNow(TQORTableColumns& AColumns) : FColumns(AColumns)
{
    FColumns.FNow = qor::NowDateTime();
}

void TQORTableColumns::SetDataType(TSearchEntryType AType)
{
    FDataType = AType;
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
    return defs[AColumn].Width + (FDataType == sePKW ? 8 : 0);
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
    FArrowShown = true;
}

void TQORTableColumns::SetBitmapLookup(TBitmapLookup ALookup)
{
    FLookup = std::move(ALookup);
    FMarketplaceIcons.fill(QPixmap());
    FOfferorIcons.fill(QPixmap());
}

QPixmap TQORTableColumns::GetMarketplaceIcon(int AMarketplace)
{
    if (!FLookup || AMarketplace < 0 || AMarketplace >= int(FMarketplaceIcons.size()))
        return {};
    QPixmap& slot = FMarketplaceIcons[AMarketplace];
    if (slot.isNull()) {
        const char* name = "mobile";
        for (const auto& [code, icon] : MarketplaceIconNames)
            if (code == AMarketplace)
                name = icon;
        slot = FLookup(QString::fromLatin1(name));
    }
    return slot;
}

QPixmap TQORTableColumns::GetOfferorIcon(TOfferors AOfferor)
{
    if (!FLookup || AOfferor >= FOfferorIcons.size())
        return {};
    QPixmap& slot = FOfferorIcons[AOfferor];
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
    if (FSortCol == 6) {
        result = Cmp(GetConstructionYearSortKey(A), GetConstructionYearSortKey(B));
        if (result == 0)
            result = CompareText(GetConstructionYearText(*A), GetConstructionYearText(*B));
    } else {
        result = CompareUndirected(*A, *B);
    }
    return FSortDir == sdDescending ? -result : result;
}

int TQORTableColumns::CompareByColumn(const TDataEntry& A, const TDataEntry& B) const
{
    const int result = CompareUndirected(A, B);
    return FSortDir == sdDescending ? -result : result;
}

int TQORTableColumns::CompareUndirected(const TDataEntry& A, const TDataEntry& B) const
{
    const auto defs = TableColumnDefs(FDataType);
    if (FSortCol < 0 || FSortCol >= int(defs.size()))
        return 0;
    const TTableColumnKind kind = defs[FSortCol].Kind;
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
    FYearKeys.insert(AEntry, key);
    return key;
}

int TQORTableColumns::FindSortedInsertPosition(const TQORDataListItems* AItems, const TDataEntry& AEntry)
{
    if (!AItems || AItems->IsEmpty())
        return 0;
    int low = 0, high = AItems->Count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const TQORDataEntry* row = AItems->Row(middle);
        const int result = row && row->fCarsData ? CompareEntries(&AEntry, row->fCarsData.get()) : -1;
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
    for (auto it = digits.globalMatch(AText.trimmed()); it.hasNext() && runs.size() < 4;) {
        const QString run = it.next().captured();
        bool ok = false;
        const int value = run.toInt(&ok);
        if (ok)
            runs.push_back({value, run.size()});
    }
    int year = 0, month = 0;
    if (runs.size() == 1 && runs[0].Digits == 6) {
        const int value = runs[0].Value;
        const bool yearFirst = value / 100 >= 1900 && value / 100 <= 2200;
        year = yearFirst ? value / 100 : value % 10000;
        month = yearFirst ? value % 100 : value / 10000;
    } else if (runs.size() == 1) {
        year = runs[0].Value;
    } else if (runs.size() >= 2) {
        const bool yearFirst = runs[0].Digits == 4;
        year = yearFirst ? runs[0].Value : runs[1].Value;
        month = yearFirst ? runs[1].Value : runs[0].Value;
    }
    if (month < 0 || month > 12)
        month = 0;
    return year >= 1900 && year <= 2200 ? year * 100 + month : 0;
}
