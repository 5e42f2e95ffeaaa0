/*
 * Turns an offer into the lines of a notification mail. The constructor lets VisitOffer find the
 * offer's concrete class, and VehicleText then writes the same eleven-line layout for each vehicle
 * class. What differs between classes sits in tables of member pointers, one MailTextSpec
 * specialisation per class, so a new field or feature word is a table entry and needs no new code.
 * The words are German and go into the mail as they stand.
 */
#include "QOR.Defines.Notify.EMail.h"

#include "QOR.Defines.Data.Helper.h"
#include "QOR.Utils.Misc.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace {

// What one vehicle class writes: the detail fields of line 4 and the
// feature words of line 5, each in its order.
template <class F>
struct TMailTextSpec {
    // Pointers to members, not values: one table serves all offers of its class. The order here is
    // the order in the mail.
    std::vector<QString F::*> Details;
    // The word is written when the flag is true. Words are UTF-8 bytes, as VehicleText decodes
    // them that way.
    std::vector<std::pair<const char*, bool F::*>> Features;
};

// Declared without a general body, so a vehicle class that lacks its own table fails the build
// instead of sending an incomplete mail. The specialisations have to stand before VehicleText,
// which uses them.
template <class T>
const TMailTextSpec<typename T::TFields>& MailTextSpec();

template <>
const TMailTextSpec<TKFZDataFields>& MailTextSpec<TKFZDataEntry>()
{
    using F = TKFZDataFields;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The language makes this first initialisation thread-safe; the other tables work the
    // same way.
    static const TMailTextSpec<F> spec{
        {&F::ConstructionYear, &F::Kilometer, &F::Color, &F::Power, &F::Fuel, &F::Gear},
        {{"Klima", &F::HasAirCondition}, {"Navi", &F::HasNavigation}, {"Leder", &F::HasLeather},
         {"Xenon", &F::HasXenon}, {"Einparkhilfe", &F::HasEPC}, {"Schiebedach", &F::HasSunroof},
         {"Alufelgen", &F::HasAluminiumWheels}, {"Unfallwagen", &F::IsCrashCar}, {"EFH", &F::HasElectricWindowLift},
         {"ESP", &F::HasESP}, {"ABS", &F::HasABS}}};
    return spec;
}

template <>
const TMailTextSpec<TTumbrilDataFields>& MailTextSpec<TTumbrilDataEntry>()
{
    using F = TTumbrilDataFields;
    // Axes, total weight and cargo stand where the motor vehicles list mileage and engine data.
    static const TMailTextSpec<F> spec{
        {&F::ConstructionYear, &F::Axes, &F::TotalWeight, &F::Cargo},
        {{"ABS", &F::HasABS}, {"EBS", &F::HasEBS}, {"Kran", &F::HasCrane}, {"Ladeboardwand", &F::HasLiftgate},
         {"Luftfederung", &F::HasSuspension}, {"Scheibenbremsen", &F::HasDiscBrake}}};
    return spec;
}

template <>
const TMailTextSpec<TTruckSmallDataFields>& MailTextSpec<TTruckSmallDataEntry>()
{
    using F = TTruckSmallDataFields;
    // One of these words has an umlaut, which comes out right only if this source is compiled as
    // UTF-8.
    static const TMailTextSpec<F> spec{
        {&F::ConstructionYear, &F::Kilometer, &F::Color, &F::Power, &F::Fuel, &F::Gear},
        {{"ABS", &F::HasABS}, {"Navi", &F::HasNavigation}, {"Klima", &F::HasAirCondition}, {"Allrad", &F::HasAllWheel},
         {"Schiebetür", &F::HasSlidingDoor}, {"Trennwand", &F::HasDivider}, {"AHK", &F::HasHitch}}};
    return spec;
}

template <>
const TMailTextSpec<TTruckBigDataFields>& MailTextSpec<TTruckBigDataEntry>()
{
    using F = TTruckBigDataFields;
    // Unlike the small truck, this class lists no colour.
    static const TMailTextSpec<F> spec{
        {&F::ConstructionYear, &F::Kilometer, &F::Power, &F::Fuel, &F::Gear},
        {{"ABS", &F::HasABS}, {"Navi", &F::HasNavigation}, {"Klima", &F::HasAirCondition}, {"Allrad", &F::HasAllWheel},
         {"Kompressor", &F::HasCompressor}, {"Kran", &F::HasCrane}}};
    return spec;
}

