/*
 * Describes the van as one shared table of names, member pointers and German feature labels.
 */
#include "QOR.Defines.Data.TruckSmall.h"

// HasCentralLocking and HasAllWheel have a name but no label; IsAP and IsCommunalCar have neither.
const TOfferClassSpec<TTruckSmallDataFields>& TTruckSmallDataEntry::Spec()
{
    using F = TTruckSmallDataFields;
    // Unlike the truck and the tractor unit, the van fills the Fuel slot after Kilometer and
    // Power. The label for HasSlidingDoor is not plain ASCII, so its bytes depend on the encoding
    // in which the source is saved and compiled.
    static const TOfferClassSpec<F> spec{
        seTruckSmall,
        "TTruckSmallDataEntry",
        {{"fuel", &F::Fuel}, {"build", &F::Build}, {"kilometer", &F::Kilometer},
         {"yoc", &F::ConstructionYear}, {"power", &F::Power}, {"color", &F::Color},
         {"gear", &F::Gear}, {"totalweight", &F::TotalWeight}, {"iscrashcar", &F::IsCrashCar},
         {"hasabs", &F::HasABS}, {"hasnavigation", &F::HasNavigation},
         {"hasaircondition", &F::HasAirCondition}, {"hasallwheel", &F::HasAllWheel},
         {"hashitch", &F::HasHitch}, {"hasauxiliaryheating", &F::HasAuxiliaryHeating},
         {"hasslidingdoor", &F::HasSlidingDoor}, {"hasdivider", &F::HasDivider},
         {"hascentrallocking", &F::HasCentralLocking}},
        &F::Kilometer,
        &F::Power,
        &F::Fuel,
        {{"ABS", &F::HasABS, false}, {"Klima", &F::HasAirCondition, false},
         {"AHK", &F::HasHitch, false}, {"St.Heiz.", &F::HasAuxiliaryHeating, false},
         {"Schiebetür", &F::HasSlidingDoor, false}, {"Trennwand", &F::HasDivider, false},
         {"Navi", &F::HasNavigation, true}},
        false,
        false,
    };
    return spec;
}
