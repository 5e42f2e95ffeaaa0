// Every mask class through store, read and update, with every property set.

#include "QOR.Database.Base.h"
#include "QOR.Database.Schema.h"
#include "QOR.Defines.Searches.Helper.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A text property with its name, which is also its column's name apart
// from case.
template <class T>
using TTexts = QList<std::pair<const char*, QString T::*>>;
template <class T>
using TFlags = QList<bool T::*>;

// Per class: its own text and flag properties, and which properties have
// no column (they read back empty).
template <class T>
struct TClass;

// Each specialisation offers the same static members, so the typed tests run unchanged over the
// classes: Type finds the table, Texts and Flags fill the mask, ClearUnstored corrects the
// expected copy. The primary template is only declared, so a class without a specialisation does
// not compile.
template <>
struct TClass<TKFZSearchEntry> {
    using T = TKFZSearchEntry;
    static constexpr TSearchEntryType Type = sePKW;
    // The literal must match the column name apart from case: it becomes the property's value, and
    // the column test compares that value with the column's own name. Texts common to all masks
    // are listed in FillEveryProperty instead.
    static TTexts<T> Texts()
    {
        return {{"Build", &T::Build}, {"Fuel", &T::Fuel}, {"PowerFrom", &T::PowerFrom},
                {"PowerTo", &T::PowerTo}, {"Color", &T::Color}, {"Gear", &T::Gear},
                {"Country", &T::Country}, {"DaysOld", &T::DaysOld},
                {"EmissionClass", &T::EmissionClass}, {"ClimateType", &T::ClimateType}};
    }
    // The column test expects Wahr in every BOOLEAN column other than IsInit, so a flag with a
    // column has to be listed here or among the common flags of FillEveryProperty.
    static TFlags<T> Flags()
    {
        return {&T::IsMwSt, &T::IsVB, &T::IsMetallic, &T::HasAirCondition, &T::HasNavigation,
                &T::HasLeather, &T::HasXenon, &T::HasParkAssistance, &T::HasSunroof,
                &T::HasAluminiumWheels, &T::HasSeatHeating, &T::HasHitch, &T::HasESP, &T::HasABS,
                &T::HasSpeedControl, &T::HasATD, &T::HasCentralLocking, &T::HasParticleFilter,
                &T::HasAllWheel, &T::IsHA, &T::IsNewCar, &T::HasSportPackage};
    }
    static void ClearUnstored(T&) {}
};

template <>
struct TClass<TTumbrilSearchEntry> {
    using T = TTumbrilSearchEntry;
    static constexpr TSearchEntryType Type = seTumbril;
    static TTexts<T> Texts()
    {
        return {{"Category", &T::Category}, {"Axes", &T::Axes},
                {"TotalWeightFrom", &T::TotalWeightFrom}, {"TotalWeightTo", &T::TotalWeightTo},
                {"DaysOld", &T::DaysOld}, {"Country", &T::Country}};
    }
    static TFlags<T> Flags()
    {
        return {&T::IsMwSt, &T::IsVB, &T::HasABS, &T::HasCrane, &T::HasLiftgate};
    }
    // FillEveryProperty sets the mileage range for every class, but this one has no columns for
    // it. The expected copy must drop both texts, or the comparison would want "KilometerFrom"
    // back.
    static void ClearUnstored(T& AEntry)
    {
        AEntry.KilometerFrom.clear();
        AEntry.KilometerTo.clear();
    }
};

// Common lists of the two truck classes, whose specialisations derive from this and add only their
// Type. T is the concrete mask, so the member pointers fit TTexts and TFlags of that class; a
// pointer to an inherited member converts to it implicitly.
template <class T>
struct TTruckClass {
    static TTexts<T> Texts()
    {
        return {{"Category", &T::Category}, {"Fuel", &T::Fuel},
                {"TotalWeightFrom", &T::TotalWeightFrom}, {"TotalWeightTo", &T::TotalWeightTo},
                {"PowerFrom", &T::PowerFrom}, {"PowerTo", &T::PowerTo},
                {"EmissionClass", &T::EmissionClass}, {"Gear", &T::Gear}, {"Axes", &T::Axes},
                {"DaysOld", &T::DaysOld}, {"Country", &T::Country}};
    }
    static TFlags<T> Flags()
    {
        return {&T::IsMwSt, &T::IsVB, &T::HasHitch, &T::HasABS, &T::HasLiftgate, &T::HasCrane,
                &T::HasAirCondition, &T::HasAllWheel};
    }
    static void ClearUnstored(T&) {}
};

