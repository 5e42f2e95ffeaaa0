// A car mask made in its window and changed in the edit window reaches the
// database and the search engine: the stand-in's feed brings its hits.

#include "MaskSearchSupport.h"
#include "QOR.GUI.Masks.Picker.h"
#include "QOR.OSX.GUI.Forms.AdvancedFreeText.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.New.h"
#include "uDMMasks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace masktest;

// Follows one car mask from the new window through the database into the search engine, then
// through the edit window and the engine again. FillNewMask works the controls, StoredMask reads
// the row back by its name, and TMaskSearch supplies the context and the hits. The steps depend on
// each other: the edit starts from the stored row, and its hits count only after the engine has
// finished the pass begun with the old values. Price limits serve as evidence, since a hit outside
// them would come from the wrong version of the mask.
const QString MaskName = QStringLiteral("Golf Polo Passat");

// Moves the first entry of that name out of the list, which destroys the others on return. The
// caller owns the result; it is null when no entry has the name.
std::unique_ptr<TKFZSearchEntry> StoredMask(TDBHandling& ADB)
{
    TObjectList<TKFZSearchEntry> all;
    ADB.GetSearchEntries(all, true);
    for (auto& e : all)
        if (e->Name() == MaskName)
            return std::move(e);
    return nullptr;
}

// Returns void because the ASSERT macros used in it require that.
void FillNewMask(TMaskFrame& w)
{
    TypeInto(w, QStringLiteral("peName"), MaskName);
    // The make comes before the models, because the model list is filled from the chosen make.
    SelectText(w, QStringLiteral("pecboCarLabel"), QStringLiteral("VW"));
    PickRows(w, QStringLiteral("pcboModel"), {QStringLiteral("Golf"), QStringLiteral("Polo"), QStringLiteral("Passat")});
    TypeInto(w, QStringLiteral("pecboCostsFrom"), QStringLiteral("1000"));
    TypeInto(w, QStringLiteral("pecboCostsTo"), QStringLiteral("100000"));
    SelectText(w, QStringLiteral("pecboKilometerTo"), QStringLiteral("200000"));
    SetDate(w, QStringLiteral("pecboConstructionYearFrom"), QDate(2004, 1, 1));
    // The bare number is completed on the way to the database: 25 kW times about 1.36 gives 34 PS,
    // stored as "25 kW (34 PS)".
    TypeInto(w, QStringLiteral("pecboPowerFrom"), QStringLiteral("25"));
    PickRows(w, QStringLiteral("txtFuel"), {QStringLiteral("Benzin"), QStringLiteral("Diesel")});
    SelectText(w, QStringLiteral("pcboGear"), QStringLiteral("Schaltgetriebe"));
    SelectText(w, QStringLiteral("pecboPostalRadius"), QStringLiteral("500 km"));
    TypeInto(w, QStringLiteral("pePostalcode"), QStringLiteral("36037"));
    SelectText(w, QStringLiteral("pecboOfferor"), QStringLiteral("Händler"));
    // The free text as a condition set from the advanced editor.
    w.EllipsesEditButton1Click();
    // The button handler above opens the editor, so the form is fetched only after it.
    TAdvancedFreeTextForm* editor = TDMMasks::AdvancedFreeTextForm();
    ASSERT_TRUE(editor);
    editor->AddCondition()->txtValue->setText(QStringLiteral("VW"));
    // Saving the editor hands its single condition to the mask; it comes back from the database as
    // JSON with a count of 1.
    editor->cmdSave->click();
}

