/*
 * Describes the car class's mask windows as data: one table for the ordinary search mask and a
 * second, derived from it, for the stock search. A TMaskFrame is handed one of these tables and
 * builds, fills, loads and saves its controls from it, calling back into the functions here for
 * car-specific steps. Controls are tied together by their name strings: the ranges, the loading
 * step and the derivation of the second table find them by name, so a rename must be made in each
 * of these places. Both tables are built on first use and then live until the program ends, which
 * matters because the frame keeps only a reference to its table.
 */
#include "QOR.GUI.Masks.Tables.h"

#include "QOR.Data.Parser.KFZ.h"
#include "QOR.Data.Parser.TextSearch.h"
#include "QOR.Defines.Searches.KFZ.h"

#include <QComboBox>

namespace {

using F = TKFZSearchEntry;

// The cast is unchecked, so AEntry must be a car mask. That holds for entries made by the table's
// own MakeEntry.
QString KFZPatternError(const TSearchEntry& AEntry)
{
    const auto& mask = static_cast<const F&>(AEntry);
    // Built at the first call and shared by later ones, while the filter is constructed anew for
    // each mask.
    static const TISearchesHandling searches;
    const TKFZSearchFilter filter(mask, searches);
    // The filter's error comes first: the full-text condition is looked at only when the filter
    // compiled, so a mask with both faults reports the filter's.
    if (filter.IsBroken())
        return filter.ErrorString();
    return TTextSearch(mask.TextSearch).BrokenCondition();
}

// Air conditioning is chosen by the climatisation list; an old mask's flag
// stands for its row 1.
void KFZAfterLoad(TMaskFrame& AFrame, const TSearchEntry& AEntry)
{
    // The result is used without a null test, so this step fits only a table that has this combo
    // box. The stock search's table drops the control and therefore passes no loading step.
    auto* climate = AFrame.ControlAs<QComboBox>(QStringLiteral("pecboClimatisation"));
    // Runs after the stored climatisation has been loaded, and only row 0 gives way to the flag: a
    // mask that loaded row 2 keeps row 2 even with the flag set. The count test covers a catalogue
    // that delivered no row 1.
    if (climate->currentIndex() == 0 && static_cast<const F&>(AEntry).HasAirCondition && climate->count() > 1)
        climate->setCurrentIndex(1);
}

// Shorthand for a feature box in the special group, with no catalogue reader and no flags. A box
// that needs a flag or another group has to be written out in full.
TMaskControl Check(const char* AName, const char* ACaption, bool F::*AFlag)
{
    return {QString::fromUtf8(AName), QString::fromUtf8(ACaption), mcCheck, mgSpecial, Field<F>(AFlag)};
}

// Returns a fresh vector at each call, so a caller may change or move out its elements without
// touching the other table.
std::vector<TMaskControl> KFZControls()
{
    using R = TDBSearchesHandling;
    // This reader takes a third argument, so it does not fit the Reader helper and needs its own
    // lambda.
    const auto makes = [](R& h, QStringList& l, TSearchEntryType t) { h.ReadCarlabels(l, t, true); };
    const unsigned broadNumber = mfNumberOnly | mfBroad;
    // The order of the entries is layout: mfBeside puts a control in the row of the entry before
    // it, so inserting or moving one can break up a pair. Where a binding lists values, they must
    // stand in the order of the combo box's rows: for the offeror, row 0 stores ofAll, row 1
    // ofDealer and row 2 ofPrivate.
    return {
        {"peName", "Interner Name", mcEdit, mgGeneral, NameField(), {}, mfCheckKey | mfClear},
        {"pecboCarLabel", "Marke*", mcMake, mgGeneral, ShownAs(Field<F>(&F::CarLabel), &TISearchesHandling::ShownMake),
         makes},
        {"pcboModel", "Model*", mcModels, mgGeneral, Field<F>(&F::Model), {}, 0, {}, 0, QSize(300, 300)},
        {"pecboConstructionYearFrom", "EZ von", mcDate, mgGeneral, Field<F>(&F::ConstructionYearFrom)},
        {"pecboConstructionYearTo", "EZ bis", mcDate, mgGeneral, Field<F>(&F::ConstructionYearTo), {}, mfBeside},
        {"pecboKilometerFrom", "Kilometer von", mcComboEdit, mgGeneral, Field<F>(&F::KilometerFrom),
         Reader(&R::ReadKilometerFrom), broadNumber},
        {"pecboKilometerTo", "Kilometer bis", mcComboEdit, mgGeneral, Field<F>(&F::KilometerTo),
         Reader(&R::ReadKilometerTo), broadNumber | mfBeside},
        {"txtBuild", "Aufbau", mcPicker, mgGeneral, Field<F>(&F::Build), Reader(&R::ReadBuild), mfBroad},
        {"pcboGear", "Getriebe", mcCombo, mgGeneral, Field<F>(&F::Gear), Reader(&R::ReadGears), mfBroad | mfBeside},
        {"pecboClimatisation", "Klimatisierung", mcCombo, mgGeneral, Field<F>(&F::ClimateType),
         Reader(&R::ReadClimatisationTypes)},
        {"txtColor", "Farbe", mcPicker, mgGeneral, Field<F>(&F::Color), Reader(&R::ReadColors), mfBroad | mfBeside},
        {"pchkIsMetallic", "metallic", mcCheck, mgGeneral, Field<F>(&F::IsMetallic), {}, mfHidden | mfNoSave},
        {"pecboPowerFrom", "Leistung von", mcComboEdit, mgGeneral, Field<F>(&F::PowerFrom), Reader(&R::ReadPowerFrom),
         broadNumber | mfPower},
        {"pecboPowerTo", "Leistung bis", mcComboEdit, mgGeneral, Field<F>(&F::PowerTo), Reader(&R::ReadPowerTo),
         broadNumber | mfPower | mfBeside},
        {"txtFuel", "Kraftstoff", mcPicker, mgGeneral, Field<F>(&F::Fuel), Reader(&R::ReadFuel), mfBroad},
        {"pecboEmissionClass", "Schadstoffklasse", mcCombo, mgGeneral, Field<F>(&F::EmissionClass),
         Reader(&R::ReadEmissonClass), mfBeside},
        {"pecboCostsFrom", "Preis von", mcComboEdit, mgGeneral, Field<F>(&F::CostsFrom), Reader(&R::ReadCostsFrom),
         broadNumber},
        {"pecboCostsTo", "Preis bis", mcComboEdit, mgGeneral, Field<F>(&F::CostsTo), Reader(&R::ReadCostsTo),
         broadNumber | mfBeside},
        {"pchkMwSt", "MwSt. ausweisbar", mcCheck, mgGeneral, Field<F>(&F::IsMwSt)},
        {"pchkVB", "Verhandlungsbasis", mcCheck, mgGeneral, Field<F>(&F::IsVB), {}, mfBeside},
        {"pecboOfferor", "Anbieter", mcCombo, mgGeneral, Field<F>(&F::Offeror, {ofAll, ofDealer, ofPrivate}),
         Reader(&R::ReadOfferor), mfBroad},
        {"pecboShowCrashCars", "Unfallfahrzeug", mcCombo, mgGeneral,
         Field<F>(&F::CrashCars, {ccShow, ccDontShow, ccOnlyShow}), Reader(&R::ReadCrashCars), mfBroad},
        Check("pchkABS", "ABS", &F::HasABS),
        Check("pchkESP", "ESP", &F::HasESP),
        Check("pchkLeather", "Leder", &F::HasLeather),
        Check("pchkXenon", "Xenon", &F::HasXenon),
        Check("pchkAllWheel", "Allrad", &F::HasAllWheel),
        Check("pchkSpeedControl", "Tempomat", &F::HasSpeedControl),
        Check("pchkHitch", "AHK", &F::HasHitch),
        Check("pchkNavigation", "Navi", &F::HasNavigation),
        Check("pchkSportPackage", "Sportpaket", &F::HasSportPackage),
        Check("pchkParkAssistance", "Einparkhilfe", &F::HasParkAssistance),
        Check("pchkSunroof", "Schiebedach", &F::HasSunroof),
        Check("pchkAluminiumWheels", "Alufelgen", &F::HasAluminiumWheels),
        Check("pchkSeatHeating", "Sitzheizung", &F::HasSeatHeating),
        Check("pchkHA", "Behindertengerecht", &F::IsHA),
        Check("pchkATD", "WFS", &F::HasATD),
        Check("pchkCentralLocking", "ZV", &F::HasCentralLocking),
        Check("pchkParticleFilter", "Partikelfilter", &F::HasParticleFilter),
        Check("pchkNewCar", "Neuwagen", &F::IsNewCar),
        {"pchkAirCondition", "Klima", mcCheck, mgSpecial, {}, {}, mfHidden},
        {"peTextSearch", "Volltextsuche", mcTextSearch, mgMisc, Field<F>(&F::TextSearch), {}, mfCheckKey},
        {"txtCountries", "Land", mcPicker, mgMisc, Field<F>(&F::Country), {}, 0, MaskCountries(), 1},
        {"pecboPostalRadius", "Umkreis in", mcCombo, mgMisc, Field<F>(&F::PostalRadius), Reader(&R::ReadPostalRadius)},
        {"pePostalcode", "um", mcEdit, mgMisc, Field<F>(&F::PostalCode), {}, mfNumberOnly | mfClearInNew},
        {"pchkDoHighlightVehicles", "Fahrzeuge farblich hervorheben", mcCheck, mgMisc, Field<F>(&F::HighlightVehicles)},
        {"pcsVehicleColor", "Farbe", mcColor, mgMisc, Field<F>(&F::HighlightColor)},
        {"pchkDoDirectCall", "Direkt Anrufen", mcCheck, mgMisc, Field<F>(&F::DoDirectCall)},
        {"pchkDoEMailNotify", "E-Mail Benachrichtigung", mcCheck, mgMisc, Field<F>(&F::DoEmailNotify)},
        {"pchkDoAppNotify", "App Benachrichtigung", mcCheck, mgMisc, Field<F>(&F::DoAppNotify)},
    };
}

// The stock search's window: the car mask without its name, options and
// climatisation list, with the air conditioning box, the age and the order.
std::vector<TMaskControl> KFZParallelControls()
{
    using R = TDBSearchesHandling;
    // Matched by exact name; a control renamed in the car table but not here would reappear in the
    // stock search's window.
    static const QStringList absent = {"peName", "pecboClimatisation", "pchkDoHighlightVehicles", "pcsVehicleColor",
                                       "pchkDoDirectCall", "pchkDoEMailNotify", "pchkDoAppNotify"};
    std::vector<TMaskControl> controls;
    // The temporary vector lives until the loop ends, so its elements can be altered in place and
    // then moved out. Where a branch assigns a whole new control to c, the name and caption are
    // copied into it before the old one is overwritten.
    for (TMaskControl& c : KFZControls()) {
        if (absent.contains(c.Name))
            continue;
        if (c.Name == QLatin1String("pecboCarLabel"))
            c.Read = [](R& h, QStringList& l, TSearchEntryType t) {
                h.ReadCarlabels(l, t, true);
                // removeFirst needs a non-empty list, and the catalogue may deliver none.
                if (!l.isEmpty())
                    l.removeFirst();  // a stock search names its make
            };
        else if (c.Name == QLatin1String("peTextSearch"))
            c = {c.Name, c.Caption, mcEdit, mgMisc, c.Member, {}, mfCheckKey | mfClear};
        else if (c.Name == QLatin1String("txtCountries"))
            c = {c.Name, c.Caption, mcPicker, mgMisc, c.Member, Reader(&R::ReadCountries), 0, {}, 1};
        else if (c.Name == QLatin1String("pchkAirCondition"))
            c = {c.Name, c.Caption, mcCheck, mgSpecial, Field<F>(&F::HasAirCondition)};
        else if (c.Name == QLatin1String("pecboEmissionClass"))
            c.Flags |= mfNoSave;
        else if (c.Name == QLatin1String("pchkIsMetallic"))
            c.Flags &= ~unsigned(mfNoSave);
        else if (c.Name == QLatin1String("txtColor"))
            c.Flags &= ~unsigned(mfBeside);  // its row partner is gone
        else if (c.Name == QLatin1String("pcboGear") || c.Name == QLatin1String("pecboPowerTo"))
            c.Flags &= ~unsigned(mfBeside);  // long values want a row's width beside two feature columns
        // Copied before the move below, which leaves c.Name unspecified; the comparisons that
        // follow still need it.
        const QString name = c.Name;
        // The control goes in before its addition, so that the addition's mfBeside refers to it.
        // The colour, for example, has lost its own mfBeside and opens a row, and the age then
        // joins that row.
        controls.push_back(std::move(c));
        // Age and order take the places of the missing controls.
        if (name == QLatin1String("txtColor"))
            controls.push_back({"pcboDaysOld", "Alter der Anzeige", mcCombo, mgGeneral, Field<F>(&F::DaysOld), {},
                                mfNoLoad | mfBeside,
                                {"beliebig", "seit 1 Tag", "seit 2 Tagen", "seit 3 Tagen", "seit 7 Tagen",
                                 "seit 14 Tagen", "seit 30 Tagen"}});
        else if (name == QLatin1String("pecboOfferor"))
            controls.push_back({"pcboSortFilter", "Sortierung", mcCombo, mgGeneral, {}, {}, mfBeside,
                                {"Preis", "Datum"}, 1});
    }
    return controls;
}

} // namespace

