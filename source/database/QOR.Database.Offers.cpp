/*
 * Stores the offers of eight vehicle classes in one table each and reads them back, driven by a
 * column list per class rather than by hand-written SQL. A list entry ties a column name to a
 * member, a kind that picks the conversion, and use bits that say which operations take it.
 * Writers go through RowOf, which collects names and texts for a use; readers go through ReadRows,
 * which runs a SELECT and fills offers column by column. Bare rows holding just a listing's id and
 * date serve as seen markers, and they share the tables with full offers. The operations run on
 * the one connection held in DB.
 */
#include "QOR.Database.Offers.h"

#include "QOR.Database.Base.h"
#include "QOR.Database.Encoding.h"
#include "QOR.Database.Masks.h"
#include "QOR.Database.Schema.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.Platform.Clock.h"

#include <algorithm>
#include <cmath>
#include <functional>

// Year first and zero-padded, so comparing the texts orders them by time. The cut-off in
// DeleteOldData and the ORDER BY "date" of the parking reader depend on this.
QString DBDateTimeText(const QDateTime& AValue)
{
    return AValue.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// --- column tables -------------------------------------------------------

namespace {

// The type of the member pointer picks the overload and with it the kind: a QString member becomes
// ckText, a bool member ckFlag. Members of other types need a written-out entry that names their
// kind.
template <class T>
TOfferColumn<T> Col(const char* AName, QString T::*AMember, unsigned AUses = cuAll)
{
    return {AName, ckText, AUses, AMember};
}

template <class T>
TOfferColumn<T> Col(const char* AName, bool T::*AMember, unsigned AUses = cuAll)
{
    return {AName, ckFlag, AUses, AMember};
}

// Carries no member pointer, because StoredText and ReadColumn reach Offeror directly and convert
// between the enum and its number.
template <class T>
TOfferColumn<T> OfferorCol()
{
    return {"offeror", ckOfferor, cuAll};
}

// The columns every class starts with. Only the car writes "country"; the
// readers of some classes take it, others leave it out.
template <class T>
QList<TOfferColumn<T>> LeadColumns(unsigned ACountryUses)
{
    // The names are those of the table and need not match the member: "mobile" holds Fax. "id" and
    // "picture" have read uses alone, so RowOf leaves them out of what it writes.
    return {
        {"id", ckInteger, cuRead, &T::ID},
        {"IntID", ckText, cuAll, &T::IntID},
        {"date", ckDateTime, cuAll, &T::Date},
        {"picture", ckPicture, cuRead},
        {"marketplace", ckMarketplace, cuAll},
        {"url", ckURL, cuAll},
        {"address", ckText, cuAll, &T::Address},
        {"postalcode", ckText, cuAll, &T::Postalcode},
        {"city", ckText, cuAll, &T::City},
        {"country", ckText, ACountryUses, &T::Country},
        {"telephone", ckLines, cuAll, &T::Telephone},
        {"mobile", ckText, cuAll, &T::Fax},
        {"description", ckText, cuAll, &T::Description},
        {"costs", ckPrice, cuAll, &T::Costs},
        {"carlabel", ckText, cuAll, &T::CarLabel},
    };
}

// The columns every class ends with. The comment columns are written only
// by the comment update, the price history only by the update.
template <class T>
QList<TOfferColumn<T>> TrailColumns()
{
    // The kinds without a member pointer here, such as ckPriceHistory, name a fixed part of the
    // offer that the two switches below access themselves. Giving them to Member would throw.
    return {
        {"lastupdate", ckLastUpdate, cuAll, &T::LastUpdate},
        {"IsParked", ckFlag, cuAll, &T::IsParked},
        {"IsDeleted", ckFlag, cuAll, &T::IsDeleted},
        {"PicURL", ckText, cuAll, &T::PicURL},
        {"lat", ckCoordinate, cuAll, &T::Lat},
        {"lon", ckCoordinate, cuAll, &T::Lon},
        {"distance", ckInteger, cuAll, &T::Distance},
        {"seid", ckInteger, cuWrite | cuParked | cuById, &T::SEID},
        {"haschanged", ckFlag, cuInsert | cuById, &T::HasChanged},
        {"pricehistory", ckPriceHistory, cuUpdate | cuParked},
        {"comments", ckLines, cuParked | cuById | cuComment, &T::Comments},
        {"commentflags", ckCommentFlags, cuParked | cuById | cuComment},
        {"cmtreminder", ckCommentReminder, cuParked | cuComment},
    };
}

template <class T>
QList<TOfferColumn<T>> Columns(unsigned ACountryUses, const QList<TOfferColumn<T>>& AOwn)
{
    // The order fixes the sequence of columns in INSERT and UPDATE statements. Reading goes by
    // name, so a column may move within a list without harm to stored rows.
    QList<TOfferColumn<T>> list = LeadColumns<T>(ACountryUses);
    list << AOwn << TrailColumns<T>();
    return list;
}

// Lets the parked readers fill Country while no write touches it. Classes that pass 0 instead
// never match a use, so their Country is neither read nor written.
constexpr unsigned CountryParkedOnly = cuParked;

}  // namespace

template <>
const QList<TOfferColumn<TKFZDataEntry>>& OfferColumns<TKFZDataEntry>()
{
    using T = TKFZDataEntry;
    // Without the insert bit, a new car row gets its country, emission class, doors and cubic
    // capacity only when it is first updated.
    constexpr unsigned updated = cuUpdate | cuRead;
    // Built once on the first call and kept for the life of the program, so the returned reference
    // stays valid and the loops over it copy nothing.
    static const QList<TOfferColumn<T>> list = Columns<T>(updated, {
        Col<T>("fuel", &T::Fuel), Col<T>("build", &T::Build), OfferorCol<T>(),
        Col<T>("kilometer", &T::Kilometer), Col<T>("constructionyear", &T::ConstructionYear),
        Col<T>("power", &T::Power), Col<T>("color", &T::Color), Col<T>("gear", &T::Gear),
        Col<T>("IsMwSt", &T::IsMwSt), Col<T>("IsAP", &T::IsAP), Col<T>("IsCrashCar", &T::IsCrashCar),
        Col<T>("HasABS", &T::HasABS), Col<T>("HasESP", &T::HasESP),
        Col<T>("HasNavigation", &T::HasNavigation),
        Col<T>("HasElectricWindowLift", &T::HasElectricWindowLift),
        Col<T>("HasAirCondition", &T::HasAirCondition),
        Col<T>("HasAluminiumWheels", &T::HasAluminiumWheels), Col<T>("HasSunroof", &T::HasSunroof),
        Col<T>("HasXenon", &T::HasXenon), Col<T>("HasLeather", &T::HasLeather),
        Col<T>("HasAllWheel", &T::HasAllWheel), Col<T>("HasEPC", &T::HasEPC),
        {"emissionclass", ckNumberText, updated, &T::EmissionClass},
        {"doors", ckNumberText, updated, &T::Doors},
        {"cubiccapacity", ckPrice, updated, &T::CubicCapacity},
    });
    return list;
}

template <>
const QList<TOfferColumn<TTumbrilDataEntry>>& OfferColumns<TTumbrilDataEntry>()
{
    using T = TTumbrilDataEntry;
    // The same own columns as the trailer's, plus HasCrane and HasLiftgate. A change to one of the
    // shared columns usually has to be weighed for both lists.
    static const QList<TOfferColumn<T>> list = Columns<T>(CountryParkedOnly, {
        OfferorCol<T>(), Col<T>("constructionyear", &T::ConstructionYear), Col<T>("axes", &T::Axes),
        Col<T>("totalweight", &T::TotalWeight), Col<T>("cargo", &T::Cargo),
        Col<T>("IsMwSt", &T::IsMwSt), Col<T>("IsVB", &T::IsVB), Col<T>("IsCrashCar", &T::IsCrashCar),
        Col<T>("HasABS", &T::HasABS), Col<T>("HasEBS", &T::HasEBS), Col<T>("HasCrane", &T::HasCrane),
        Col<T>("HasLiftgate", &T::HasLiftgate), Col<T>("HasSuspension", &T::HasSuspension),
        Col<T>("HasDiscBrake", &T::HasDiscBrake),
    });
    return list;
}

template <>
const QList<TOfferColumn<TTruckSmallDataEntry>>& OfferColumns<TTruckSmallDataEntry>()
{
    using T = TTruckSmallDataEntry;
    static const QList<TOfferColumn<T>> list = Columns<T>(CountryParkedOnly, {
        Col<T>("fuel", &T::Fuel), Col<T>("build", &T::Build), OfferorCol<T>(),
        Col<T>("kilometer", &T::Kilometer), Col<T>("constructionyear", &T::ConstructionYear),
        Col<T>("power", &T::Power), Col<T>("color", &T::Color), Col<T>("gear", &T::Gear),
        Col<T>("totalweight", &T::TotalWeight),
        Col<T>("IsMwSt", &T::IsMwSt), Col<T>("IsVB", &T::IsVB),
        // Vans never stored their IsAP; the column is only read.
        Col<T>("IsAP", &T::IsAP, cuRead),
        Col<T>("IsCrashCar", &T::IsCrashCar), Col<T>("IsCommunalCar", &T::IsCommunalCar),
        Col<T>("HasABS", &T::HasABS), Col<T>("HasNavigation", &T::HasNavigation),
        Col<T>("HasAirCondition", &T::HasAirCondition), Col<T>("HasAllWheel", &T::HasAllWheel),
        Col<T>("HasHitch", &T::HasHitch), Col<T>("HasAuxiliaryHeating", &T::HasAuxiliaryHeating),
        Col<T>("HasSlidingDoor", &T::HasSlidingDoor), Col<T>("HasDivider", &T::HasDivider),
        Col<T>("HasCentralLocking", &T::HasCentralLocking),
    });
    return list;
}

template <>
const QList<TOfferColumn<TTruckBigDataEntry>>& OfferColumns<TTruckBigDataEntry>()
{
    using T = TTruckBigDataEntry;
    // Here "emissionclass" is plain text, while the car keeps a number under the same column name.
    // Code that handles both classes can't treat the column alike.
    static const QList<TOfferColumn<T>> list = Columns<T>(CountryParkedOnly, {
        Col<T>("fuel", &T::Fuel), Col<T>("build", &T::Build), OfferorCol<T>(),
        Col<T>("kilometer", &T::Kilometer), Col<T>("constructionyear", &T::ConstructionYear),
        Col<T>("power", &T::Power), Col<T>("color", &T::Color), Col<T>("gear", &T::Gear),
        Col<T>("drivingcab", &T::DrivingCab), Col<T>("emissionclass", &T::EmissionClass),
        Col<T>("axes", &T::Axes), Col<T>("totalweight", &T::TotalWeight),
        Col<T>("IsMwSt", &T::IsMwSt), Col<T>("IsAP", &T::IsAP), Col<T>("IsVB", &T::IsVB),
        Col<T>("IsCrashCar", &T::IsCrashCar), Col<T>("IsCommunalCar", &T::IsCommunalCar),
        Col<T>("HasABS", &T::HasABS), Col<T>("HasNavigation", &T::HasNavigation),
        Col<T>("HasAirCondition", &T::HasAirCondition), Col<T>("HasAllWheel", &T::HasAllWheel),
        Col<T>("HasHitch", &T::HasHitch), Col<T>("HasAuxiliaryHeating", &T::HasAuxiliaryHeating),
        Col<T>("HasEBS", &T::HasEBS), Col<T>("HasHydraulics", &T::HasHydraulics),
        Col<T>("HasIntarder", &T::HasIntarder), Col<T>("HasCompressor", &T::HasCompressor),
        Col<T>("HasCrane", &T::HasCrane), Col<T>("HasLiftgate", &T::HasLiftgate),
        Col<T>("HasRetarder", &T::HasRetarder),
    });
    return list;
}

template <>
const QList<TOfferColumn<TTrailerDataEntry>>& OfferColumns<TTrailerDataEntry>()
{
    using T = TTrailerDataEntry;
    static const QList<TOfferColumn<T>> list = Columns<T>(CountryParkedOnly, {
        OfferorCol<T>(), Col<T>("constructionyear", &T::ConstructionYear), Col<T>("axes", &T::Axes),
        Col<T>("totalweight", &T::TotalWeight), Col<T>("cargo", &T::Cargo),
        Col<T>("IsMwSt", &T::IsMwSt), Col<T>("IsVB", &T::IsVB), Col<T>("IsCrashCar", &T::IsCrashCar),
        Col<T>("HasABS", &T::HasABS), Col<T>("HasEBS", &T::HasEBS),
        Col<T>("HasSuspension", &T::HasSuspension), Col<T>("HasDiscBrake", &T::HasDiscBrake),
    });
    return list;
}

template <>
const QList<TOfferColumn<TTractorDataEntry>>& OfferColumns<TTractorDataEntry>()
{
    using T = TTractorDataEntry;
    // The quoted names are what the table knows, whatever the member is called: "HasRetarder" is
    // filled from HasRetader. Renaming a member is harmless, whereas changing the quoted text
    // loses the link to stored data.
    static const QList<TOfferColumn<T>> list = Columns<T>(0, {
        Col<T>("fuel", &T::Fuel), Col<T>("build", &T::Build), OfferorCol<T>(),
        Col<T>("kilometer", &T::Kilometer), Col<T>("constructionyear", &T::ConstructionYear),
        Col<T>("power", &T::Power), Col<T>("color", &T::Color), Col<T>("gear", &T::Gear),
        Col<T>("emissionclass", &T::EmissionClass), Col<T>("drivingcab", &T::DrivingCab),
        Col<T>("axes", &T::Axes),
        Col<T>("IsMwSt", &T::IsMwSt), Col<T>("IsVB", &T::IsVB), Col<T>("IsCrashCar", &T::IsCrashCar),
        Col<T>("HasABS", &T::HasABS), Col<T>("HasESP", &T::HasESP),
        Col<T>("HasNavigation", &T::HasNavigation), Col<T>("HasAirCondition", &T::HasAirCondition),
        Col<T>("HasAllWheel", &T::HasAllWheel), Col<T>("HasAuxiliaryHeating", &T::HasAuxiliaryHeating),
        Col<T>("HasEBS", &T::HasEBS), Col<T>("HasHydraulics", &T::HasHydraulics),
        Col<T>("HasIntarder", &T::HasIntarder), Col<T>("HasCompressor", &T::HasCompressor),
        Col<T>("HasRetarder", &T::HasRetader), Col<T>("HasFullCasing", &T::HasFullCasing),
    });
    return list;
}

template <>
const QList<TOfferColumn<TCamperDataEntry>>& OfferColumns<TCamperDataEntry>()
{
    using T = TCamperDataEntry;
    static const QList<TOfferColumn<T>> list = Columns<T>(0, {
        Col<T>("fuel", &T::Fuel), OfferorCol<T>(), Col<T>("kilometer", &T::Kilometer),
        Col<T>("constructionyear", &T::ConstructionYear), Col<T>("power", &T::Power),
        Col<T>("color", &T::Color), Col<T>("gear", &T::Gear),
        Col<T>("IsMwSt", &T::IsMwSt), Col<T>("IsAP", &T::IsAP), Col<T>("IsVB", &T::IsVB),
        Col<T>("IsCrashCar", &T::IsCrashCar), Col<T>("HasABS", &T::HasABS),
        Col<T>("HasNavigation", &T::HasNavigation), Col<T>("HasAirCondition", &T::HasAirCondition),
        Col<T>("HasAllWheel", &T::HasAllWheel), Col<T>("HasEPC", &T::HasEPC),
        Col<T>("HasHitch", &T::HasHitch), Col<T>("HasParticleFilter", &T::HasParticleFilter),
        Col<T>("HasSeatHeating", &T::HasSeatHeating),
        Col<T>("HasAuxiliaryHeating", &T::HasAuxiliaryHeating), Col<T>("HasTempomat", &T::HasTempomat),
        Col<T>("HasCentralLock", &T::HasCentralLock), Col<T>("HasTV", &T::HasTV),
    });
    return list;
}

template <>
const QList<TOfferColumn<TBikeDataEntry>>& OfferColumns<TBikeDataEntry>()
{
    using T = TBikeDataEntry;
    // Column and member differ in case for the two starter flags. The quoted spelling is the one
    // used in the SQL and in the lookup by name.
    static const QList<TOfferColumn<T>> list = Columns<T>(0, {
        Col<T>("fuel", &T::Fuel), OfferorCol<T>(), Col<T>("kilometer", &T::Kilometer),
        Col<T>("constructionyear", &T::ConstructionYear), Col<T>("power", &T::Power),
        Col<T>("color", &T::Color), Col<T>("gear", &T::Gear), Col<T>("ca", &T::CA),
        Col<T>("IsMwSt", &T::IsMwSt), Col<T>("IsVB", &T::IsVB), Col<T>("IsCrashCar", &T::IsCrashCar),
        Col<T>("HasABS", &T::HasABS), Col<T>("HasCatalyzer", &T::HasCatalyzer),
        Col<T>("HasKickstarter", &T::HasKickStarter),
        Col<T>("HasElectricstarter", &T::HasElectricStarter),
    });
    return list;
}

// --- values --------------------------------------------------------------

namespace {

// Infinity and NaN have no number text that could be read back, so they are stored as 0. The
// format settings must stay the same as in the ckPrice case of ReadColumn, or stored values would
// be parsed wrongly.
QString PriceText(double AValue)
{
    return std::isfinite(AValue) ? qor::FloatToStr(AValue, GermanFormatSettings) : QStringLiteral("0");
}

// Accepts 1 to 6 and 10 to 17. Codes such as 0, 7, 9 or 18 are refused, so ReadColumn never casts
// them to the enum.
bool IsKnownMarketplace(int ACode)
{
    return (ACode >= 1 && ACode <= 6) || (ACode >= 10 && ACode <= 17);
}

// The caller's M must be the type the column's pointer was made with. A mismatch between kind and
// member type compiles but makes std::get throw std::bad_variant_access when the column is used.
template <class M, class T>
const M& Member(const T& AEntry, const TOfferColumn<T>& AColumn)
{
    return AEntry.*std::get<M T::*>(AColumn.Member);
}

template <class M, class T>
M& Member(T& AEntry, const TOfferColumn<T>& AColumn)
{
    return AEntry.*std::get<M T::*>(AColumn.Member);
}

// The text a column stores for the offer.
template <class T>
QString StoredText(const T& AEntry, const TOfferColumn<T>& AColumn)
{
    // Each case has its counterpart in ReadColumn; a change to a stored form has to be made in
    // both, and rows already in the table keep the old form.
    switch (AColumn.Kind) {
    case ckText:
        return Member<QString>(AEntry, AColumn);
    case ckFlag:
        return BoolToDBText(Member<bool>(AEntry, AColumn));
    // Both kinds write the same digits and differ only in reading, where ckNumberText parses the
    // text itself and turns anything unreadable into 0.
    case ckInteger:
    case ckNumberText:
        return QString::number(Member<int>(AEntry, AColumn));
    case ckPrice:
        return PriceText(Member<double>(AEntry, AColumn));
    // Coordinates use the database's own number text rather than the German format of prices,
    // since they are read back with FieldAsDouble.
    case ckCoordinate:
        return FloatToDBText(Member<double>(AEntry, AColumn));
    // Both are held as a TDateTime number in the offer and as sortable text in the table. They
    // part only on reading, where the last update may be checked.
    case ckDateTime:
    case ckLastUpdate:
        return DBDateTimeText(qor::FromDateTime(Member<double>(AEntry, AColumn)));
    case ckLines:
        return Member<TStringList>(AEntry, AColumn).Text();
    case ckURL:
        return AEntry.URL();
    case ckMarketplace:
        return QString::number(AEntry.fMarketplace);
    case ckOfferor:
        return QString::number(int(AEntry.Offeror));
    case ckCommentFlags:
        return QString::number(AEntry.CommentFlags);
    case ckPriceHistory:
        return AEntry.PriceHistory.AsStr(false);
    case ckCommentReminder:
        return AEntry.CommentReminder.AsStr();
    // A picture has no text form; the null string only keeps the function complete, as no write
    // use includes the column.
    case ckPicture:
        break;
    }
    return QString();
}

template <class T>
void ReadColumn(const TResultSet& ARows, T& AEntry, const TOfferColumn<T>& AColumn, bool ACheckLastUpdate)
{
    // Looking the field up by name lets the readers use SELECT * whatever the physical order of
    // the table's columns.
    const QString name = QString::fromLatin1(AColumn.Name);
    switch (AColumn.Kind) {
    case ckText:
        Member<QString>(AEntry, AColumn) = ARows.FieldAsString(name);
        break;
    case ckFlag:
        Member<bool>(AEntry, AColumn) = DBTextToBool(ARows.FieldAsString(name));
        break;
    case ckInteger:
        Member<int>(AEntry, AColumn) = ARows.FieldAsInteger(name);
        break;
    case ckNumberText:
        Member<int>(AEntry, AColumn) = qor::StrToIntDef(ARows.FieldAsString(name), 0);
        break;
    // Also used for the car's cubic capacity, which is a double like the prices. Text that can't
    // be parsed gives 0 instead of failing the whole row.
    case ckPrice:
        Member<double>(AEntry, AColumn) = qor::StrToFloatDef(ARows.FieldAsString(name), 0, GermanFormatSettings);
        break;
    case ckCoordinate:
        Member<double>(AEntry, AColumn) = ARows.FieldAsDouble(name);
        break;
    case ckDateTime:
        Member<double>(AEntry, AColumn) = ARows.FieldAsDateTime(name);
        break;
    // Only GetParkingEntries asks for the check; the other readers pass false and take the stored
    // time unchanged.
    case ckLastUpdate: {
        const TDateTime value = ARows.FieldAsDateTime(name);
        Member<double>(AEntry, AColumn) = ACheckLastUpdate ? CheckLastUpdate(value) : value;
        break;
    }
    case ckLines:
        Member<TStringList>(AEntry, AColumn).SetText(ARows.FieldAsString(name));
        break;
    case ckURL:
        AEntry.SetURL(ARows.FieldAsString(name));
        break;
    // An unknown code leaves the marketplace the offer already has, so for a new offer its default
    // stands.
    case ckMarketplace:
        if (const int code = ARows.FieldAsInteger(name); IsKnownMarketplace(code))
            AEntry.fMarketplace = TMarketPlaces(code);
        break;
    case ckOfferor:
        // The range test comes before the cast, so a number outside ofAll to ofDealer keeps the
        // offer's present value.
        if (const int value = ARows.FieldAsInteger(name); value >= ofAll && value <= ofDealer)
            AEntry.Offeror = TOfferors(value);
        break;
    case ckCommentFlags:
        // Only the low eight bits fit the flags: a stored 257 is read as 1.
        AEntry.CommentFlags = quint8(ARows.FieldAsInteger(name) & 0xFF);
        break;
    case ckPriceHistory:
        // Read into an offer that held points, the row's history replaces them.
        AEntry.PriceHistory.Clear();
        AEntry.PriceHistory.FromStr(ARows.FieldAsString(name));
        break;
    case ckCommentReminder:
        AEntry.CommentReminder.FromStr(ARows.FieldAsString(name));
        break;
    case ckPicture:
        // A null picture leaves the offer's bytes as they were, which matters when Only fills an
        // offer that already holds one.
        if (!ARows.FieldIsNull(name))
            AEntry.Picture() = ARows.FieldAsBlob(name);
        break;
    }
}

template <class T>
TMaskRow RowOf(const T& AEntry, unsigned AUse)
{
    // Name and value are added in the same step, so the nth column belongs to the nth placeholder.
    // Both INSERT and UPDATE rely on this pairing.
    TMaskRow row;
    for (const TOfferColumn<T>& column : OfferColumns<T>())
        if (column.Uses & AUse) {
            row.Columns << QString::fromLatin1(column.Name);
            row.Values << StoredText(AEntry, column);
        }
    return row;
}

template <class T>
QString TableOf()
{
    return OfferTable(T::Spec().Type);
}

// Sets the columns of AUse of the row with the offer's ID.
template <class T>
bool UpdateRow(TLiteDB& ADB, const T& AEntry, unsigned AUse)
{
    // For two columns a and b the statement becomes SET "a" = ?, "b" = ? WHERE "id" = ?, with
    // three values bound: the two texts, then the ID.
    TMaskRow row = RowOf(AEntry, AUse);
    QStringList sets;
    for (const QString& column : row.Columns)
        sets << QStringLiteral(R"("%1" = ?)").arg(column);
    // Has to come after the column values, because the placeholder of the WHERE clause is the last
    // one.
    row.Values << AEntry.ID;
    // To SQLite an UPDATE that matches no row is no error, so success here doesn't prove that a
    // row with this ID exists.
    return ADB.Query(QStringLiteral(R"(UPDATE "%1" SET %2 WHERE "id" = ?;)")
                         .arg(TableOf<T>(), sets.join(QStringLiteral(", "))),
                     row.Values);
}

// Runs an INSERT; the new row's id, or 0 when nothing was stored.
bool InsertRow(TLiteDB& ADB, const QString& AQuery, const TSQLParams& AValues, int& AInsertID)
{
    const bool stored = ADB.Query(AQuery, AValues);
    // The id is asked for only after a successful insert, so a failure reports 0 and not the id of
    // some earlier row. It must be taken before another insert runs on this connection.
    AInsertID = stored ? int(ADB.LastInsertID()) : 0;
    return stored;
}

// Fills the offers that ANext hands out, one per row, until it gives none.
template <class T>
bool ReadRows(TLiteDB& ADB, const QString& AQuery, const TSQLParams& AParams, unsigned AUse,
              bool ACheckLastUpdate, const std::function<T*()>& ANext)
{
    TResultSet rows;
    // False means the query itself failed. A query that finds no rows still returns true and
    // leaves the target untouched, so a caller looking for one offer must check the offer to learn
    // whether it was found.
    if (!ADB.GetResult(AQuery, rows, AParams))
        return false;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // Asked for once a row is at hand, so AppendTo never leaves an empty offer at the end of
        // the list.
        T* entry = ANext();
        if (!entry)
            break;
        // Members whose columns lack the use keep their earlier values; a reused offer isn't reset
        // first.
        for (const TOfferColumn<T>& column : OfferColumns<T>())
            if (column.Uses & AUse)
                ReadColumn(rows, *entry, column, ACheckLastUpdate);
    }
    return true;
}

// Adds behind what the list already holds, without clearing it. The list owns the offers, and the
// pointer handed out stays good while the list grows because each offer is a separate heap object.
// The list must outlive the returned function.
template <class T>
std::function<T*()> AppendTo(TObjectList<T>& AEntries)
{
    return [&AEntries]() {
        AEntries.push_back(std::make_unique<T>());
        return AEntries.back().get();
    };
}

// Hands out the caller's offer for the first row and null from then on, which ends the loop in
// ReadRows. The flag lives in the function object, so each query needs a fresh one.
template <class T>
std::function<T*()> Only(T& AEntry)
{
    return [&AEntry, given = false]() mutable -> T* {
        if (given)
            return nullptr;
        given = true;
        return &AEntry;
    };
}

// Blanks and control characters around an id, as the feed and pages leave them.
QString TrimmedIntID(const QString& AIntID)
{
    // Only the ends are cut: a tab, "12 34" and a line break give "12 34". An id made of blanks
    // alone ends up empty. Characters above 0x20 stay, including the no-break space that QString's
    // own trimming would remove.
    qsizetype from = 0, to = AIntID.size();
    while (from < to && AIntID[from].unicode() <= 0x20)
        ++from;
    while (to > from && AIntID[to - 1].unicode() <= 0x20)
        --to;
    return AIntID.mid(from, to - from);
}

// The table the seen test and the count ask; the partner sale has none and
// asks the car table.
QString AskedTable(TSearchEntryType AType)
{
    // Relies on the vehicle classes coming before VehicleClassCount in the enum. Writers refuse
    // higher types instead of falling back, so nothing is stored in the car table by this route.
    return AType < VehicleClassCount ? OfferTable(AType) : OfferTable(sePKW);
}

// A failed query counts as 0, the same as no match. For the seen test that means "not seen", and
// for the parking counts "none parked".
int Count(TLiteDB& ADB, const QString& AQuery, const TSQLParams& AParams)
{
    TResultSet rows;
    if (!ADB.GetResult(AQuery, rows, AParams) || rows.Eof())
        return 0;
    return std::max(0, rows.FieldAsInteger(0));
}

// The row stays, so its IntID still counts as seen and the listing doesn't come back as new.
// Clearing IsParked also opens the row to DeleteOldData, which removes it once it is old enough.
bool SoftRemove(TLiteDB& ADB, const QString& ATable, int AID)
{
    return ADB.Query(QStringLiteral(R"(UPDATE "%1" SET "IsDeleted" = ?, "picture" = ?, "IsParked" = ? WHERE "id" = ?;)")
                         .arg(ATable),
                     {BoolToDBText(true), QStringLiteral(""), BoolToDBText(false), AID});
}

}  // namespace

