// A mask of each class, made in its new window and changed in its edit
// window, reaches the database and the search engine: the stand-in's feed
// brings its hits, first within the saved price range, then within the
// edited one. One scenario for the eight classes; the table below holds
// what a user chooses in each class's window and what that must store.

#include "MaskClasses.h"
#include "MaskSearchSupport.h"
#include "SerialMaskClasses.h"

#include "QOR.GUI.Masks.Picker.h"
#include "QOR.OSX.GUI.Forms.AdvancedFreeText.h"
#include "uDMMasks.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using namespace masktest;

// Decodes the literals as UTF-8, so that list entries with umlauts such as "Händler" match the
// rows the windows hold.
QString S(const char* AText) { return QString::fromUtf8(AText); }

// Typed into the new window, then used by the stored lambda to find the mask again and by
// CheckTowed as the expected name, so all three must share this one constant.
const QString MaskName = QStringLiteral("Gesucht");

// The make, the price range and the radius around Fulda, as the serial
// and heavy classes' windows are filled.
void FillMakeRangeAndPlace(TMaskFrame& w, const char* AMake, const char* AFrom, const char* ATo)
{
    SelectText(w, S("pecboCarLabel"), S(AMake));
    TypeInto(w, S("pecboCostsFrom"), S(AFrom));
    TypeInto(w, S("pecboCostsTo"), S(ATo));
    // Radius and postal code go in together: the check before a save refuses a radius without a
    // code (message 70) and a code without a radius (message 71).
    SelectText(w, S("pecboPostalRadius"), S("500 km"));
    TypeInto(w, S("pePostalcode"), S("36037"));
}

// Serves the small truck, camper and bike cases. Make, price range and fuel come from the caller
// because they differ by class, for example Diesel for Hymer and Benzin for Yamaha.
void FillSerial(TMaskFrame& w, const char* AMake, const char* AFrom, const char* ATo, const char* AFuel)
{
    FillMakeRangeAndPlace(w, AMake, AFrom, ATo);
    SelectText(w, S("pecboKilometerTo"), S("200000"));
    SetDate(w, S("pecboConstructionYearFrom"), QDate(1995, 1, 1));
    TypeInto(w, S("pecboPowerFrom"), S("10"));
    PickRows(w, S("txtFuel"), {S(AFuel)});
    SelectText(w, S("pecboOfferor"), S("Händler"));
}

// Reads fields of the base entry only, so it needs no cast. With this signature it stands in the
// case table as a complete CheckStored and is also called from the class-specific checks.
void CheckPlace(const TSearchEntry& AMask)
{
    EXPECT_EQ(AMask.PostalRadius, S("500 km"));
    EXPECT_EQ(AMask.PostalCode, S("36037"));
}

void FillCar(TMaskFrame& w)
{
    SelectText(w, S("pecboCarLabel"), S("VW"));
    // Picked as Golf, Polo, Passat but stored as "Golf;Passat;Polo": the stored text follows the
    // picker's list and not the order of picking, which CheckCar relies on.
    PickRows(w, S("pcboModel"), {S("Golf"), S("Polo"), S("Passat")});
    TypeInto(w, S("pecboCostsFrom"), S("1000"));
    TypeInto(w, S("pecboCostsTo"), S("100000"));
    SelectText(w, S("pecboKilometerTo"), S("200000"));
    // Only month and year are stored, so this date comes back as "01/2004".
    SetDate(w, S("pecboConstructionYearFrom"), QDate(2004, 1, 1));
    // The bare number is taken as kilowatts and completed by the window: 25 becomes "25 kW (34
    // PS)", which is the text stored.
    TypeInto(w, S("pecboPowerFrom"), S("25"));
    PickRows(w, S("txtFuel"), {S("Benzin"), S("Diesel")});
    SelectText(w, S("pcboGear"), S("Schaltgetriebe"));
    SelectText(w, S("pecboPostalRadius"), S("500 km"));
    TypeInto(w, S("pePostalcode"), S("36037"));
    SelectText(w, S("pecboOfferor"), S("Händler"));
    // The free text as a condition set from the advanced editor.
    w.EllipsesEditButton1Click();
    // The form is fetched only after the button's handler has run. A failed ASSERT here leaves
    // FillCar alone, and the test body goes on to the save click.
    TAdvancedFreeTextForm* editor = TDMMasks::AdvancedFreeTextForm();
    ASSERT_TRUE(editor);
    editor->AddCondition()->txtValue->setText(S("VW"));
    editor->cmdSave->click();
}

