// The van, caravan and motorcycle mask windows: a new mask filled through
// the controls, a stored mask in the edit window, and the checks.

#include "QOR.OSX.GUI.Forms.AdvancedFreeText.h"
#include "Screenshot.h"
#include "SerialMaskClasses.h"
#include "uDMMasks.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using namespace masktest;

// Runs one set of tests over three vehicle classes, each described by a type that names its entry
// and its two windows and supplies the make, the filling steps and the expected mask. Data goes in
// through the controls or straight into the database, passes through a window's load and save, and
// is read back by name. Most comparisons take the whole mask, so a field that changes by accident
// shows up as well. An edit window needs its entry assigned before it is opened, because opening
// fills the controls from it. The van's axle field has a separate test, as the other two classes
// take no part in it.
QString S(const char* AText) { return QString::fromUtf8(AText); }

template <class W>
class SerialMask : public ::testing::Test {
protected:
    using Entry = typename W::Entry;
    // Declared before Home, so it is constructed first and destroyed last. The same order is used
    // where a test builds the two itself.
    TQuickMasks Quick;
    TMaskHome Home;

    // A mask as the user filled it, stored and read back.
    std::unique_ptr<Entry> StoredFull(const QString& AName)
    {
        // EXPECT is used here because ASSERT needs a function that returns void. A failed store or
        // lookup is therefore recorded as a failure and null comes back, so callers must test the
        // pointer before using it.
        Entry full;
        W::Expected(full);
        full.SetName(AName);
        int id = 0;
        EXPECT_TRUE(Home.DB->AddSearchEntry(full, id));
        auto stored = StoredNamed<Entry>(*Home.DB, AName);
        EXPECT_EQ(stored.size(), 1u);
        return stored.empty() ? nullptr : std::move(stored.front());
    }
};

using TSerialClasses = ::testing::Types<TVanWindows, TCaravanWindows, TBikeWindows>;
// Each typed test below is built once per class in the list. The fixture is then a dependent base,
// which is why its members need this-> and the calls of ControlAs need the word template.
TYPED_TEST_SUITE(SerialMask, TSerialClasses);

TYPED_TEST(SerialMask, NewWindowOpensWithItsDefaults)
{
    typename TypeParam::New window(this->Home.Context());
    ASSERT_TRUE(OpenAndFill(window));
    // The title, make, countries, category and fuel: MaskClassesTest.
    EXPECT_EQ(window.template ControlAs<QComboBox>(S("pecboPowerTo"))->currentText(), S("beliebig"));
    // The two dates differ when nothing is set: the start is unchecked, while the end already
    // holds today's date.
    EXPECT_FALSE(window.template ControlAs<TMaskDateEdit>(S("pecboConstructionYearFrom"))->IsChecked());
    EXPECT_EQ(window.template ControlAs<TMaskDateEdit>(S("pecboConstructionYearTo"))->Date(), QDate::currentDate());
}

TYPED_TEST(SerialMask, NewMaskFilledThroughTheControlsIsStoredAsShown)
{
    // Collects the texts of message boxes. An empty list after the save means that no check
    // objected; otherwise the assertion prints what was said.
    TRecordedMessages messages;
    // The window deletes itself after a successful save, so it must live on the heap. QPointer
    // turns null at that moment, which the test uses as its proof.
    QPointer<TMaskFrame> window = new typename TypeParam::New(this->Home.Context());
    QSignalSpy saved(window.data(), &TQORMaskBaseForm::MaskSaved);
    ASSERT_TRUE(OpenAndFill(*window));
    TypeParam::Fill(*window);
    window->template ControlAs<QPushButton>(S("pcmdSave"))->click();
    ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    // The new mask's own list reloads, whichever list the main window shows.
    ASSERT_EQ(saved.count(), 1);
    // A new window sends its own class with the signal. The edit window below sends -1 instead.
    EXPECT_EQ(saved.at(0).at(0).toInt(), int(TypeParam::Type));
    // No event loop runs here, so a deferred deletion would stay in the queue. This delivers it at
    // once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    const auto stored = StoredNamed<typename TypeParam::Entry>(*this->Home.DB, S("Rundreise"));
    ASSERT_EQ(stored.size(), 1u);
    typename TypeParam::Entry expected;
    TypeParam::Expected(expected);
    // The database hands out the ID, so it cannot be known beforehand. It is copied so that the
    // comparison turns on the remaining fields.
    expected.ID = stored[0]->ID;
    EXPECT_TRUE(SameMask(*stored[0], expected));
}

