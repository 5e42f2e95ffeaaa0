// A truck and a tractor-unit mask made in their windows and changed in the
// edit windows reach the database and the search engine: the stand-in's
// feed brings their hits.

#include "HeavyMaskClasses.h"
#include "MaskSearchSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace heavymask;

const QString SearchName = QStringLiteral("Schwer gesucht");

// The class's own choices of the searched mask, each met by part of the
// stand-in's listings.
void FillClassChoices(TMaskFrame& w, TTruckClass)
{
    SelectText(w, QStringLiteral("pecboCarLabel"), QStringLiteral("MAN"));
    PickRows(w, QStringLiteral("txtFuel"), {QStringLiteral("Diesel")});
    SelectText(w, QStringLiteral("pecboAxes"), QStringLiteral("2"));
    SelectText(w, QStringLiteral("pecboTWFrom"), QStringLiteral("7.5 t"));
    TypeInto(w, QStringLiteral("pecboPowerFrom"), QStringLiteral("100"));
}

// The unnamed second parameter only selects the overload: the test passes C{}, so the vehicle
// class decides at compile time which choices are made.
void FillClassChoices(TMaskFrame& w, TTractorClass)
{
    SelectText(w, QStringLiteral("pecboCarLabel"), QStringLiteral("Volvo"));
    PickRows(w, QStringLiteral("txtBuild"), {QStringLiteral("Standard-SZM")});
    SelectText(w, QStringLiteral("pecboAxes"), QStringLiteral("2"));
    TypeInto(w, QStringLiteral("pecboPowerFrom"), QStringLiteral("300"));
}

template <class C>
class HeavyMaskSearch : public ::testing::Test {};

using THeavyClasses = ::testing::Types<TTruckClass, TTractorClass>;
// Runs the test below once with each class as TypeParam.
TYPED_TEST_SUITE(HeavyMaskSearch, THeavyClasses);

TYPED_TEST(HeavyMaskSearch, SavedAndEditedMaskIsStoredAndSearched)
{
    using C = TypeParam;
    TQuickMasks quick;
    TMaskSearch search(17, QStringLiteral("0.1,0.1,0.1,150,0.1,150,0.1,0.1"), smOther);
    ASSERT_TRUE(search.StandIn.IsRunning());
    const TMaskContext context = search.Context();

    TRecordedMessages messages;
    // Not deleted here: a successful save releases the window, which the QPointer shows by turning
    // null once the deferred delete has been delivered.
    QPointer<TMaskFrame> window = new typename C::New(context);
    search.ReloadOnSave(*window, C::Type);
    ASSERT_TRUE(OpenAndFill(*window));
    TypeInto(*window, QStringLiteral("peName"), SearchName);
    FillClassChoices(*window, C{});
    TypeInto(*window, QStringLiteral("pecboCostsFrom"), QStringLiteral("1000"));
    TypeInto(*window, QStringLiteral("pecboCostsTo"), QStringLiteral("100000"));
    SelectText(*window, QStringLiteral("pecboPostalRadius"), QStringLiteral("500 km"));
    TypeInto(*window, QStringLiteral("pePostalcode"), QStringLiteral("36037"));
    window->template ControlAs<QPushButton>(QStringLiteral("pcmdSave"))->click();
    // A recorded message means that the window objected to the input; its text is put into the
    // failure output.
    ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    const auto stored = StoredMask<C>(*search.Home.DB, SearchName);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Axes, QStringLiteral("2"));
    EXPECT_EQ(stored->CostsTo, QStringLiteral("100000"));
    EXPECT_TRUE(stored->IsActive);

    // Asks for the hits anew on each call, so the wait sees offers that arrive in the meantime.
    const auto hits = [&] { return search.Hits(C::Type, stored->ID); };
    ASSERT_TRUE(qortest::WaitFor([&] { return hits().size() >= 2; }, 20000)) << "no hit of the new mask";
    for (const auto& offer : hits()) {
        EXPECT_GE(offer.Costs, 1000);
        EXPECT_LE(offer.Costs, 100000);
    }

    // Edited: a lower price cap in the database and in the engine.
    QPointer<typename C::Edit> edit = new typename C::Edit(context);
    search.ReloadOnSave(*edit, C::Type);
    // Gives the window the stored mask, ID included, before it opens. The save must then change
    // that same entry, which the ID comparison below confirms.
    edit->fEntry().Assign(stored.get());
    ASSERT_TRUE(OpenAndFill(*edit));
    TypeInto(*edit, QStringLiteral("pecboCostsTo"), QStringLiteral("40000"));
    edit->pcmdSaveClick();
    ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    const auto changed = StoredMask<C>(*search.Home.DB, SearchName);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->ID, stored->ID);
    EXPECT_EQ(changed->CostsTo, QStringLiteral("40000"));
    EXPECT_EQ(changed->Axes, stored->Axes);
    EXPECT_EQ(changed->Category, stored->Category);

    // The pass under way may still use the old copy.
    ASSERT_TRUE(search.FinishCycleUnderWay(C::Type));
    // Cleared only after the running pass has ended. In the other order, that pass could still add
    // an offer of, say, 70000, which fits the old cap of 100000 but not the new one of 40000.
    search.Receiver.Events.clear();
    ASSERT_TRUE(qortest::WaitFor([&] { return hits().size() >= 2; }, 20000)) << "no hit of the edited mask";
    for (const auto& offer : hits())
        EXPECT_LE(offer.Costs, 40000);
}

}  // namespace
