#include "QOR.Database.Masks.h"

#include "QOR.Database.Encoding.h"
#include "QOR.Defines.Searches.KFZ.h"

#include <variant>

namespace {

// Where a column's text comes from; the alternative also fixes the encoding:
// the mask's name (stored name or summary name), text, Boolean "1"/"0",
// ordinal, colour as signed 32 bits.
struct TName {};
template <class T>
using TField = std::variant<TName, QString T::*, bool T::*, TOfferors T::*, TCrashCars T::*,
                            TAlphaColor T::*>;

template <class T>
struct TMaskColumn {
    const char* Name;
    TField<T> Field;
};

template <class T>
QString ColumnText(const T& AEntry, const TField<T>& AField)
{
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

template <class T>
TMaskRow RowOf(const T& AEntry, const QList<TMaskColumn<T>>& AColumns)
{
    TMaskRow row;
    for (const TMaskColumn<T>& column : AColumns) {
        row.Columns << QString::fromLatin1(column.Name);
        row.Values << ColumnText(AEntry, column.Field);
    }
    return row;
}

using K = TKFZSearchEntry;
const QList<TMaskColumn<K>>& KFZColumns()
{
    static const QList<TMaskColumn<K>> columns = {
        {"name", TName{}},
        {"carlabel", &K::CarLabel},
        {"model", &K::Model},
        {"build", &K::Build},
        {"fuel", &K::Fuel},
        {"costsfrom", &K::CostsFrom},
        {"coststo", &K::CostsTo},
        {"IsMwSt", &K::IsMwSt},
        {"IsVB", &K::IsVB},
        {"kilometerfrom", &K::KilometerFrom},
        {"kilometerto", &K::KilometerTo},
        {"constructionyearfrom", &K::ConstructionYearFrom},
        {"constructionyearto", &K::ConstructionYearTo},
        {"powerfrom", &K::PowerFrom},
        {"powerto", &K::PowerTo},
        {"offeror", &K::Offeror},
        {"color", &K::Color},
        {"gear", &K::Gear},
        {"IsMetallic", &K::IsMetallic},
        {"CrashCars", &K::CrashCars},
        {"HasAirCondition", &K::HasAirCondition},
        {"HasNavigation", &K::HasNavigation},
        {"HasLeather", &K::HasLeather},
        {"HasXenon", &K::HasXenon},
        {"HasParkAssistance", &K::HasParkAssistance},
        {"HasSunroof", &K::HasSunroof},
        {"HasAluminiumWheels", &K::HasAluminiumWheels},
        {"HasSeatHeating", &K::HasSeatHeating},
        {"HasHitch", &K::HasHitch},
        {"HasESP", &K::HasESP},
        {"HasABS", &K::HasABS},
        {"HasSpeedControl", &K::HasSpeedControl},
        {"HasATD", &K::HasATD},
        {"HasCentralLocking", &K::HasCentralLocking},
        {"HasParticleFilter", &K::HasParticleFilter},
        {"IsNewCar", &K::IsNewCar},
        {"HasAllWheel", &K::HasAllWheel},
        {"IsHA", &K::IsHA},
        {"TextSearch", &K::TextSearch},
        {"PostalRadius", &K::PostalRadius},
        {"PostalCode", &K::PostalCode},
        {"DoDirectCall", &K::DoDirectCall},
        {"DoEMailNotify", &K::DoEmailNotify},
        {"DoAppNotify", &K::DoAppNotify},
        {"IsActive", &K::IsActive},
        {"DoHighlightVehicles", &K::HighlightVehicles},
        {"HighlightColor", &K::HighlightColor},
        {"Country", &K::Country},
        {"EmissionClass", &K::EmissionClass},
        {"HasSportPackage", &K::HasSportPackage},
        {"ClimateType", &K::ClimateType},
    };
    return columns;
}

}  // namespace

TMaskRow MaskRow(const TKFZSearchEntry& AEntry)
{
    return RowOf(AEntry, KFZColumns());
}

QString MaskInsertStatement(const QString& ATable, const TMaskRow& ARow)
{
    QStringList names, marks;
    for (const QString& column : ARow.Columns) {
        names << QLatin1Char('"') + column + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    return QStringLiteral(R"(INSERT INTO "%1" (%2) VALUES (%3);)")
        .arg(ATable, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}
