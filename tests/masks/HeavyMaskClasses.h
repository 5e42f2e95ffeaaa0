/*
 * Lets one set of test templates run for both vehicle classes. TTruckClass and TTractorClass carry
 * the types, captions and feature lists in which the classes differ, and the templates take one of
 * them as C. FillEveryControl sets a window's controls, ExpectEveryControl builds the mask that
 * should come of it, and ShownWhenFilled lists the texts the edit window should then show, to be
 * compared with what Shown reads. These three describe the same values in three forms, so a change
 * to one has to be made in the others. StoredMask, StoreMask and ExpectSameMask handle the
 * database side and the comparison.
 */
#pragma once
// The truck and the tractor-unit class for the mask window tests: their
// windows and masks, a mask with every control set, how the user sets it
// and how the edit window shows it.

#include "MaskTestSupport.h"
#include "QOR.OSX.GUI.Forms.Masks.Tractor.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.Tractor.New.h"
#include "QOR.OSX.GUI.Forms.Masks.TruckBig.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.TruckBig.New.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace heavymask {

using namespace masktest;

// Used only as a template argument: all members are static or types, and TTractorClass has to
// offer the same names, or the templates don't compile for it.
struct TTruckClass {
    using Mask = TTruckBigSearchEntry;
    using New = TTruckBigNewMask;
    using Edit = TTruckBigEditMask;
    static constexpr TSearchEntryType Type = seTruckBig;
    // Tells the templates whether to set and expect the fuel list.
    static constexpr bool HasFuel = true;
    static QString ClassName() { return QStringLiteral("TruckBig"); }
    static QString NewCaption() { return QStringLiteral("QOR - Neue Suchmaske (LKW)"); }
    static QString EditCaption() { return QStringLiteral("QOR - Suchmaske bearbeiten (LKW)"); }
    // The order matters: the names are joined as they stand, to "Kipper;Koffer" for the stored
    // mask and "[Kipper, Koffer]" for the window.
    static QStringList Categories() { return {QStringLiteral("Kipper"), QStringLiteral("Koffer")}; }
    static QStringList Features()
    {
        // The position decides the value: rows 0, 2 and 4 are ticked, the others cleared.
        // Inserting or moving an entry therefore means adapting SetFeatures as well, which names
        // ABS, crane and hitch.
        return {QStringLiteral("pchkABS"), QStringLiteral("pchkAirCondition"), QStringLiteral("pchkCrane"),
                QStringLiteral("pchkLiftgate"), QStringLiteral("pchkHitch"), QStringLiteral("pchkAllWheel")};
    }
    // An equipment box that plays no part in the too-broad test.
    static QString BroadFeature() { return QStringLiteral("pchkCrane"); }
    // The features of the even rows of Features().
    static void SetFeatures(Mask& M) { M.HasABS = M.HasCrane = M.HasHitch = true; }
};

struct TTractorClass {
    using Mask = TTractorSearchEntry;
    using New = TTractorNewMask;
    using Edit = TTractorEditMask;
    static constexpr TSearchEntryType Type = seTractor;
    static constexpr bool HasFuel = false;
    static QString ClassName() { return QStringLiteral("Tractor"); }
    static QString NewCaption() { return QStringLiteral("QOR - Neue Suchmaske (SZM)"); }
    static QString EditCaption() { return QStringLiteral("QOR - Suchmaske bearbeiten (SZM)"); }
    // In the list's order.
    static QStringList Categories() { return {QStringLiteral("Schwerlast"), QStringLiteral("Standard-SZM")}; }
    static QStringList Features()
    {
        return {QStringLiteral("pchkABS"), QStringLiteral("pchkHydraulics"), QStringLiteral("pchkAirCondition"),
                QStringLiteral("pchkCompressor"), QStringLiteral("pchkAllWheel")};
    }
    static QString BroadFeature() { return QStringLiteral("pchkHydraulics"); }
    // Matches rows 0, 2 and 4 of Features(): ABS, air conditioning and all-wheel drive.
    static void SetFeatures(Mask& M) { M.HasABS = M.HasAirCondition = M.HasAllWheel = true; }
};

inline const QString FullName = QStringLiteral("Schwere Klasse");
inline const TAlphaColor FullColor = 0xAA018901;  // the third colour of the picker

