/*
 * Supplies the one table from which the shared vehicle template stores, reads and describes
 * motorcycle offers.
 */
#include "QOR.Defines.Data.Bike.h"

const TOfferClassSpec<TBikeDataFields>& TBikeDataEntry::Spec()
{
    using F = TBikeDataFields;
    // Built on the first call and reused afterwards. The two closing flags are CarForms and
    // SwappedFeatureForms: both false, so notifications carry the short features text and remote
    // dialling the plain link.
    static const TOfferClassSpec<F> spec{
        seBike,
        "TBikeDataEntry",
        {{"fuel", &F::Fuel}, {"kilometer", &F::Kilometer}, {"yoc", &F::ConstructionYear},
         {"power", &F::Power}, {"color", &F::Color}, {"gear", &F::Gear},
         {"iscrashcar", &F::IsCrashCar}, {"hasabs", &F::HasABS}, {"ca", &F::CA},
         {"hascatalyzer", &F::HasCatalyzer}, {"haskickstarter", &F::HasKickStarter},
         {"haselectricstarter", &F::HasElectricStarter}},
        &F::Kilometer,
        &F::Power,
        &F::Fuel,
        {{"ABS", &F::HasABS, false}, {"Kat", &F::HasCatalyzer, false},
         {"Kickstarter", &F::HasKickStarter, false},
         {"Elek. Starter", &F::HasElectricStarter, false}},
        false,
        false,
    };
    return spec;
}
