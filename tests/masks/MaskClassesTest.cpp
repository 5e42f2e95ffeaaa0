// Rules every mask window keeps, run over the eight classes of the class
// table: the window describes masks of its own class, every column a mask
// of the class is stored in is written from a control of its window, and
// the checks before a save refuse in their order, one table of cases for
// all classes, and a stored mask saved unchanged from its edit window comes
// back column for column.

#include "Accessibility.h"
#include "HeavyMaskClasses.h"
#include "MaskClasses.h"
#include "MaskTestSupport.h"
#include "SerialMaskClasses.h"

#include "QOR.Database.Masks.h"
#include "QOR.Defines.Classes.h"
#include "QOR.GUI.Masks.Tables.h"
#include "QOR.OSX.GUI.Forms.AdvancedFreeText.h"
#include "uDMMasks.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <tuple>
#include <utility>

namespace {

using namespace masktest;

// The stored columns of AEntry whose values differ from ABase's.
template <class TMask>
QSet<QString> ChangedColumns(const TMask& ABase, const TMask& AEntry)
{
    // Both rows come from the same mask type, so their columns stand in the same order and can be
    // compared by position.
    const TMaskRow base = MaskRow(ABase);
    const TMaskRow changed = MaskRow(AEntry);
    QSet<QString> columns;
    for (int i = 0; i < base.Columns.size(); ++i)
        if (base.Values.value(i) != changed.Values.value(i))
            columns.insert(base.Columns[i]);
    return columns;
}

// Another value of the same kind.
QVariant Other(const QVariant& AValue)
{
    // The result only has to differ from the input and need not be a value the window would
    // accept: true becomes false, "beliebig" becomes "beliebigx7" and 0 becomes 7. Types other
    // than bool and string are handled as whole numbers.
    switch (AValue.typeId()) {
    case QMetaType::Bool:
        return !AValue.toBool();
    case QMetaType::QString:
        return AValue.toString() + QStringLiteral("x7");
    default:
        return AValue.toLongLong() + 7;
    }
}

template <class C>
class MaskClasses : public ::testing::Test {};
TYPED_TEST_SUITE(MaskClasses, TAllClasses);

TYPED_TEST(MaskClasses, TheWindowDescribesMasksOfItsClass)
{
    const TMaskClass& table = MaskClassOf(TypeParam::Type);
    EXPECT_EQ(table.Type, TypeParam::Type);
    const auto entry = table.MakeEntry();
    ASSERT_TRUE(entry);
    // The cast gives null if the table makes the mask of another class, which the base pointer
    // alone would not reveal.
    EXPECT_NE(dynamic_cast<typename TypeParam::Mask*>(entry.get()), nullptr);
    EXPECT_FALSE(table.NewCaption.isEmpty());
    EXPECT_FALSE(table.EditCaption.isEmpty());
}

// The title of each class's new window, as the user reads it.
QString NewTitle(TSearchEntryType AType)
{
    // Written out here and not taken from the mask tables, so that a wrong caption in a table
    // cannot confirm itself.
    static const std::pair<TSearchEntryType, const char*> titles[] = {
        {sePKW, "PKW"},           {seTumbril, "Anhänger"}, {seTruckSmall, "Transporter"}, {seTruckBig, "LKW"},
        {seTrailer, "Auflieger"}, {seTractor, "SZM"},      {seCamper, "Wohnwagen"},       {seBike, "Motorrad"},
    };
    for (const auto& [type, name] : titles)
        if (type == AType)
            return QStringLiteral("QOR - Neue Suchmaske (%1)").arg(QString::fromUtf8(name));
    // A class without an entry gets an empty title, so the comparison with its window's caption
    // fails instead of the lookup throwing.
    return {};
}

// A new window opens on its class's title with every make, the home
// country and the any-row of its category and fuel lists.
TYPED_TEST(MaskClasses, TheNewWindowOpensWithItsPresets)
{
    TQuickMasks quick;
    TMaskHome home;
    TMaskFrame window(MaskClassOf(TypeParam::Type), TMaskFrame::mmNew, home.Context());
    ASSERT_TRUE(OpenAndFill(window));
    EXPECT_EQ(window.windowTitle(), NewTitle(TypeParam::Type));
    // These presets count as no restriction at all: a window left like this is refused as too
    // broad, as the "untouched" case of the checks shows.
    EXPECT_EQ(heavymask::Shown(window, QStringLiteral("pecboCarLabel")), QStringLiteral("Alle"));
    EXPECT_EQ(heavymask::Shown(window, QStringLiteral("txtCountries")), QStringLiteral("[Deutschland]"));
    EXPECT_EQ(heavymask::Shown(window, QStringLiteral("pecboCostsFrom")), QStringLiteral("beliebig"));
    // The category and fuel lists (where the class has them) on their any-row.
    for (const QString& name : {QStringLiteral("txtBuild"), QStringLiteral("txtFuel")})
        if (auto* picker = window.ControlAs<TMaskPicker>(name)) {
            // Guards the call to first() below, which must not be made on an empty list.
            ASSERT_FALSE(picker->Rows().isEmpty()) << name.toStdString();
            // The picker shows its checked rows in brackets, so with the any-row alone the text is
            // exactly that row between "[" and "]". The expected text is built from the list
            // itself because the any-row's wording is not fixed here.
            EXPECT_EQ(picker->text(), QLatin1Char('[') + picker->Rows().first() + QLatin1Char(']')) << name.toStdString();
            // The text and the tick are checked apart, because a fitting text alone does not show
            // that row 0 is really checked.
            EXPECT_TRUE(picker->IsChecked(0)) << name.toStdString();
        }
}

// Read by a screen reader and walked with Tab as every other dialog.
TYPED_TEST(MaskClasses, EveryInputHasANameAndTabFollowsTheReadingOrder)
{
    TQuickMasks quick;
    TMaskHome home;
    TMaskFrame window(MaskClassOf(TypeParam::Type), TMaskFrame::mmNew, home.Context());
    ASSERT_TRUE(OpenAndFill(window));
    qortest::ExpectAccessibleOnEveryPage(&window);
}

// Columns kept in a class's table that its window shows no control for:
// "IsActive" is the list row's switch, and the others the feed filter does
// not read, so the window leaves them alone (the car mask's climate choice
// takes the place of its air-condition flag).
QSet<QString> NotInTheWindow(TSearchEntryType AType)
{
    // Returns the exact column names as MaskRow reports them, case included: the tractor's is
    // "fuel" in lower case. A name listed here is excused from the coverage test, so add one only
    // when the window is meant to leave that column alone.
    QSet<QString> columns = {QStringLiteral("IsActive")};
    if (AType == sePKW)
        columns << QStringLiteral("HasAirCondition");
    else if (AType == seTractor)
        columns << QStringLiteral("fuel");
    else if (AType == seCamper)
        columns << QStringLiteral("IsMetallic") << QStringLiteral("HasAirCondition");
    return columns;
}

// Works on the control table without opening a window. Each control bound to a member sets it to
// another value in a copy of an empty mask, and the columns that change are collected. A column
// that no control changed and NotInTheWindow does not excuse is reported by name, which catches a
// field added to storage but forgotten in the window.
TYPED_TEST(MaskClasses, EveryColumnHasAControlInItsWindow)
{
    using TMask = typename TypeParam::Mask;
    const TMaskClass& table = MaskClassOf(TypeParam::Type);
    const TMask base;
    QSet<QString> written;
    for (const TMaskControl& control : table.Controls) {
        // Such a control is bound to no field of the mask and so cannot account for a column.
        if (!control.Member)
            continue;
        // A fresh copy for each control, so that the difference from the base shows this control's
        // columns alone.
        TMask entry;
        entry.Assign(&base);
        // Reads and writes through the same accessors of the table, so a setter that writes into a
        // wrong field leaves the right column uncovered.
        control.Member.Set(entry, Other(control.Member.Get(entry)));
        written.unite(ChangedColumns(base, entry));
    }
    QStringList missing;
    for (const QString& column : MaskRow(base).Columns)
        if (!written.contains(column) && !NotInTheWindow(TypeParam::Type).contains(column))
            missing << column;
    EXPECT_TRUE(missing.isEmpty()) << TypeParam::Facts().Key << ": " << missing.join(QStringLiteral(", ")).toStdString();
}

// --- a stored mask through its edit window ----------------------------------------

// A mask of the class with every field its window shows set to a value the
// window's lists hold.
template <class C>
void FillFullMask(typename C::Mask& m)
{
    // Has to be a constant expression: in a template, if constexpr then drops the branches of the
    // other classes, whose fields this mask type need not have.
    constexpr TSearchEntryType type = C::Type;
    if constexpr (type == sePKW) {
        m.CarLabel = QStringLiteral("VW");
        // Lists are stored with semicolons and in the order of the window's rows, since a mask
        // saved back is compared text for text.
        m.Model = QStringLiteral("Golf;Polo");
        m.CostsFrom = QStringLiteral("2000");
        m.CostsTo = QStringLiteral("17500");
        m.ConstructionYearFrom = QStringLiteral("03/2012");
        m.ConstructionYearTo = QStringLiteral("11/2020");
        m.KilometerFrom = QStringLiteral("5000");
        m.KilometerTo = QStringLiteral("150000");
        m.PostalRadius = QStringLiteral("100 km");
        m.PostalCode = QStringLiteral("36037");
        m.TextSearch = QStringLiteral("golf gti");
        m.HighlightVehicles = m.DoEmailNotify = m.DoAppNotify = m.DoDirectCall = true;
        m.HighlightColor = 0xAAFE0404;
        m.Build = QStringLiteral("Kombi;Limousine");
        m.Fuel = QStringLiteral("Diesel");
        m.IsMwSt = m.IsVB = true;
        // Written exactly as the window formats it, horsepower included: 74 kW times about 1.36
        // gives 100.6, rounded to 101. A bare "74" would come back in another form and fail the
        // comparison.
        m.PowerFrom = QStringLiteral("74 kW (101 PS)");
        m.PowerTo = QStringLiteral("150 kW (204 PS)");
        m.Offeror = ofDealer;
        m.Color = QStringLiteral("Blau;Rot");
        m.Gear = QStringLiteral("Automatik");
        m.CrashCars = ccOnlyShow;
        m.HasNavigation = m.HasLeather = m.HasXenon = m.HasParkAssistance = m.HasSunroof = m.HasAluminiumWheels =
            m.HasSeatHeating = m.HasHitch = m.HasESP = m.HasABS = m.HasSpeedControl = m.HasATD = m.HasCentralLocking =
                m.HasParticleFilter = m.HasAllWheel = m.IsHA = m.IsNewCar = m.HasSportPackage = true;
        m.Country = QStringLiteral("Österreich;Polen");
        m.EmissionClass = QStringLiteral("Euro 6");
        m.ClimateType = QStringLiteral("Klimaautomatik");
    } else if constexpr (type == seTruckBig) {
        // This class and the four below take their full mask from shared helpers, so a field added
        // to one of them has to be set there and not in this function.
        heavymask::ExpectEveryControl<heavymask::TTruckClass>(m);
    } else if constexpr (type == seTractor) {
        heavymask::ExpectEveryControl<heavymask::TTractorClass>(m);
    } else if constexpr (type == seTruckSmall) {
        TVanWindows::Expected(m);
    } else if constexpr (type == seCamper) {
        TCaravanWindows::Expected(m);
    } else if constexpr (type == seBike) {
        TBikeWindows::Expected(m);
    } else {
        // The towed classes.
        m.CarLabel = type == seTumbril ? QStringLiteral("Humbaur") : QStringLiteral("Krone");
        // Two rows for one towed class and a single row for the other, so both forms of the stored
        // list pass through the window.
        m.Category = type == seTumbril ? QStringLiteral("Koffer;Pritsche") : QStringLiteral("Kipper");
        m.Model = QStringLiteral("Profi");
        m.CostsFrom = QStringLiteral("500");
        m.CostsTo = QStringLiteral("9000");
        m.TotalWeightFrom = QStringLiteral("1 t");
        m.TotalWeightTo = QStringLiteral("3.5 t");
        m.ConstructionYearFrom = QStringLiteral("03/2012");
        m.ConstructionYearTo = QStringLiteral("05/2018");
        m.IsMwSt = m.IsVB = m.HasABS = true;
        m.Offeror = ofPrivate;
        m.CrashCars = ccDontShow;
        // Crane, tail lift and axles are set for seTumbril alone, within the branch that both
        // towed classes share.
        if constexpr (type == seTumbril) {
            m.HasCrane = m.HasLiftgate = true;
            m.Axes = QStringLiteral("2");
        }
        m.TextSearch = QStringLiteral("kühl");
        m.PostalRadius = QStringLiteral("100 km");
        m.PostalCode = QStringLiteral("36037");
        m.Country = QStringLiteral("Österreich;Polen");
        m.HighlightVehicles = m.DoDirectCall = m.DoEmailNotify = m.DoAppNotify = true;
        m.HighlightColor = 0xAAFE0404;
    }
    // Comes after the branches and so replaces a name that a helper may have given.
    m.SetName(QStringLiteral("Alles gesetzt"));
}

// Every column of a stored mask comes back from the edit window as it was;
// only the switch of the list row is set, as every save sets it.
TYPED_TEST(MaskClasses, AnUnchangedMaskSavesBackAsItWas)
{
    using TMask = typename TypeParam::Mask;
    TQuickMasks quick;
    TMaskHome home;
    TRecordedMessages messages;
    TMask full;
    FillFullMask<TypeParam>(full);
    // Starts switched off, so that the save is seen to switch it on; with true the one intended
    // change would go unnoticed.
    full.IsActive = false;
    int id = 0;
    // Fills id with the number the database gave the mask, which the saved mask must still carry
    // at the end.
    ASSERT_TRUE(home.DB->AddSearchEntry(full, id));
    TObjectList<TMask> stored;
    home.DB->GetSearchEntries(stored, false);
    ASSERT_EQ(stored.size(), 1u);

    TMaskFrame window(MaskClassOf(TypeParam::Type), TMaskFrame::mmEdit, home.Context());
    // Takes the mask as read back from the database and not the one built above, because that is
    // what an edit window gets. It has to be in place before OpenAndFill shows it.
    window.Entry().Assign(stored[0].get());
    ASSERT_TRUE(OpenAndFill(window));
    // The models of the make come after the make's list.
    if (auto* models = window.ControlAs<TMaskPicker>(QStringLiteral("pcboModel"))) {
        // Turns the stored list into the picker's text: "Golf;Polo" becomes "[Golf, Polo]".
        // Classes with a typed model have no picker under this name and skip the wait.
        const QString shown = QLatin1Char('[') + full.Model.split(QLatin1Char(';')).join(QStringLiteral(", ")) + QLatin1Char(']');
        ASSERT_TRUE(qortest::WaitFor([&] { return models->text() == shown; })) << models->text().toStdString();
    }
    QTest::mouseClick(window.ControlAs<QPushButton>(QStringLiteral("pcmdSave")), Qt::LeftButton);
    // 1 stands for a completed save; a refused or failed one leaves 0, as the tests further down
    // check. The recorded messages tell why.
    ASSERT_EQ(window.iResult, 1) << messages.Texts.join(QLatin1Char('|')).toStdString();

    TObjectList<TMask> saved;
    home.DB->GetSearchEntries(saved, false);
    // Still one mask, and below with its old ID: the save changed the entry and did not add a
    // second.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]->ID, id);
    TMask expected;
    // Starts from the stored copy, so the comparison shows what the edit window changed and not
    // what the first storing may have altered.
    expected.Assign(stored[0].get());
    expected.IsActive = true;
    const TMaskRow before = MaskRow(expected);
    const TMaskRow after = MaskRow(*saved[0]);
    // Stops the test if the columns differ, since the loop below pairs the values by position and
    // names them from one of the two rows.
    ASSERT_EQ(after.Columns, before.Columns);
    for (int i = 0; i < before.Columns.size(); ++i)
        EXPECT_EQ(after.Values.value(i), before.Values.value(i)) << before.Columns[i].toStdString();
}

// --- the checks before a save --------------------------------------------------

const QList<TSearchEntryType> Towed = {seTumbril, seTrailer};
// The six classes that are not towed. The power cases use this list too, so it stands for both
// ranges.
const QList<TSearchEntryType> WithKilometres = {sePKW, seTruckSmall, seTruckBig, seTractor, seCamper, seBike};
// Classes whose model is typed (the others choose it from the make's list).
const QList<TSearchEntryType> TypedModel = {seTruckSmall, seTruckBig, seTractor, seCamper, seBike};

// A window of the class in either mode; an edit window gets a stored mask
// of make "Alle" with every choice left open.
std::unique_ptr<TMaskFrame> OpenWindow(TSearchEntryType AType, TMaskFrame::TMode AMode, const TMaskContext& AContext)
{
    // Builds a window ready for a check case and returns null when it cannot, so callers must test
    // the result before use. The caller owns the window.
    auto window = std::make_unique<TMaskFrame>(MaskClassOf(AType), AMode, AContext);
    if (AMode == TMaskFrame::mmEdit) {
        // Only the towed classes' edit windows are driven here: they check
        // otherwise than their new windows.
        const auto neutral = [](auto& AMask) {
            // Generic because it is called with both towed types, whose fields are reached through
            // the concrete class. Every choice is set to its open value by hand, since a new
            // window's presets do not apply to an edited mask.
            AMask.CarLabel = QStringLiteral("Alle");
            AMask.Category = QStringLiteral("Beliebig");
            const QString any = QStringLiteral("beliebig");
            AMask.CostsFrom = AMask.CostsTo = AMask.ConstructionYearFrom = AMask.ConstructionYearTo = any;
            AMask.TotalWeightFrom = AMask.TotalWeightTo = AMask.PostalRadius = any;
            AMask.Country = QStringLiteral("Deutschland");
        };
        // The entry's real type decides which cast succeeds. In edit mode a class that is not
        // towed ends in null, so the caller's ASSERT fails instead of a check running on a mask
        // that was never made neutral.
        if (auto* towed = dynamic_cast<TTumbrilSearchEntry*>(&window->Entry()))
            neutral(*towed);
        else if (auto* semi = dynamic_cast<TTrailerSearchEntry*>(&window->Entry()))
            neutral(*semi);
        else
            return nullptr;
    }
    return OpenAndFill(*window) ? std::move(window) : nullptr;
}

// The first row of a list after its any-row.
TMaskStep FirstRow(const char* AName)
{
    // Captures by value, because the step is run long after FirstRow has returned. The name is
    // kept as a pointer, so it must outlive the step, as a string literal does.
    return [=](TMaskFrame& w) {
        auto* picker = w.ControlAs<TMaskPicker>(QString::fromUtf8(AName));
        ASSERT_TRUE(picker) << AName;
        // Row 0 is the any-row, so at least two rows are needed for row 1 to exist and to be a
        // real choice.
        ASSERT_GT(picker->Rows().size(), 1) << AName;
        PickRows(w, QString::fromUtf8(AName), {picker->Rows().at(1)});
    };
}

// The choice of a drop-down list at AIndex; -1 counts from the end.
TMaskStep ChoiceAt(const char* AName, int AIndex)
{
    // The index is resolved when the step runs, against the entries the window holds by then. A
    // failed ASSERT ends this step only, not the test that runs it.
    return [=](TMaskFrame& w) {
        auto* combo = w.ControlAs<QComboBox>(QString::fromUtf8(AName));
        ASSERT_TRUE(combo) << AName;
        // Three entries at least keep the two indexes in use apart: with three, -1 means entry 2
        // and 1 means entry 1. With two, both would pick the same entry and a reversed pair would
        // turn into an equal one.
        ASSERT_GT(combo->count(), 2) << AName;
        SelectText(w, QString::fromUtf8(AName), combo->itemText(AIndex < 0 ? combo->count() + AIndex : AIndex));
    };
}

// One row of the check table: Setup is run on a freshly opened window, and CheckInput must then
// return exactly Message.
struct TCheckCase {
    const char* What;
    // Must use only controls that the classes in Only have, because the helpers look them up by
    // name.
    TMaskStep Setup;
    QString Message;                    // empty: every check passes
    QList<TSearchEntryType> Only = {};  // empty: every class
    // The towed classes' new window checks the ranges only without a radius.
    bool TowedNewPasses = false;
};

// Calls CheckInput directly, without a save, and compares the one message it returns. Cases with
// two faults fix the order: place, kilometres, prices, dates, power. With a radius lacking its
// code and reversed prices, for example, message 70 must come and not the price message.
TYPED_TEST(MaskClasses, ChecksRefuseInTheirOrder)
{
    TQuickMasks quick;
    TMaskHome home;
    const TTranslationHandling& t = home.Translation;
    // The argument is the number of the text that names the field: 73 for kilometres, 74 for
    // prices, 75 for dates and 76 for power.
    const auto range = [&t](int AField) { return RangeMessage(t, AField); };
    // Short names for the step builders, to keep each case of the table on one or two rows.
    const auto all = &AllSteps;
    const auto type = &TypeStep;
    const auto pick = &SelectStep;
    const auto tick = &TickStep;
    const auto dates = &DatesStep;
    // Put in front of most range cases, because a mask that narrows nothing is refused with
    // message 156 before its ranges are looked at. Entry 1 is used since the list's preset "Alle"
    // does not narrow the search.
    const TMaskStep make = ChoiceAt("pecboCarLabel", 1);
    // A complete place, which passes the place check and narrows the search enough by itself, so
    // no make is needed beside it.
    const TMaskStep radius = all({pick("pecboPostalRadius", "50 km"), type("pePostalcode", "36037")});
    const TMaskStep kmReversed = all({type("pecboKilometerFrom", "50000"), type("pecboKilometerTo", "10000")});
    const TMaskStep pricesReversed = all({type("pecboCostsFrom", "5000"), type("pecboCostsTo", "3000")});
    const TMaskStep powerReversed = all({type("pecboPowerFrom", "150"), type("pecboPowerTo", "75")});
    // Equal dates are refused while equal prices and kilometres pass. One day more is enough, 1 to
    // 2 May 2020, although both days lie in the same month.
    const QDate day(2020, 5, 1);
    // Stands for the empty message that CheckInput returns when nothing is refused.
    const QString pass;
    // The pairs matter as much as the single rows. Reversed total weights alone give 156, but with
    // a make they pass, so weights neither narrow a search nor are compared with each other;
    // reversed capacities with a make pass too. The same step is often tried alone and with a make
    // to tell "counts for the too-broad test" from "is checked as a range". When adding a case,
    // list the classes that have the control in Only, or the step will not find it in the others.
    const std::vector<TCheckCase> cases = {
        {"untouched", [](TMaskFrame&) {}, t.GetMSG(156)},
        {"no make selected",
         [](TMaskFrame& w) { w.ControlAs<QComboBox>(QStringLiteral("pecboCarLabel"))->setCurrentIndex(-1); },
         t.GetMSG(69)},
        // What plays no part in the too-broad test.
        {"only a country", [](TMaskFrame& w) { PickRows(w, QStringLiteral("txtCountries"), {QStringLiteral("Polen")}); },
         t.GetMSG(156)},
        {"only ABS", tick("pchkABS"), t.GetMSG(156)},
        {"only VAT and negotiable", all({tick("pchkMwSt"), tick("pchkVB")}), t.GetMSG(156)},
        {"only the hit actions", all({tick("pchkDoDirectCall"), tick("pchkDoAppNotify")}), t.GetMSG(156)},
        {"only a model", type("pcboModel", "TGX"), t.GetMSG(156), TypedModel},
        {"only axles", pick("pecboAxes", "2"), t.GetMSG(156), {seTruckBig, seTractor, seTumbril}},
        {"only a total weight", ChoiceAt("pecboTWFrom", 1), t.GetMSG(156),
         {seTruckSmall, seTruckBig, seTractor, seTumbril, seTrailer}},
        {"total weights reversed", all({ChoiceAt("pecboTWFrom", -1), ChoiceAt("pecboTWTo", 1)}), t.GetMSG(156),
         {seTruckSmall, seTruckBig, seTractor, seTumbril, seTrailer}},
        {"only an emission class", pick("pecboEmissionClass", "Euro 6"), t.GetMSG(156),
         {seTruckSmall, seTruckBig, seTractor}},
        {"only a crane", tick("pchkCrane"), t.GetMSG(156), {seTruckSmall, seTruckBig, seTumbril}},
        {"only hydraulics", tick("pchkHydraulics"), t.GetMSG(156), {seTractor}},
        {"only a tail lift", tick("pchkLiftgate"), t.GetMSG(156), {seTumbril}},
        {"only seat heating", tick("pchkSeatHeating"), t.GetMSG(156), {seCamper}},
        {"only a capacity", pick("pecboCapacityFrom", "500"), t.GetMSG(156), {seBike}},
        {"only a kick starter", tick("pchkKickStarter"), t.GetMSG(156), {seBike}},
        // Each of these makes a search narrow enough.
        {"a make", make, pass},
        {"a category", FirstRow("txtBuild"), pass},
        {"a seller", pick("pecboOfferor", "Händler"), pass},
        {"accident cars only", pick("pecboShowCrashCars", "Nur Unfallfahrzeuge"), pass},
        {"no accident cars", pick("pecboShowCrashCars", "Unfallfahrzeuge nicht anzeigen"), pass},
        {"a free text", type("peTextSearch", "garagenwagen"), pass},
        {"a ticked date", [](TMaskFrame& w) { SetDate(w, QStringLiteral("pecboConstructionYearFrom"), QDate(2015, 1, 1)); },
         pass},
        {"a price bound", type("pecboCostsTo", "3000"), pass},
        {"a fuel", [](TMaskFrame& w) { PickRows(w, QStringLiteral("txtFuel"), {QStringLiteral("Diesel")}); }, pass,
         {sePKW, seTruckSmall, seTruckBig, seCamper, seBike}},
        {"a kilometre bound", type("pecboKilometerTo", "20000"), pass, WithKilometres},
        {"a power bound", type("pecboPowerFrom", "150"), pass, WithKilometres},
        {"a gearbox", pick("pcboGear", "Automatik"), pass, {seTruckSmall, seTruckBig, seTractor, seBike}},
        {"a colour", FirstRow("txtColor"), pass, {seCamper, seBike}},
        {"capacity reversed", all({make, pick("pecboCapacityFrom", "1000"), pick("pecboCapacityTo", "125")}), pass,
         {seBike}},
        {"total weights reversed with a make", all({make, ChoiceAt("pecboTWFrom", -1), ChoiceAt("pecboTWTo", 1)}), pass,
         {seTruckSmall, seTruckBig, seTractor, seTumbril, seTrailer}},
        // The place, then the ranges in their order.
        {"radius without postal code", pick("pecboPostalRadius", "50 km"), t.GetMSG(70)},
        {"postal code without radius", all({make, type("pePostalcode", "36037")}), t.GetMSG(71)},
        {"radius with postal code", radius, pass},
        {"kilometres reversed", all({make, kmReversed}), range(73), WithKilometres},
        {"kilometres equal", all({make, type("pecboKilometerFrom", "5000"), type("pecboKilometerTo", "5000")}), pass,
         WithKilometres},
        {"kilometres open from", all({make, type("pecboKilometerTo", "10000")}), pass, WithKilometres},
        {"prices reversed", all({make, pricesReversed}), range(74)},
        {"prices equal", all({make, type("pecboCostsFrom", "3000"), type("pecboCostsTo", "3000")}), pass},
        {"price open at one end", all({make, type("pecboCostsFrom", "5000")}), pass},
        {"dates equal", all({make, dates(day, day)}), range(75)},
        {"dates reversed", all({make, dates(QDate(2018, 5, 1), QDate(2015, 3, 1))}), range(75)},
        {"dates a day apart", all({make, dates(day, day.addDays(1))}), pass},
        {"power reversed", all({make, powerReversed}), range(76), WithKilometres},
        {"prices reversed around a place", all({radius, pricesReversed}), range(74), {}, true},
        {"dates reversed around a place", all({radius, dates(QDate(2018, 5, 1), QDate(2015, 3, 1))}), range(75), {}, true},
        {"radius before kilometres", all({pick("pecboPostalRadius", "50 km"), kmReversed}), t.GetMSG(70), WithKilometres},
        {"radius before prices", all({pick("pecboPostalRadius", "50 km"), pricesReversed}), t.GetMSG(70)},
        {"kilometres before prices", all({make, kmReversed, pricesReversed}), range(73), WithKilometres},
        {"prices before dates", all({make, dates(day, day), pricesReversed}), range(74)},
        {"dates before power", all({make, dates(day, day), powerReversed}), range(75), WithKilometres},
    };
    const TSearchEntryType klass = TypeParam::Type;
    // Every class is run in a new window; the towed ones also in an edit window, since their two
    // modes check differently around a place.
    std::vector<TMaskFrame::TMode> modes = {TMaskFrame::mmNew};
    if (Towed.contains(klass))
        modes.push_back(TMaskFrame::mmEdit);
    // Each case gets a window of its own, so no input is carried over from the case before.
    for (const TMaskFrame::TMode mode : modes)
        for (const TCheckCase& c : cases) {
            // An empty list means the case holds for all classes, so it must not be read as "for
            // none".
            if (!c.Only.isEmpty() && !c.Only.contains(klass))
                continue;
            // Names the case and the mode in a failure, since all the cases share the same few
            // check lines.
            SCOPED_TRACE(std::string(c.What) + (mode == TMaskFrame::mmNew ? " / new" : " / edit"));
            const auto window = OpenWindow(klass, mode, home.Context());
            ASSERT_TRUE(window);
            c.Setup(*window);
            // For "prices reversed around a place" this gives: seTumbril in a new window passes,
            // in its edit window it gets the message for 74, and seBike gets that message in its
            // new window.
            const bool passes = c.TowedNewPasses && mode == TMaskFrame::mmNew && Towed.contains(klass);
            EXPECT_EQ(window->CheckInput(), passes ? QString() : c.Message);
        }
}

// A refused save shows its message once, stores nothing and keeps the input.
TYPED_TEST(MaskClasses, ARefusalKeepsTheWindowAndItsInput)
{
    // Goes through the real save button, unlike the table of checks above, to see what the window
    // does with a refusal: message, visibility, result, signal and database.
    TQuickMasks quick;
    TMaskHome home;
    TRecordedMessages messages;
    TMaskFrame window(MaskClassOf(TypeParam::Type), TMaskFrame::mmNew, home.Context());
    ASSERT_TRUE(OpenAndFill(window));
    TypeInto(window, QStringLiteral("peName"), QStringLiteral("Zu breit"));
    // Null is fine for a class that chooses its model from a list; the next check demands the line
    // edit only where the model is typed.
    auto* model = window.ControlAs<QLineEdit>(QStringLiteral("pcboModel"));
    const bool typedModel = TypedModel.contains(TypeParam::Type);
    ASSERT_TRUE(!typedModel || model);
    // A typed model does not narrow the search, so the mask is still refused with 156, and the
    // text gives one more input to find unchanged afterwards.
    if (typedModel)
        TypeInto(window, QStringLiteral("pcboModel"), QStringLiteral("TGX"));
    QSignalSpy saved(&window, &TQORMaskBaseForm::MaskSaved);
    QTest::mouseClick(window.ControlAs<QPushButton>(QStringLiteral("pcmdSave")), Qt::LeftButton);
    // Comparing the whole list also proves that the message came once and that no other came with
    // it.
    EXPECT_EQ(messages.Texts, QStringList{home.Translation.GetMSG(156)});
    EXPECT_EQ(messages.Types, QList<TMsgDlgType>{TMsgDlgType::mtInformation});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.ControlAs<QLineEdit>(QStringLiteral("peName"))->text(), QStringLiteral("Zu breit"));
    if (typedModel) {
        EXPECT_EQ(model->text(), QStringLiteral("TGX"));
    }
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(window.iResult, 0);
    TObjectList<typename TypeParam::Mask> stored;
    home.DB->GetSearchEntries(stored, false);
    // Looks for the refused name and not for an empty table, as only this mask must be missing.
    for (const auto& mask : stored)
        EXPECT_NE(mask->Name(), QStringLiteral("Zu breit"));
}