// Loads all masks of the class and hands the first one with this name to the caller, who then owns
// it. Returns null if no mask has the name, so callers check the result before use.
template <class C>
std::unique_ptr<typename C::Mask> StoredMask(TDBHandling& ADB, const QString& AName)
{
    TObjectList<typename C::Mask> all;
    ADB.GetSearchEntries(all, false);
    // The reference isn't const because the hit is moved out of the list; the remaining masks go
    // with the list on return.
    for (auto& e : all)
        if (e->Name() == AName)
            return std::move(e);
    return nullptr;
}

template <class M>
int StoreMask(TDBHandling& ADB, const M& AMask)
{
    // AddSearchEntry reports the new id through this argument; it remains 0 if the call doesn't
    // set it.
    int id = 0;
    ADB.AddSearchEntry(AMask, id);
    return id;
}

// What a control shows: texts as they stand, "ja" or "nein" for a check
// box, a first-registration bound as "MM/YYYY" or "beliebig", the
// highlight colour in hexadecimal.
inline QString Shown(const TMaskFrame& AWindow, const QString& AName)
{
    // The control types are tried in turn, and a null from ControlAs leads on to the next. An
    // unticked date counts as no bound, whatever date it holds.
    if (auto* date = AWindow.ControlAs<TMaskDateEdit>(AName))
        return date->IsChecked() ? date->Date().toString(QStringLiteral("MM/yyyy")) : QStringLiteral("beliebig");
    if (auto* box = AWindow.ControlAs<QCheckBox>(AName))
        return box->isChecked() ? QStringLiteral("ja") : QStringLiteral("nein");
    if (auto* edit = AWindow.ControlAs<QLineEdit>(AName))
        return edit->text();
    if (auto* combo = AWindow.ControlAs<QComboBox>(AName)) {
        // The colour is read from the item's data, not its text. QString::number writes lower-case
        // digits without a prefix, so FullColor reads "aa018901".
        if (AName == QLatin1String("pcsVehicleColor"))
            return QString::number(combo->currentData().value<TAlphaColor>(), 16);
        return combo->currentText();
    }
    // Marks the test as failed but lets it go on, so one run can report several missing names.
    ADD_FAILURE() << "no control " << AName.toStdString();
    return {};
}

