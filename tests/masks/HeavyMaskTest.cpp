// The truck and tractor-unit mask windows: the checks, the store of a new
// mask, the load and rewrite of a stored one.

#include "HeavyMaskClasses.h"
#include "QOR.OSX.GUI.Forms.AdvancedFreeText.h"
#include "Screenshot.h"
#include "uDMMasks.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace masktest;
using namespace heavymask;

// Puts the mask windows through opening, saving, loading and failing, running each typed test once
// with the truck traits and once with the tractor traits. The traits C supply the New and Edit
// windows, the Mask record, the caption and the category list. A test fills a window by control
// name, or hands a record to fEntry() before OpenAndFill, then saves and reads the row back with
// StoredMask. Window, database and entry are compared separately, since a value can look right in
// one and be wrong in another. The last test uses no traits and checks only the delay before a
// window fills.
template <class C>
class HeavyMask : public ::testing::Test {
protected:
    // Members are built in declaration order and destroyed in reverse, so Quick is in place before
    // Home exists and outlasts it.
    TQuickMasks Quick;
    TMaskHome Home;
};

using THeavyClasses = ::testing::Types<TTruckClass, TTractorClass>;
// The suite has to be bound to its type list before the first TYPED_TEST that names it.
TYPED_TEST_SUITE(HeavyMask, THeavyClasses);

TYPED_TEST(HeavyMask, NewWindowOpensWithItsPresets)
{
    using C = TypeParam;
    // The fixture is a dependent base class here, so its members are found only through this->.
    typename C::New window(this->Home.Context());
    ASSERT_TRUE(OpenAndFill(window));
    // The title, make, countries, category and fuel: MaskClassesTest.
    const auto text = [&](const char* AName) { return Shown(window, QString::fromUtf8(AName)); };
    EXPECT_EQ(text("pecboAxes"), QStringLiteral("beliebig"));
    EXPECT_EQ(text("pecboTWFrom"), QStringLiteral("beliebig"));
    EXPECT_EQ(text("pecboConstructionYearFrom"), QStringLiteral("beliebig"));
    // Comparing the two truth values covers both cases: the control must exist for a class with
    // fuel and must be absent for one without.
    EXPECT_EQ(window.Control(QStringLiteral("txtFuel")) != nullptr, C::HasFuel);

    // Only a make chosen: every other list stores its first row.
    SelectText(window, QStringLiteral("pecboCarLabel"), QStringLiteral("Volvo"));
    TypeInto(window, QStringLiteral("peName"), QStringLiteral("Nur Volvo"));
    window.pcmdSaveClick();
    // A successful save sets iResult to 1; it stays 0 when the store fails, as
    // FailedStoreShowsMessage77AndKeepsTheWindow checks.
    ASSERT_EQ(window.iResult, 1);
    const auto stored = StoredMask<C>(*this->Home.DB, QStringLiteral("Nur Volvo"));
    ASSERT_TRUE(stored);
    // The country is not an any-value: the untouched list stores its preset, Germany. Category
    // spells its any-value with a capital B, unlike the lists below, and the comparison is
    // case-sensitive.
    EXPECT_EQ(stored->Country, QStringLiteral("Deutschland"));
    EXPECT_EQ(stored->Category, QStringLiteral("Beliebig"));
    EXPECT_EQ(stored->ConstructionYearFrom, QStringLiteral("beliebig"));
    EXPECT_EQ(stored->ConstructionYearTo, QStringLiteral("beliebig"));
    for (const QString& any : {stored->Axes, stored->TotalWeightFrom, stored->TotalWeightTo, stored->EmissionClass,
                               stored->Gear, stored->PostalRadius, stored->CostsFrom, stored->KilometerTo})
        EXPECT_EQ(any, QStringLiteral("beliebig"));
    // A class without the fuel control leaves the field empty instead of storing an any-value.
    EXPECT_EQ(stored->Fuel, C::HasFuel ? QStringLiteral("beliebig") : QString());
    EXPECT_TRUE(stored->IsActive);
}