// --- seen markers and full rows -----------------------------------------

bool TDBHandling::AddIntID(const QString& IntID, int& InsertID, TSearchEntryType AType)
{
    // Takes the time anew on each call; MarkSeen calls AddMarker directly so that a whole batch
    // shares one.
    return AddMarker(IntID, DBDateTimeText(qor::Now()), InsertID, AType);
}

bool TDBHandling::AddMarker(const QString& AIntID, const QString& ADate, int& AInsertID, TSearchEntryType AType)
{
    // Set before the type test, so the caller gets 0 on every path that stores nothing.
    AInsertID = 0;
    if (AType >= VehicleClassCount)
        return false;
    // The id is trimmed here just as in EntryAlreadyExists. If only one of them trimmed, a listing
    // with stray blanks would never be recognised.
    return InsertRow(*DB, QStringLiteral(R"(INSERT INTO "%1" ("IntID", "date") VALUES (?, ?);)").arg(OfferTable(AType)),
                     {TrimmedIntID(AIntID), ADate}, AInsertID);
}

bool TDBHandling::MarkSeen(QList<TSeenListing>& AListings, TSearchEntryType AType, bool AFilter,
                           const std::function<bool(const TSeenListing&)>& AGoOn)
{
    bool stored = true;
    // One time of recording for the answer: the local time costs a look at
    // the zone file each time it is taken.
    const QString date = DBDateTimeText(qor::Now());
    // One transaction spans the batch, so the markers are kept or lost together and SQLite needn't
    // commit each insert by itself.
    TLiteTransaction transaction(*DB);
    qsizetype done = 0;
    while (done < AListings.size()) {
        // Counted before it is handled, so that done covers this listing too if the loop stops
        // here or the commit fails.
        TSeenListing& listing = AListings[done++];
        // Without AFilter nothing is looked up and each listing is recorded. With it, an id that
        // occurs twice in one answer is stored the first time and found the second, because the
        // connection sees its own uncommitted rows.
        listing.Seen = AFilter && EntryAlreadyExists(listing.IntID, AType);
        // AddMarker stands left of the && so that it runs even after an earlier insert has failed;
        // one failure turns the result false but doesn't stop the batch.
        if (!listing.Seen)
            stored = AddMarker(listing.IntID, date, listing.ID, AType) && stored;
        // Called while the transaction is still open, so the marker isn't final yet. Returning
        // false ends the loop; listings after this one are left untouched, and those handled so
        // far are still committed.
        if (AGoOn && !AGoOn(listing))
            break;
    }
    if (transaction.Commit())
        return stored;
    // Without the commit the new rows don't exist, so their ids must not reach the caller. The
    // Seen flags keep what the lookup found.
    for (qsizetype i = 0; i < done; ++i)
        AListings[i].ID = 0;
    return false;
}

