/*
 * Drives mask windows with fixed input and builds the search entry that this input should be
 * stored as. A class's Fill runs FillCommon and then sets its own controls, while its Expected
 * runs CommonExpected and then adds its own fields. The two sides are tied together only by
 * matching literals, so a value changed in one must be changed in the other. SerialWindows offers
 * the same classes as a table, for tests that choose the window at run time.
 */
#include "SerialMaskClasses.h"

#include <QComboBox>

namespace masktest {

namespace {

// Decodes as UTF-8, which names such as "Österreich" need to match the list rows.
QString S(const char* AText) { return QString::fromUtf8(AText); }

// Only ticks boxes; one that is not named keeps the state the window gave it.
void CheckAll(TMaskFrame& AWindow, std::initializer_list<const char*> ANames)
{
    for (const char* name : ANames)
        SetChecked(AWindow, S(name), true);
}

// Returns the base type so that every instantiation has the same signature and its address fits
// the New and Edit pointers of TSerialWindows. Inside the window structs, the static Make() hides
// this template and gives the car make instead.
template <class W>
std::unique_ptr<TMaskFrame> Make(const TMaskContext& AContext)
{
    return std::make_unique<W>(AContext);
}

}  // namespace

void FillCommon(TMaskFrame& w, const QString& AMake)
{
    TypeInto(w, S("peName"), S("Rundreise"));
    SelectText(w, S("pecboCarLabel"), AMake);
    TypeInto(w, S("pcboModel"), S("Reisemobil 2"));
    // The day is lost on storing: 15 March 2012 is expected as "03/2012".
    SetDate(w, S("pecboConstructionYearFrom"), QDate(2012, 3, 15));
    SetDate(w, S("pecboConstructionYearTo"), QDate(2020, 11, 1));
    TypeInto(w, S("pecboKilometerFrom"), S("5000"));
    SelectText(w, S("pecboKilometerTo"), S("150000"));
    // Typed as a bare number but expected with its unit and conversion: "74" becomes "74 kW (101
    // PS)".
    TypeInto(w, S("pecboPowerFrom"), S("74"));
    TypeInto(w, S("pecboPowerTo"), S("150"));
    TypeInto(w, S("pecboCostsFrom"), S("2000"));
    SelectText(w, S("pecboCostsTo"), S("17500"));
    CheckAll(w, {"pchkMwSt", "pchkVB", "pchkDoHighlightVehicles", "pchkDoDirectCall", "pchkDoEMailNotify",
                 "pchkDoAppNotify"});
    SelectText(w, S("pecboOfferor"), S("Privat"));
    SelectText(w, S("pecboShowCrashCars"), S("Nur Unfallfahrzeuge"));
    TypeInto(w, S("peTextSearch"), S("scheckheft"));
    PickRows(w, S("txtCountries"), {S("Österreich"), S("Polen")});
    SelectText(w, S("pecboPostalRadius"), S("100 km"));
    TypeInto(w, S("pePostalcode"), S("36037"));
    auto* colour = w.ControlAs<QComboBox>(S("pcsVehicleColor"));
    // Finds the row by its colour value, not its text. If no row holds it, findData gives -1 and
    // the box ends up with no selection.
    colour->setCurrentIndex(colour->findData(QVariant::fromValue(TAlphaColor(0xAAFE0404))));
}

void TVanWindows::Fill(TMaskFrame& w)
{
    FillCommon(w, Make());
    SelectText(w, S("pecboTWFrom"), S("2.8 t"));
    SelectText(w, S("pecboTWTo"), S("3.5 t"));
    // Picked against list order on purpose: the expected text is "Kastenwagen;Pritsche", so
    // storing must not follow the order of picking.
    PickRows(w, S("txtBuild"), {S("Pritsche"), S("Kastenwagen")});
    PickRows(w, S("txtFuel"), {S("Diesel")});
    SelectText(w, S("pecboEmissionClass"), S("Euro 6"));
    SelectText(w, S("pcboGear"), S("Schaltgetriebe"));
    CheckAll(w, {"pchkABS", "pchkAirCondition", "pchkCrane", "pchkLiftgate", "pchkHitch", "pchkAllWheel"});
}

void TVanWindows::Expected(Entry& e)
{
    CommonExpected(e, Make());
    e.TotalWeightFrom = S("2.8 t");
    e.TotalWeightTo = S("3.5 t");
    e.Category = S("Kastenwagen;Pritsche");  // in list order
    e.Fuel = S("Diesel");
    e.EmissionClass = S("Euro 6");
    e.Gear = S("Schaltgetriebe");
    e.Axes = S("beliebig");  // the hidden choice's first row
    // Names the same six boxes that Fill ticks; other flags stay as the entry came in.
    e.HasABS = e.HasAirCondition = e.HasCrane = e.HasLiftgate = e.HasHitch = e.HasAllWheel = true;
}

void TCaravanWindows::Fill(TMaskFrame& w)
{
    FillCommon(w, Make());
    PickRows(w, S("txtBuild"), {S("Alkoven"), S("Integrierter")});
    PickRows(w, S("txtFuel"), {S("Diesel"), S("Benzin")});
    PickRows(w, S("txtColor"), {S("Weiss")});
    CheckAll(w, {"pchkABS", "pchkSpeedControl", "pchkHitch", "pchkSeatHeating"});
}

void TCaravanWindows::Expected(Entry& e)
{
    CommonExpected(e, Make());
    e.Category = S("Alkoven;Integrierter");
    // List order again: Fill picks Diesel before Benzin.
    e.Fuel = S("Benzin;Diesel");
    e.Color = S("Weiss");
    e.HasABS = e.HasSpeedControl = e.HasHitch = e.HasSeatHeating = true;
}

void TBikeWindows::Fill(TMaskFrame& w)
{
    FillCommon(w, Make());
    PickRows(w, S("txtBuild"), {S("Enduro/Reiseenduro")});
    PickRows(w, S("txtColor"), {S("Rot"), S("Blau")});
    SelectText(w, S("pecboCapacityFrom"), S("500"));
    SelectText(w, S("pecboCapacityTo"), S("1000"));
    PickRows(w, S("txtFuel"), {S("Benzin")});
    SelectText(w, S("pcboGear"), S("Schaltgetriebe"));
    CheckAll(w, {"pchkABS", "pchkKickStarter", "pchkCatalyser", "pchkElectroStarter"});
}

void TBikeWindows::Expected(Entry& e)
{
    CommonExpected(e, Make());
    e.Category = S("Enduro/Reiseenduro");
    e.Color = S("Blau;Rot");
    e.CapacityFrom = S("500");
    e.CapacityTo = S("1000");
    e.Fuel = S("Benzin");
    e.Gear = S("Schaltgetriebe");
    e.HasABS = e.HasKickStarter = e.HasCatalyser = e.HasElectroStarter = true;
}

const std::vector<TSerialWindows>& SerialWindows()
{
    // Built on the first call and kept until exit, so the returned reference stays valid. New
    // comes before Edit in a row; both have the same pointer type, so a swap would still compile.
    static const std::vector<TSerialWindows> windows = {
        {seTruckSmall, TVanWindows::Label(), &Make<TVanWindows::New>, &Make<TVanWindows::Edit>},
        {seCamper, TCaravanWindows::Label(), &Make<TCaravanWindows::New>, &Make<TCaravanWindows::Edit>},
        {seBike, TBikeWindows::Label(), &Make<TBikeWindows::New>, &Make<TBikeWindows::Edit>},
    };
    return windows;
}

}  // namespace masktest
