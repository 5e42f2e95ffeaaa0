/*
 * Turns codes into texts in two separate ways. TIConvertHandling looks a code up in tables built
 * into the program, which are filled on first use and shared by its instances; TConvertHandling
 * runs a query on a table of a database for each call. They part on a code they do not know: the
 * built-in tables give an empty string and the two-code fields "-", while the database way hands
 * the value back.
 */
#include "QOR.Data.Convert.h"

#include "QOR.Data.Resources.h"

#include <initializer_list>

using TCodeTable = QHash<QString, QString>;

// Tables() fills these fields by position. They all have one type, so swapping two here without
// swapping the lists there would compile and answer, say, colours for fuels.
struct TIConvertHandling::TTables {
    TCodeTable Fuels, Colors, BodyTypePKW, BodyTypeTruckSmall, BodyTypeTruckBig, BodyTypeTractor;
};

namespace {

// Codes 1 to n in order, then "0" for "not given".
TCodeTable Numbered(std::initializer_list<const char*> ATexts)
{
    TCodeTable t;
    // The code is the place in the list: among the fuels "Benzin" gets "1" and "Diesel" "2". A
    // text put in the middle would shift the codes of those behind it, so the order must stay that
    // of the feed's codes.
    int code = 1;
    for (const char* text : ATexts)
        t.insert(QString::number(code++), QString::fromUtf8(text));
    t.insert(QStringLiteral("0"), QStringLiteral("-"));
    return t;
}

const TIConvertHandling::TTables& Tables()
{
    // A static local is made at the first call, and the language makes other threads wait until it
    // is complete; being const, it needs no lock afterwards.
    static const TIConvertHandling::TTables tables{
        Numbered({"Benzin", "Diesel", "Gas", "Ethanol", "Elektro", "Wasserstoff", "Hybrid", "Andere"}),
        Numbered({"Beige", "Blau", "Braun", "Gold", "Gelb", "Grau", "Grün", "Rot", "Schwarz", "Silber",
                  "Violett", "Weiß", "Orange"}),
        Numbered({"2/3 Türer", "Cabrio/Roadster", "Sportwagen/Coupé", "Geländewagen/Pickup", "Kombi",
                  "4/5 Türer", "Van/Kleinbus", "Andere"}),
        Numbered({"Abrollkipper", "Abschleppwagen", "Absetzkipper", "Andere Transporter/Lkw bis 7,5t",
                  "Autokran", "Autotransporter", "Dreiseitenkipper", "Fahrgestell", "Geldtransporter",
                  "Getränke", "Glastransporter", "Hubarbeitsbühne", "Kastenwagen", "Kastenwagen hoch",
                  "Kastenwagen hoch + lang", "Kastenwagen lang", "Kehrmaschine", "Kipper", "Koffer",
                  "Kombi, Kleinbus bis 9 Sitze", "Kühlkastenwagen", "Kühlkoffer", "Müllwagen", "Pritsche",
                  "Pritsche + Plane", "Rettungswagen", "Saug- und Druckwagen", "Tankaufbau",
                  "Tier-/Pferdetransport", "Verkaufsaufbau", "Wechselfahrgestell"}),
        Numbered({"Abrollkipper", "Abschleppwagen", "Absetzkipper", "Andere Lkw über 7,5t", "Autokran",
                  "Autotransporter", "Betonmischer", "Betonpumpe", "Dreiseitenkipper", "Fahrgestell",
                  "Getränkewagen", "Getreidekipper", "Holztransporter", "Hubarbeitsbühne", "Jumbo-Lkw",
                  "Kehrmaschine", "Kipper", "Koffer", "Kühlkoffer", "Lebensmitteltankwagen", "Muldenkipper",
                  "Müllwagen", "Pritsche", "Pritsche + Plane", "Saug- und Druckwagen", "Tankwagen",
                  "Tier-/Pferdetransportwagen", "Verkaufsaufbau", "Wechselfahrgestell"}),
        Numbered({"Andere Sattelzugmaschinen", "Gefahrgut", "Schwerlast", "Standard-SZM", "Volumen-SZM"}),
    };
    return tables;
}

// Codes compare as text: among the fuels "4" finds "Ethanol", but "04" finds nothing and gives a
// null string. A given "0" is no miss, it finds "-".
QString Lookup(const TCodeTable& ATable, const QString& ACode)
{
    const auto it = ATable.constFind(ACode);
    return it == ATable.cend() ? QString() : *it;
}

// Two-code fields: anything but the two codes reads as "not given".
QString TwoCodes(const QString& AValue, const char* AOne, const char* ATwo)
{
    if (AValue == QLatin1String("1"))
        return QString::fromUtf8(AOne);
    if (AValue == QLatin1String("2"))
        return QString::fromUtf8(ATwo);
    return QStringLiteral("-");
}

} // namespace