// The row order counts: row 0 is "Beliebig" and row 1 "Deutschland", and the car table presets row
// 1. A country inserted ahead of it would change the preset of new masks.
const QStringList& MaskCountries()
{
    // The literal contains umlauts, so this source must stay encoded as UTF-8.
    static const QStringList countries = QString::fromUtf8(
        "Beliebig;Deutschland;Ägypten;Albanien;Andorra;Äthiopien;Belgien;Bosnien und Herzegowina;Brasilien;"
        "Bulgarien;Dänemark;Estland;Faröer;Finnland;Frankreich;Griechenland;Großbritannien;Irland;Island;Israel;"
        "Italien;Japan;Jordanien;Kanada;Kroatien;Kuwait;Lettland;Libanon;Liechtenstein;Litauen;Luxemburg;Malta;"
        "Marokko;Mazedonien;Mexiko;Moldawien;Monaco;Montenegro;Neuseeland;Niederlande;Nigeria;Norwegen;Oman;"
        "Österreich;Polen;Portugal;Rumänien;Russland;San Marino;Saudi-Arabien;Schweden;Schweiz;Serbien;"
        "Slowakische Republik;Slowenien;Spanien;Südafrika;Südkorea;Taiwan;Tschechische Republik;Tunesien;Türkei;"
        "Ukraine;Ungarn;USA;Vereinigte Arabische Emirate;Weißrussland;Zypern")
                                              .split(QLatin1Char(';'));
    return countries;
}