// A mask is stored only when the search can use its patterns: a broken
// pattern in the free text, in a condition set or in a typed model is
// refused with its message and nothing is stored.
TYPED_TEST(MaskClasses, PatternsTheSearchCannotUseAreRefused)
{
    // One database serves all the cases while window and message recorder are made anew for each,
    // so the table must still be empty after every refusal.
    TQuickMasks quick;
    TMaskHome home;
    // The first condition is valid and the second ends in a single backslash, which escapes
    // nothing. The set must therefore be refused for a later condition too.
    const QString brokenSet = AdvancedTextSearchJSON(0, {{0, 0, QStringLiteral("golf")}, {0, 0, QStringLiteral("tdi\\")}});
    std::vector<std::pair<const char*, TMaskStep>> cases = {
        {"free text", TypeStep("peTextSearch", "golf(gti")},
        {"condition set",
         [&brokenSet](TMaskFrame& w) {
             w.EllipsesEditButton1Click();
             TAdvancedFreeTextForm* editor = TDMMasks::AdvancedFreeTextForm();
             ASSERT_TRUE(editor);
             // Loads the set as a whole instead of typing it condition by condition; saving the
             // editor then hands it to the mask window.
             editor->LoadFromJSON(brokenSet);
             editor->cmdSave->click();
             // The line shows a fixed notice in place of the conditions, which proves that the set
             // was taken over before the save is tried.
             EXPECT_EQ(w.ControlAs<QLineEdit>(QStringLiteral("peTextSearch"))->text(),
                       QStringLiteral("Erweiterte Suche Aktiv!"));
         }},
    };
    // The bracket in the pattern is never closed, so it is no valid regular expression. Only
    // classes with a typed model can be given one.
    if (TypedModel.contains(TypeParam::Type))
        cases.emplace_back("model", TypeStep("pcboModel", "REGEXP('tgx(')"));
    for (const auto& [what, step] : cases) {
        SCOPED_TRACE(what);
        TRecordedMessages messages;
        TMaskFrame window(MaskClassOf(TypeParam::Type), TMaskFrame::mmNew, home.Context());
        ASSERT_TRUE(OpenAndFill(window));
        TypeInto(window, QStringLiteral("peName"), QStringLiteral("Muster"));
        // A make gets the mask past the too-broad check, so that the refusal can come only from
        // the pattern.
        ChoiceAt("pecboCarLabel", 1)(window);
        step(window);
        QTest::mouseClick(window.ControlAs<QPushButton>(QStringLiteral("pcmdSave")), Qt::LeftButton);
        ASSERT_EQ(messages.Texts.size(), 1);
        // Only the opening words are compared; what follows them in the message is left open here.
        EXPECT_TRUE(messages.Texts[0].startsWith(QStringLiteral("Der Suchfilter enthält ein Suchmuster")))
            << messages.Texts[0].toStdString();
        EXPECT_EQ(window.iResult, 0);
        TObjectList<typename TypeParam::Mask> stored;
        home.DB->GetSearchEntries(stored, false);
        EXPECT_TRUE(stored.empty());
    }
}