template <TStoredOffer T>
bool TDBHandling::AddDataEntry(const T& Entry, int& InsertID)
{
    // One row object supplies both the statement and the bound values, which keeps names and
    // placeholders in step.
    const TMaskRow row = RowOf(Entry, cuInsert);
    return InsertRow(*DB, MaskInsertStatement(TableOf<T>(), row), row.Values, InsertID);
}

template <TStoredOffer T>
bool TDBHandling::AddOrUpdateEntry(const T& Entry, int& InsertID)
{
    // Only the offer's own row is rewritten: a row with its ID that holds
    // another listing (its own was cleaned up) is left alone.
    const bool ownRow = Entry.ID > 0
        && Count(*DB, QStringLiteral(R"(SELECT count(*) FROM "%1" WHERE "id" = ? AND "IntID" = ?;)").arg(TableOf<T>()),
                 {Entry.ID, Entry.IntID}) > 0;
    // With Entry.ID 7 and a row 7 that now holds a different IntID, the count is 0 and the offer
    // is inserted under a new id. An offer that was never stored, with ID 0, skips the query
    // altogether.
    if (!ownRow)
        return AddDataEntry(Entry, InsertID);
    // Set before the update, so InsertID names the existing row even when the update fails.
    InsertID = Entry.ID;
    return UpdateDataEntry(Entry, true);
}