// Every control of the class's window set as the user sets it; every
// other feature box ticked.
template <class C>
void FillEveryControl(TMaskFrame& w)
{
    TypeInto(w, QStringLiteral("peName"), FullName);
    SelectText(w, QStringLiteral("pecboCarLabel"), QStringLiteral("MAN"));
    TypeInto(w, QStringLiteral("pcboModel"), QStringLiteral("TGX 18.500"));
    PickRows(w, QStringLiteral("txtBuild"), C::Categories());
    if (C::HasFuel)
        PickRows(w, QStringLiteral("txtFuel"), {QStringLiteral("Diesel"), QStringLiteral("Gas")});
    // The day plays no part in the result: 15 March 2012 is expected as "03/2012" and 2 November
    // 2019 as "11/2019".
    SetDate(w, QStringLiteral("pecboConstructionYearFrom"), QDate(2012, 3, 15));
    SetDate(w, QStringLiteral("pecboConstructionYearTo"), QDate(2019, 11, 2));
    TypeInto(w, QStringLiteral("pecboKilometerFrom"), QStringLiteral("10000"));
    TypeInto(w, QStringLiteral("pecboKilometerTo"), QStringLiteral("600000"));
    SelectText(w, QStringLiteral("pecboTWFrom"), QStringLiteral("7.5 t"));
    SelectText(w, QStringLiteral("pecboTWTo"), QStringLiteral("40 t"));
    SelectText(w, QStringLiteral("pecboAxes"), QStringLiteral("3"));
    // Typed as a bare number; the window is expected to turn it into the full entry with kW and
    // PS.
    TypeInto(w, QStringLiteral("pecboPowerFrom"), QStringLiteral("150"));
    TypeInto(w, QStringLiteral("pecboPowerTo"), QStringLiteral("400"));
    SelectText(w, QStringLiteral("pecboEmissionClass"), QStringLiteral("Euro 6"));
    SelectText(w, QStringLiteral("pcboGear"), QStringLiteral("Automatik"));
    TypeInto(w, QStringLiteral("pecboCostsFrom"), QStringLiteral("5000"));
    TypeInto(w, QStringLiteral("pecboCostsTo"), QStringLiteral("90000"));
    SetChecked(w, QStringLiteral("pchkMwSt"), true);
    SetChecked(w, QStringLiteral("pchkVB"), true);
    SelectText(w, QStringLiteral("pecboOfferor"), QStringLiteral("Privat"));
    SelectText(w, QStringLiteral("pecboShowCrashCars"), QStringLiteral("Unfallfahrzeuge nicht anzeigen"));
    const QStringList features = C::Features();
    // Odd rows are cleared explicitly, so a box that was ticked beforehand doesn't distort the
    // result.
    for (int i = 0; i < features.size(); ++i)
        SetChecked(w, features[i], i % 2 == 0);
    TypeInto(w, QStringLiteral("peTextSearch"), QStringLiteral("Kran"));
    PickRows(w, QStringLiteral("txtCountries"), {QStringLiteral("Deutschland"), QStringLiteral("Polen")});
    SelectText(w, QStringLiteral("pecboPostalRadius"), QStringLiteral("100 km"));
    TypeInto(w, QStringLiteral("pePostalcode"), QStringLiteral("36037"));
    SetChecked(w, QStringLiteral("pchkDoHighlightVehicles"), true);
    auto* color = w.ControlAs<QComboBox>(QStringLiteral("pcsVehicleColor"));
    // A failed ASSERT leaves only this function, not the calling test, and the settings after it
    // are skipped. A caller that needs them has to check for a fatal failure itself.
    ASSERT_TRUE(color);
    // The entry is found by its colour value, so FullColor has to be one of the picker's colours.
    // Otherwise findData gives -1 and nothing is selected.
    color->setCurrentIndex(color->findData(QVariant::fromValue(FullColor)));
    SetChecked(w, QStringLiteral("pchkDoDirectCall"), true);
    SetChecked(w, QStringLiteral("pchkDoEMailNotify"), true);
    SetChecked(w, QStringLiteral("pchkDoAppNotify"), true);
}

// The mask that FillEveryControl makes.
template <class C>
void ExpectEveryControl(typename C::Mask& m)
{
    // Works on the caller's mask: whatever isn't assigned here keeps the value it came with.
    m.SetName(FullName);
    m.CarLabel = QStringLiteral("MAN");
    m.Model = QStringLiteral("TGX 18.500");
    m.Category = C::Categories().join(QLatin1Char(';'));
    // A plain if is compiled for both classes, so the tractor's mask type needs a Fuel member as
    // well, though it isn't written for that class.
    if (C::HasFuel)
        m.Fuel = QStringLiteral("Diesel;Gas");
    m.ConstructionYearFrom = QStringLiteral("03/2012");
    m.ConstructionYearTo = QStringLiteral("11/2019");
    m.KilometerFrom = QStringLiteral("10000");
    m.KilometerTo = QStringLiteral("600000");
    m.TotalWeightFrom = QStringLiteral("7.5 t");
    m.TotalWeightTo = QStringLiteral("40 t");
    m.Axes = QStringLiteral("3");
    // One kW is about 1.36 PS: 150 kW gives 203.9, rounded to 204, and 400 kW gives 543.8, rounded
    // to 544.
    m.PowerFrom = QStringLiteral("150 kW (204 PS)");
    m.PowerTo = QStringLiteral("400 kW (544 PS)");
    m.EmissionClass = QStringLiteral("Euro 6");
    m.Gear = QStringLiteral("Automatik");
    m.CostsFrom = QStringLiteral("5000");
    m.CostsTo = QStringLiteral("90000");
    m.IsMwSt = m.IsVB = true;
    m.Offeror = ofPrivate;
    m.CrashCars = ccDontShow;
    C::SetFeatures(m);
    m.TextSearch = QStringLiteral("Kran");
    m.Country = QStringLiteral("Deutschland;Polen");
    m.PostalRadius = QStringLiteral("100 km");
    m.PostalCode = QStringLiteral("36037");
    m.HighlightVehicles = true;
    m.HighlightColor = FullColor;
    m.DoDirectCall = m.DoEmailNotify = m.DoAppNotify = true;
    // FillEveryControl sets no control for this; the mask is expected to be active all the same.
    m.IsActive = true;
}