TYPED_TEST(SerialMask, EditWindowShowsTheStoredMaskAndKeepsIt)
{
    using Entry = typename TypeParam::Entry;
    // The mask mixes values that must survive a save with values that the save rewrites. Expected
    // at the end: 2015 becomes 01/2015, inactive becomes active, and the flags without a control
    // are cleared.
    Entry mask;
    TypeParam::Expected(mask);
    mask.SetName(S("Gespeichert"));
    mask.ConstructionYearFrom = S("2015");  // a bare year from older files
    // An advanced search is stored as JSON in the ordinary text field. The window shows a fixed
    // notice in a read-only box instead, and the JSON must still be there after the save.
    mask.TextSearch = AdvancedTextSearchJSON(0, {{0, 0, S("Käfer")}});
    mask.IsActive = false;
    // Values no control of the window sets.
    if constexpr (requires { mask.IsMetallic; })
        mask.IsMetallic = true;
    // Only the camper entry is given this flag. The constexpr condition drops the line for the
    // other classes.
    if constexpr (std::is_same_v<Entry, TCamperSearchEntry>)
        mask.HasAirCondition = true;
    int id = 0;
    ASSERT_TRUE(this->Home.DB->AddSearchEntry(mask, id));
    auto stored = StoredNamed<Entry>(*this->Home.DB, S("Gespeichert"));
    ASSERT_EQ(stored.size(), 1u);

    typename TypeParam::Edit window(this->Home.Context());
    // Must come before OpenAndFill, which loads the controls from this entry.
    window.fEntry().Assign(stored[0].get());
    QSignalSpy saved(&window, &TQORMaskBaseForm::MaskSaved);
    ASSERT_TRUE(OpenAndFill(window));
    EXPECT_TRUE(window.windowTitle().startsWith(S("QOR - Suchmaske ")));
    EXPECT_EQ(window.template ControlAs<QLineEdit>(S("peName"))->text(), S("Gespeichert"));
    EXPECT_EQ(window.template ControlAs<QLineEdit>(S("pcboModel"))->text(), S("Reisemobil 2"));
    EXPECT_EQ(TDMMasks::ComboText(window.template ControlAs<QComboBox>(S("pecboCarLabel"))), TypeParam::Make());
    EXPECT_EQ(window.template ControlAs<TMaskPicker>(S("txtCountries"))->text(), S("[Österreich, Polen]"));
    const auto* from = window.template ControlAs<TMaskDateEdit>(S("pecboConstructionYearFrom"));
    EXPECT_TRUE(from->IsChecked());
    // A bare year opens as the first of January, with the box checked.
    EXPECT_EQ(from->Date(), QDate(2015, 1, 1));
    EXPECT_EQ(window.template ControlAs<QComboBox>(S("pecboOfferor"))->currentIndex(), 2);
    EXPECT_EQ(window.template ControlAs<QComboBox>(S("pecboShowCrashCars"))->currentIndex(), 2);
    // The box shows both units: 74 kW times 1.36 is about 100.6, rounded to 101 PS.
    EXPECT_EQ(window.template ControlAs<QComboBox>(S("pecboPowerFrom"))->currentText(), S("74 kW (101 PS)"));
    auto* text = window.template ControlAs<QLineEdit>(S("peTextSearch"));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->text(), S("Erweiterte Suche Aktiv!"));
    // The pointer is null in a window without this box, so the check applies only where the box
    // exists.
    if (auto* metallic = window.template ControlAs<QCheckBox>(S("pchkIsMetallic"))) {
        EXPECT_FALSE(metallic->isVisible());
    }

    // Saved unchanged: the same row, active, with what the window always writes.
    window.pcmdSaveClick();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toInt(), -1);
    const auto rows = StoredNamed<Entry>(*this->Home.DB, S("Gespeichert"));
    ASSERT_EQ(rows.size(), 1u);
    Entry expected;
    // Starting from the stored row keeps its ID and all untouched fields. Only the values the save
    // is meant to rewrite are changed below.
    expected.Assign(stored[0].get());
    expected.ConstructionYearFrom = S("01/2015");
    expected.IsActive = true;
    if constexpr (requires { expected.IsMetallic; })
        expected.IsMetallic = false;
    if constexpr (std::is_same_v<Entry, TCamperSearchEntry>)
        expected.HasAirCondition = false;
    EXPECT_TRUE(SameMask(*rows[0], expected));
    // The window's own entry must match the row too, not just the database.
    EXPECT_TRUE(SameMask(window.fEntry(), expected));
}