// Binds a reference and copies no table, so instances after the first cost next to nothing.
TIConvertHandling::TIConvertHandling()
    : FTables(Tables())
{
}

QString TIConvertHandling::ConvertFuel(const QString& Value) const
{
    return Lookup(FTables.Fuels, Value);
}

QString TIConvertHandling::ConvertBodyColor(const QString& Value) const
{
    return Lookup(FTables.Colors, Value);
}

// The flag has no part in the result: "5" is "Kombi" with either value.
QString TIConvertHandling::ConvertBodyType(const QString& Value, bool) const
{
    return Lookup(FTables.BodyTypePKW, Value);
}

// Small and big trucks are numbered apart: "18" is "Kipper" here but "Koffer" in
// ConvertBodyTypeTruckBig, so the caller has to know the class first.
QString TIConvertHandling::ConvertBodyTypeTruckSmall(const QString& Value) const
{
    return Lookup(FTables.BodyTypeTruckSmall, Value);
}

QString TIConvertHandling::ConvertBodyTypeTruckBig(const QString& Value) const
{
    return Lookup(FTables.BodyTypeTruckBig, Value);
}

QString TIConvertHandling::ConvertBodyTypeTractor(const QString& Value) const
{
    return Lookup(FTables.BodyTypeTractor, Value);
}

QString TIConvertHandling::ConvertGearingType(const QString& Value) const
{
    return TwoCodes(Value, "Automatik", "Schaltgetriebe");
}

QString TIConvertHandling::ConvertDrivingCab(const QString& Value) const
{
    return TwoCodes(Value, "Fernverkehr", "Nahverkehr");
}

// --- conversion database ----------------------------------------------------

TConvertHandling::TConvertHandling()
    : DB(OpenResourceDatabase(QStringLiteral("qorc.db")))
{
}

// Returns the first column of the first row whose name equals Value. The wrappers below differ
// only in the table they pass.
QString TConvertHandling::Convert(const char* ATable, const QString& Value)
{
    TResultSet rows;
    // A table name cannot be bound as a parameter, so it is put into the text and must come from a
    // literal in this class; Value is bound, so quotes in it do no harm.
    const QString sql = QStringLiteral("SELECT \"value\" FROM \"%1\" WHERE \"name\" = ?;").arg(QLatin1String(ATable));
    // A failed statement and an empty result are treated alike.
    if (!DB->GetResult(sql, rows, {Value}) || rows.RowCount() == 0)
        return Value;
    rows.First();
    return rows.FieldAsString(0);
}

QString TConvertHandling::ConvertBodyColor(const QString& Value) { return Convert("bodycolor", Value); }
QString TConvertHandling::ConvertBodyType(const QString& Value, bool) { return Convert("bodytype", Value); }
QString TConvertHandling::ConvertBuildTruckSmall(const QString& Value) { return Convert("build_trucksmall", Value); }
QString TConvertHandling::ConvertBuildTruckBig(const QString& Value) { return Convert("build_truckbig", Value); }
QString TConvertHandling::ConvertBuildTractor(const QString& Value) { return Convert("build_tractor", Value); }
QString TConvertHandling::ConvertFuel(const QString& Value) { return Convert("fuel", Value); }
QString TConvertHandling::ConvertGearingType(const QString& Value) { return Convert("gearingtype", Value); }
QString TConvertHandling::ConvertUsageState(const QString& Value) { return Convert("usagestate", Value); }
QString TConvertHandling::ConvertDrivingCab(const QString& Value) { return Convert("drivingcab", Value); }
QString TConvertHandling::ConvertEmissionClass(const QString& Value) { return Convert("emissionclass", Value); }
