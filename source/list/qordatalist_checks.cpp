/*
 * Builds the tick entries that an offer's row shows. Each vehicle class handled here has a fixed
 * table of texts and flags; overload resolution on the offer's concrete type picks the table, and
 * one template turns its lines into entries. BuildCheckEntries first decides whether the data mode
 * shows entries for this offer, then has VisitOffer supply the concrete type, and last adjusts the
 * accident entry of some cars. That last step pairs table and result by index, so Build must keep
 * giving one entry per table line, in table order.
 */
#include "qordatalist_checks.h"

#include "QOR.Defines.Data.Helper.h"

namespace {

using L = TQORDataListLanguage;

// One entry: its text (a list text, or a fixed word where Label is null),
// the offer flag it shows, and whether the second line starts after it.
template <class F>
struct TCheckDef {
    // A pointer to a text member rather than a text: the tables are built once, while the words
    // are read at each build from the language object passed in.
    QString L::* Label;
    // Read only when Label is null, as UTF-8; such a word stays the same in each language.
    const char* Word;
    bool F::* Flag;
    bool DoBreak = false;
};

template <class F>
using TChecks = std::vector<TCheckDef<F>>;

// The parameter has no name because only its type counts: it selects the overload.
const TChecks<TKFZDataFields>& Checks(const TKFZDataEntry&)
{
    using F = TKFZDataFields;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Twelve entries with the break on the sixth: six on each line.
    static const TChecks<F> checks = {
        {&L::Klima, nullptr, &F::HasAirCondition}, {&L::Navi, nullptr, &F::HasNavigation},
        {&L::Leather, nullptr, &F::HasLeather}, {&L::Xenon, nullptr, &F::HasXenon},
        {&L::ParkAssistance, nullptr, &F::HasEPC}, {&L::Sunroof, nullptr, &F::HasSunroof, true},
        {&L::AluWheels, nullptr, &F::HasAluminiumWheels}, {&L::AllWheel, nullptr, &F::HasAllWheel},
        {&L::CrashCar, nullptr, &F::IsCrashCar}, {&L::ESP, nullptr, &F::HasESP},
        {&L::ABS, nullptr, &F::HasABS}, {nullptr, "Sportpaket", &F::HasSportPackage}};
    return checks;
}

const TChecks<TTumbrilDataFields>& Checks(const TTumbrilDataEntry&)
{
    using F = TTumbrilDataFields;
    // Seven entries, five before the break and two after it.
    static const TChecks<F> checks = {
        {&L::ABS, nullptr, &F::HasABS}, {&L::EBS, nullptr, &F::HasEBS}, {&L::Crane, nullptr, &F::HasCrane},
        {&L::Liftgate, nullptr, &F::HasLiftgate}, {&L::Suspension, nullptr, &F::HasSuspension, true},
        {&L::DiscBrake, nullptr, &F::HasDiscBrake}, {&L::CrashCar, nullptr, &F::IsCrashCar}};
    return checks;
}

const TChecks<TTruckSmallDataFields>& Checks(const TTruckSmallDataEntry&)
{
    using F = TTruckSmallDataFields;
    // Eight entries, split six and two.
    static const TChecks<F> checks = {
        {&L::ABS, nullptr, &F::HasABS}, {&L::Navi, nullptr, &F::HasNavigation},
        {&L::Klima, nullptr, &F::HasAirCondition}, {&L::AllWheel, nullptr, &F::HasAllWheel},
        {&L::SlidingDoor, nullptr, &F::HasSlidingDoor}, {&L::Divider, nullptr, &F::HasDivider, true},
        {&L::s10, nullptr, &F::HasHitch}, {&L::CrashCar, nullptr, &F::IsCrashCar}};
    return checks;
}

const TChecks<TTruckBigDataFields>& Checks(const TTruckBigDataEntry&)
{
    using F = TTruckBigDataFields;
    // Differs from the small trucks' table only in its fifth and sixth entries; the split is again
    // six and two.
    static const TChecks<F> checks = {
        {&L::ABS, nullptr, &F::HasABS}, {&L::Navi, nullptr, &F::HasNavigation},
        {&L::Klima, nullptr, &F::HasAirCondition}, {&L::AllWheel, nullptr, &F::HasAllWheel},
        {&L::Compressor, nullptr, &F::HasCompressor}, {&L::Crane, nullptr, &F::HasCrane, true},
        {&L::s10, nullptr, &F::HasHitch}, {&L::CrashCar, nullptr, &F::IsCrashCar}};
    return checks;
}

const TChecks<TTrailerDataFields>& Checks(const TTrailerDataEntry&)
{
    using F = TTrailerDataFields;
    // No entry sets DoBreak, so these five stay on one line.
    static const TChecks<F> checks = {
        {&L::ABS, nullptr, &F::HasABS}, {&L::EBS, nullptr, &F::HasEBS},
        {&L::Suspension, nullptr, &F::HasSuspension}, {&L::DiscBrake, nullptr, &F::HasDiscBrake},
        {&L::CrashCar, nullptr, &F::IsCrashCar}};
    return checks;
}

const TChecks<TTractorDataFields>& Checks(const TTractorDataEntry&)
{
    using F = TTractorDataFields;
    // Twelve entries, split seven and five.
    static const TChecks<F> checks = {
        {&L::ABS, nullptr, &F::HasABS}, {&L::Navi, nullptr, &F::HasNavigation},
        {&L::Klima, nullptr, &F::HasAirCondition}, {&L::AllWheel, nullptr, &F::HasAllWheel},
        {&L::AuxiliaryHeating, nullptr, &F::HasAuxiliaryHeating}, {&L::EBS, nullptr, &F::HasEBS},
        {&L::Hydraulics, nullptr, &F::HasHydraulics, true}, {&L::Intarder, nullptr, &F::HasIntarder},
        {&L::Compressor, nullptr, &F::HasCompressor}, {&L::Retarder, nullptr, &F::HasRetader},
        {&L::FullCasing, nullptr, &F::HasFullCasing}, {&L::CrashCar, nullptr, &F::IsCrashCar}};
    return checks;
}

const TChecks<TCamperDataFields>& Checks(const TCamperDataEntry&)
{
    using F = TCamperDataFields;
    // Thirteen entries, split eight and five. HasEPC takes its text from s5 here, while the car
    // table uses ParkAssistance for the flag of that name.
    static const TChecks<F> checks = {
        {&L::ABS, nullptr, &F::HasABS}, {&L::Navi, nullptr, &F::HasNavigation},
        {&L::Klima, nullptr, &F::HasAirCondition}, {&L::AllWheel, nullptr, &F::HasAllWheel},
        {&L::s5, nullptr, &F::HasEPC}, {nullptr, "Tempo.", &F::HasTempomat},
        {&L::s14, nullptr, &F::HasCentralLock}, {&L::TV, nullptr, &F::HasTV, true},
        {&L::ParticleFilter, nullptr, &F::HasParticleFilter}, {&L::s8, nullptr, &F::HasSeatHeating},
        {&L::AuxiliaryHeating, nullptr, &F::HasAuxiliaryHeating}, {&L::s10, nullptr, &F::HasHitch},
        {&L::CrashCar, nullptr, &F::IsCrashCar}};
    return checks;
}

const TChecks<TBikeDataFields>& Checks(const TBikeDataEntry&)
{
    using F = TBikeDataFields;
    static const TChecks<F> checks = {
        {&L::ABS, nullptr, &F::HasABS}, {&L::Catalyzer, nullptr, &F::HasCatalyzer},
        {&L::Kickstarter, nullptr, &F::HasKickStarter}, {&L::Electrostarter, nullptr, &F::HasElectricStarter},
        {&L::CrashCar, nullptr, &F::IsCrashCar}};
    return checks;
}

// Works for a type that some Checks overload accepts; the flag pointers of that table then fit
// AOffer's own fields.
template <class T>
std::vector<TCheckEntry> Build(const T& AOffer, const TQORDataListLanguage& ATexts)
{
    std::vector<TCheckEntry> entries;
    for (const auto& def : Checks(AOffer)) {
        TCheckEntry entry;
        entry.Text = def.Label ? ATexts.*def.Label : QString::fromUtf8(def.Word);
        entry.Checked = AOffer.*def.Flag;
        entry.DoBreak = def.DoBreak;
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace

std::vector<TCheckEntry> BuildCheckEntries(const TDataEntry& AEntry, TDataMode ADataMode,
                                           const TQORDataListLanguage& ATexts)
{
    const bool isCar = AEntry.AsSearchEntryType() == sePKW;
    if (ADataMode != dmCars && !(isCar && ADataMode == dmParallel))
        return {};
    // The return type is spelled out because a bare "return {}" gives the compiler nothing to
    // deduce it from.
    std::vector<TCheckEntry> entries = VisitOffer(AEntry, [&](const auto& AOffer) -> std::vector<TCheckEntry> {
        using T = std::decay_t<decltype(AOffer)>;
        // Has to be if constexpr: these two types have no table, and with a plain if the call to
        // Build would still be compiled for them and fail.
        if constexpr (std::is_same_v<T, TDataEntry> || std::is_same_v<T, TFennimoDataEntry>)
            return {};
        else
            return Build(AOffer, ATexts);
    });
    // The stock search cannot tell accident cars of marketplace 1.
    const auto* car = AsKFZDataEntry(&AEntry);
    if (car && ADataMode == dmParallel && AEntry.fMarketplace == 1) {
        const auto& defs = Checks(*car);
        // Index i means the same entry in both lists, as Build adds one per definition. The
        // accident entry is the ninth line of the car table, so i is 8 there. The second bound
        // covers an empty result.
        for (size_t i = 0; i < defs.size() && i < entries.size(); ++i)
            if (defs[i].Label == &L::CrashCar) {
                // The entry is greyed out in its place rather than removed, so the entries after
                // it and the line break do not move.
                entries[i].Checked = false;
                entries[i].Disabled = true;
            }
    }
    return entries;
}