template <>
struct TClass<TTruckSmallSearchEntry> : TTruckClass<TTruckSmallSearchEntry> {
    static constexpr TSearchEntryType Type = seTruckSmall;
};

template <>
struct TClass<TTruckBigSearchEntry> : TTruckClass<TTruckBigSearchEntry> {
    static constexpr TSearchEntryType Type = seTruckBig;
};

template <>
struct TClass<TTrailerSearchEntry> {
    using T = TTrailerSearchEntry;
    static constexpr TSearchEntryType Type = seTrailer;
    static TTexts<T> Texts()
    {
        return {{"Category", &T::Category}, {"TotalWeightFrom", &T::TotalWeightFrom},
                {"TotalWeightTo", &T::TotalWeightTo}, {"DaysOld", &T::DaysOld},
                {"Country", &T::Country}};
    }
    static TFlags<T> Flags() { return {&T::IsMwSt, &T::IsVB, &T::HasABS}; }
    static void ClearUnstored(T& AEntry)
    {
        AEntry.KilometerFrom.clear();
        AEntry.KilometerTo.clear();
    }
};

template <>
struct TClass<TTractorSearchEntry> {
    using T = TTractorSearchEntry;
    static constexpr TSearchEntryType Type = seTractor;
    static TTexts<T> Texts()
    {
        return {{"Category", &T::Category}, {"Fuel", &T::Fuel}, {"PowerFrom", &T::PowerFrom},
                {"PowerTo", &T::PowerTo}, {"TotalWeightFrom", &T::TotalWeightFrom},
                {"TotalWeightTo", &T::TotalWeightTo}, {"Axes", &T::Axes},
                {"EmissionClass", &T::EmissionClass}, {"Gear", &T::Gear},
                {"Country", &T::Country}, {"DaysOld", &T::DaysOld}};
    }
    static TFlags<T> Flags()
    {
        return {&T::IsMwSt, &T::IsVB, &T::HasAirCondition, &T::HasABS, &T::HasAllWheel,
                &T::HasHydraulic, &T::HasCompressor};
    }
    static void ClearUnstored(T&) {}
};

template <>
struct TClass<TCamperSearchEntry> {
    using T = TCamperSearchEntry;
    static constexpr TSearchEntryType Type = seCamper;
    static TTexts<T> Texts()
    {
        return {{"Category", &T::Category}, {"Fuel", &T::Fuel}, {"PowerFrom", &T::PowerFrom},
                {"PowerTo", &T::PowerTo}, {"Color", &T::Color}, {"Country", &T::Country},
                {"DaysOld", &T::DaysOld}};
    }
    static TFlags<T> Flags()
    {
        return {&T::IsMwSt, &T::IsVB, &T::IsMetallic, &T::HasAirCondition, &T::HasSeatHeating,
                &T::HasHitch, &T::HasABS, &T::HasSpeedControl};
    }
    static void ClearUnstored(T&) {}
};

template <>
struct TClass<TBikeSearchEntry> {
    using T = TBikeSearchEntry;
    static constexpr TSearchEntryType Type = seBike;
    static TTexts<T> Texts()
    {
        return {{"Category", &T::Category}, {"Fuel", &T::Fuel}, {"PowerFrom", &T::PowerFrom},
                {"PowerTo", &T::PowerTo}, {"CapacityFrom", &T::CapacityFrom},
                {"CapacityTo", &T::CapacityTo}, {"Color", &T::Color}, {"Gear", &T::Gear},
                {"Country", &T::Country}, {"DaysOld", &T::DaysOld}};
    }
    static TFlags<T> Flags()
    {
        return {&T::IsMwSt, &T::IsVB, &T::IsMetallic, &T::HasABS, &T::HasCatalyser,
                &T::HasKickStarter, &T::HasElectroStarter};
    }
    static void ClearUnstored(T&) {}
};

