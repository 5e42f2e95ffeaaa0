// The car mask windows: the checks, the store, the load of a stored mask.

#include "MaskTestSupport.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.OSX.GUI.Forms.AdvancedFreeText.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.New.h"
#include "Screenshot.h"
#include "uDMMasks.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace masktest;

// Exercises the car mask windows on their own: the delayed fill, loading an entry into the
// controls, rewriting a stored row, the fading content and the pickers. Tests open a window from
// Home's context, usually wait for it with OpenAndFill and then reach the controls by name. An
// edit window takes its values from fEntry(), which has to be assigned before it opens. Models
// need a further wait, because they are checked only after the fill. Stored returns every row of a
// name, so a save that added a second row would show.
class KFZMask : public ::testing::Test {
protected:
    TQuickMasks Quick;
    TMaskHome Home;

    std::vector<std::unique_ptr<TKFZSearchEntry>> Stored(const QString& AName)
    {
        TObjectList<TKFZSearchEntry> all;
        Home.DB->GetSearchEntries(all, false);
        std::vector<std::unique_ptr<TKFZSearchEntry>> named;
        for (auto& e : all)
            if (e->Name() == AName)
                named.push_back(std::move(e));
        return named;
    }
};

// Its presets are in MaskClassesTest, with every class's.
TEST_F(KFZMask, OpensFilledWithTheNameFocused)
{
    TKFZNewMask window(Home.Context());
    // The content stays hidden until the delayed fill is done, so a window that was only
    // constructed shows none.
    EXPECT_FALSE(window.lMain->isVisible());
    ASSERT_TRUE(OpenAndFill(window));
    // Keyboard focus exists only in the active window, and a test run may not get its window
    // activated; the check then passes without it.
    EXPECT_TRUE(window.Control(QStringLiteral("peName"))->hasFocus() || !window.isActiveWindow());
}

TEST_F(KFZMask, ClosedBeforeTheFillIsNeverFilled)
{
    // Leaves 30 ms between DoInit and the fill, enough to close the window in between.
    TMaskFrame::Timing.FillDelayMs = 30;
    QPointer<TKFZNewMask> window = new TKFZNewMask(Home.Context());
    window->show();
    window->DoInit();
    // Due after the fill's timer: once it has fired, the fill's time has passed.
    bool fillDue = false;
    QTimer::singleShot(TMaskFrame::Timing.FillDelayMs, [&fillDue] { fillDue = true; });
    window->pcmdAbortClick();
    // Carries out the deferred delete now, so the window is gone while its fill is still due.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(qortest::WaitFor([&] { return fillDue; }));  // without a crash
}