template <TStoredOffer T>
bool TDBHandling::UpdateDataEntry(const T& Entry, bool UpdatePicture)
{
    // The picture lives in the file cache; the update leaves the column alone.
    return UpdateRow(*DB, Entry, cuUpdate);
}

// Finds the concrete class of an offer known only by its base and passes it to the typed update,
// which needs the class to choose table and columns. A new vehicle class needs its own branch
// here.
bool TDBHandling::UpdateDataEntry(const TDataEntry& Entry, bool UpdatePicture)
{
    if (const auto* e = AsKFZDataEntry(&Entry))
        return UpdateDataEntry(*e, false);
    if (const auto* e = AsTumbrilDataEntry(&Entry))
        return UpdateDataEntry(*e, false);
    if (const auto* e = AsTruckSmallDataEntry(&Entry))
        return UpdateDataEntry(*e, false);
    if (const auto* e = AsTruckBigDataEntry(&Entry))
        return UpdateDataEntry(*e, false);
    if (const auto* e = AsTrailerDataEntry(&Entry))
        return UpdateDataEntry(*e, false);
    if (const auto* e = AsTractorDataEntry(&Entry))
        return UpdateDataEntry(*e, false);
    if (const auto* e = AsCamperDataEntry(&Entry))
        return UpdateDataEntry(*e, false);
    if (const auto* e = AsBikeDataEntry(&Entry))
        return UpdateDataEntry(*e, false);
    // An offer of none of the eight classes has no table to go to, so nothing is written.
    return false;
}