// The static cast holds because this check is entered in the case table for sePKW only, where the
// test passes a TKFZSearchEntry.
void CheckCar(const TSearchEntry& AMask)
{
    const auto& stored = static_cast<const TKFZSearchEntry&>(AMask);
    EXPECT_EQ(stored.Model, S("Golf;Passat;Polo"));  // in list order
    EXPECT_EQ(stored.KilometerTo, S("200000"));
    EXPECT_EQ(stored.ConstructionYearFrom, S("01/2004"));
    // FillCar never touches the upper year, so it must be stored as the open value and not as an
    // empty text.
    EXPECT_EQ(stored.ConstructionYearTo, S("beliebig"));
    EXPECT_EQ(stored.PowerFrom, S("25 kW (34 PS)"));
    EXPECT_EQ(stored.Fuel, S("Benzin;Diesel"));
    EXPECT_EQ(stored.Gear, S("Schaltgetriebe"));
    CheckPlace(AMask);
    EXPECT_EQ(stored.Offeror, ofDealer);
    EXPECT_EQ(stored.Country, S("Deutschland"));
    // The single condition added in FillCar, serialised: count 1, and one case carrying the text
    // VW with field and type left at 0.
    EXPECT_EQ(stored.TextSearch, S("{\"count\":1,\"type\":0,\"cases\":[{\"field\":0,\"type\":0,\"value\":\"VW\"}]}"));
}

// The stored models are checked a moment after the make's models load.
void CheckCarReopened(TMaskFrame& w)
{
    auto* models = w.ControlAs<TMaskPicker>(S("pcboModel"));
    ASSERT_TRUE(models);
    // Polls until all three names are in the picker's text, because the models arrive after the
    // window has opened. The order is not checked here, and the text last shown is printed if the
    // wait runs out.
    EXPECT_TRUE(qortest::WaitFor([&] {
        return models->text().contains(S("Golf")) && models->text().contains(S("Passat"))
               && models->text().contains(S("Polo"));
    })) << models->text().toStdString();
}

void FillTruck(TMaskFrame& w)
{
    FillMakeRangeAndPlace(w, "MAN", "1000", "100000");
    PickRows(w, S("txtFuel"), {S("Diesel")});
    SelectText(w, S("pecboAxes"), S("2"));
    SelectText(w, S("pecboTWFrom"), S("7.5 t"));
    TypeInto(w, S("pecboPowerFrom"), S("100"));
}

void FillTractor(TMaskFrame& w)
{
    FillMakeRangeAndPlace(w, "Volvo", "1000", "100000");
    PickRows(w, S("txtBuild"), {S("Standard-SZM")});
    SelectText(w, S("pecboAxes"), S("2"));
    TypeInto(w, S("pecboPowerFrom"), S("300"));
}


// The template argument names the mask class whose Axes is read. Each instantiation is an ordinary
// function, so its address fits the CheckStored pointer of the case table.
template <class TMask>
void CheckTwoAxlesAndPlace(const TSearchEntry& AMask)
{
    EXPECT_EQ(static_cast<const TMask&>(AMask).Axes, S("2"));
    CheckPlace(AMask);
}

