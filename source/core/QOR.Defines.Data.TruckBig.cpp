/*
 * Describes the truck as one table that links names and German feature labels to the members of
 * its field struct. Spec builds the table once and returns the same object afterwards.
 */
#include "QOR.Defines.Data.TruckBig.h"

// IsAP and IsCommunalCar have no name in the table. HasLiftgate, HasHydraulics and HasAllWheel
// have a name but no feature label.
const TOfferClassSpec<TTruckBigDataFields>& TTruckBigDataEntry::Spec()
{
    using F = TTruckBigDataFields;
    // Mileage and power have their own pointers, while the slot where the car's table has Fuel is
    // null. The two closing flags go by position and are the reverse of the passenger car's, so
    // swapping them would compile unnoticed.
    static const TOfferClassSpec<F> spec{
        seTruckBig,
        "TTruckBigDataEntry",
        {{"fuel", &F::Fuel}, {"build", &F::Build}, {"kilometer", &F::Kilometer},
         {"yoc", &F::ConstructionYear}, {"power", &F::Power}, {"color", &F::Color},
         {"gear", &F::Gear}, {"drivingcab", &F::DrivingCab}, {"emissionclass", &F::EmissionClass},
         {"axes", &F::Axes}, {"totalweight", &F::TotalWeight}, {"iscrashcar", &F::IsCrashCar},
         {"hasabs", &F::HasABS}, {"hasnavigation", &F::HasNavigation},
         {"hasaircondition", &F::HasAirCondition}, {"hasallwheel", &F::HasAllWheel},
         {"hashitch", &F::HasHitch}, {"hasauxiliaryheating", &F::HasAuxiliaryHeating},
         {"hasebs", &F::HasEBS}, {"hashydraulics", &F::HasHydraulics},
         {"hasintarder", &F::HasIntarder}, {"hascompressor", &F::HasCompressor},
         {"hascrane", &F::HasCrane}, {"hasliftgate", &F::HasLiftgate},
         {"hasretarder", &F::HasRetarder}},
        &F::Kilometer,
        &F::Power,
        nullptr,
        {{"ABS", &F::HasABS, false}, {"EBS", &F::HasEBS, false},
         {"Klima", &F::HasAirCondition, false}, {"Intarder", &F::HasIntarder, false},
         {"Kompr.", &F::HasCompressor, false}, {"Kran", &F::HasCrane, false},
         {"Retarder", &F::HasRetarder, false}, {"AHK", &F::HasHitch, false},
         {"St.Heiz.", &F::HasAuxiliaryHeating, true}, {"Navi", &F::HasNavigation, true}},
        false,
        true,
    };
    return spec;
}