const TMaskClass& KFZMaskClass()
{
    // Filled by position, so the values must follow the field order of TMaskClass; the fields
    // after the last one keep their defaults. Kilometres are checked before the price and power
    // after it: with 100000 to 50000 km and a reversed power range, message 73 appears and not 76.
    // The last function clears the air conditioning flag in a built mask, since no control writes
    // it here; a flag left set would bring row 1 back at the next load, even after row 0 was
    // chosen.
    static const TMaskClass table{
        sePKW,
        QStringLiteral("QOR - Neue Suchmaske (PKW)"),
        QStringLiteral("QOR - Suchmaske bearbeiten"),
        QSize(784, 503),
        KFZControls(),
        {{QStringLiteral("pecboKilometerFrom"), QStringLiteral("pecboKilometerTo"), 73}},
        {{QStringLiteral("pecboPowerFrom"), QStringLiteral("pecboPowerTo"), 76}},
        [] { return std::make_unique<F>(); },
        &StoreAs<F>,
        &KFZPatternError,
        &KFZAfterLoad,
        [](TSearchEntry& e) { static_cast<F&>(e).HasAirCondition = false; },
    };
    return table;
}

const TMaskClass& KFZParallelMaskClass()
{
    // Reuses the car table's ranges, whose four controls are also in this table. The four empty
    // functions are storing, pattern check, loading step and fixed values; calling an empty
    // std::function throws, so each must be tested before use. The flag-clearing step must stay
    // out, because here the air conditioning box edits that flag and its tick would be lost.
    static const TMaskClass table{
        sePKW,
        QStringLiteral("QOR Plus - Suche definieren"),
        QStringLiteral("QOR Plus - Suche definieren"),
        QSize(784, 470),
        KFZParallelControls(),
        KFZMaskClass().RangesBeforePrice,
        KFZMaskClass().RangesAfterPrice,
        [] { return std::make_unique<F>(); },
        {},
        {},
        {},
        {},
    };
    return table;
}