TYPED_TEST(SerialMask, StoredValuesTheListsLackOpenAtTheirFirstRow)
{
    using Entry = typename TypeParam::Entry;
    // The row is stored with valid values; the unknown ones go only into the copy in memory. What
    // is read back at the end therefore has to come from the window's save.
    auto stored = this->StoredFull(S("Unbekannt"));
    ASSERT_TRUE(stored);
    stored->CarLabel = S("Unbekannt");
    stored->PostalRadius = S("7 km");
    stored->PostalCode.clear();
    stored->Country = S("Atlantis");
    stored->Category = S("Atlantis");
    // Text that is no date opens as a checked box with today's date, so the save writes the
    // current month and year.
    stored->ConstructionYearTo = S("kein Datum");
    if constexpr (requires { stored->Gear; })
        stored->Gear = S("Halbautomatik");
    if constexpr (requires { stored->CapacityFrom; })
        stored->CapacityFrom = S("333");
    // The class that has a total weight also has the emission class and the axles, so one
    // condition covers all three.
    if constexpr (requires { stored->TotalWeightFrom; }) {
        stored->TotalWeightFrom = S("9 t");
        stored->EmissionClass = S("Euro 7");
    }
    typename TypeParam::Edit window(this->Home.Context());
    window.fEntry().Assign(stored.get());
    ASSERT_TRUE(OpenAndFill(window));
    EXPECT_EQ(window.template ControlAs<TMaskPicker>(S("txtCountries"))->text(), S("[Beliebig]"));
    EXPECT_EQ(window.template ControlAs<TMaskPicker>(S("txtBuild"))->text(), S("[Beliebig]"));
    const auto* to = window.template ControlAs<TMaskDateEdit>(S("pecboConstructionYearTo"));
    EXPECT_TRUE(to->IsChecked());
    EXPECT_EQ(to->Date(), QDate::currentDate());
    window.pcmdSaveClick();
    ASSERT_EQ(window.iResult, 1);
    const auto rows = StoredNamed<Entry>(*this->Home.DB, S("Unbekannt"));
    ASSERT_EQ(rows.size(), 1u);
    const Entry& saved = *rows[0];
    EXPECT_EQ(saved.CarLabel, S("Alle"));
    EXPECT_EQ(saved.PostalRadius, S("beliebig"));
    // The pickers write Beliebig with a capital, the combo boxes beliebig without. The comparison
    // is case-sensitive, so the two spellings must not be mixed.
    EXPECT_EQ(saved.Country, S("Beliebig"));
    EXPECT_EQ(saved.Category, S("Beliebig"));
    EXPECT_EQ(saved.ConstructionYearTo, QDate::currentDate().toString(S("MM/yyyy")));
    if constexpr (requires { saved.Gear; }) {
        EXPECT_EQ(saved.Gear, S("beliebig"));
    }
    if constexpr (requires { saved.CapacityFrom; }) {
        EXPECT_EQ(saved.CapacityFrom, S("beliebig"));
    }
    if constexpr (requires { saved.TotalWeightFrom; }) {
        EXPECT_EQ(saved.TotalWeightFrom, S("beliebig"));
        EXPECT_EQ(saved.EmissionClass, S("beliebig"));
        // Not a fallback value: the window offers no axle choice, so the stored one has to pass
        // through.
        EXPECT_EQ(saved.Axes, stored->Axes);
    }
}

