/*
 * Maps the search masks of each vehicle class to and from their database rows and runs the
 * statements that store, change, delete, read, switch and count them. For each class a column
 * table pairs a column name with a member of the entry type; the same table builds the statements,
 * turns members into bound text and fills an entry from a result row, so writing and reading can't
 * drift apart. Public TDBHandling methods are thin shells over templates that find table and class
 * through TMaskClass. Updates, removals and changes of the active state call
 * NotifySearchEntryStatusChanged after the statement has run, whatever its result.
 */
#include "QOR.Database.Masks.h"

#include "QOR.Database.Base.h"
#include "QOR.Database.Encoding.h"
#include "QOR.Database.Schema.h"
#include "QOR.Defines.Searches.Helper.h"

#include <limits>
#include <variant>

namespace {

// Where a column's text comes from; the alternative also fixes the encoding:
// the mask's name (stored name or summary name), text, Boolean "1"/"0",
// ordinal, colour as signed 32 bits.
struct TName {};
// The type of the member pointer alone picks the alternative: &T::CarLabel lands in the text one,
// &T::Offeror in the TOfferors one. A member of a new type needs an alternative here and an
// overload in both visitors (ColumnText and ReadColumn), or std::visit does not compile.
template <class T>
using TField = std::variant<TName, QString T::*, bool T::*, TOfferors T::*, TCrashCars T::*,
                            TAlphaColor T::*>;

// One line of a column table. It holds no value, only the way to one, so a single table serves
// every entry of its class.
template <class T>
struct TMaskColumn {
    // Kept as a bare pointer, so it must be a string literal or something else that outlives the
    // static tables. It goes into statement text as it stands and also finds the column again in a
    // result.
    const char* Name;
    TField<T> Field;
};
// The order in a table shapes only the statement text. Values are gathered in the same order and
// reads go by name, so columns may be moved, but a name must match the schema: SQLite, as usually
// built, can take an unknown double-quoted name in a SELECT for a string literal instead of
// failing.
template <class T>
using TMaskColumns = QList<TMaskColumn<T>>;

// The schema's default of "HighlightColor".
constexpr TAlphaColor DefaultHighlightColor = 10996977;

// Gives the text that is bound for one column of AEntry; std::visit calls the overload that fits
// the pointer held in AField. ReadColumn is its counterpart, and a change of encoding has to be
// made in both.
template <class T>
QString ColumnText(const T& AEntry, const TField<T>& AField)
{
    // A class inside a function may not have member templates, so both ordinal types get an
    // overload of their own although the bodies are alike.
    struct TVisitor {
        const T& Entry;
        QString operator()(TName) const { return Entry.Name(); }
        QString operator()(QString T::*AMember) const { return Entry.*AMember; }
        QString operator()(bool T::*AMember) const { return BoolToDBText(Entry.*AMember); }
        QString operator()(TOfferors T::*AMember) const { return QString::number(int(Entry.*AMember)); }
        QString operator()(TCrashCars T::*AMember) const { return QString::number(int(Entry.*AMember)); }
        QString operator()(TAlphaColor T::*AMember) const { return ColorToDBText(Entry.*AMember); }
    };
    return std::visit(TVisitor{AEntry}, AField);
}

// A stored ordinal outside the enumeration leaves the property as it was.
template <class E>
void ReadOrdinal(E& AValue, int AStored)
{
    // The bounds hold for both enumerations that come through here: 2 is taken, 3 is refused, and
    // so is the -1 that FieldAsInteger gives for NULL. If an enumeration grows, the upper bound
    // must grow with it, or the new ordinal would be written but not read back.
    if (AStored >= 0 && AStored <= 2)
        AValue = E(AStored);
}

// Only the signed 32-bit form counts: the unsigned text of the same bits is
// as foreign as empty text and gets the default.
TAlphaColor ColorFromDBText(const QString& AText)
{
    // Stays false for empty text and for anything that is no whole number, which leads to the
    // default below.
    bool ok = false;
    const qint64 value = AText.toLongLong(&ok, 10);
    // The range must be checked before the value is narrowed. "4294967295" lies above 2147483647
    // and gets the default; narrowed first, it would turn into -1 and pass.
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return DefaultHighlightColor;
    // Going through qint32 keeps the bit pattern: "-1" becomes the colour with all 32 bits set.
    return TAlphaColor(qint32(value));
}

// Sets the one member AColumn points to from the current row of ARows. A column the result lacks
// reads like NULL, which empties a text member and gives a colour the default but leaves an
// ordinal untouched, so columns that are not selected should not be in the table passed in.
template <class T>
void ReadColumn(T& AEntry, const TMaskColumn<T>& AColumn, const TResultSet& ARows)
{
    const QString name = QString::fromLatin1(AColumn.Name);
    struct TVisitor {
        T& Entry;
        const QString Text;
        // Text and number are both fetched before the visit, because the visitor does not know the
        // column's name; each overload uses the one it needs.
        const int Integer;
        void operator()(TName) const { Entry.SetName(Text); }
        void operator()(QString T::*AMember) const { Entry.*AMember = Text; }
        void operator()(bool T::*AMember) const { Entry.*AMember = DBTextToBool(Text); }
        void operator()(TOfferors T::*AMember) const { ReadOrdinal(Entry.*AMember, Integer); }
        void operator()(TCrashCars T::*AMember) const { ReadOrdinal(Entry.*AMember, Integer); }
        void operator()(TAlphaColor T::*AMember) const { Entry.*AMember = ColorFromDBText(Text); }
    };
    std::visit(TVisitor{AEntry, ARows.FieldAsString(name), ARows.FieldAsInteger(name)}, AColumn.Field);
}

// Fills AEntry from the current row without moving on; the caller must have checked Eof first,
// since a row past the end reads as NULLs and would overwrite the entry.
template <class T>
void ReadMask(T& AEntry, const TMaskColumns<T>& AColumns, const TResultSet& ARows)
{
    // The id is in none of the column tables, so it is read by itself; SelectStatement puts it in
    // front of the columns for this. Leaving it out of the tables also keeps inserts and updates
    // from writing it.
    AEntry.ID = ARows.FieldAsInteger(QStringLiteral("id"));
    for (const TMaskColumn<T>& column : AColumns)
        ReadColumn(AEntry, column, ARows);
    // Has to follow the loop, which would otherwise put the stored empty text back over the
    // default.
    if (AEntry.Country.isEmpty())
        AEntry.Country = QStringLiteral("Deutschland");
}

// Builds two lists that run in step: Values[i] belongs to Columns[i]. The statements take their
// "?" marks from Columns and their parameters from Values, so neither list may be reordered or
// shortened alone.
template <class T>
TMaskRow RowOf(const T& AEntry, const TMaskColumns<T>& AColumns)
{
    TMaskRow row;
    for (const TMaskColumn<T>& column : AColumns) {
        row.Columns << QString::fromLatin1(column.Name);
        row.Values << ColumnText(AEntry, column.Field);
    }
    return row;
}

// Double quotes mark an SQL identifier, so a name keeps its spelling and may even be a keyword.
// Quotes inside AName are not doubled; it must contain none, as holds for the column names in the
// tables here.
QString Quoted(const QString& AName)
{
    return QLatin1Char('"') + AName + QLatin1Char('"');
}

// ATail is whatever follows the table name, with its own placeholders, such as WHERE "id" = ?; the
// closing semicolon is added here. The three texts are filled in by one arg call, so a percent
// sign in one of them is not taken for a place marker.
template <class T>
QString SelectStatement(TSearchEntryType AType, const TMaskColumns<T>& AColumns, const QString& ATail)
{
    QStringList names = {Quoted(QStringLiteral("id"))};
    for (const TMaskColumn<T>& column : AColumns)
        names << Quoted(QString::fromLatin1(column.Name));
    return QStringLiteral("SELECT %1 FROM %2 %3;")
        .arg(names.join(QStringLiteral(", ")), Quoted(MaskTable(AType)), ATail);
}

// --- the column tables --------------------------------------------------
// Every class starts with the same three columns and ends with the same
// ten; the car adds three after those, the towed trailer its axles.

template <class T>
TMaskColumns<T> Head()
{
    // TName{} stands where the others have a pointer, because the name goes through Name() and
    // SetName() rather than a plain member.
    return {{"name", TName{}}, {"carlabel", &T::CarLabel}, {"model", &T::Model}};
}

template <class T>
TMaskColumns<T> Tail()
{
    // Two column names differ from their members: "DoEMailNotify" fills DoEmailNotify and
    // "DoHighlightVehicles" fills HighlightVehicles. The statements need the left-hand spelling.
    return {
        {"TextSearch", &T::TextSearch},
        {"PostalRadius", &T::PostalRadius},
        {"PostalCode", &T::PostalCode},
        {"DoDirectCall", &T::DoDirectCall},
        {"DoEMailNotify", &T::DoEmailNotify},
        {"DoAppNotify", &T::DoAppNotify},
        {"IsActive", &T::IsActive},
        {"DoHighlightVehicles", &T::HighlightVehicles},
        {"HighlightColor", &T::HighlightColor},
        {"Country", &T::Country},
    };
}

// Puts the class's own columns between the shared ones. Anything a class has after the shared tail
// must be added to the result, not to AMiddle.
template <class T>
TMaskColumns<T> Columns(const TMaskColumns<T>& AMiddle)
{
    return Head<T>() + AMiddle + Tail<T>();
}

// How the tables of the tractor unit, caravan and motorcycle go on after
// the head.
template <class T>
TMaskColumns<T> Powered()
{
    // Compiles only for a class that has all of these members with fitting types. A class that
    // lacks one spells out its own list, as the car does, which has "build" in place of
    // "category".
    return {
        {"category", &T::Category},
        {"fuel", &T::Fuel},
        {"costsfrom", &T::CostsFrom},
        {"coststo", &T::CostsTo},
        {"IsMwSt", &T::IsMwSt},
        {"IsVB", &T::IsVB},
        {"kilometerfrom", &T::KilometerFrom},
        {"kilometerto", &T::KilometerTo},
        {"constructionyearfrom", &T::ConstructionYearFrom},
        {"constructionyearto", &T::ConstructionYearTo},
        {"powerfrom", &T::PowerFrom},
        {"powerto", &T::PowerTo},
    };
}

// The same for the towed trailer and the semi-trailer.
template <class T>
TMaskColumns<T> Towed()
{
    return {
        {"category", &T::Category},
        {"costsfrom", &T::CostsFrom},
        {"coststo", &T::CostsTo},
        {"IsMwSt", &T::IsMwSt},
        {"IsVB", &T::IsVB},
        {"constructionyearfrom", &T::ConstructionYearFrom},
        {"constructionyearto", &T::ConstructionYearTo},
        {"totalweightfrom", &T::TotalWeightFrom},
        {"totalweightto", &T::TotalWeightTo},
        {"offeror", &T::Offeror},
        {"CrashCars", &T::CrashCars},
        {"HasABS", &T::HasABS},
    };
}

// Declared without a body on purpose: a class with no specialisation below stops the build instead
// of running on a wrong table. A specialisation supplies Type, which leads to the SQL table
// through MaskTable, and Table(), the columns.
template <class T>
struct TMaskClass;

template <>
struct TMaskClass<TKFZSearchEntry> {
    using T = TKFZSearchEntry;
    static constexpr TSearchEntryType Type = sePKW;
    static const TMaskColumns<T>& Table()
    {
        // Built on the first call and shared from then on; C++ makes this first initialisation
        // happen once even when several threads arrive together. Callers get a reference to it, so
        // whoever needs a different set must copy it, as GetSearchEntry does.
        static const TMaskColumns<T> columns = Columns<T>({
            {"build", &T::Build},
            {"fuel", &T::Fuel},
            {"costsfrom", &T::CostsFrom},
            {"coststo", &T::CostsTo},
            {"IsMwSt", &T::IsMwSt},
            {"IsVB", &T::IsVB},
            {"kilometerfrom", &T::KilometerFrom},
            {"kilometerto", &T::KilometerTo},
            {"constructionyearfrom", &T::ConstructionYearFrom},
            {"constructionyearto", &T::ConstructionYearTo},
            {"powerfrom", &T::PowerFrom},
            {"powerto", &T::PowerTo},
            {"offeror", &T::Offeror},
            {"color", &T::Color},
            {"gear", &T::Gear},
            {"IsMetallic", &T::IsMetallic},
            {"CrashCars", &T::CrashCars},
            {"HasAirCondition", &T::HasAirCondition},
            {"HasNavigation", &T::HasNavigation},
            {"HasLeather", &T::HasLeather},
            {"HasXenon", &T::HasXenon},
            {"HasParkAssistance", &T::HasParkAssistance},
            {"HasSunroof", &T::HasSunroof},
            {"HasAluminiumWheels", &T::HasAluminiumWheels},
            {"HasSeatHeating", &T::HasSeatHeating},
            {"HasHitch", &T::HasHitch},
            {"HasESP", &T::HasESP},
            {"HasABS", &T::HasABS},
            {"HasSpeedControl", &T::HasSpeedControl},
            {"HasATD", &T::HasATD},
            {"HasCentralLocking", &T::HasCentralLocking},
            {"HasParticleFilter", &T::HasParticleFilter},
            {"IsNewCar", &T::IsNewCar},
            {"HasAllWheel", &T::HasAllWheel},
            {"IsHA", &T::IsHA},
        }) + TMaskColumns<T>{
            {"EmissionClass", &T::EmissionClass},
            {"HasSportPackage", &T::HasSportPackage},
            {"ClimateType", &T::ClimateType},
        };
        return columns;
    }
};

template <>
struct TMaskClass<TTumbrilSearchEntry> {
    using T = TTumbrilSearchEntry;
    static constexpr TSearchEntryType Type = seTumbril;
    static const TMaskColumns<T>& Table()
    {
        static const TMaskColumns<T> columns = Columns<T>(Towed<T>() + TMaskColumns<T>{
            {"HasCrane", &T::HasCrane},
            {"HasLiftgate", &T::HasLiftgate},
        }) + TMaskColumns<T>{{"axes", &T::Axes}};
        return columns;
    }
};

// Vans and trucks lie alike in their two tables.
template <class T>
const TMaskColumns<T>& TruckColumns()
{
    // Each T gets a static table of its own, since the member pointers belong to that class; only
    // the list of columns is shared. A column added here therefore has to exist in both SQL
    // tables.
    static const TMaskColumns<T> columns = Columns<T>({
        {"category", &T::Category},
        {"fuel", &T::Fuel},
        {"costsfrom", &T::CostsFrom},
        {"coststo", &T::CostsTo},
        {"IsMwSt", &T::IsMwSt},
        {"IsVB", &T::IsVB},
        {"kilometerfrom", &T::KilometerFrom},
        {"kilometerto", &T::KilometerTo},
        {"totalweightfrom", &T::TotalWeightFrom},
        {"totalweightto", &T::TotalWeightTo},
        {"constructionyearfrom", &T::ConstructionYearFrom},
        {"constructionyearto", &T::ConstructionYearTo},
        {"powerfrom", &T::PowerFrom},
        {"powerto", &T::PowerTo},
        {"offeror", &T::Offeror},
        {"emissionclass", &T::EmissionClass},
        {"gear", &T::Gear},
        {"axes", &T::Axes},
        {"CrashCars", &T::CrashCars},
        {"HasHitch", &T::HasHitch},
        {"HasABS", &T::HasABS},
        {"HasLiftgate", &T::HasLiftgate},
        {"HasCrane", &T::HasCrane},
        {"HasAirCondition", &T::HasAirCondition},
        {"HasAllWheel", &T::HasAllWheel},
    });
    return columns;
}

template <>
struct TMaskClass<TTruckSmallSearchEntry> {
    static constexpr TSearchEntryType Type = seTruckSmall;
    // The & matters: auto alone would copy the list on every call.
    static const auto& Table() { return TruckColumns<TTruckSmallSearchEntry>(); }
};

template <>
struct TMaskClass<TTruckBigSearchEntry> {
    static constexpr TSearchEntryType Type = seTruckBig;
    static const auto& Table() { return TruckColumns<TTruckBigSearchEntry>(); }
};

template <>
struct TMaskClass<TTrailerSearchEntry> {
    using T = TTrailerSearchEntry;
    static constexpr TSearchEntryType Type = seTrailer;
    static const TMaskColumns<T>& Table()
    {
        static const TMaskColumns<T> columns = Columns<T>(Towed<T>());
        return columns;
    }
};

template <>
struct TMaskClass<TTractorSearchEntry> {
    using T = TTractorSearchEntry;
    static constexpr TSearchEntryType Type = seTractor;
    static const TMaskColumns<T>& Table()
    {
        static const TMaskColumns<T> columns = Columns<T>(Powered<T>() + TMaskColumns<T>{
            {"totalweightfrom", &T::TotalWeightFrom},
            {"totalweightto", &T::TotalWeightTo},
            {"axes", &T::Axes},
            {"emissionclass", &T::EmissionClass},
            {"offeror", &T::Offeror},
            {"gear", &T::Gear},
            {"CrashCars", &T::CrashCars},
            {"HasAirCondition", &T::HasAirCondition},
            {"HasABS", &T::HasABS},
            {"HasAllWheel", &T::HasAllWheel},
            {"HasHydraulic", &T::HasHydraulic},
            {"HasCompressor", &T::HasCompressor},
        });
        return columns;
    }
};

template <>
struct TMaskClass<TCamperSearchEntry> {
    using T = TCamperSearchEntry;
    static constexpr TSearchEntryType Type = seCamper;
    static const TMaskColumns<T>& Table()
    {
        // What follows the power range differs from class to class, so it is listed here and not
        // in Powered.
        static const TMaskColumns<T> columns = Columns<T>(Powered<T>() + TMaskColumns<T>{
            {"offeror", &T::Offeror},
            {"color", &T::Color},
            {"IsMetallic", &T::IsMetallic},
            {"CrashCars", &T::CrashCars},
            {"HasAirCondition", &T::HasAirCondition},
            {"HasSeatHeating", &T::HasSeatHeating},
            {"HasHitch", &T::HasHitch},
            {"HasABS", &T::HasABS},
            {"HasSpeedControl", &T::HasSpeedControl},
        });
        return columns;
    }
};

template <>
struct TMaskClass<TBikeSearchEntry> {
    using T = TBikeSearchEntry;
    static constexpr TSearchEntryType Type = seBike;
    static const TMaskColumns<T>& Table()
    {
        static const TMaskColumns<T> columns = Columns<T>(Powered<T>() + TMaskColumns<T>{
            {"capacityfrom", &T::CapacityFrom},
            {"capacityto", &T::CapacityTo},
            {"offeror", &T::Offeror},
            {"color", &T::Color},
            {"gear", &T::Gear},
            {"IsMetallic", &T::IsMetallic},
            {"CrashCars", &T::CrashCars},
            {"HasABS", &T::HasABS},
            {"HasCatalyser", &T::HasCatalyser},
            {"HasKickStarter", &T::HasKickStarter},
            {"HasElectroStarter", &T::HasElectroStarter},
        });
        return columns;
    }
};

// --- statements on one mask ----------------------------------------------

template <class T>
TMaskRow RowOf(const T& AEntry)
{
    return RowOf(AEntry, TMaskClass<T>::Table());
}

// Writes every column of the class's table, changed or not, to the row with AEntry.ID. "IsInit" is
// in none of the tables and so keeps its stored value. The answer is false when no row has that id
// as well as on failure; a row rewritten with equal values still counts as changed in SQLite.
template <class T>
bool UpdateMask(TLiteDB& ADB, const T& AEntry)
{
    const TMaskRow row = RowOf(AEntry);
    QStringList sets;
    for (const QString& column : row.Columns)
        sets << Quoted(column) + QStringLiteral(" = ?");
    const QString table = Quoted(MaskTable(TMaskClass<T>::Type));
    const QString statement = QStringLiteral(R"(UPDATE %1 SET %2 WHERE "id" = ?;)")
                                  .arg(table, sets.join(QStringLiteral(", ")));
    // The id must come last, because its "?" stands behind those of the SET list: with three
    // columns the marks are filled by values 1 to 3 and then the id.
    return ADB.Query(statement, row.Values + TSQLParams{AEntry.ID});
}

// Only the ID of AEntry matters; its other members may be out of date. False also means that no
// such row was there.
template <class T>
bool RemoveMask(TLiteDB& ADB, const T& AEntry)
{
    return ADB.Query(QStringLiteral(R"(DELETE FROM %1 WHERE "id" = ?;)")
                         .arg(Quoted(MaskTable(TMaskClass<T>::Type))),
                     {AEntry.ID});
}

// Appends to AEntries and leaves what is already in it. GetResult has read every row before the
// first entry is made, so a failing query adds nothing.
template <class T>
bool ReadMasks(TLiteDB& ADB, TObjectList<T>& AEntries, bool AOnlyActive)
{
    // NOCASE folds ASCII letters only, so labels beginning with Š or Ö
    // come after all others.
    const QString order = QStringLiteral(R"(ORDER BY "carlabel" COLLATE NOCASE)");
    // The blank before the closing parenthesis separates this condition from ORDER BY, which is
    // joined on directly.
    const QString where = AOnlyActive ? QStringLiteral(R"(WHERE "IsActive" = '1' )") : QString();
    const QString statement =
        SelectStatement(TMaskClass<T>::Type, TMaskClass<T>::Table(), where + order);
    TResultSet rows;
    if (!ADB.GetResult(statement, rows))
        return false;
    for (; !rows.Eof(); rows.Next()) {
        // A new entry for each row, so a stored ordinal that ReadOrdinal refuses leaves the
        // class's initial value and not that of the row before.
        auto entry = std::make_unique<T>();
        ReadMask(*entry, TMaskClass<T>::Table(), rows);
        AEntries.push_back(std::move(entry));
    }
    return true;
}

// --- switches ---------------------------------------------------------------

bool HasMaskTable(TSearchEntryType AType)
{
    return !MaskTable(AType).isEmpty();
}

// Sets one Boolean column of one mask and touches nothing else. AColumn becomes part of the
// statement text and must be a fixed name from the code, while value and id are bound. True only
// when a row with that id exists.
bool SetSwitch(TLiteDB& ADB, TSearchEntryType AType, const char* AColumn, int AID, bool AValue)
{
    // Without a table name the statement would address an empty identifier, so such a type is
    // turned away before the database is asked.
    if (!HasMaskTable(AType))
        return false;
    const QString statement = QStringLiteral(R"(UPDATE %1 SET %2 = ? WHERE "id" = ?;)")
                                  .arg(Quoted(MaskTable(AType)), Quoted(QString::fromLatin1(AColumn)));
    return ADB.Query(statement, {BoolToDBText(AValue), AID});
}

// False stands for four cases: the switch is off, no row has that id, the type has no table, or
// the query failed. A caller that must tell them apart cannot do so from the answer.
bool ReadSwitch(TLiteDB& ADB, TSearchEntryType AType, const char* AColumn, int AID)
{
    if (!HasMaskTable(AType))
        return false;
    TResultSet rows;
    const QString statement = QStringLiteral(R"(SELECT %1 FROM %2 WHERE "id" = ?;)")
                                  .arg(Quoted(QString::fromLatin1(AColumn)), Quoted(MaskTable(AType)));
    // The order of the tests counts: the row may be looked at only after the query succeeded and
    // Eof has shown that there is one.
    return ADB.GetResult(statement, rows, {AID}) && !rows.Eof() && DBTextToBool(rows.FieldAsString(0));
}

// --- counts -------------------------------------------------------------------

// Masks of one class matching ACondition (empty: all); -1 when the count
// cannot be run.
int CountMasks(TLiteDB& ADB, TSearchEntryType AType, const QString& ACondition)
{
    // ACondition is joined in as SQL text without parameters, so it must be a constant from the
    // code, such as those of CountCondition.
    QString statement = QStringLiteral("SELECT count(*) FROM %1").arg(Quoted(MaskTable(AType)));
    if (!ACondition.isEmpty())
        statement += QStringLiteral(" WHERE ") + ACondition;
    TResultSet rows;
    // Kept apart from 0 so that callers can tell a failed count from an empty table.
    if (!ADB.GetResult(statement + QLatin1Char(';'), rows))
        return -1;
    return rows.Eof() ? 0 : rows.FieldAsInteger(0);
}

QString CountCondition(TSearchCountType AType)
{
    // Anything but the two named types counts all rows, also those whose "IsActive" is NULL, which
    // neither condition matches. The total can therefore exceed active plus inactive.
    switch (AType) {
    case scActive: return QStringLiteral(R"("IsActive" = '1')");
    case scInactive: return QStringLiteral(R"("IsActive" = '0')");
    default: return QString();
    }
}

}  // namespace