// The towed classes: no radius, a build, a weight and the mail switch.
void FillTowed(TMaskFrame& w, const char* AMake, const QStringList& ABuild, const char* AWeight, const char* ATo)
{
    SelectText(w, S("pecboCarLabel"), S(AMake));
    PickRows(w, S("txtBuild"), ABuild);
    SetDate(w, S("pecboConstructionYearFrom"), QDate(2004, 6, 1));
    SelectText(w, S("pecboTWFrom"), S(AWeight));
    TypeInto(w, S("pecboCostsFrom"), S("300"));
    TypeInto(w, S("pecboCostsTo"), S(ATo));
    SelectText(w, S("pecboOfferor"), S("Händler"));
    SetChecked(w, S("pchkDoEMailNotify"), true);
}

// Builds the complete mask that FillTowed should have produced and compares it as a whole, so a
// field the window changed without being asked shows up as well as a missing one.
template <class TMask>
void CheckTowed(const TSearchEntry& AMask, const char* AMake, const QStringList& ABuild, const char* AWeight,
                const char* ATo)
{
    const auto& stored = static_cast<const TMask&>(AMask);
    TMask expected;
    expected.SetName(MaskName);
    expected.CarLabel = S(AMake);
    // The join keeps the order of ABuild, so the lists below must name their rows in the order in
    // which the window stores them: "Koffer;Pritsche".
    expected.Category = ABuild.join(QLatin1Char(';'));
    expected.ConstructionYearFrom = S("06/2004");
    expected.ConstructionYearTo = expected.TotalWeightTo = expected.PostalRadius = S("beliebig");
    expected.TotalWeightFrom = S(AWeight);
    expected.CostsFrom = S("300");
    expected.CostsTo = S(ATo);
    expected.Offeror = ofDealer;
    expected.Country = S("Deutschland");
    expected.DoEmailNotify = true;
    expected.IsActive = true;
    // FillTumbril is the one towed fill that chooses axles; the trailer case leaves them alone, so
    // nothing is expected for them there.
    if constexpr (std::is_same_v<TMask, TTumbrilSearchEntry>)
        expected.Axes = S("2");
    // The database assigns the ID, so it cannot be predicted and is taken over to keep it out of
    // the comparison.
    expected.ID = stored.ID;
    EXPECT_TRUE(SameMask(stored, expected));
}

// Each list feeds both the fill and the check of its case, so what is chosen and what is expected
// cannot drift apart.
const QStringList TumbrilBuild = {S("Koffer"), S("Pritsche")};
const QStringList TrailerBuild = {S("Kipper"), S("Koffer")};

void FillTumbril(TMaskFrame& w)
{
    FillTowed(w, "Humbaur", TumbrilBuild, "1 t", "12000");
    SelectText(w, S("pecboAxes"), S("2"));
}

void CheckTumbrilReopened(TMaskFrame& w)
{
    EXPECT_EQ(w.ControlAs<QComboBox>(S("pecboAxes"))->currentText(), S("2"));
}

// What differs between the classes in the scenario.
struct TSearchCase {
    TSearchEntryType Type;
    int Seed;
    // Eight numbers separated by commas, one position per class. The searched class has 150 or 300
    // in its own position and the others 0.1, so its offers make up nearly the whole feed.
    const char* Rates;  // the stand-in's feed per class, the searched one fast
    const char* CostsFrom;
    const char* CostsTo;
    // Must lie between CostsFrom and CostsTo: low enough that the edit narrows the search, high
    // enough that offers still fall inside it. The car case goes from 1000 to 100000 and is then
    // capped at 12500.
    const char* EditedCostsTo;
    void (*Fill)(TMaskFrame&);
    void (*CheckStored)(const TSearchEntry&);
    // Null where the reopened window needs no look of its own; the test tests the pointer before
    // calling it.
    void (*CheckReopened)(TMaskFrame&) = nullptr;
    // The hits must reach above the edited cap before the edit, so that the
    // edit is seen to narrow them; and the towed trailers' hits all have
    // the two axles chosen.
    bool ReachAboveEditedCap = false;
    bool TwoAxles = false;
};