template <>
const TMailTextSpec<TTrailerDataFields>& MailTextSpec<TTrailerDataEntry>()
{
    using F = TTrailerDataFields;
    // The details match those of TTumbrilDataEntry; the features leave out its crane and tail lift
    // words.
    static const TMailTextSpec<F> spec{
        {&F::ConstructionYear, &F::Axes, &F::TotalWeight, &F::Cargo},
        {{"ABS", &F::HasABS}, {"EBS", &F::HasEBS}, {"Luftfederung", &F::HasSuspension},
         {"Scheibenbremsen", &F::HasDiscBrake}}};
    return spec;
}

template <>
const TMailTextSpec<TTractorDataFields>& MailTextSpec<TTractorDataEntry>()
{
    using F = TTractorDataFields;
    static const TMailTextSpec<F> spec{
        {&F::ConstructionYear, &F::Kilometer, &F::Color, &F::Power, &F::Fuel, &F::Gear},
        {{"ABS", &F::HasABS}, {"Navi", &F::HasNavigation}, {"Klima", &F::HasAirCondition}, {"Allrad", &F::HasAllWheel},
         {"Standheizung", &F::HasAuxiliaryHeating}, {"EBS", &F::HasEBS}, {"Hydraulik", &F::HasHydraulics},
         {"Intarder", &F::HasIntarder}, {"Kompressor", &F::HasCompressor}, {"Retarder", &F::HasRetader},
         {"Vollverkleidung", &F::HasFullCasing}}};
    return spec;
}

template <>
const TMailTextSpec<TCamperDataFields>& MailTextSpec<TCamperDataEntry>()
{
    using F = TCamperDataFields;
    // No gear is listed here, unlike in the other tables that name a fuel.
    static const TMailTextSpec<F> spec{
        {&F::ConstructionYear, &F::Kilometer, &F::Color, &F::Power, &F::Fuel},
        {{"ABS", &F::HasABS}, {"Navi", &F::HasNavigation}, {"Klima", &F::HasAirCondition}, {"Allrad", &F::HasAllWheel},
         {"Einparkhilfe", &F::HasEPC}, {"Tempomat", &F::HasTempomat}, {"Partikelfilter", &F::HasParticleFilter},
         {"Sitzheizung", &F::HasSeatHeating}, {"Standheizung", &F::HasAuxiliaryHeating}, {"AHK", &F::HasHitch},
         {"ZV", &F::HasCentralLock}, {"TV", &F::HasTV}}};
    return spec;
}

template <>
const TMailTextSpec<TBikeDataFields>& MailTextSpec<TBikeDataEntry>()
{
    using F = TBikeDataFields;
    static const TMailTextSpec<F> spec{
        {&F::ConstructionYear, &F::Kilometer, &F::Color, &F::Power, &F::Fuel, &F::Gear},
        {{"ABS", &F::HasABS}, {"Katalysator", &F::HasCatalyzer}, {"Kickstarter", &F::HasKickStarter},
         {"Elektrostarter", &F::HasElectricStarter}}};
    return spec;
}

template <class T>
TStringList VehicleText(const T& AEntry)
{
    using F = typename T::TFields;
    const TMailTextSpec<F>& spec = MailTextSpec<T>();
    // The member pointers belong to the field class, so the entry is viewed as that class before
    // they are applied.
    const F& fields = AEntry;
    QStringList details;
    // An empty field keeps its place: year 2015, no mileage and colour Rot start the line as
    // "2015, , Rot".
    for (QString F::* detail : spec.Details)
        details << fields.*detail;
    QStringList features;
    // Words of unset flags are left out altogether: only ABS and Navi set gives "ABS, Navi".
    for (const auto& [word, flag] : spec.Features)
        if (fields.*flag)
            features << QString::fromUtf8(word);

    TStringList text;
    text << AEntry.CarLabel << TMiscUtils::ThouSep(AEntry.Costs) + QStringLiteral(" EUR") << QString()
         << details.join(QStringLiteral(", ")) << features.join(QStringLiteral(", ")) << QString()
         << QStringLiteral("Standort:") << AEntry.Postalcode + QLatin1Char(' ') + AEntry.City << QString()
         << QStringLiteral("Link:") << AEntry.URL();
    return text;
}

}  // namespace

TEMailNotifyDataset::TEMailNotifyDataset(const TDataEntry* AEntry)
{
    // FText stays without lines, so Text() is empty.
    if (!AEntry)
        return;
    // The lambda is compiled once for each class VisitOffer can pass, and each version has to
    // return a TStringList. Decay strips the const reference from the parameter's type; without
    // that, T::TFields could not be named.
    FText = VisitOffer(*AEntry, [](const auto& AOffer) {
        using T = std::decay_t<decltype(AOffer)>;
        // Decided at compile time: for a class without TFields the call to VehicleText is not even
        // instantiated, which would otherwise fail to compile.
        if constexpr (requires { typename T::TFields; })
            return VehicleText(AOffer);
        else
            return TStringList();
    });
}