// These overloads are the way in from outside, since the column tables and RowOf are hidden in the
// unnamed namespace. Each picks its class's table by the argument's type; the row carries no table
// name, so the caller must pair it with the right one.
TMaskRow MaskRow(const TKFZSearchEntry& AEntry) { return RowOf(AEntry); }
TMaskRow MaskRow(const TTumbrilSearchEntry& AEntry) { return RowOf(AEntry); }
TMaskRow MaskRow(const TTruckSmallSearchEntry& AEntry) { return RowOf(AEntry); }
TMaskRow MaskRow(const TTruckBigSearchEntry& AEntry) { return RowOf(AEntry); }
TMaskRow MaskRow(const TTrailerSearchEntry& AEntry) { return RowOf(AEntry); }
TMaskRow MaskRow(const TTractorSearchEntry& AEntry) { return RowOf(AEntry); }
TMaskRow MaskRow(const TCamperSearchEntry& AEntry) { return RowOf(AEntry); }
TMaskRow MaskRow(const TBikeSearchEntry& AEntry) { return RowOf(AEntry); }

// Gives one "?" per column, so ARow.Values must be bound unchanged. Columns name and model give
// INSERT INTO "t" ("name", "model") VALUES (?, ?); and the id is left to the table. An empty row
// would give empty parentheses, which SQLite rejects.
QString MaskInsertStatement(const QString& ATable, const TMaskRow& ARow)
{
    QStringList names, marks;
    for (const QString& column : ARow.Columns) {
        names << Quoted(column);
        marks << QStringLiteral("?");
    }
    return QStringLiteral(R"(INSERT INTO %1 (%2) VALUES (%3);)")
        .arg(Quoted(ATable), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// --- TDBHandling: storing the other classes ---------------------------------
// Of these only the towed trailer's insert tells OnSearchEntryStatusChanged.

#define QOR_ADD_SEARCH_ENTRY(CLASS, NOTIFY)                                    \
    bool TDBHandling::AddSearchEntry(const CLASS& Entry)                       \
    {                                                                          \
        int id = 0;                                                            \
        return AddSearchEntry(Entry, id);                                      \
    }                                                                          \
    bool TDBHandling::AddSearchEntry(const CLASS& Entry, int& ResultID)        \
    {                                                                          \
        const bool stored = InsertSearchEntry(TMaskClass<CLASS>::Type, MaskRow(Entry), ResultID); \
        if (NOTIFY)                                                            \
            NotifySearchEntryStatusChanged();                                  \
        return stored;                                                         \
    }
// The second argument is tested after the insert and without regard to its result, so for this
// class the notification goes out even when nothing was stored. The short overload drops the new
// id and otherwise takes the same path.
QOR_ADD_SEARCH_ENTRY(TTumbrilSearchEntry, true)
QOR_ADD_SEARCH_ENTRY(TTruckSmallSearchEntry, false)
QOR_ADD_SEARCH_ENTRY(TTruckBigSearchEntry, false)
QOR_ADD_SEARCH_ENTRY(TTrailerSearchEntry, false)
QOR_ADD_SEARCH_ENTRY(TTractorSearchEntry, false)
QOR_ADD_SEARCH_ENTRY(TCamperSearchEntry, false)
QOR_ADD_SEARCH_ENTRY(TBikeSearchEntry, false)
#undef QOR_ADD_SEARCH_ENTRY

// --- TDBHandling: update, removal and reads of every class ------------------

#define QOR_MASK_OPERATIONS(CLASS)                                             \
    bool TDBHandling::UpdateSearchEntry(const CLASS& Entry)                    \
    {                                                                          \
        const bool changed = UpdateMask(*DB, Entry);                           \
        NotifySearchEntryStatusChanged();                                      \
        return changed;                                                        \
    }                                                                          \
    bool TDBHandling::RemoveSearchEntry(const CLASS& Entry)                    \
    {                                                                          \
        const bool removed = RemoveMask(*DB, Entry);                           \
        NotifySearchEntryStatusChanged();                                      \
        return removed;                                                        \
    }                                                                          \
    bool TDBHandling::GetSearchEntries(TObjectList<CLASS>& Entries, bool OnlyActive) \
    {                                                                          \
        return ReadMasks(*DB, Entries, OnlyActive);                            \
    }
QOR_MASK_OPERATIONS(TKFZSearchEntry)
QOR_MASK_OPERATIONS(TTumbrilSearchEntry)
QOR_MASK_OPERATIONS(TTruckSmallSearchEntry)
QOR_MASK_OPERATIONS(TTruckBigSearchEntry)
QOR_MASK_OPERATIONS(TTrailerSearchEntry)
QOR_MASK_OPERATIONS(TTractorSearchEntry)
QOR_MASK_OPERATIONS(TCamperSearchEntry)
QOR_MASK_OPERATIONS(TBikeSearchEntry)
#undef QOR_MASK_OPERATIONS

bool TDBHandling::GetSearchEntry(int ID, TKFZSearchEntry& Entry)
{
    // The single read leaves these two as the caller had them.
    static const TMaskColumns<TKFZSearchEntry> columns = [] {
        // A copy, because the shared table must stay complete for the inserts, updates and list
        // reads that use it.
        TMaskColumns<TKFZSearchEntry> all = TMaskClass<TKFZSearchEntry>::Table();
        // The names are compared with regard to case, so they must be spelt exactly as in the
        // table. What is removed here is neither selected nor assigned, because the statement and
        // ReadMask both get the shortened list.
        all.removeIf([](const TMaskColumn<TKFZSearchEntry>& AColumn) {
            return qstrcmp(AColumn.Name, "HasSportPackage") == 0
                || qstrcmp(AColumn.Name, "DoAppNotify") == 0;
        });
        return all;
    }();
    TResultSet rows;
    if (!DB->GetResult(SelectStatement(sePKW, columns, QStringLiteral(R"(WHERE "id" = ?)")), rows, {ID}))
        return false;
    // An unknown id is no failure: the answer is true and Entry stays wholly as it was. A caller
    // can notice this only by looking at Entry, for example at its ID.
    if (!rows.Eof())
        ReadMask(Entry, columns, rows);
    return true;
}

// --- TDBHandling: switches and counts ---------------------------------------

bool TDBHandling::SetSearchEntryStatus(TSearchEntryType SType, int ID, bool Active)
{
    const bool changed = SetSwitch(*DB, SType, "IsActive", ID, Active);
    // Comes after the write so that a listener that reads the database meets the new state. It is
    // also called when no row was changed.
    NotifySearchEntryStatusChanged();
    return changed;
}

// Unlike a change of the active state, this switch and the three after it send no notification.
bool TDBHandling::SetDirectCalLStatus(TSearchEntryType SType, int ID, bool DoDirectCall)
{
    return SetSwitch(*DB, SType, "DoDirectCall", ID, DoDirectCall);
}

bool TDBHandling::SetEMailNotifyStatus(TSearchEntryType SType, int ID, bool DoEMailNotify)
{
    return SetSwitch(*DB, SType, "DoEMailNotify", ID, DoEMailNotify);
}

bool TDBHandling::SetAppNotifyStatus(TSearchEntryType SType, int ID, bool DoAppNotify)
{
    return SetSwitch(*DB, SType, "DoAppNotify", ID, DoAppNotify);
}

bool TDBHandling::SetSearchEntryInitStatus(TSearchEntryType SType, int ID, bool Init)
{
    return SetSwitch(*DB, SType, "IsInit", ID, Init);
}

// Reads the stored switch, not an entry in memory, so it sees changes made through
// SetSearchEntryStatus at once.
bool TDBHandling::GetSearchEntryStatus(TSearchEntryType SType, int ID)
{
    return ReadSwitch(*DB, SType, "IsActive", ID);
}

bool TDBHandling::IsSearchEntryInit(TSearchEntryType SType, int ID)
{
    return ReadSwitch(*DB, SType, "IsInit", ID);
}

// Runs one statement per class, so a write from another connection can fall between two of them
// unless the caller holds a transaction.
int TDBHandling::GetSearchEntriesCount(TSearchCountType SearchType)
{
    int sum = 0;
    for (TSearchEntryType type : VehicleClasses) {
        const int count = CountMasks(*DB, type, CountCondition(SearchType));
        // One failing class voids the whole count: 3, 2 and then -1 gives 0, not 5.
        if (count < 0)
            return 0;
        sum += count;
    }
    return sum;
}

// Asks for all classes in a single statement of the form SELECT (count) + (count) + ..., so the
// parts come from one state of the file. If one table cannot be read, the whole statement fails
// and the answer is 0.
int TDBHandling::GetSearchEntriesActiveCount()
{
    QStringList counts;
    for (TSearchEntryType type : VehicleClasses)
        counts << QStringLiteral(R"((SELECT count(*) FROM %1 WHERE "IsActive" = 1))")
                      .arg(Quoted(MaskTable(type)));
    const QString statement = QStringLiteral("SELECT %1;").arg(counts.join(QStringLiteral(" + ")));
    TResultSet rows;
    if (!DB->GetResult(statement, rows) || rows.Eof())
        return 0;
    return rows.FieldAsInteger(0);
}

int TDBHandling::GetSearchEntriesCountWithAppNotify()
{
    const QString wanted = QStringLiteral(R"("DoAppNotify" = '1' AND "IsActive" = '1')");
    for (TSearchEntryType type : VehicleClasses) {
        const int count = CountMasks(*DB, type, wanted);
        if (count < 0)
            return 0;
        if (count > 0)
            return count;
    }
    return 0;
}