template <TStoredOffer T>
bool TDBHandling::UpdateDataEntryComment(const T& Entry)
{
    // Goes by the ID alone, so the offer must already have its row; nothing is inserted when it is
    // missing.
    return UpdateRow(*DB, Entry, cuComment);
}

template <TStoredOffer T>
bool TDBHandling::RemoveDataEntry(const T& Entry)
{
    // Heavy trucks, tractors and campers lose the row itself, and with it the record that the
    // listing was seen. The other classes are only flagged as deleted. The overload that takes an
    // ID and a type flags for all classes, these three included.
    constexpr bool hard = std::is_same_v<T, TTruckBigDataEntry> || std::is_same_v<T, TTractorDataEntry>
        || std::is_same_v<T, TCamperDataEntry>;
    if (hard)
        return DB->Query(QStringLiteral(R"(DELETE FROM "%1" WHERE "id" = ?;)").arg(TableOf<T>()), {Entry.ID});
    return SoftRemove(*DB, TableOf<T>(), Entry.ID);
}

bool TDBHandling::RemoveDataEntry(int ID, TSearchEntryType DataType)
{
    // The type is tested first so that OfferTable is asked only for classes that have a table.
    return DataType < VehicleClassCount && SoftRemove(*DB, OfferTable(DataType), ID);
}