TEST_F(KFZMask, StoredValuesLoadIntoTheEditWindow)
{
    // This entry never goes into the database; the window only needs it in fEntry(). Several
    // values are deliberately odd, to show what each control makes of them.
    TKFZSearchEntry stored;
    stored.ID = 42;
    stored.CarLabel = QStringLiteral("VW");
    stored.Model = QStringLiteral("Golf;Polo");
    // The any-row excludes the others, so "beliebig;Kombi" is shown as "[beliebig]".
    stored.Build = QStringLiteral("beliebig;Kombi");
    // A name the list lacks is dropped and the known one stays: "[Diesel]".
    stored.Fuel = QStringLiteral("Diesel;Unbekannt");
    // Nothing known is left here, so the picker falls back to its any-row.
    stored.Country = QStringLiteral("Atlantis");
    // A bare year counts from January, so 2015 becomes 1 January 2015; the month form in the next
    // line becomes 1 March 2019.
    stored.ConstructionYearFrom = QStringLiteral("2015");
    stored.ConstructionYearTo = QStringLiteral("03/2019");
    stored.CostsFrom = QStringLiteral("beliebig");
    stored.CostsTo = QStringLiteral("15000");
    stored.PowerFrom = QStringLiteral("75 kW (102 PS)");
    stored.Offeror = ofPrivate;
    stored.CrashCars = ccDontShow;
    stored.HasAirCondition = true;
    // The type is not in the list, but air conditioning is switched on, so the box has to settle
    // on its row 1.
    stored.ClimateType = QStringLiteral("nicht im Katalog");
    stored.TextSearch = AdvancedTextSearchJSON(0, {{0, 0, QStringLiteral("Käfer")}});
    stored.DoAppNotify = true;
    stored.HighlightColor = 0xAA018901;
    TKFZEditMask window(Home.Context());
    window.fEntry().Assign(&stored);
    ASSERT_TRUE(OpenAndFill(window));
    // The models are checked some time after the window has filled, so this text is waited for and
    // not read at once.
    auto* models = window.ControlAs<TMaskPicker>(QStringLiteral("pcboModel"));
    EXPECT_TRUE(qortest::WaitFor([&] { return models->text() == QStringLiteral("[Golf, Polo]"); }))
        << models->text().toStdString();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("QOR - Suchmaske bearbeiten"));
    EXPECT_EQ(window.ControlAs<QLineEdit>(QStringLiteral("peName"))->text(), stored.Name());
    EXPECT_EQ(window.ControlAs<TMaskPicker>(QStringLiteral("txtBuild"))->text(), QStringLiteral("[beliebig]"));
    EXPECT_EQ(window.ControlAs<TMaskPicker>(QStringLiteral("txtFuel"))->text(), QStringLiteral("[Diesel]"));
    EXPECT_EQ(window.ControlAs<TMaskPicker>(QStringLiteral("txtCountries"))->text(), QStringLiteral("[Beliebig]"));
    auto* from = window.ControlAs<TMaskDateEdit>(QStringLiteral("pecboConstructionYearFrom"));
    auto* to = window.ControlAs<TMaskDateEdit>(QStringLiteral("pecboConstructionYearTo"));
    // The date field has a check of its own; a stored date has to switch it on as well as set the
    // day.
    EXPECT_TRUE(from->IsChecked());
    EXPECT_EQ(from->Date(), QDate(2015, 1, 1));
    EXPECT_EQ(to->Date(), QDate(2019, 3, 1));
    EXPECT_EQ(window.ControlAs<QComboBox>(QStringLiteral("pecboCostsTo"))->currentText(), QStringLiteral("15000"));
    EXPECT_EQ(window.ControlAs<QComboBox>(QStringLiteral("pecboOfferor"))->currentIndex(), 2);
    EXPECT_EQ(window.ControlAs<QComboBox>(QStringLiteral("pecboShowCrashCars"))->currentIndex(), 1);
    EXPECT_EQ(window.ControlAs<QComboBox>(QStringLiteral("pecboClimatisation"))->currentIndex(), 1);
    auto* text = window.ControlAs<QLineEdit>(QStringLiteral("peTextSearch"));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->text(), QStringLiteral("Erweiterte Suche Aktiv!"));
    EXPECT_TRUE(window.ControlAs<QCheckBox>(QStringLiteral("pchkDoAppNotify"))->isChecked());
    // Compares the whole 32-bit value, so no byte of the colour may be lost on its way through the
    // list.
    EXPECT_EQ(window.ControlAs<QComboBox>(QStringLiteral("pcsVehicleColor"))->currentData().value<TAlphaColor>(),
              0xAA018901u);
}

TEST_F(KFZMask, EditingRewritesTheSameRowActiveWithItsConditionSet)
{
    auto original = std::make_unique<TKFZSearchEntry>();
    original->SetName(QStringLiteral("Bearbeiten"));
    original->CarLabel = QStringLiteral("BMW");
    original->Model = QStringLiteral("Alle");
    original->ConstructionYearFrom = original->ConstructionYearTo = QStringLiteral("beliebig");
    original->CostsFrom = original->CostsTo = original->KilometerFrom = original->KilometerTo =
        original->PowerFrom = original->PowerTo = original->Gear = original->PostalRadius = QStringLiteral("beliebig");
    original->Build = original->Fuel = original->Color = QStringLiteral("beliebig");
    original->Country = QStringLiteral("Deutschland");
    // The umlaut is here to show how the JSON text is escaped when it is stored.
    original->TextSearch = AdvancedTextSearchJSON(1, {{2, 0, QStringLiteral("Käfer")}});
    // Set so that the check at the end can show that saving in this window clears the flag.
    original->IsMetallic = true;
    original->IsActive = false;
    int id = 0;
    ASSERT_TRUE(Home.DB->AddSearchEntry(*original, id));
    // The database hands out the ID through the second argument; without it in the entry the save
    // could not address this row.
    original->ID = id;

    TKFZEditMask window(Home.Context());
    window.fEntry().Assign(original.get());
    ASSERT_TRUE(OpenAndFill(window));
    QSignalSpy saved(&window, &TQORMaskBaseForm::MaskSaved);
    // The only change, so the other differences in the row come from the save itself.
    TypeInto(window, QStringLiteral("pecboCostsTo"), QStringLiteral("20000"));
    window.pcmdSaveClick();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toInt(), -1);
    const auto rows = Stored(QStringLiteral("Bearbeiten"));
    // Exactly one row of that name: the edit replaced the mask and added none.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->ID, id);
    EXPECT_EQ(rows[0]->CostsTo, QStringLiteral("20000"));
    EXPECT_EQ(rows[0]->TextSearch, original->TextSearch);
    // The doubled backslash is C++ notation; the stored text holds a single one, so the umlaut is
    // kept as an ASCII escape.
    EXPECT_TRUE(rows[0]->TextSearch.contains(QStringLiteral("K\\u00e4fer")));
    EXPECT_TRUE(rows[0]->IsActive);
    EXPECT_FALSE(rows[0]->IsMetallic);
    EXPECT_EQ(window.iResult, 1);
}