// The van search tests no axles: the window offers no choice, and an edit
// keeps what a mask holds from before.
TEST(VanMask, OffersNoAxleChoiceAndKeepsAStoredOne)
{
    TQuickMasks quick;
    TMaskHome home;
    {
        TTruckSmallNewMask window(home.Context());
        ASSERT_TRUE(OpenAndFill(window));
        // The control exists but is hidden, while its label must not be in the window at all.
        ASSERT_TRUE(window.Control(S("pecboAxes")));
        EXPECT_FALSE(window.Control(S("pecboAxes"))->isVisible());
        EXPECT_FALSE(window.findChild<QWidget*>(S("lblpecboAxes")));
        EXPECT_TRUE(window.Control(S("pecboEmissionClass"))->isVisible());
    }
    // The empty string stands for a mask without an axle value; it must come back empty and not as
    // some default.
    for (const char* axles : {"3", "4", ""}) {
        SCOPED_TRACE(axles);
        TTruckSmallSearchEntry mask;
        TVanWindows::Expected(mask);
        // All rounds share one database, so each mask needs its own name for the lookup to find
        // exactly one row.
        mask.SetName(S("Achsen ") + S(axles));
        mask.Axes = S(axles);
        int id = 0;
        ASSERT_TRUE(home.DB->AddSearchEntry(mask, id));
        auto stored = StoredNamed<TTruckSmallSearchEntry>(*home.DB, mask.Name());
        ASSERT_EQ(stored.size(), 1u);
        TTruckSmallEditMask window(home.Context());
        window.fEntry().Assign(stored[0].get());
        ASSERT_TRUE(OpenAndFill(window));
        EXPECT_FALSE(window.Control(S("pecboAxes"))->isVisible());
        window.ControlAs<QPushButton>(S("pcmdSave"))->click();
        ASSERT_EQ(window.iResult, 1);
        EXPECT_EQ(StoredNamed<TTruckSmallSearchEntry>(*home.DB, mask.Name()).front()->Axes, S(axles));
    }
}

TYPED_TEST(SerialMask, Screenshots)
{
    const auto stored = this->StoredFull(S("Bildschirm"));
    ASSERT_TRUE(stored);
    for (const bool dark : {false, true}) {
        // The theme is set before the windows are built, so that they are created under it.
        qortest::SetDark(dark);
        const QString suffix = dark ? S("_dark") : QString();
        {
            // The inner block destroys the new window before the edit window is opened.
            typename TypeParam::New window(this->Home.Context());
            ASSERT_TRUE(OpenAndFill(window));
            PickRows(window, S("txtFuel"), {S("Diesel")});
            PictureChecked(window, TypeParam::Label() + S("NewMask") + suffix, dark,
                           {S("pecboCarLabel"), S("txtFuel"), S("pcmdSave")});
        }
        typename TypeParam::Edit window(this->Home.Context());
        window.fEntry().Assign(stored.get());
        ASSERT_TRUE(OpenAndFill(window));
        PictureChecked(window, TypeParam::Label() + S("EditMask") + suffix, dark,
                       {S("pecboCarLabel"), S("txtFuel"), S("pcmdSave")});
    }
    // The theme outlives this test, so it is set back to light for those that follow.
    qortest::SetDark(false);
}

}  // namespace
