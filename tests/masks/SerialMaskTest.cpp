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

QString S(const char* AText) { return QString::fromUtf8(AText); }

template <class W>
class SerialMask : public ::testing::Test {
protected:
    using Entry = typename W::Entry;
    TQuickMasks Quick;
    TMaskHome Home;

    // A mask as the user filled it, stored and read back.
    std::unique_ptr<Entry> StoredFull(const QString& AName)
    {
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
TYPED_TEST_SUITE(SerialMask, TSerialClasses);

TYPED_TEST(SerialMask, NewWindowOpensWithItsDefaults)
{
    typename TypeParam::New window(this->Home.Context());
    ASSERT_TRUE(OpenAndFill(window));
    EXPECT_TRUE(window.windowTitle().startsWith(S("QOR - Neue Suchmaske (")));
    EXPECT_EQ(TDMMasks::ComboText(window.template ControlAs<QComboBox>(S("pecboCarLabel"))), S("Alle"));
    EXPECT_EQ(window.template ControlAs<TMaskPicker>(S("txtCountries"))->text(), S("[Deutschland]"));
    EXPECT_EQ(window.template ControlAs<TMaskPicker>(S("txtBuild"))->text(), S("[Beliebig]"));
    EXPECT_EQ(window.template ControlAs<TMaskPicker>(S("txtFuel"))->text(), S("[beliebig]"));
    EXPECT_EQ(window.template ControlAs<QComboBox>(S("pecboPowerTo"))->currentText(), S("beliebig"));
    EXPECT_FALSE(window.template ControlAs<TMaskDateEdit>(S("pecboConstructionYearFrom"))->IsChecked());
    EXPECT_EQ(window.template ControlAs<TMaskDateEdit>(S("pecboConstructionYearTo"))->Date(), QDate::currentDate());
}

TYPED_TEST(SerialMask, NewMaskFilledThroughTheControlsIsStoredAsShown)
{
    TRecordedMessages messages;
    QPointer<TMaskFrame> window = new typename TypeParam::New(this->Home.Context());
    QSignalSpy saved(window.data(), &TQORMaskBaseForm::MaskSaved);
    ASSERT_TRUE(OpenAndFill(*window));
    TypeParam::Fill(*window);
    window->template ControlAs<QPushButton>(S("pcmdSave"))->click();
    ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    // The new mask's own list reloads, whichever list the main window shows.
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toInt(), int(TypeParam::Type));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    const auto stored = StoredNamed<typename TypeParam::Entry>(*this->Home.DB, S("Rundreise"));
    ASSERT_EQ(stored.size(), 1u);
    typename TypeParam::Entry expected;
    TypeParam::Expected(expected);
    expected.ID = stored[0]->ID;
    EXPECT_TRUE(SameMask(*stored[0], expected));
}

TYPED_TEST(SerialMask, EditWindowShowsTheStoredMaskAndKeepsIt)
{
    using Entry = typename TypeParam::Entry;
    Entry mask;
    TypeParam::Expected(mask);
    mask.SetName(S("Gespeichert"));
    mask.ConstructionYearFrom = S("2015");  // a bare year from older files
    mask.TextSearch = AdvancedTextSearchJSON(0, {{0, 0, S("Käfer")}});
    mask.IsActive = false;
    // Values no control of the window sets.
    if constexpr (requires { mask.IsMetallic; })
        mask.IsMetallic = true;
    if constexpr (std::is_same_v<Entry, TCamperSearchEntry>)
        mask.HasAirCondition = true;
    int id = 0;
    ASSERT_TRUE(this->Home.DB->AddSearchEntry(mask, id));
    auto stored = StoredNamed<Entry>(*this->Home.DB, S("Gespeichert"));
    ASSERT_EQ(stored.size(), 1u);

    typename TypeParam::Edit window(this->Home.Context());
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
    EXPECT_EQ(from->Date(), QDate(2015, 1, 1));
    EXPECT_EQ(window.template ControlAs<QComboBox>(S("pecboOfferor"))->currentIndex(), 2);
    EXPECT_EQ(window.template ControlAs<QComboBox>(S("pecboShowCrashCars"))->currentIndex(), 2);
    EXPECT_EQ(window.template ControlAs<QComboBox>(S("pecboPowerFrom"))->currentText(), S("74 kW (101 PS)"));
    auto* text = window.template ControlAs<QLineEdit>(S("peTextSearch"));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->text(), S("Erweiterte Suche Aktiv!"));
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
    expected.Assign(stored[0].get());
    expected.ConstructionYearFrom = S("01/2015");
    expected.IsActive = true;
    if constexpr (requires { expected.IsMetallic; })
        expected.IsMetallic = false;
    if constexpr (std::is_same_v<Entry, TCamperSearchEntry>)
        expected.HasAirCondition = false;
    EXPECT_TRUE(SameMask(*rows[0], expected));
    EXPECT_TRUE(SameMask(window.fEntry(), expected));
}

