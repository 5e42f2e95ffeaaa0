/*
 * Names a saved search for display, copies the criteria all masks share, and words the advanced
 * text conditions in German. AssignBase links the first two: it asks the source for its Name,
 * which may be built from the criteria, and stores the answer as a fixed name in the copy. The
 * mask classes reach it through AssignAs, while the base Assign just raises.
 */
#include "QOR.Defines.Searches.Base.h"

#include <nlohmann/json.hpp>

namespace {

const QString Any = QStringLiteral("beliebig");

// A range takes part in the summary when it says more than "any".
bool RangeCounts(const QString& AFrom, const QString& ATo)
{
    // "beliebig" to "5000" counts and so does a range with one empty end; two empty ends or
    // "beliebig" twice do not.
    return (!AFrom.isEmpty() || !ATo.isEmpty()) && !(AFrom == Any && ATo == Any);
}

qint64 IntMember(const nlohmann::json& AObject, const char* AKey)
{
    const auto it = AObject.find(AKey);
    // A missing key or a value of another type gives 0, so get is not called on a type it would
    // throw for.
    return it != AObject.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

QString StrMember(const nlohmann::json& AObject, const char* AKey)
{
    const auto it = AObject.find(AKey);
    return it != AObject.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                  : QString();
}

QString FieldWord(qint64 AField)
{
    switch (AField) {
    case 0: return QStringLiteral("Bezeichnung");
    case 1: return QStringLiteral("Beschreibung");
    case 2: return QStringLiteral("Egal");
    default: return QString();
    }
}

QString ConditionWord(qint64 AType)
{
    switch (AType) {
    case 0: return QStringLiteral("enhält");
    case 1: return QStringLiteral("enthält nicht");
    case 2: return QStringLiteral("exakt");
    case 3: return QStringLiteral("phonetisch");
    default: return QString();
    }
}

}  // namespace

QString TSearchEntry::Name() const
{
    if (!FName.isEmpty())
        return FName;
    QString name = CarLabel + QLatin1Char(' ') + Model;
    // The first criterion that applies ends the summary: postal code, then price, year and
    // mileage. With a price range of 1000 to 5000 and a mileage range, just the price shows.
    if (!PostalCode.isEmpty())
        return name + QStringLiteral(" Umkreis ") + PostalRadius + QStringLiteral(" um ") + PostalCode;
    if (RangeCounts(CostsFrom, CostsTo))
        return name + QStringLiteral(" Preis von ") + CostsFrom + QStringLiteral(" bis ") + CostsTo;
    if (RangeCounts(ConstructionYearFrom, ConstructionYearTo))
        return name + QStringLiteral(" EZ von ") + ConstructionYearFrom + QStringLiteral(" bis ")
               + ConstructionYearTo;
    if (RangeCounts(KilometerFrom, KilometerTo))
        return name + QStringLiteral(" KM von ") + KilometerFrom + QStringLiteral(" bis ") + KilometerTo;
    return name;
}

void TSearchEntry::Assign(const TSearchEntry* Source)
{
    // The bare base class copies nothing.
    RaiseAssignError(Source ? Source->ClassName() : QString(), ClassName());
}

void TSearchEntry::AssignBase(const TSearchEntry& ASource, bool ACopyKilometer)
{
    const QString name = ASource.Name();
    // Saved first, because the slice assignment below overwrites both mileage texts.
    const QString kmFrom = KilometerFrom, kmTo = KilometerTo;
    static_cast<TSearchEntryData&>(*this) = ASource;
    // FName is not part of TSearchEntryData, so it needs its own copy. From here on, changed
    // criteria no longer change the name.
    FName = name;
    if (!ACopyKilometer) {
        KilometerFrom = kmFrom;
        KilometerTo = kmTo;
    }
}

QString TSearchEntry::GetTextSearchDesc() const
{
    if (!TextSearch.contains(QLatin1Char('{')))
        return QString();
    // With exceptions switched off, broken JSON gives a discarded value, which fails the is_object
    // test.
    const nlohmann::json root = nlohmann::json::parse(TextSearch.toStdString(), nullptr, false);
    if (!root.is_object())
        return QString();
    const auto cases = root.find("cases");
    if (cases == root.end() || !cases->is_array())
        return QString();
    // Never read past the array, whatever "count" claims.
    const qint64 count = std::min<qint64>(IntMember(root, "count"), qint64(cases->size()));
    QStringList parts;
    for (qint64 i = 0; i < count; ++i) {
        const nlohmann::json& item = (*cases)[std::size_t(i)];
        if (!item.is_object())
            continue;
        parts << FieldWord(IntMember(item, "field")) + QLatin1Char(' ')
                     + ConditionWord(IntMember(item, "type")) + QLatin1Char(' ') + QLatin1Char('"')
                     + StrMember(item, "value") + QLatin1Char('"');
    }
    // A missing "type" reads as 0 and joins with "und".
    return parts.join(IntMember(root, "type") == 0 ? QStringLiteral(" und ") : QStringLiteral(" oder "));
}