TEST(KFZMaskSearch, SavedAndEditedMaskIsStoredAndSearched)
{
    TQuickMasks quick;
    TMaskSearch search(11, QStringLiteral("150,0.1,0.1,0.1,0.1,0.1,0.1,0.1"), smPKW);
    ASSERT_TRUE(search.StandIn.IsRunning());
    const TMaskContext context = search.Context();

    TRecordedMessages messages;
    // Created on the heap because the window deletes itself after a save; the QPointer turns null
    // when that happens.
    QPointer<TKFZNewMask> window = new TKFZNewMask(context);
    // Connected before the save, so the engine learns of the new mask from the save itself.
    search.ReloadOnSave(*window, sePKW);
    ASSERT_TRUE(OpenAndFill(*window));
    FillNewMask(*window);
    window->ControlAs<QPushButton>(QStringLiteral("pcmdSave"))->click();
    ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    // A deferred delete waits for the event loop, which does not run here; sending the posted
    // events carries it out at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    auto stored = StoredMask(*search.Home.DB);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->CarLabel, QStringLiteral("VW"));
    EXPECT_EQ(stored->Model, QStringLiteral("Golf;Passat;Polo"));  // in list order
    EXPECT_EQ(stored->CostsFrom, QStringLiteral("1000"));
    EXPECT_EQ(stored->KilometerTo, QStringLiteral("200000"));
    EXPECT_EQ(stored->ConstructionYearFrom, QStringLiteral("01/2004"));
    // Only the start of the range was set, so the end stays open.
    EXPECT_EQ(stored->ConstructionYearTo, QStringLiteral("beliebig"));
    EXPECT_EQ(stored->PowerFrom, QStringLiteral("25 kW (34 PS)"));
    EXPECT_EQ(stored->Fuel, QStringLiteral("Benzin;Diesel"));
    EXPECT_EQ(stored->Gear, QStringLiteral("Schaltgetriebe"));
    EXPECT_EQ(stored->PostalRadius, QStringLiteral("500 km"));
    EXPECT_EQ(stored->PostalCode, QStringLiteral("36037"));
    EXPECT_EQ(stored->Offeror, ofDealer);
    EXPECT_EQ(stored->Country, QStringLiteral("Deutschland"));
    EXPECT_EQ(stored->TextSearch, QStringLiteral("{\"count\":1,\"type\":0,\"cases\":[{\"field\":0,\"type\":0,\"value\":\"VW\"}]}"));
    EXPECT_TRUE(stored->IsActive);

    // The row keeps its ID when edited, so the same lambda serves the search before and after the
    // change.
    const auto hits = [&] { return search.Hits(sePKW, stored->ID); };
    ASSERT_TRUE(qortest::WaitFor([&] { return hits().size() >= 2; }, 20000)) << "no hit of the new mask";
    for (const auto& offer : hits())
        EXPECT_GE(offer.Costs, 1000);

    // Edited: a lower price cap in the database and in the engine.
    QPointer<TKFZEditMask> edit = new TKFZEditMask(context);
    search.ReloadOnSave(*edit, sePKW);
    // The edit window works on its own entry, filled from the stored row before it opens.
    edit->fEntry().Assign(stored.get());
    ASSERT_TRUE(OpenAndFill(*edit));
    // The stored models are checked a moment after the make's models load.
    auto* models = edit->ControlAs<TMaskPicker>(QStringLiteral("pcboModel"));
    ASSERT_TRUE(models);
    // Waiting here makes the later comparison of Model a test of the save and not of models that
    // were still unchecked. The order of the names does not matter.
    ASSERT_TRUE(qortest::WaitFor([&] {
        return models->text().contains(QStringLiteral("Golf")) && models->text().contains(QStringLiteral("Passat"))
               && models->text().contains(QStringLiteral("Polo"));
    })) << models->text().toStdString();
    // Lowers the cap from 100000 to 12500, the only change made in the edit window.
    TypeInto(*edit, QStringLiteral("pecboCostsTo"), QStringLiteral("12500"));
    edit->pcmdSaveClick();
    ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    const auto changed = StoredMask(*search.Home.DB);
    ASSERT_TRUE(changed);
    // The ID, models and condition set have to come through a save that changed only the price.
    EXPECT_EQ(changed->ID, stored->ID);
    EXPECT_EQ(changed->CostsTo, QStringLiteral("12500"));
    EXPECT_EQ(changed->Model, stored->Model);
    EXPECT_EQ(changed->TextSearch, stored->TextSearch);

    // The pass under way may still use the old copy.
    ASSERT_TRUE(search.FinishCycleUnderWay(sePKW));
    // Cleared only after the old pass has ended: a late hit from it could cost more than 12500 and
    // fail the loop below.
    search.Receiver.Events.clear();
    ASSERT_TRUE(qortest::WaitFor([&] { return hits().size() >= 2; }, 20000)) << "no hit of the edited mask";
    for (const auto& offer : hits())
        EXPECT_LE(offer.Costs, 12500);
}

}  // namespace