// --- seen test, parking, counts, clean-up --------------------------------

bool TDBHandling::EntryAlreadyExists(const QString& IntID, TSearchEntryType DataType)
{
    // Counts rows of any state, so bare markers, parked offers and offers flagged as deleted all
    // make a listing known.
    return Count(*DB, QStringLiteral(R"(SELECT count(*) FROM "%1" WHERE "IntID" = ?;)").arg(AskedTable(DataType)),
                 {TrimmedIntID(IntID)}) > 0;
}

bool TDBHandling::SetParkingStatus(int ID, bool IsParked, TSearchEntryType DataType)
{
    // Changes the flag alone. Parking a row shields it from DeleteOldData; releasing it exposes it
    // again, judged by its original date.
    return DataType < VehicleClassCount
        && DB->Query(QStringLiteral(R"(UPDATE "%1" SET "IsParked" = ? WHERE "id" = ?;)").arg(OfferTable(DataType)),
                     {BoolToDBText(IsParked), ID});
}

int TDBHandling::GetParkingEntriesCount(TSearchEntryType DataType)
{
    // The test on "carlabel" passes over rows without a stored label, and GetParkingEntries
    // applies the same one, so count and list agree.
    return Count(*DB, QStringLiteral(R"(SELECT count(*) FROM "%1" WHERE "IsParked" = ? AND "carlabel" NOT NULL;)")
                          .arg(AskedTable(DataType)),
                 {BoolToDBText(true)});
}