// How the edit window shows the mask of ExpectEveryControl.
template <class C>
std::vector<std::pair<QString, QString>> ShownWhenFilled()
{
    // Pairs of control name and the text that Shown returns for it. Lists differ from the stored
    // form: "Deutschland;Polen" in the mask is "[Deutschland, Polen]" in the window.
    std::vector<std::pair<QString, QString>> shown = {
        {QStringLiteral("peName"), FullName},
        {QStringLiteral("pecboCarLabel"), QStringLiteral("MAN")},
        {QStringLiteral("pcboModel"), QStringLiteral("TGX 18.500")},
        {QStringLiteral("txtBuild"), QLatin1Char('[') + C::Categories().join(QStringLiteral(", ")) + QLatin1Char(']')},
        {QStringLiteral("pecboConstructionYearTo"), QStringLiteral("11/2019")},
        {QStringLiteral("pecboKilometerFrom"), QStringLiteral("10000")},
        {QStringLiteral("pecboKilometerTo"), QStringLiteral("600000")},
        {QStringLiteral("pecboTWFrom"), QStringLiteral("7.5 t")},
        {QStringLiteral("pecboTWTo"), QStringLiteral("40 t")},
        {QStringLiteral("pecboAxes"), QStringLiteral("3")},
        {QStringLiteral("pecboPowerFrom"), QStringLiteral("150 kW (204 PS)")},
        {QStringLiteral("pecboPowerTo"), QStringLiteral("400 kW (544 PS)")},
        {QStringLiteral("pecboEmissionClass"), QStringLiteral("Euro 6")},
        {QStringLiteral("pcboGear"), QStringLiteral("Automatik")},
        {QStringLiteral("pecboCostsFrom"), QStringLiteral("5000")},
        {QStringLiteral("pecboCostsTo"), QStringLiteral("90000")},
        {QStringLiteral("pchkMwSt"), QStringLiteral("ja")},
        {QStringLiteral("pchkVB"), QStringLiteral("ja")},
        {QStringLiteral("pecboOfferor"), QStringLiteral("Privat")},
        {QStringLiteral("pecboShowCrashCars"), QStringLiteral("Unfallfahrzeuge nicht anzeigen")},
        {QStringLiteral("peTextSearch"), QStringLiteral("Kran")},
        {QStringLiteral("txtCountries"), QStringLiteral("[Deutschland, Polen]")},
        {QStringLiteral("pecboPostalRadius"), QStringLiteral("100 km")},
        {QStringLiteral("pePostalcode"), QStringLiteral("36037")},
        {QStringLiteral("pchkDoHighlightVehicles"), QStringLiteral("ja")},
        {QStringLiteral("pcsVehicleColor"), QString::number(FullColor, 16)},
        {QStringLiteral("pchkDoDirectCall"), QStringLiteral("ja")},
        {QStringLiteral("pchkDoEMailNotify"), QStringLiteral("ja")},
        {QStringLiteral("pchkDoAppNotify"), QStringLiteral("ja")},
    };
    if (C::HasFuel)
        shown.emplace_back(QStringLiteral("txtFuel"), QStringLiteral("[Diesel, Gas]"));
    const QStringList features = C::Features();
    // The same even-row rule as in FillEveryControl, so both loops have to change together.
    for (int i = 0; i < features.size(); ++i)
        shown.emplace_back(features[i], i % 2 == 0 ? QStringLiteral("ja") : QStringLiteral("nein"));
    return shown;
}

template <class M>
void ExpectSameMask(const M& AActual, const M& AExpected)
{
    EXPECT_EQ(AActual.Name(), AExpected.Name());
    // The casts pick out the part common to the masks and then the class's own fields, each with
    // its own comparison. A failure tells which part differs, not which field.
    EXPECT_TRUE(static_cast<const TSearchEntryData&>(AActual) == static_cast<const TSearchEntryData&>(AExpected));
    EXPECT_TRUE(static_cast<const typename M::TFields&>(AActual) == static_cast<const typename M::TFields&>(AExpected));
}

}  // namespace heavymask