TYPED_TEST(HeavyMask, NewMaskIsStoredAsFilled)
{
    using C = TypeParam;
    typename C::New window(this->Home.Context());
    ASSERT_TRUE(OpenAndFill(window));
    // The spy has to be attached before the save, because it counts only signals sent after its
    // construction.
    QSignalSpy saved(&window, &TQORMaskBaseForm::MaskSaved);
    FillEveryControl<C>(window);
    TRecordedMessages messages;
    // Clicks the real button, so the connection from pcmdSave to the save is tested along with the
    // save itself.
    window.template ControlAs<QPushButton>(QStringLiteral("pcmdSave"))->click();
    ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(saved.count(), 1);
    // The new mask reaches its own class's list, whichever list is shown.
    EXPECT_EQ(saved.at(0).at(0).toInt(), int(C::Type));

    const auto stored = StoredMask<C>(*this->Home.DB, FullName);
    ASSERT_TRUE(stored);
    typename C::Mask expected;
    ExpectEveryControl<C>(expected);
    // The ID is known only once the row is stored, so it is taken over from there; the other
    // fields keep the values expected from the filled controls.
    expected.ID = stored->ID;
    ExpectSameMask(*stored, expected);
}

TYPED_TEST(HeavyMask, EditWindowShowsEveryStoredValue)
{
    using C = TypeParam;
    typename C::Mask full;
    ExpectEveryControl<C>(full);
    full.ConstructionYearFrom = QStringLiteral("2012");  // a bare year: January
    // Starts inactive so that the save further down has something to switch on.
    full.IsActive = false;
    const int id = StoreMask(*this->Home.DB, full);
    ASSERT_GT(id, 0);
    // The window gets the record as the database returns it, with its row ID, and not the one
    // built by hand.
    const auto stored = StoredMask<C>(*this->Home.DB, FullName);
    ASSERT_TRUE(stored);

    typename C::Edit window(this->Home.Context());
    // The entry has to be assigned before the window opens, because the fill copies its values
    // into the controls.
    window.fEntry().Assign(stored.get());
    ASSERT_TRUE(OpenAndFill(window));
    EXPECT_EQ(window.windowTitle(), C::EditCaption());
    for (const auto& [name, text] : ShownWhenFilled<C>()) {
        // Names the control in the failure message, which the loop would otherwise hide.
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(Shown(window, name), text);
    }
    EXPECT_EQ(Shown(window, QStringLiteral("pecboConstructionYearFrom")), QStringLiteral("01/2012"));

    // Saved unchanged: the same row, active, the year as its month.
    QSignalSpy saved(&window, &TQORMaskBaseForm::MaskSaved);
    window.pcmdSaveClick();
    ASSERT_EQ(window.iResult, 1);
    ASSERT_EQ(saved.count(), 1);
    // An edited mask announces -1, where a new one announces the type of its class.
    EXPECT_EQ(saved.at(0).at(0).toInt(), -1);
    const auto rewritten = StoredMask<C>(*this->Home.DB, FullName);
    ASSERT_TRUE(rewritten);
    typename C::Mask expected;
    // Starting from the stored record means that a field changed by the save fails the comparison,
    // apart from the two set below.
    expected.Assign(stored.get());
    expected.ConstructionYearFrom = QStringLiteral("01/2012");
    expected.IsActive = true;
    ExpectSameMask(*rewritten, expected);
    // The save writes the normalised month back into the window's own entry as well as into the
    // database.
    EXPECT_EQ(window.fEntry().ConstructionYearFrom, QStringLiteral("01/2012"));
}

