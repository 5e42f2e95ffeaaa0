// The towed-trailer and semi-trailer mask windows: their checks, the model
// field that takes no typing, the load of a stored mask and its store.

#include "MaskTestSupport.h"
#include "QOR.OSX.GUI.Forms.AdvancedFreeText.h"
#include "QOR.OSX.GUI.Forms.Masks.Trailer.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.Trailer.New.h"
#include "QOR.OSX.GUI.Forms.Masks.Tumbril.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.Tumbril.New.h"
#include "Screenshot.h"
#include "SerialMaskClasses.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace masktest;

// Checks the towed-trailer and semi-trailer windows without a search engine: which controls each
// has, what they show for a stored mask and what a save writes back. Helpers turn each control
// into a text, so a whole window can be compared with a table of names and texts. One pair of
// helpers fills the values common to both classes and lists how they must appear; each test adds
// its own fields to both. The mask is then stored, opened, saved unchanged and read back for a
// full comparison. Entries are assigned before a window is opened, because opening loads the
// controls from them.
const QString Any = QStringLiteral("beliebig");

// A mask as the new window stores it when only the make is chosen.
template <class F>
void SetNeutral(F& AMask, const QString& AMake)
{
    // Works on any entry with these fields, including one that belongs to a window.
    AMask.CarLabel = AMake;
    // Category is spelled with a capital B, unlike the shared constant used for the fields below.
    AMask.Category = QStringLiteral("Beliebig");
    AMask.CostsFrom = AMask.CostsTo = AMask.ConstructionYearFrom = AMask.ConstructionYearTo = Any;
    AMask.TotalWeightFrom = AMask.TotalWeightTo = AMask.PostalRadius = Any;
    AMask.Country = QStringLiteral("Deutschland");
}

// What a control shows, in one text.
QString Shown(TMaskFrame& AWindow, const QString& AName)
{
    // The casts are tried in turn and the first that fits decides the text. An unknown name gives
    // a null pointer, which fits none of them and ends in the question mark, so the comparison
    // fails without a crash.
    QWidget* w = AWindow.Control(AName);
    // An unchecked date counts as not set and gives a dash, whatever date the control still holds.
    if (auto* date = dynamic_cast<TMaskDateEdit*>(w))
        return date->IsChecked() ? date->Date().toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("-");
    if (auto* box = qobject_cast<QCheckBox*>(w))
        return box->isChecked() ? QStringLiteral("ja") : QStringLiteral("nein");
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    // The colour box is read by its data and not by its caption: 0xAAFE0404 becomes aafe0404, in
    // lower case without a prefix.
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return AName == QLatin1String("pcsVehicleColor") ? QString::number(combo->currentData().toUInt(), 16)
                                                         : combo->currentText();
    return QStringLiteral("?");
}

class TowedMask : public ::testing::Test {
protected:
    // Members are constructed in this order and destroyed in reverse, so Quick outlasts Home and
    // the message recorder.
    TQuickMasks Quick;
    TMaskHome Home;
    TRecordedMessages Messages;  // a failed save must not wait for a click
};

TEST_F(TowedMask, TheTrailersHaveTheirOwnControls)
{
    TTumbrilNewMask towed(Home.Context());
    TTrailerNewMask semi(Home.Context());
    ASSERT_TRUE(OpenAndFill(towed));
    ASSERT_TRUE(OpenAndFill(semi));
    // These three controls belong to the towed trailer alone; asking the semi-trailer window for
    // them must give null.
    for (const char* name : {"pecboAxes", "pchkCrane", "pchkLiftgate"}) {
        EXPECT_TRUE(towed.Control(QString::fromUtf8(name))) << name;
        EXPECT_FALSE(semi.Control(QString::fromUtf8(name))) << name;
    }
    // The casts give both pointers the common base type, which the list needs to deduce its own
    // type.
    for (TMaskFrame* w : {static_cast<TMaskFrame*>(&towed), static_cast<TMaskFrame*>(&semi)}) {
        // The title, make, countries and category: MaskClassesTest.
        EXPECT_EQ(Shown(*w, QStringLiteral("pecboTWFrom")), Any);
        EXPECT_EQ(Shown(*w, QStringLiteral("pecboCostsTo")), Any);
        EXPECT_EQ(Shown(*w, QStringLiteral("pecboConstructionYearTo")), QStringLiteral("-"));
        EXPECT_TRUE(w->ControlAs<QLineEdit>(QStringLiteral("pePostalcode"))->isClearButtonEnabled());
    }
    EXPECT_EQ(towed.ControlAs<QComboBox>(QStringLiteral("pecboAxes"))->itemText(0), Any);
    // The semi-trailer's countries are the catalogue's.
    QStringList countries;
    // The expected rows are read from the catalogue at run time, so a changed country list needs
    // no change here. The comparison includes the order.
    TDBSearchesHandling().ReadCountries(countries, seTrailer);
    EXPECT_EQ(semi.ControlAs<TMaskPicker>(QStringLiteral("txtCountries"))->Rows(), countries);
}