// A row must exist for every class in TVehicleClassList, since SearchCaseOf looks it up by type.
// The price texts in a row's lambdas repeat its CostsFrom and CostsTo and have to be changed
// together with them.
const TSearchCase SearchCases[] = {
    {sePKW, 11, "150,0.1,0.1,0.1,0.1,0.1,0.1,0.1", "1000", "100000", "12500", &FillCar, &CheckCar, &CheckCarReopened},
    {seTumbril, 17, "0.1,300,0.1,0.1,0.1,0.1,0.1,0.1", "300", "12000", "6000", &FillTumbril,
     [](const TSearchEntry& m) { CheckTowed<TTumbrilSearchEntry>(m, "Humbaur", TumbrilBuild, "1 t", "12000"); },
     &CheckTumbrilReopened, true, true},
    {seTruckSmall, 17, "0.1,0.1,150,0.1,0.1,0.1,0.1,0.1", "3000", "60000", "20000",
     [](TMaskFrame& w) { FillSerial(w, "Ford", "3000", "60000", "Diesel"); }, &CheckPlace},
    {seTruckBig, 17, "0.1,0.1,0.1,150,0.1,0.1,0.1,0.1", "1000", "100000", "40000", &FillTruck,
     &CheckTwoAxlesAndPlace<TTruckBigSearchEntry>},
    {seTrailer, 17, "0.1,0.1,0.1,0.1,300,0.1,0.1,0.1", "300", "60000", "30000",
     [](TMaskFrame& w) { FillTowed(w, "Krone", TrailerBuild, "18 t", "60000"); },
     [](const TSearchEntry& m) { CheckTowed<TTrailerSearchEntry>(m, "Krone", TrailerBuild, "18 t", "60000"); },
     nullptr, true},
    {seTractor, 17, "0.1,0.1,0.1,0.1,0.1,150,0.1,0.1", "1000", "100000", "40000", &FillTractor,
     &CheckTwoAxlesAndPlace<TTractorSearchEntry>},
    {seCamper, 17, "0.1,0.1,0.1,0.1,0.1,0.1,150,0.1", "8000", "100000", "35000",
     [](TMaskFrame& w) { FillSerial(w, "Hymer", "8000", "100000", "Diesel"); }, &CheckPlace},
    {seBike, 17, "0.1,0.1,0.1,0.1,0.1,0.1,0.1,150", "1000", "25000", "6000",
     [](TMaskFrame& w) { FillSerial(w, "Yamaha", "1000", "25000", "Benzin"); }, &CheckPlace},
};

// Throws for a class without a row, so a class added to the class list fails its test by name of
// the cause and is not passed over.
const TSearchCase& SearchCaseOf(TSearchEntryType AType)
{
    for (const TSearchCase& c : SearchCases)
        if (c.Type == AType)
            return c;
    throw std::logic_error("no search case for the class");
}

template <class C>
class MaskClassesSearch : public ::testing::Test {};
TYPED_TEST_SUITE(MaskClassesSearch, TAllClasses);