// While the content fades in, nothing lies over its fields: the busy bar
// in the middle ("Preis bis" lies there) goes with the content's first picture.
TEST_F(KFZMask, TheFadingContentShowsNoBusyBarOverItsFields)
{
    TMaskTiming timing;
    timing.FillDelayMs = 0;
    timing.FadeMs = 60000;  // the content stays faint for the picture
    // Replaces the complete timing, so the fill comes at once while the fade lasts a minute.
    TMaskFrame::Timing = timing;
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        TKFZNewMask window(Home.Context());
        window.show();
        window.DoInit();
        // The content becomes visible when the fade begins, so the picture is taken while it is
        // still faint.
        ASSERT_TRUE(qortest::WaitFor([&] { return window.lMain->isVisible(); }));
        const QImage picture =
            qortest::Screenshot(window, dark ? QStringLiteral("KFZNewMask_fading_dark") : QStringLiteral("KFZNewMask_fading"));
        // The bar keeps its geometry when hidden, so the place where it would lie can still be
        // examined.
        const QRect bar = window.aiLoading->geometry();
        // The picture is judged as well as the widget's state: less than 2 % of that area may have
        // the highlight colour, read from the palette of the current look.
        EXPECT_LT(qortest::ColourShare(picture, bar, window.palette().color(QPalette::Highlight), 48), 0.02)
            << "the busy bar lies over the fading fields";
        EXPECT_FALSE(window.aiLoading->isVisible());
    }
    qortest::SetDark(false);
}

TEST_F(KFZMask, Screenshots)
{
    for (const bool dark : {false, true}) {
        // Switched before the window is built, so the window is created in this look.
        qortest::SetDark(dark);
        TKFZNewMask window(Home.Context());
        ASSERT_TRUE(OpenAndFill(window));
        SelectText(window, QStringLiteral("pecboCarLabel"), QStringLiteral("VW"));
        PickRows(window, QStringLiteral("txtFuel"), {QStringLiteral("Benzin"), QStringLiteral("Diesel")});
        PictureChecked(window, dark ? QStringLiteral("KFZNewMask_dark") : QStringLiteral("KFZNewMask"), dark,
                       {QStringLiteral("pecboCarLabel"), QStringLiteral("txtFuel"), QStringLiteral("pcmdSave")});
        // The chosen make has to be unchanged after the picture was taken.
        EXPECT_EQ(window.ControlAs<QComboBox>(QStringLiteral("pecboCarLabel"))->currentText(), QStringLiteral("VW"));
    }
    qortest::SetDark(false);
}

}  // namespace

namespace {

// Works the country picker by keyboard and check marks. Germany is preset, so checking Poland
// gives two countries; the any-row cannot be added to them and comes back by itself once both are
// unchecked.
TEST_F(KFZMask, PickersKeepTheAnyRowExclusive)
{
    TKFZNewMask window(Home.Context());
    ASSERT_TRUE(OpenAndFill(window));
    auto* countries = window.ControlAs<TMaskPicker>(QStringLiteral("txtCountries"));
    QListWidget* list = countries->List();
    // Matches the whole text, so a row whose name merely contains the wanted one is not taken.
    const auto row = [&](const char* AText) {
        return list->findItems(QString::fromUtf8(AText), Qt::MatchExactly).first();
    };
    QTest::keyClick(countries, Qt::Key_Return);
    EXPECT_TRUE(countries->IsPopupOpen());
    row("Polen")->setCheckState(Qt::Checked);
    row("Beliebig")->setCheckState(Qt::Checked);  // undoes itself while others are checked
    EXPECT_FALSE(countries->IsChecked(0));
    // Escape closes the list without undoing anything: both countries are still in the field
    // afterwards.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(countries->IsPopupOpen());
    EXPECT_EQ(countries->text(), QStringLiteral("[Deutschland, Polen]"));
    countries->OpenPopup();
    row("Deutschland")->setCheckState(Qt::Unchecked);
    // Unchecking the last country would leave nothing chosen, so the picker checks its any-row
    // again.
    row("Polen")->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(countries->IsChecked(0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(countries->text(), QStringLiteral("[Beliebig]"));
    // The field shows its choice in brackets, and the conversion removes them: "[Beliebig]"
    // becomes "Beliebig".
    EXPECT_EQ(TDMMasks::MultiToQORText(countries->text()), QStringLiteral("Beliebig"));
}

}  // namespace
