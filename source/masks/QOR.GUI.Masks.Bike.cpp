/*
 * Describes the motorcycle search mask as data: one table of controls, bound to fields of
 * TBikeSearchEntry, from which the shared mask frame builds, fills, loads and saves a window.
 * BikeControls joins the groups shared by the masks with the rows special to bikes, and within a
 * group box the frame lays the controls out in that order. BikeMaskClass adds the captions and the
 * designed size.
 */
#include "QOR.GUI.Masks.Serial.h"
#include "QOR.Defines.Searches.Bike.h"

namespace {

using namespace serialmask;
using F = TBikeSearchEntry;

std::vector<TMaskControl> BikeControls()
{
    return Join({
        Head<F>(),
        Dates<F>(),
        Kilometres<F>(),
        {
            Choices<F>("txtBuild", "Kategorie", &F::Category, &R::ReadCategories),
            Choices<F>("txtColor", "Farbe", &F::Color, &R::ReadColors),
            // Never shown: an edit loads it, every save stores false.
            {"pchkIsMetallic", "metallic", mcCheck, mgGeneral, Field<F>(&F::IsMetallic), {}, mfHidden | mfNoSave},
            // Both bounds offer the one capacity list; they are not compared.
            Choice<F>("pecboCapacityFrom", "Hubraum von", &F::CapacityFrom, &R::ReadCAFrom),
            Choice<F>("pecboCapacityTo", "Hubraum bis", &F::CapacityTo, &R::ReadCAFrom, mfBeside),
        },
        Powers<F>(),
        {
            Choices<F>("txtFuel", "Kraftstoff", &F::Fuel, &R::ReadFuel),
            Choice<F>("pcboGear", "Getriebe", &F::Gear, &R::ReadGears, mfBroad | mfBeside),
        },
        Costs<F>(),
        Trade<F>(),
        {
            Feature<F>("pchkABS", "ABS", &F::HasABS),
            Feature<F>("pchkKickStarter", "Kickstarter", &F::HasKickStarter),
            Feature<F>("pchkCatalyser", "Katalysator", &F::HasCatalyser),
            Feature<F>("pchkElectroStarter", "Elektrostarter", &F::HasElectroStarter),
        },
        Misc<F>(),
    });
}

}  // namespace

const TMaskClass& BikeMaskClass()
{
    // The static table is built on the first call and lives until the program ends, so callers may
    // keep the reference. The frame never asks for less room than this size.
    static const TMaskClass table = SerialClass<F>(seBike, "QOR - Neue Suchmaske (Motorrad)",
                                                   "QOR - Suchmaske bearbeiten (Motorrad)", QSize(784, 512),
                                                   BikeControls());
    return table;
}
