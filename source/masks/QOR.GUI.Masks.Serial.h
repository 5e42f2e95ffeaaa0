#pragma once
// Rows that the mask tables of the classes after the car share, in the
// order the windows show them. T is the class's mask; the members named
// here have the same name in every class.

#include "QOR.GUI.Masks.Tables.h"

#include <initializer_list>

namespace serialmask {

using R = TDBSearchesHandling;

// One table from its parts, in order.
std::vector<TMaskControl> Join(std::initializer_list<std::vector<TMaskControl>> AParts);

// The rows of AControls each on a line of its own.
std::vector<TMaskControl> Stacked(std::vector<TMaskControl> AControls);

// Why the mask's model pattern or free-text conditions cannot be used by
// the feed filter of these classes; empty when they can.
QString PatternError(const TSearchEntry& AEntry);

inline void Makes(R& AHandling, QStringList& AList, TSearchEntryType AType)
{
    AHandling.ReadCarlabels(AList, AType, true);
}

// Name, make and the model as free text.
template <class T>
std::vector<TMaskControl> Head()
{
    return {
        {"peName", "Interner Name", mcEdit, mgGeneral, NameField(), {}, mfCheckKey | mfClear},
        {"pecboCarLabel", "Marke*", mcCombo, mgGeneral, ShownAs(Field<T>(&T::CarLabel), &TISearchesHandling::ShownMake),
         &Makes},
        {"pcboModel", "Model*", mcEdit, mgGeneral, Field<T>(&T::Model), {}, mfClear | mfBeside},
    };
}

template <class T>
std::vector<TMaskControl> Dates()
{
    return {
        {"pecboConstructionYearFrom", "EZ von", mcDate, mgGeneral, Field<T>(&T::ConstructionYearFrom)},
        {"pecboConstructionYearTo", "EZ bis", mcDate, mgGeneral, Field<T>(&T::ConstructionYearTo), {}, mfBeside},
    };
}

// A from and a to bound as editable combo boxes of digits, both part of the
// too-broad test.
template <class T>
std::vector<TMaskControl> Bounds(const char* AFrom, const char* AFromCaption, QString T::*AFromMember,
                                 void (R::*AFromRead)(QStringList&, TSearchEntryType), const char* ATo,
                                 const char* AToCaption, QString T::*AToMember,
                                 void (R::*AToRead)(QStringList&, TSearchEntryType), unsigned AFlags = 0)
{
    const unsigned flags = mfNumberOnly | mfBroad | AFlags;
    return {
        {AFrom, AFromCaption, mcComboEdit, mgGeneral, Field<T>(AFromMember), Reader(AFromRead), flags},
        {ATo, AToCaption, mcComboEdit, mgGeneral, Field<T>(AToMember), Reader(AToRead), flags | mfBeside},
    };
}

template <class T>
std::vector<TMaskControl> Kilometres()
{
    return Bounds<T>("pecboKilometerFrom", "Kilometer von", &T::KilometerFrom, &R::ReadKilometerFrom,
                     "pecboKilometerTo", "Kilometer bis", &T::KilometerTo, &R::ReadKilometerTo);
}

template <class T>
std::vector<TMaskControl> Powers()
{
    return Bounds<T>("pecboPowerFrom", "Leistung von", &T::PowerFrom, &R::ReadPowerFrom, "pecboPowerTo",
                     "Leistung bis", &T::PowerTo, &R::ReadPowerTo, mfPower);
}

template <class T>
std::vector<TMaskControl> Costs()
{
    return Bounds<T>("pecboCostsFrom", "Preis von", &T::CostsFrom, &R::ReadCostsFrom, "pecboCostsTo",
                     "Preis bis", &T::CostsTo, &R::ReadCostsTo);
}

// The permitted total weight: neither compared nor part of the too-broad
// test.
template <class T>
std::vector<TMaskControl> Weights()
{
    return {
        {"pecboTWFrom", "zGG von", mcCombo, mgGeneral, Field<T>(&T::TotalWeightFrom), Reader(&R::ReadTWFrom)},
        {"pecboTWTo", "zGG bis", mcCombo, mgGeneral, Field<T>(&T::TotalWeightTo), Reader(&R::ReadTWTo), mfBeside},
    };
}

// VAT, negotiable price, seller and accident cars.
template <class T>
std::vector<TMaskControl> Trade()
{
    return {
        {"pchkMwSt", "MwSt. ausweisbar", mcCheck, mgGeneral, Field<T>(&T::IsMwSt)},
        {"pchkVB", "Verhandlungsbasis", mcCheck, mgGeneral, Field<T>(&T::IsVB), {}, mfBeside},
        {"pecboOfferor", "Anbieter", mcCombo, mgGeneral, Field<T>(&T::Offeror, {ofAll, ofDealer, ofPrivate}),
         Reader(&R::ReadOfferor), mfBroad},
        {"pecboShowCrashCars", "Unfallfahrzeug", mcCombo, mgGeneral,
         Field<T>(&T::CrashCars, {ccShow, ccDontShow, ccOnlyShow}), Reader(&R::ReadCrashCars), mfBroad},
    };
}

// A multi-choice list of the catalogue, part of the too-broad test.
template <class T>
TMaskControl Choices(const char* AName, const char* ACaption, QString T::*AMember,
                     void (R::*ARead)(QStringList&, TSearchEntryType), unsigned AFlags = 0)
{
    return {AName, ACaption, mcPicker, mgGeneral, Field<T>(AMember), Reader(ARead), mfBroad | AFlags};
}

// A single-choice list of the catalogue, stored as its text.
template <class T>
TMaskControl Choice(const char* AName, const char* ACaption, QString T::*AMember,
                    void (R::*ARead)(QStringList&, TSearchEntryType), unsigned AFlags = 0)
{
    return {AName, ACaption, mcCombo, mgGeneral, Field<T>(AMember), Reader(ARead), AFlags};
}

// The axle count; a stored count above three shows as "mehr als 3".
template <class T>
TMaskControl Axles(unsigned AFlags = 0)
{
    return {"pecboAxes", "Achsen", mcCombo, mgGeneral, ShownAs(Field<T>(&T::Axes), &R::ShownAxes),
            Reader(&R::ReadAxes), AFlags};
}

template <class T>
TMaskControl Feature(const char* AName, const char* ACaption, bool T::*AFlag)
{
    return {AName, ACaption, mcCheck, mgSpecial, Field<T>(AFlag)};
}

// Free text, countries, radius and what a hit triggers.
template <class T>
std::vector<TMaskControl> Misc()
{
    return {
        {"peTextSearch", "Volltextsuche", mcTextSearch, mgMisc, Field<T>(&T::TextSearch), {}, mfCheckKey},
        {"txtCountries", "Land", mcPicker, mgMisc, Field<T>(&T::Country), {}, 0, MaskCountries(), 1},
        {"pecboPostalRadius", "Umkreis in", mcCombo, mgMisc, Field<T>(&T::PostalRadius), Reader(&R::ReadPostalRadius)},
        {"pePostalcode", "um", mcEdit, mgMisc, Field<T>(&T::PostalCode), {}, mfNumberOnly | mfClear},
        {"pchkDoHighlightVehicles", "Fahrzeuge farblich hervorheben", mcCheck, mgMisc, Field<T>(&T::HighlightVehicles)},
        {"pcsVehicleColor", "Farbe", mcColor, mgMisc, Field<T>(&T::HighlightColor)},
        {"pchkDoDirectCall", "Direkt Anrufen", mcCheck, mgMisc, Field<T>(&T::DoDirectCall)},
        {"pchkDoEMailNotify", "E-Mail Benachrichtigung", mcCheck, mgMisc, Field<T>(&T::DoEmailNotify)},
        {"pchkDoAppNotify", "App Benachrichtigung", mcCheck, mgMisc, Field<T>(&T::DoAppNotify)},
    };
}

// The kilometre range is checked before the price, the power after it.
inline std::vector<TMaskRange> KilometreRange()
{
    return {{QStringLiteral("pecboKilometerFrom"), QStringLiteral("pecboKilometerTo"), 73}};
}

inline std::vector<TMaskRange> PowerRange()
{
    return {{QStringLiteral("pecboPowerFrom"), QStringLiteral("pecboPowerTo"), 76}};
}

// The table of class T: its captions, size and rows; the store, the
// pattern test and the ranges are those of every such class.
template <class T>
TMaskClass SerialClass(TSearchEntryType AType, const char* ANewCaption, const char* AEditCaption, QSize ASize,
                       std::vector<TMaskControl> AControls)
{
    return {
        AType,
        QString::fromUtf8(ANewCaption),
        QString::fromUtf8(AEditCaption),
        ASize,
        std::move(AControls),
        KilometreRange(),
        PowerRange(),
        [] { return std::make_unique<T>(); },
        &StoreAs<T>,
        &PatternError,
        {},
        {},
        // Fewer features on the right: the criteria get the room.
        9,
    };
}

}  // namespace serialmask