TYPED_TEST(SerialMask, StoredValuesTheListsLackOpenAtTheirFirstRow)
{
    using Entry = typename TypeParam::Entry;
    auto stored = this->StoredFull(S("Unbekannt"));
    ASSERT_TRUE(stored);
    stored->CarLabel = S("Unbekannt");
    stored->PostalRadius = S("7 km");
    stored->PostalCode.clear();
    stored->Country = S("Atlantis");
    stored->Category = S("Atlantis");
    stored->ConstructionYearTo = S("kein Datum");
    if constexpr (requires { stored->Gear; })
        stored->Gear = S("Halbautomatik");
    if constexpr (requires { stored->CapacityFrom; })
        stored->CapacityFrom = S("333");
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
        EXPECT_EQ(saved.Axes, stored->Axes);
    }
}

TYPED_TEST(SerialMask, PatternsTheSearchCannotUseAreRefused)
{
    const QString brokenSet = AdvancedTextSearchJSON(0, {{0, 0, S("golf")}, {0, 0, S("tdi\\")}});
    for (const bool inModel : {true, false}) {
        SCOPED_TRACE(inModel ? "model" : "condition set");
        TRecordedMessages messages;
        typename TypeParam::New window(this->Home.Context());
        ASSERT_TRUE(OpenAndFill(window));
        TypeInto(window, S("peName"), S("Muster"));
        SelectText(window, S("pecboCarLabel"), TypeParam::Make());
        if (inModel) {
            TypeInto(window, S("pcboModel"), S("REGEXP('Transit[')"));
        } else {
            window.EllipsesEditButton1Click();
            TAdvancedFreeTextForm* editor = TDMMasks::AdvancedFreeTextForm();
            ASSERT_TRUE(editor);
            editor->LoadFromJSON(brokenSet);
            editor->cmdSave->click();
        }
        window.pcmdSaveClick();
        ASSERT_EQ(messages.Texts.size(), 1);
        EXPECT_TRUE(messages.Texts[0].startsWith(S("Der Suchfilter enthält ein Suchmuster")));
        EXPECT_TRUE(StoredNamed<typename TypeParam::Entry>(*this->Home.DB, S("Muster")).empty());
    }
}

