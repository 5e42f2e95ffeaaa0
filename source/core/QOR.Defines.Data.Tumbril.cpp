/*
 * Describes the towed trailer as one shared table of names, member pointers and feature labels.
 */
#include "QOR.Defines.Data.Tumbril.h"

const TOfferClassSpec<TTumbrilDataFields>& TTumbrilDataEntry::Spec()
{
    using F = TTumbrilDataFields;
    // The three null pointers stand for mileage, power and fuel, which this struct does not have.
    // HasLiftgate and HasSuspension have a name but no label.
    static const TOfferClassSpec<F> spec{
        seTumbril,
        "TTumbrilDataEntry",
        {{"axes", &F::Axes}, {"yoc", &F::ConstructionYear}, {"totalweight", &F::TotalWeight},
         {"cargo", &F::Cargo}, {"iscrashcar", &F::IsCrashCar}, {"hasabs", &F::HasABS},
         {"hasebs", &F::HasEBS}, {"hascrane", &F::HasCrane}, {"hasliftgate", &F::HasLiftgate},
         {"hassuspension", &F::HasSuspension}, {"hasdiscbrake", &F::HasDiscBrake}},
        nullptr,
        nullptr,
        nullptr,
        {{"ABS", &F::HasABS, false}, {"EBS", &F::HasEBS, false}, {"Kran", &F::HasCrane, false},
         {"Scheibenbr.", &F::HasDiscBrake, false}},
        false,
        false,
    };
    return spec;
}