TEST_F(TowedMask, TheModelFieldTakesNoTyping)
{
    TTumbrilSearchEntry stored;
    SetNeutral(stored, QStringLiteral("Humbaur"));
    stored.Model = QStringLiteral("HA 2000");
    // The new ID is written straight into the entry, so the copy given to the window already names
    // its row.
    ASSERT_TRUE(Home.DB->AddSearchEntry(stored, stored.ID));
    TTumbrilEditMask window(Home.Context());
    window.fEntry().Assign(&stored);
    ASSERT_TRUE(OpenAndFill(window));
    auto* model = window.ControlAs<QLineEdit>(QStringLiteral("pcboModel"));
    EXPECT_EQ(model->text(), QStringLiteral("HA 2000"));
    model->setFocus();
    // Puts the cursor behind the last character without selecting anything. The backspace below
    // then removes just the last 0.
    model->end(false);
    // Typed characters are refused, but deleting still works: HA 2000 stays as it is here and
    // becomes HA 200 after the backspace.
    QTest::keyClicks(model, QStringLiteral("xyz 1"));
    EXPECT_EQ(model->text(), QStringLiteral("HA 2000"));
    QTest::keyClick(model, Qt::Key_Backspace);
    EXPECT_EQ(model->text(), QStringLiteral("HA 200"));
    // Qt builds the clear button of a line edit as a child tool button, which is how it can be
    // found without a name.
    auto* clear = model->findChild<QToolButton*>();
    ASSERT_TRUE(clear);
    clear->click();
    EXPECT_TRUE(model->text().isEmpty());
    window.pcmdSaveClick();
    // No message means the save accepted the empty model.
    EXPECT_EQ(Messages.Texts, QStringList());
    EXPECT_TRUE(window.fEntry().Model.isEmpty());
}

// Stores AMask, opens it in the edit window W, compares what the controls
// show and saves it unchanged; returns the row read back.
template <class W, class F>
std::unique_ptr<F> ShownAndSavedUnchanged(TMaskHome& AHome, F& AMask, const std::map<QString, QString>& AShown)
{
    int id = 0;
    EXPECT_TRUE(AHome.DB->AddSearchEntry(AMask, id));
    // The ID goes back into the caller's mask, so the caller can compare it with the returned row
    // as a whole.
    AMask.ID = id;
    TObjectList<F> stored;
    // The masks stored here are inactive, and reading with false must still return them.
    AHome.DB->GetSearchEntries(stored, false);
    EXPECT_EQ(stored.size(), 1u);
    // EXPECT does not stop the function, so this keeps the access to the first element from
    // running on an empty list.
    if (stored.size() != 1)
        return nullptr;
    W window(AHome.Context());
    // The window gets the row as read back and not the caller's mask, so the database's own
    // conversion is part of the check.
    window.fEntry().Assign(stored[0].get());
    EXPECT_TRUE(OpenAndFill(window));
    for (const auto& [name, shown] : AShown)
        EXPECT_EQ(Shown(window, name), shown) << name.toStdString();
    window.pcmdSaveClick();
    EXPECT_EQ(window.iResult, 1);
    TObjectList<F> saved;
    AHome.DB->GetSearchEntries(saved, false);
    // Still one row: the save must replace the mask, not add another.
    EXPECT_EQ(saved.size(), 1u);
    return saved.empty() ? nullptr : std::move(saved[0]);
}

std::map<QString, QString> SharedShown()
{
    // The counterpart of FillShared: a value changed there needs its text changed here. Fields
    // that differ between the two trailers are left to the tests.
    return {
        {QStringLiteral("peName"), QStringLiteral("Alles gesetzt")},
        {QStringLiteral("pcboModel"), QStringLiteral("Profi")},
        {QStringLiteral("pecboCostsFrom"), QStringLiteral("500")},
        {QStringLiteral("pecboCostsTo"), QStringLiteral("9000")},
        {QStringLiteral("pecboTWTo"), QStringLiteral("3.5 t")},
        {QStringLiteral("pchkMwSt"), QStringLiteral("ja")},
        {QStringLiteral("pchkVB"), QStringLiteral("ja")},
        {QStringLiteral("pchkABS"), QStringLiteral("ja")},
        {QStringLiteral("pecboPostalRadius"), QStringLiteral("100 km")},
        {QStringLiteral("pePostalcode"), QStringLiteral("36037")},
        {QStringLiteral("txtCountries"), QString::fromUtf8("[Österreich, Polen]")},
        {QStringLiteral("pchkDoHighlightVehicles"), QStringLiteral("ja")},
        {QStringLiteral("pcsVehicleColor"), QStringLiteral("aafe0404")},
        {QStringLiteral("pchkDoDirectCall"), QStringLiteral("ja")},
        {QStringLiteral("pchkDoEMailNotify"), QStringLiteral("ja")},
        {QStringLiteral("pchkDoAppNotify"), QStringLiteral("ja")},
    };
}