TYPED_TEST(HeavyMask, EditWindowDropsWhatItsListsLack)
{
    using C = TypeParam;
    // Most values below are missing from the window's lists or cannot be read as a date. Each
    // shows what its control falls back to, and the save then stores that fallback in place of the
    // odd value.
    typename C::Mask odd;
    odd.SetName(QStringLiteral("Ungewöhnlich"));
    odd.CarLabel = QStringLiteral("Tatra");
    odd.Axes = QStringLiteral("viele");
    odd.Gear = QStringLiteral("Halbautomatik");
    // One known and one unknown category: only the unknown one may be dropped, so the picker shows
    // the first category alone.
    odd.Category = C::Categories().first() + QStringLiteral(";Unbekannt");
    odd.Country = QStringLiteral("Atlantis");
    // Text that is no date becomes the current month, while the any-value in the next field has to
    // survive as it is.
    odd.ConstructionYearFrom = QStringLiteral("irgendwann");
    odd.ConstructionYearTo = QStringLiteral("beliebig");
    odd.CostsTo = QStringLiteral("30000");
    odd.TextSearch = AdvancedTextSearchJSON(0, {{0, 0, QStringLiteral("Kran")}});
    const int id = StoreMask(*this->Home.DB, odd);
    const auto stored = StoredMask<C>(*this->Home.DB, odd.Name());
    ASSERT_TRUE(stored);

    typename C::Edit window(this->Home.Context());
    window.fEntry().Assign(stored.get());
    ASSERT_TRUE(OpenAndFill(window));
    // The fallback differs by control: the make goes to "Alle", the axles to "beliebig" and the
    // countries to "Beliebig".
    EXPECT_EQ(Shown(window, QStringLiteral("pecboCarLabel")), QStringLiteral("Alle"));
    EXPECT_EQ(Shown(window, QStringLiteral("pecboAxes")), QStringLiteral("beliebig"));
    EXPECT_EQ(Shown(window, QStringLiteral("txtBuild")), QLatin1Char('[') + C::Categories().first() + QLatin1Char(']'));
    EXPECT_EQ(Shown(window, QStringLiteral("txtCountries")), QStringLiteral("[Beliebig]"));
    // Computed once, so the shown and the stored month are compared with the same text.
    const QString thisMonth = QDate::currentDate().toString(QStringLiteral("MM/yyyy"));
    EXPECT_EQ(Shown(window, QStringLiteral("pecboConstructionYearFrom")), thisMonth);
    EXPECT_EQ(Shown(window, QStringLiteral("pecboConstructionYearTo")), QStringLiteral("beliebig"));
    auto* text = window.template ControlAs<QLineEdit>(QStringLiteral("peTextSearch"));
    // A condition set cannot be edited as plain text, so the field is locked and shows a fixed
    // notice in its place.
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->text(), QStringLiteral("Erweiterte Suche Aktiv!"));

    window.pcmdSaveClick();
    ASSERT_EQ(window.iResult, 1);
    const auto rewritten = StoredMask<C>(*this->Home.DB, odd.Name());
    ASSERT_TRUE(rewritten);
    // The same ID shows that the row was rewritten and not added a second time.
    EXPECT_EQ(rewritten->ID, id);
    EXPECT_EQ(rewritten->CarLabel, QStringLiteral("Alle"));
    EXPECT_EQ(rewritten->Axes, QStringLiteral("beliebig"));
    EXPECT_EQ(rewritten->Gear, QStringLiteral("beliebig"));
    EXPECT_EQ(rewritten->Category, C::Categories().first());
    EXPECT_EQ(rewritten->Country, QStringLiteral("Beliebig"));
    EXPECT_EQ(rewritten->ConstructionYearFrom, thisMonth);
    // The field held only the notice, yet the condition set itself has to be stored unchanged.
    EXPECT_EQ(rewritten->TextSearch, odd.TextSearch);

    // The clear button leaves the condition set: the mask stores no free text.
    typename C::Edit again(this->Home.Context());
    again.fEntry().Assign(rewritten.get());
    ASSERT_TRUE(OpenAndFill(again));
    again.ClearEditButton2Click();
    // Clearing removes the condition set and unlocks the field for plain text.
    EXPECT_FALSE(again.template ControlAs<QLineEdit>(QStringLiteral("peTextSearch"))->isReadOnly());
    again.pcmdSaveClick();
    ASSERT_EQ(again.iResult, 1);
    EXPECT_TRUE(StoredMask<C>(*this->Home.DB, odd.Name())->TextSearch.isEmpty());
}

// Older masks hold the catalogue's counts above three; the list offers one
// choice for them, and saving keeps what the mask finds.
TYPED_TEST(HeavyMask, AStoredCountAboveThreeShowsAsMoreThanThree)
{
    using C = TypeParam;
    for (const char* count : {"4", "5"}) {
        // Both rounds share one database, so the count goes into the name and StoredMask finds the
        // right row: "Achsen 4", then "Achsen 5".
        typename C::Mask stored;
        stored.SetName(QStringLiteral("Achsen ") + QLatin1String(count));
        stored.CarLabel = QStringLiteral("MAN");
        stored.Axes = QLatin1String(count);
        stored.ConstructionYearFrom = QStringLiteral("beliebig");
        stored.ConstructionYearTo = QStringLiteral("beliebig");
        StoreMask(*this->Home.DB, stored);
        const auto read = StoredMask<C>(*this->Home.DB, stored.Name());
        ASSERT_TRUE(read);
        typename C::Edit window(this->Home.Context());
        window.fEntry().Assign(read.get());
        ASSERT_TRUE(OpenAndFill(window));
        auto* axles = window.template ControlAs<QComboBox>(QStringLiteral("pecboAxes"));
        QStringList rows;
        for (int i = 0; i < axles->count(); ++i)
            rows << axles->itemText(i);
        // The whole list is compared, so a stored 4 or 5 must not be added to it as an extra row.
        EXPECT_EQ(rows, QStringList({QStringLiteral("beliebig"), QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("3"), QStringLiteral("mehr als 3")}));
        EXPECT_EQ(axles->currentText(), QStringLiteral("mehr als 3")) << count;
        // Recorded only to explain a failed save in the assertion below.
        TRecordedMessages messages;
        window.pcmdSaveClick();
        ASSERT_EQ(window.iResult, 1) << messages.Texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(StoredMask<C>(*this->Home.DB, stored.Name())->Axes, QStringLiteral("mehr als 3"));
    }
}

