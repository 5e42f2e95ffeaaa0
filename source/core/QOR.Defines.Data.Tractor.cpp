/*
 * Describes the tractor unit as one table of names, member pointers and German feature labels,
 * which Spec returns as the same object on each call.
 */
#include "QOR.Defines.Data.Tractor.h"

// The name "hasretarder" and the label "Retarder" both lead to the member spelled HasRetader; a
// rename has to change both places.
const TOfferClassSpec<TTractorDataFields>& TTractorDataEntry::Spec()
{
    using F = TTractorDataFields;
    // The null pointer stands where the passenger car's table has Fuel. The tractor's fuel is
    // still reachable under the name "fuel", so only that separate slot is empty.
    static const TOfferClassSpec<F> spec{
        seTractor,
        "TTractorDataEntry",
        {{"fuel", &F::Fuel}, {"build", &F::Build}, {"kilometer", &F::Kilometer},
         {"yoc", &F::ConstructionYear}, {"power", &F::Power}, {"color", &F::Color},
         {"gear", &F::Gear}, {"drivingcab", &F::DrivingCab}, {"axes", &F::Axes},
         {"emissionclass", &F::EmissionClass}, {"iscrashcar", &F::IsCrashCar},
         {"hasabs", &F::HasABS}, {"hasesp", &F::HasESP}, {"hasnavigation", &F::HasNavigation},
         {"hasaircondition", &F::HasAirCondition}, {"hasallwheel", &F::HasAllWheel},
         {"hasauxiliaryheating", &F::HasAuxiliaryHeating}, {"hasebs", &F::HasEBS},
         {"hashydraulics", &F::HasHydraulics}, {"hasintarder", &F::HasIntarder},
         {"hascompressor", &F::HasCompressor}, {"hasretarder", &F::HasRetader},
         {"hasfullcasing", &F::HasFullCasing}},
        &F::Kilometer,
        &F::Power,
        nullptr,
        {{"ABS", &F::HasABS, false}, {"ESP", &F::HasESP, false},
         {"Klima", &F::HasAirCondition, false}, {"EBS", &F::HasEBS, false},
         {"Intarder", &F::HasIntarder, false}, {"Retarder", &F::HasRetader, false},
         {"Kompr.", &F::HasCompressor, false}, {"Navi", &F::HasNavigation, true},
         {"St.Heiz.", &F::HasAuxiliaryHeating, true}},
        false,
        false,
    };
    return spec;
}