template <class F>
void FillShared(F& AMask)
{
    // Make, category, dates, seller, accident choice and text search are not set here; each test
    // that needs them sets its own.
    AMask.SetName(QStringLiteral("Alles gesetzt"));
    AMask.Model = QStringLiteral("Profi");
    AMask.CostsFrom = QStringLiteral("500");
    AMask.CostsTo = QStringLiteral("9000");
    AMask.TotalWeightFrom = QStringLiteral("1 t");
    AMask.TotalWeightTo = QStringLiteral("3.5 t");
    AMask.IsMwSt = AMask.IsVB = AMask.HasABS = true;
    AMask.PostalRadius = QStringLiteral("100 km");
    AMask.PostalCode = QStringLiteral("36037");
    // Stored with a semicolon, shown by the picker in brackets with a comma: [Österreich, Polen].
    AMask.Country = QString::fromUtf8("Österreich;Polen");
    AMask.HighlightVehicles = AMask.DoDirectCall = AMask.DoEmailNotify = AMask.DoAppNotify = true;
    AMask.HighlightColor = 0xAAFE0404;
    AMask.IsActive = false;  // saving activates it
}

TEST_F(TowedMask, TowedTrailerEditShowsAndKeepsEveryStoredValue)
{
    TTumbrilSearchEntry mask;
    FillShared(mask);
    mask.CarLabel = QStringLiteral("Humbaur");
    mask.Category = QStringLiteral("Koffer;Pritsche");
    mask.Axes = QStringLiteral("2");
    // A stored month opens as its first day, so 03/2012 shows as 01.03.2012 and is saved as
    // 03/2012 again.
    mask.ConstructionYearFrom = QStringLiteral("03/2012");
    mask.ConstructionYearTo = QStringLiteral("05/2018");
    mask.Offeror = ofPrivate;
    mask.CrashCars = ccOnlyShow;
    mask.HasCrane = mask.HasLiftgate = true;
    // Stored as JSON, but the field shows only the notice that an advanced search is active. The
    // final comparison checks that the JSON itself is kept.
    mask.TextSearch = AdvancedTextSearchJSON(0, {{0, 0, QStringLiteral("Plane")}});
    auto shown = SharedShown();
    // A map insert leaves an existing key as it is, so these names must not already be in the
    // shared table.
    shown.insert({{QStringLiteral("pecboCarLabel"), QStringLiteral("Humbaur")},
                  {QStringLiteral("txtBuild"), QStringLiteral("[Koffer, Pritsche]")},
                  {QStringLiteral("pecboAxes"), QStringLiteral("2")},
                  {QStringLiteral("pecboConstructionYearFrom"), QStringLiteral("01.03.2012")},
                  {QStringLiteral("pecboConstructionYearTo"), QStringLiteral("01.05.2018")},
                  {QStringLiteral("pecboTWFrom"), QStringLiteral("1 t")},
                  {QStringLiteral("pecboOfferor"), QStringLiteral("Privat")},
                  {QStringLiteral("pecboShowCrashCars"), QStringLiteral("Nur Unfallfahrzeuge")},
                  {QStringLiteral("pchkCrane"), QStringLiteral("ja")},
                  {QStringLiteral("pchkLiftgate"), QStringLiteral("ja")},
                  {QStringLiteral("peTextSearch"), QStringLiteral("Erweiterte Suche Aktiv!")}});
    const auto saved = ShownAndSavedUnchanged<TTumbrilEditMask>(Home, mask, shown);
    ASSERT_TRUE(saved);
    // The only difference the save may make; all other fields must come back as they were stored.
    mask.IsActive = true;
    EXPECT_TRUE(SameMask(*saved, mask));
}