// A store that fails says so each time (message 77) and keeps the window.
TYPED_TEST(MaskClasses, AFailedStoreShowsMessage77AndKeepsTheWindow)
{
    TQuickMasks quick;
    TMaskHome home;
    TRecordedMessages messages;
    // With no database in the context the store cannot succeed, while the translation is still
    // needed to look up message 77.
    TMaskFrame window(MaskClassOf(TypeParam::Type), TMaskFrame::mmNew, TMaskContext{nullptr, &home.Translation, false});
    ASSERT_TRUE(OpenAndFill(window));
    // Makes the mask narrow enough to pass the checks, so that the save really reaches the store.
    ChoiceAt("pecboCarLabel", 1)(window);
    QSignalSpy saved(&window, &TQORMaskBaseForm::MaskSaved);
    auto* save = window.ControlAs<QPushButton>(QStringLiteral("pcmdSave"));
    QTest::mouseClick(save, Qt::LeftButton);
    // The second click shows that the window stays usable after a failure and reports the next one
    // again instead of keeping silent.
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(messages.Texts, QStringList({home.Translation.GetMSG(77), home.Translation.GetMSG(77)}));
    // Shown as errors, while a refused input is shown as information.
    EXPECT_EQ(messages.Types, QList<TMsgDlgType>({TMsgDlgType::mtError, TMsgDlgType::mtError}));
    EXPECT_TRUE(window.isVisible());
    // The result stays 0 and no signal is sent, so nobody listening takes the mask for a saved
    // one.
    EXPECT_EQ(window.iResult, 0);
    EXPECT_EQ(saved.count(), 0);
}

}  // namespace