TYPED_TEST(SerialMask, Screenshots)
{
    const auto stored = this->StoredFull(S("Bildschirm"));
    ASSERT_TRUE(stored);
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        const QString suffix = dark ? S("_dark") : QString();
        {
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
    qortest::SetDark(false);
}

// The checks of all three classes in one table: the shared rows run in
// each class, the class's own rows in that class only.
TEST(SerialMaskChecks, RefuseInTheirOrder)
{
    TQuickMasks quick;
    TMaskHome home;
    const TTranslationHandling& t = home.Translation;
    const auto range = [&t](int AField) { return RangeMessage(t, AField); };
    using TSetup = TMaskStep;
    const auto all = &AllSteps;
    const auto type = &TypeStep;
    const auto pick = &SelectStep;
    const auto rows = [](const char* AName, const char* AText) {
        return [=](TMaskFrame& w) { PickRows(w, S(AName), {S(AText)}); };
    };
    // The first row after the any-row of a picker.
    const auto firstRow = [](const char* AName) {
        return [=](TMaskFrame& w) { PickRows(w, S(AName), {w.ControlAs<TMaskPicker>(S(AName))->Rows().at(1)}); };
    };
    const auto tick = &TickStep;
    const auto dates = &DatesStep;
    const TSetup make = [](TMaskFrame& w) {
        SelectText(w, S("pecboCarLabel"), w.ControlAs<QComboBox>(S("pecboCarLabel"))->itemText(1));
    };
    const QDate day(2020, 5, 1);
    struct TCase {
        int Class;  // -1: every class
        const char* What;
        TSetup Setup;
        QString Message;  // empty: every check passes
    };
    const std::vector<TCase> cases = {
        {-1, "untouched", [](TMaskFrame&) {}, t.GetMSG(156)},
        {-1, "no make selected",
         [](TMaskFrame& w) { w.ControlAs<QComboBox>(S("pecboCarLabel"))->setCurrentIndex(-1); }, t.GetMSG(69)},
        {-1, "only a model", type("pcboModel", "Transit"), t.GetMSG(156)},
        {-1, "only a country", rows("txtCountries", "Polen"), t.GetMSG(156)},
        {-1, "only ABS", tick("pchkABS"), t.GetMSG(156)},
        {-1, "only VAT and a hit action", all({tick("pchkMwSt"), tick("pchkDoDirectCall")}), t.GetMSG(156)},
        {-1, "a make", make, {}},
        {-1, "a category", firstRow("txtBuild"), {}},
        {-1, "a fuel", rows("txtFuel", "Diesel"), {}},
        {-1, "a kilometre bound", pick("pecboKilometerTo", "50000"), {}},
        {-1, "a power bound", type("pecboPowerFrom", "50"), {}},
        {-1, "a price bound", type("pecboCostsTo", "3000"), {}},
        {-1, "a seller", pick("pecboOfferor", "Händler"), {}},
        {-1, "accident cars", pick("pecboShowCrashCars", "Nur Unfallfahrzeuge"), {}},
        {-1, "a free text", type("peTextSearch", "garagenwagen"), {}},
        {-1, "a ticked date", [](TMaskFrame& w) { SetDate(w, S("pecboConstructionYearFrom"), QDate(2015, 1, 1)); }, {}},
        {-1, "radius without postal code", pick("pecboPostalRadius", "50 km"), t.GetMSG(70)},
        {-1, "postal code without radius", all({make, type("pePostalcode", "36037")}), t.GetMSG(71)},
        {-1, "radius with postal code", all({pick("pecboPostalRadius", "50 km"), type("pePostalcode", "36037")}), {}},
        {-1, "kilometres reversed", all({make, type("pecboKilometerFrom", "50000"), type("pecboKilometerTo", "10000")}),
         range(73)},
        {-1, "kilometres equal", all({make, type("pecboKilometerFrom", "10000"), type("pecboKilometerTo", "10000")}), {}},
        {-1, "kilometres open from", all({make, type("pecboKilometerTo", "10000")}), {}},
        {-1, "price reversed", all({make, type("pecboCostsFrom", "5000"), type("pecboCostsTo", "3000")}), range(74)},
        {-1, "dates equal", all({make, dates(day, day)}), range(75)},
        {-1, "dates reversed", all({make, dates(QDate(2018, 5, 1), QDate(2015, 3, 1))}), range(75)},
        {-1, "dates a day apart", all({make, dates(day, day.addDays(1))}), {}},
        {-1, "power reversed", all({make, type("pecboPowerFrom", "100"), type("pecboPowerTo", "50")}), range(76)},
        {-1, "radius before kilometres",
         all({pick("pecboPostalRadius", "50 km"), type("pecboKilometerFrom", "50000"), type("pecboKilometerTo", "10000")}),
         t.GetMSG(70)},
        {-1, "kilometres before price",
         all({make, type("pecboKilometerFrom", "50000"), type("pecboKilometerTo", "10000"), type("pecboCostsFrom", "5000"),
              type("pecboCostsTo", "3000")}),
         range(73)},
        {-1, "price before dates",
         all({make, dates(day, day), type("pecboCostsFrom", "5000"), type("pecboCostsTo", "3000")}), range(74)},
        {-1, "dates before power",
         all({make, dates(day, day), type("pecboPowerFrom", "100"), type("pecboPowerTo", "50")}), range(75)},
        {seTruckSmall, "only a total weight", pick("pecboTWFrom", "3.5 t"), t.GetMSG(156)},
        {seTruckSmall, "only an emission class", pick("pecboEmissionClass", "Euro 6"), t.GetMSG(156)},
        {seTruckSmall, "only axles", pick("pecboAxes", "2"), t.GetMSG(156)},
        {seTruckSmall, "only a crane", tick("pchkCrane"), t.GetMSG(156)},
        {seTruckSmall, "a gearbox", pick("pcboGear", "Automatik"), {}},
        {seTruckSmall, "total weight reversed", all({make, pick("pecboTWFrom", "5 t"), pick("pecboTWTo", "2 t")}), {}},
        {seCamper, "a colour", rows("txtColor", "Weiss"), {}},
        {seCamper, "only seat heating", tick("pchkSeatHeating"), t.GetMSG(156)},
        {seBike, "a colour", rows("txtColor", "Rot"), {}},
        {seBike, "a gearbox", pick("pcboGear", "Automatik"), {}},
        {seBike, "only a capacity", pick("pecboCapacityFrom", "500"), t.GetMSG(156)},
        {seBike, "only a kick starter", tick("pchkKickStarter"), t.GetMSG(156)},
        {seBike, "capacity reversed", all({make, pick("pecboCapacityFrom", "1000"), pick("pecboCapacityTo", "125")}), {}},
    };
    for (const TSerialWindows& windows : SerialWindows())
        for (const TCase& c : cases) {
            if (c.Class != -1 && c.Class != int(windows.Type))
                continue;
            SCOPED_TRACE((windows.Label + S(": ") + S(c.What)).toStdString());
            const std::unique_ptr<TMaskFrame> window = windows.New(home.Context());
            ASSERT_TRUE(OpenAndFill(*window));
            c.Setup(*window);
            EXPECT_EQ(window->CheckInput(), c.Message);
        }
}

// A refused save shows its message once, stores nothing and keeps the input.
TEST(SerialMaskChecks, ARefusalKeepsTheWindowAndItsInput)
{
    TQuickMasks quick;
    TMaskHome home;
    for (const TSerialWindows& windows : SerialWindows()) {
        SCOPED_TRACE(windows.Label.toStdString());
        TRecordedMessages messages;
        const std::unique_ptr<TMaskFrame> window = windows.New(home.Context());
        ASSERT_TRUE(OpenAndFill(*window));
        TypeInto(*window, S("peName"), S("Zu breit"));
        QSignalSpy saved(window.get(), &TQORMaskBaseForm::MaskSaved);
        window->ControlAs<QPushButton>(S("pcmdSave"))->click();
        EXPECT_EQ(messages.Texts, QStringList{home.Translation.GetMSG(156)});
        EXPECT_EQ(messages.Types, QList<TMsgDlgType>{TMsgDlgType::mtInformation});
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->ControlAs<QLineEdit>(S("peName"))->text(), S("Zu breit"));
        EXPECT_EQ(saved.count(), 0);
        EXPECT_EQ(window->iResult, 0);
    }
}

}  // namespace