// Each text property holds its own name, so the stored row shows at once
// which property went into which column.
template <class T>
void FillEveryProperty(T& AEntry)
{
    const TTexts<T> base = {{"CarLabel", &T::CarLabel}, {"Model", &T::Model},
                            {"CostsFrom", &T::CostsFrom}, {"CostsTo", &T::CostsTo},
                            {"ConstructionYearFrom", &T::ConstructionYearFrom},
                            {"ConstructionYearTo", &T::ConstructionYearTo},
                            {"KilometerFrom", &T::KilometerFrom}, {"KilometerTo", &T::KilometerTo},
                            {"PostalRadius", &T::PostalRadius}, {"PostalCode", &T::PostalCode},
                            {"TextSearch", &T::TextSearch}};
    // The sum is a temporary list that the range loop keeps alive. Each member receives its own
    // name, for example Model becomes "Model", so two swapped columns cannot look equal.
    for (const auto& [name, member] : base + TClass<T>::Texts())
        AEntry.*member = QString::fromLatin1(name);
    // The left operand names its type because a bare braced list cannot stand beside the plus
    // sign.
    const TFlags<T> flags = TFlags<T>{&T::IsActive, &T::HighlightVehicles, &T::DoEmailNotify,
                                      &T::DoAppNotify, &T::DoDirectCall}
                            + TClass<T>::Flags();
    for (bool T::*flag : flags)
        AEntry.*flag = true;
    AEntry.SetName(QStringLiteral("Name"));
    // Both have to be non-zero: the read test expects them back as 0, which would show nothing if
    // they started there.
    AEntry.Lat = 52.5;
    AEntry.Lon = 13.4;
    // The top bit is set, so the column holds a negative number: as a signed 32-bit value
    // 0xFF123456 is -15584170.
    AEntry.HighlightColor = 0xFF123456u;
    AEntry.Offeror = ofDealer;
    AEntry.CrashCars = ccOnlyShow;
}

// Compares in three parts: the name through its getter, the data common to all masks, and the
// class's own fields in TFields. Each cast selects the part whose operator== is to run.
template <class T>
void ExpectSameMask(const T& AActual, const T& AExpected)
{
    EXPECT_EQ(AActual.Name(), AExpected.Name());
    using F = typename T::TFields;
    EXPECT_TRUE(static_cast<const TSearchEntryData&>(AActual)
                == static_cast<const TSearchEntryData&>(AExpected));
    EXPECT_TRUE(static_cast<const F&>(AActual) == static_cast<const F&>(AExpected));
}

template <class T>
class MaskRoundTripTest : public ::testing::Test {
protected:
    // Built anew for each test, which counts on starting without stored masks. The gateway is a
    // local of the test body and is therefore destroyed before this member.
    qortest::TScopedDataHome Home;
};

using MaskClasses = ::testing::Types<TKFZSearchEntry, TTumbrilSearchEntry, TTruckSmallSearchEntry,
                                     TTruckBigSearchEntry, TTrailerSearchEntry, TTractorSearchEntry,
                                     TCamperSearchEntry, TBikeSearchEntry>;
TYPED_TEST_SUITE(MaskRoundTripTest, MaskClasses);