TYPED_TEST(MaskClassesSearch, ASavedAndEditedMaskIsStoredAndSearched)
{
    using TMask = typename TypeParam::Mask;
    const TSearchCase& c = SearchCaseOf(TypeParam::Type);
    TQuickMasks quick;
    TMaskSearch search(c.Seed, S(c.Rates), c.Type == sePKW ? smPKW : smOther);
    ASSERT_TRUE(search.StandIn.IsRunning());
    const TMaskContext context = search.Context();
    // Gives null unless exactly one mask bears the name. An edit that stored a second copy instead
    // of changing the first would therefore fail the later ASSERT on changed.
    const auto stored = [&]() -> std::unique_ptr<TMask> {
        auto named = StoredNamed<TMask>(*search.Home.DB, MaskName);
        return named.size() == 1 ? std::move(named.front()) : nullptr;
    };
    const auto hits = [&](int AID) { return search.Hits(c.Type, AID); };
    // True at once for the cases without TwoAxles; otherwise it counts the hits whose axles differ
    // from "2" and wants none.
    const auto withTwoAxles = [&](int AID) {
        int other = 0;
        if (c.TwoAxles)
            for (const auto& offer : hits(AID))
                other += offer.Axes != QLatin1String("2");
        return other == 0;
    };
    const double from = S(c.CostsFrom).toDouble(), to = S(c.CostsTo).toDouble(), edited = S(c.EditedCostsTo).toDouble();

    TRecordedMessages messages;
    // A QPointer, because the window is deleted by its own save: the pointer turns null at that
    // moment, which is checked after the click.
    QPointer<TMaskFrame> window = new TMaskFrame(MaskClassOf(c.Type), TMaskFrame::mmNew, context);
    search.ReloadOnSave(*window, c.Type);
    ASSERT_TRUE(OpenAndFill(*window));
    TypeInto(*window, S("peName"), MaskName);
    c.Fill(*window);
    window->ControlAs<QPushButton>(S("pcmdSave"))->click();
    ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    // Deferred deletions run only when their events are delivered, and no event loop is running
    // here, so they are sent by hand before the pointer is tested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    const auto saved = stored();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->CostsFrom, S(c.CostsFrom));
    EXPECT_EQ(saved->CostsTo, S(c.CostsTo));
    EXPECT_TRUE(saved->IsActive);
    c.CheckStored(*saved);

    // Wants two hits, and with ReachAboveEditedCap also one dearer than the coming cap: for
    // seTumbril an offer above 6000 within 300 to 12000. Without it the later check could pass
    // although the edit had no effect.
    const auto enough = [&] {
        const auto found = hits(saved->ID);
        if (found.size() < 2)
            return false;
        if (!c.ReachAboveEditedCap)
            return true;
        return std::any_of(found.begin(), found.end(), [&](const auto& offer) { return offer.Costs > edited; });
    };
    ASSERT_TRUE(qortest::WaitFor(enough, 30000)) << "no hit of the new mask";
    for (const auto& offer : hits(saved->ID)) {
        EXPECT_GE(offer.Costs, from);
        EXPECT_LE(offer.Costs, to);
    }
    EXPECT_TRUE(withTwoAxles(saved->ID));

    // Edited: a lower price cap in the database and in the engine; the
    // window reopens with what was saved, and the rest stays as it was.
    QPointer<TMaskFrame> edit = new TMaskFrame(MaskClassOf(c.Type), TMaskFrame::mmEdit, context);
    search.ReloadOnSave(*edit, c.Type);
    // The stored mask, ID included, goes in before the window is opened and filled, so the
    // controls show it and the save changes that same entry.
    edit->Entry().Assign(saved.get());
    ASSERT_TRUE(OpenAndFill(*edit));
    if (c.CheckReopened)
        c.CheckReopened(*edit);
    TypeInto(*edit, S("pecboCostsTo"), S(c.EditedCostsTo));
    edit->pcmdSaveClick();
    ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    const auto changed = stored();
    ASSERT_TRUE(changed);
    // A copy of the first save with the cap alone replaced, so the comparison also proves that the
    // edit left every other compared field as it was.
    TMask expected;
    expected.Assign(saved.get());
    expected.CostsTo = S(c.EditedCostsTo);
    EXPECT_EQ(changed->ID, saved->ID);
    EXPECT_TRUE(SameMask(*changed, expected));

    // The pass under way may still use the old copy.
    ASSERT_TRUE(search.FinishCycleUnderWay(c.Type));
    // Hits gathered under the old cap may cost more than the new one, so they are dropped after
    // the old pass has ended and before new ones are awaited. Clearing earlier would let that pass
    // add more of them.
    search.Receiver.Events.clear();
    ASSERT_TRUE(qortest::WaitFor([&] { return hits(saved->ID).size() >= 2; }, 30000)) << "no hit of the edited mask";
    for (const auto& offer : hits(saved->ID))
        EXPECT_LE(offer.Costs, edited);
    EXPECT_TRUE(withTwoAxles(saved->ID));
}

}  // namespace
