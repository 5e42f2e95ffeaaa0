/*
 * Supplies the table that drives storing, reading and describing caravan offers in the shared
 * vehicle template.
 */
#include "QOR.Defines.Data.Camper.h"

// A word marked true appears only in the long features text, here just "Navi".
// ParseFeaturesFromString looks for the same words, so changing one alters both writing and
// parsing. Seat heating, all-wheel, tempomat and central lock have a stored key but no word, so a
// features text neither shows nor sets them.
const TOfferClassSpec<TCamperDataFields>& TCamperDataEntry::Spec()
{
    using F = TCamperDataFields;
    // "hasepc" stands twice in the stored form; the object keeps one member.
    static const TOfferClassSpec<F> spec{
        seCamper,
        "TCamperDataEntry",
        {{"fuel", &F::Fuel}, {"kilometer", &F::Kilometer}, {"yoc", &F::ConstructionYear},
         {"power", &F::Power}, {"color", &F::Color}, {"gear", &F::Gear},
         {"iscrashcar", &F::IsCrashCar}, {"hasabs", &F::HasABS},
         {"hasnavigation", &F::HasNavigation}, {"hasaircondition", &F::HasAirCondition},
         {"hasepc", &F::HasEPC}, {"hashitch", &F::HasHitch},
         {"hasparticlefilter", &F::HasParticleFilter}, {"haseatheating", &F::HasSeatHeating},
         {"hasallwheel", &F::HasAllWheel}, {"hasepc", &F::HasEPC},
         {"hasauxiliaryheating", &F::HasAuxiliaryHeating}, {"hastempomat", &F::HasTempomat},
         {"hascentrallock", &F::HasCentralLock}, {"hastv", &F::HasTV}},
        &F::Kilometer,
        &F::Power,
        &F::Fuel,
        {{"ABS", &F::HasABS, false}, {"Klima", &F::HasAirCondition, false},
         {"Einparkhilfe", &F::HasEPC, false}, {"AHK", &F::HasHitch, false},
         {"Partikelf.", &F::HasParticleFilter, false},
         {"St.Heiz.", &F::HasAuxiliaryHeating, false}, {"TV", &F::HasTV, false},
         {"Navi", &F::HasNavigation, true}},
        false,
        false,
    };
    return spec;
}