// Stores a full mask and reads it back, then overwrites it with an almost empty one and reads
// again. The second pass shows that an update also resets columns instead of leaving old values
// behind.
TYPED_TEST(MaskRoundTripTest, EveryPropertyIsStoredReadAndRewritten)
{
    using T = TypeParam;
    TDBHandling gateway(true);
    T entry;
    FillEveryProperty(entry);

    int id = 0;
    ASSERT_TRUE(gateway.AddSearchEntry(entry, id)) << gateway.DB->LastError().toStdString();
    ASSERT_GT(id, 0);

    TObjectList<T> read;
    ASSERT_TRUE(gateway.GetSearchEntries(read, false));
    ASSERT_EQ(read.size(), 1u);
    // The expected mask is the written one, adjusted for what storage changes: the id is taken
    // from the out parameter, because AddSearchEntry leaves the mask's own ID alone, and DaysOld
    // and both coordinates read back empty or zero.
    T expected;
    expected.Assign(&entry);
    expected.ID = id;
    expected.DaysOld.clear();
    expected.Lat = expected.Lon = 0;
    TClass<T>::ClearUnstored(expected);
    ExpectSameMask(*read[0], expected);

    // An update with every property at its default rewrites every column
    // but leaves the initialised mark alone.
    ASSERT_TRUE(gateway.SetSearchEntryInitStatus(TClass<T>::Type, id, true));
    // Only the ID ties this mask to the stored row. The name is set explicitly because an unnamed
    // mask answers with a summary of its fields instead.
    T cleared;
    cleared.ID = id;
    cleared.SetName(QStringLiteral("leer"));
    ASSERT_TRUE(gateway.UpdateSearchEntry(cleared));
    read.clear();
    ASSERT_TRUE(gateway.GetSearchEntries(read, false));
    ASSERT_EQ(read.size(), 1u);
    T expectedCleared;
    expectedCleared.Assign(&cleared);
    // Country is not set on the cleared mask, yet it reads back as Deutschland in every class.
    expectedCleared.Country = QStringLiteral("Deutschland");
    ExpectSameMask(*read[0], expectedCleared);
    EXPECT_TRUE(gateway.IsSearchEntryInit(TClass<T>::Type, id));
}

// Looks at the raw row instead of going through GetSearchEntries. If insert and read both swapped
// the same two text columns, the round trip would still match; here the swapped names show.
TYPED_TEST(MaskRoundTripTest, EveryColumnHoldsThePropertyOfItsName)
{
    using T = TypeParam;
    TDBHandling gateway(true);
    T entry;
    FillEveryProperty(entry);
    int id = 0;
    ASSERT_TRUE(gateway.AddSearchEntry(entry, id));

    const QString table = MaskTable(TClass<T>::Type);
    TResultSet info, row;
    ASSERT_TRUE(gateway.DB->GetResult(QStringLiteral(R"(PRAGMA table_info("%1");)").arg(table), info));
    ASSERT_TRUE(gateway.DB->GetResult(QStringLiteral(R"(SELECT * FROM "%1";)").arg(table), row));
    ASSERT_EQ(row.RowCount(), 1);
    for (; !info.Eof(); info.Next()) {
        const QString column = info.FieldAsString(QStringLiteral("name"));
        const QString type = info.FieldAsString(QStringLiteral("type"));
        const QString stored = row.FieldAsString(column);
        SCOPED_TRACE(column.toStdString());
        // The order of the branches matters: IsInit comes before the BOOLEAN case because no
        // property sets it and a new row holds Falsch, while the flags were filled with true. The
        // last branch covers the texts, where a column carlabel holding "CarLabel" matches once
        // both are in lower case.
        if (column == QLatin1String("id"))
            EXPECT_EQ(row.FieldAsInteger(column), id);
        else if (column == QLatin1String("IsInit"))
            EXPECT_EQ(stored, QStringLiteral("Falsch"));
        else if (type == QLatin1String("BOOLEAN"))
            EXPECT_EQ(stored, QStringLiteral("Wahr"));
        else if (column == QLatin1String("HighlightColor"))
            EXPECT_EQ(stored, QString::number(qint32(0xFF123456u)));
        else if (column == QLatin1String("offeror") || column == QLatin1String("CrashCars"))
            EXPECT_EQ(stored, QStringLiteral("2"));
        else
            EXPECT_EQ(stored.toLower(), column.toLower());
    }
}

}  // namespace