int TDBHandling::GetParkingEntriesCount()
{
    int sum = 0;
    // A class whose query fails adds 0, so the sum covers whatever could be counted.
    for (TSearchEntryType type : VehicleClasses)
        sum += GetParkingEntriesCount(type);
    return sum;
}

void TDBHandling::DeleteOldData()
{
    for (TSearchEntryType type : VehicleClasses) {
        // Cars are kept for two days, the other classes for 14. Run at noon on a Friday, this
        // removes unparked cars dated before noon on Wednesday.
        const qint64 hours = type == sePKW ? 48 : 336;
        // Compares date texts, which works because both sides come in the DBDateTimeText form. A
        // removed row no longer counts as seen, so a listing still on offer afterwards is taken as
        // new.
        DB->Query(QStringLiteral(R"(DELETE FROM "%1" WHERE "date" < ? AND "IsParked" = ?;)").arg(OfferTable(type)),
                  {DBDateTimeText(qor::Now().addSecs(-hours * 3600)), BoolToDBText(false)});
    }
}

void TDBHandling::ResetParking()
{
    // Has no WHERE clause: each car row loses its deleted mark, and IsParked stays as it is. Cars
    // flagged earlier show up again in GetDataEntries, though SoftRemove has already blanked their
    // picture column.
    DB->Query(QStringLiteral(R"(UPDATE "%1" SET "IsDeleted" = ?;)").arg(OfferTable(sePKW)), {BoolToDBText(false)});
}