// The edit window of a full mask; every class's new window is in MaskClassesTest.
TYPED_TEST(HeavyMask, FailedStoreShowsMessage77AndKeepsTheWindow)
{
    using C = TypeParam;
    TRecordedMessages messages;
    // Without a database in the context the store has to fail, while the translation is still
    // there for the message text.
    typename C::Edit window(TMaskContext{nullptr, &this->Home.Translation, false});
    typename C::Mask mask;
    ExpectEveryControl<C>(mask);
    window.fEntry().Assign(&mask);
    ASSERT_TRUE(OpenAndFill(window));
    QSignalSpy saved(&window, &TQORMaskBaseForm::MaskSaved);
    window.pcmdSaveClick();
    // Comparing whole lists also proves that exactly one message was shown.
    EXPECT_EQ(messages.Texts, QStringList{this->Home.Translation.GetMSG(77)});
    EXPECT_EQ(messages.Types, QList<TMsgDlgType>{TMsgDlgType::mtError});
    // The window stays open with no result and no signal, so the input is kept and no list is told
    // of a mask that was not stored.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.iResult, 0);
    EXPECT_EQ(saved.count(), 0);
}

TYPED_TEST(HeavyMask, Screenshots)
{
    using C = TypeParam;
    typename C::Mask full;
    ExpectEveryControl<C>(full);
    for (const bool dark : {false, true}) {
        // The look is switched before the windows are built, so both are created in it.
        qortest::SetDark(dark);
        const QString suffix = dark ? QStringLiteral("_dark") : QString();
        {
            // The inner block destroys the new window before the edit window opens.
            typename C::New window(this->Home.Context());
            ASSERT_TRUE(OpenAndFill(window));
            PictureChecked(window, C::ClassName() + QStringLiteral("NewMask") + suffix, dark,
                           {QStringLiteral("pecboCarLabel"), QStringLiteral("pcmdSave")});
        }
        typename C::Edit window(this->Home.Context());
        window.fEntry().Assign(&full);
        ASSERT_TRUE(OpenAndFill(window));
        PictureChecked(window, C::ClassName() + QStringLiteral("EditMask") + suffix, dark,
                       {QStringLiteral("pecboCarLabel"), QStringLiteral("pcmdSave")});
    }
    qortest::SetDark(false);
}

}  // namespace

namespace {

using namespace masktest;

// Only the new tractor-unit window waits the longer time before it fills.
TEST(HeavyMaskFill, TheNewTractorUnitWindowWaitsLonger)
{
    TQuickMasks quick;
    // Set after TQuickMasks, so this value is the one in force: one minute, far longer than the
    // other two windows should need.
    TMaskFrame::Timing.SlowFillDelayMs = 60000;
    TMaskHome home;
    TTractorNewMask tractor(home.Context());
    TTractorEditMask edit(home.Context());
    TTruckBigNewMask truck(home.Context());
    // All three windows start before any waiting, so their delays run side by side.
    for (TMaskFrame* window : std::initializer_list<TMaskFrame*>{&tractor, &edit, &truck}) {
        window->show();
        window->DoInit();
    }
    // Waiting for the other two first shows that the ordinary delay has passed; only then does the
    // still hidden tractor window prove its longer one.
    ASSERT_TRUE(qortest::WaitFor([&] { return edit.lMain->isVisible() && truck.lMain->isVisible(); }));
    EXPECT_FALSE(tractor.lMain->isVisible());
}

}  // namespace