TEST_F(TowedMask, SemiTrailerEditShowsAndKeepsEveryStoredValue)
{
    TTrailerSearchEntry mask;
    FillShared(mask);
    mask.CarLabel = QStringLiteral("Krone");
    mask.Category = QStringLiteral("Kipper");
    mask.ConstructionYearFrom = QStringLiteral("2015");  // a bare year is 1 January
    // No end date is stored as beliebig and shown as an unchecked box, hence the dash in the
    // table.
    mask.ConstructionYearTo = Any;
    mask.Offeror = ofDealer;
    mask.CrashCars = ccDontShow;
    // A plain search text appears as typed, in contrast to the JSON of the towed trailer's test.
    mask.TextSearch = QStringLiteral("kühl");
    auto shown = SharedShown();
    shown.insert({{QStringLiteral("pecboCarLabel"), QStringLiteral("Krone")},
                  {QStringLiteral("txtBuild"), QStringLiteral("[Kipper]")},
                  {QStringLiteral("pecboConstructionYearFrom"), QStringLiteral("01.01.2015")},
                  {QStringLiteral("pecboConstructionYearTo"), QStringLiteral("-")},
                  {QStringLiteral("pecboTWFrom"), QStringLiteral("1 t")},
                  {QStringLiteral("pecboOfferor"), QString::fromUtf8("Händler")},
                  {QStringLiteral("pecboShowCrashCars"), QStringLiteral("Unfallfahrzeuge nicht anzeigen")},
                  {QStringLiteral("peTextSearch"), QString::fromUtf8("kühl")}});
    const auto saved = ShownAndSavedUnchanged<TTrailerEditMask>(Home, mask, shown);
    ASSERT_TRUE(saved);
    mask.IsActive = true;
    // The save writes month and year, so the bare 2015 comes back as 01/2015.
    mask.ConstructionYearFrom = QStringLiteral("01/2015");
    EXPECT_TRUE(SameMask(*saved, mask));
}

TEST_F(TowedMask, StoredValuesOutsideTheListsFallBack)
{
    TTrailerEditMask window(Home.Context());
    // The values go directly into the window's entry. Nothing is stored or saved here, as the test
    // looks only at what the controls make of them.
    SetNeutral(window.fEntry(), QStringLiteral("Unbekannt"));
    window.fEntry().Category = QStringLiteral("Raumschiff");
    window.fEntry().Country = QStringLiteral("Atlantis");
    window.fEntry().TotalWeightFrom = QStringLiteral("99 t");
    // Text that is no date gives a checked box with today's date, whereas beliebig would leave it
    // unchecked.
    window.fEntry().ConstructionYearFrom = QStringLiteral("irgendwann");
    ASSERT_TRUE(OpenAndFill(window));
    EXPECT_EQ(Shown(window, QStringLiteral("pecboCarLabel")), QStringLiteral("Alle"));
    EXPECT_EQ(Shown(window, QStringLiteral("txtBuild")), QStringLiteral("[Beliebig]"));
    EXPECT_EQ(Shown(window, QStringLiteral("txtCountries")), QStringLiteral("[Beliebig]"));
    EXPECT_EQ(Shown(window, QStringLiteral("pecboTWFrom")), Any);
    EXPECT_EQ(Shown(window, QStringLiteral("pecboConstructionYearFrom")),
              QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
}

TEST_F(TowedMask, Screenshots)
{
    TTumbrilSearchEntry towed;
    // Must come before FillShared, which then replaces the neutral prices, weights, radius and
    // country. In the reverse order those values would be lost again.
    SetNeutral(towed, QStringLiteral("Humbaur"));
    FillShared(towed);
    towed.Category = QStringLiteral("Koffer;Pritsche");
    towed.TextSearch = QStringLiteral("Plane");
    TTrailerSearchEntry semi;
    SetNeutral(semi, QStringLiteral("Krone"));
    FillShared(semi);
    // Replaces the neutral start date, so the semi-trailer's edit picture shows a date that is
    // set.
    semi.ConstructionYearFrom = QStringLiteral("04/2016");
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        const QString suffix = dark ? QStringLiteral("_dark") : QString();
        // Holds the windows by their base type so that one loop can picture all four. They are
        // destroyed at the end of each round, before the theme changes.
        std::vector<std::pair<std::unique_ptr<TMaskFrame>, QString>> windows;
        windows.emplace_back(std::make_unique<TTumbrilNewMask>(Home.Context()), QStringLiteral("TumbrilNewMask"));
        windows.emplace_back(std::make_unique<TTrailerNewMask>(Home.Context()), QStringLiteral("TrailerNewMask"));
        // Kept under its own type until the entry is assigned, then moved into the list.
        auto towedEdit = std::make_unique<TTumbrilEditMask>(Home.Context());
        towedEdit->fEntry().Assign(&towed);
        windows.emplace_back(std::move(towedEdit), QStringLiteral("TumbrilEditMask"));
        auto semiEdit = std::make_unique<TTrailerEditMask>(Home.Context());
        semiEdit->fEntry().Assign(&semi);
        windows.emplace_back(std::move(semiEdit), QStringLiteral("TrailerEditMask"));
        for (auto& [window, name] : windows) {
            ASSERT_TRUE(OpenAndFill(*window));
            // The suffix keeps the dark picture apart from the light one of the same window.
            PictureChecked(*window, name + suffix, dark, {QStringLiteral("pecboCarLabel"), QStringLiteral("pcmdSave")});
        }
    }
    // Back to the light theme, which is not tied to this test's lifetime.
    qortest::SetDark(false);
}

}  // namespace