// --- readers -------------------------------------------------------------

template <TStoredOffer T>
bool TDBHandling::GetParkingEntries(TObjectList<T>& Entries, int FromSEID, const QString& EFrom,
                                    const QString& ETo)
{
    // The conditions and their values are added side by side, so the order of params has to follow
    // the order of the placeholders in the text.
    QString query = QStringLiteral(R"(SELECT * FROM "%1" WHERE "IsParked" = ?)").arg(TableOf<T>());
    TSQLParams params = {BoolToDBText(true)};
    // A non-empty EFrom selects paging, and FromSEID is then ignored. EFrom is the number of rows
    // to skip and ETo the number to take, not an end position: "20" and "10" give the 21st to the
    // 30th newest offer.
    if (!EFrom.isEmpty()) {
        qint64 skip = 0, take = 0;
        // Text that isn't a number, an empty ETo included, ends the call before any query, with
        // Entries unchanged.
        if (!qor::TryStrToInt64(EFrom, skip) || !qor::TryStrToInt64(ETo, take))
            return false;
        query += QStringLiteral(R"( AND "carlabel" NOT NULL ORDER BY "date" DESC LIMIT ?, ?;)");
        params << skip << take;
    } else {
        // -1 stands for offers of any SEID.
        if (FromSEID != -1) {
            query += QStringLiteral(R"( AND "seid" = ?)");
            params << FromSEID;
        }
        query += QStringLiteral(R"( AND "carlabel" NOT NULL ORDER BY "date" DESC;)");
    }
    return ReadRows<T>(*DB, query, params, cuParked, true, AppendTo(Entries));
}

template <TStoredOffer T>
bool TDBHandling::GetDataEntry(int ID, T& Entry)
{
    // Looks at neither IsParked nor IsDeleted, so a row is found in whatever state it is.
    return ReadRows<T>(*DB, QStringLiteral(R"(SELECT * FROM "%1" WHERE "id" = ?;)").arg(TableOf<T>()), {ID},
                       cuById, false, Only(Entry));
}

bool TDBHandling::GetDataEntries(TObjectList<TKFZDataEntry>& Entries, bool ShowDeleted)
{
    // Unlike the parking reader this has no test on "carlabel", so bare markers are returned as
    // well, and no ORDER BY, so callers can't count on a sequence.
    QString query = QStringLiteral(R"(SELECT * FROM "%1" WHERE "IsParked" = ?)").arg(OfferTable(sePKW));
    TSQLParams params = {BoolToDBText(false)};
    if (!ShowDeleted) {
        query += QStringLiteral(R"( AND "IsDeleted" = ?)");
        params << BoolToDBText(false);
    }
    return ReadRows<TKFZDataEntry>(*DB, query + QLatin1Char(';'), params, cuUnparked, false, AppendTo(Entries));
}

bool TDBHandling::GetParkingEntry(int ID, TKFZDataEntry& Entry)
{
    // The car must still be parked. If it has been released meanwhile, the call returns true with
    // Entry unchanged.
    return ReadRows<TKFZDataEntry>(
        *DB, QStringLiteral(R"(SELECT * FROM "%1" WHERE "id" = ? AND "IsParked" = ?;)").arg(OfferTable(sePKW)),
        {ID, BoolToDBText(true)}, cuParked, false, Only(Entry));
}

// The operations of each offer class.
#define QOR_OFFER_OPERATIONS(T)                                                                          \
    template bool TDBHandling::AddDataEntry<T>(const T&, int&);                                          \
    template bool TDBHandling::AddOrUpdateEntry<T>(const T&, int&);                                      \
    template bool TDBHandling::UpdateDataEntry<T>(const T&, bool);                                       \
    template bool TDBHandling::UpdateDataEntryComment<T>(const T&);                                      \
    template bool TDBHandling::RemoveDataEntry<T>(const T&);                                             \
    template bool TDBHandling::GetParkingEntries<T>(TObjectList<T>&, int, const QString&, const QString&); \
    template bool TDBHandling::GetDataEntry<T>(int, T&);

// The template bodies are defined in this source file, so other files can link only to the classes
// instantiated here. A new class needs a line in this list as well as its own OfferColumns.
QOR_OFFER_OPERATIONS(TKFZDataEntry)
QOR_OFFER_OPERATIONS(TTumbrilDataEntry)
QOR_OFFER_OPERATIONS(TTruckSmallDataEntry)
QOR_OFFER_OPERATIONS(TTruckBigDataEntry)
QOR_OFFER_OPERATIONS(TTrailerDataEntry)
QOR_OFFER_OPERATIONS(TTractorDataEntry)
QOR_OFFER_OPERATIONS(TCamperDataEntry)
QOR_OFFER_OPERATIONS(TBikeDataEntry)
