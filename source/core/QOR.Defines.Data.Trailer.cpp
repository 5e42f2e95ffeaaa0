/*
 * Describes the semi-trailer as one shared table of names, member pointers and feature labels.
 */
#include "QOR.Defines.Data.Trailer.h"

const TOfferClassSpec<TTrailerDataFields>& TTrailerDataEntry::Spec()
{
    using F = TTrailerDataFields;
    // The three null pointers stand where the passenger car's table has Kilometer, Power and Fuel,
    // members this struct lacks. HasSuspension has a name but no label.
    static const TOfferClassSpec<F> spec{
        seTrailer,
        "TTrailerDataEntry",
        {{"yoc", &F::ConstructionYear}, {"axes", &F::Axes}, {"totalweight", &F::TotalWeight},
         {"cargo", &F::Cargo}, {"iscrashcar", &F::IsCrashCar}, {"hasabs", &F::HasABS},
         {"hasebs", &F::HasEBS}, {"hassuspension", &F::HasSuspension},
         {"hasdiscbrake", &F::HasDiscBrake}},
        nullptr,
        nullptr,
        nullptr,
        {{"ABS", &F::HasABS, false}, {"EBS", &F::HasEBS, false},
         {"Scheibenbr.", &F::HasDiscBrake, false}},
        false,
        false,
    };
    return spec;
}
