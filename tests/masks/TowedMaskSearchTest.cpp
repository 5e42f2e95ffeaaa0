// A towed-trailer and a semi-trailer mask made in their windows and changed
// in their edit windows reach the database and the search engine: the
// stand-in's feed brings their hits.

#include "MaskSearchSupport.h"
#include "QOR.OSX.GUI.Forms.Masks.Trailer.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.Trailer.New.h"
#include "QOR.OSX.GUI.Forms.Masks.Tumbril.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.Tumbril.New.h"
#include "SerialMaskClasses.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace masktest;

const QString MaskName = QStringLiteral("Koffer und Pritsche");

// Both description types must offer the same names, because the test reaches the class only
// through them. Each edited cap has to lie below the first one, here 6000 against 12000, or the
// edit would prove nothing.
struct TTumbril {
    using TEntry = TTumbrilSearchEntry;
    using TNew = TTumbrilNewMask;
    using TEdit = TTumbrilEditMask;
    static constexpr TSearchEntryType Type = seTumbril;
    static constexpr const char* Rates = "0.1,300,0.1,0.1,0.1,0.1,0.1,0.1";
    static QString Make() { return QStringLiteral("Humbaur"); }
    static QStringList Categories() { return {QStringLiteral("Koffer"), QStringLiteral("Pritsche")}; }
    static QString WeightFrom() { return QStringLiteral("1 t"); }
    static QString CostsTo() { return QStringLiteral("12000"); }
    static QString EditedCostsTo() { return QStringLiteral("6000"); }
};

struct TTrailer {
    using TEntry = TTrailerSearchEntry;
    using TNew = TTrailerNewMask;
    using TEdit = TTrailerEditMask;
    static constexpr TSearchEntryType Type = seTrailer;
    // This string differs from the towed trailer's only in the place of the 300: fifth here,
    // second there.
    static constexpr const char* Rates = "0.1,0.1,0.1,0.1,300,0.1,0.1,0.1";
    static QString Make() { return QStringLiteral("Krone"); }
    static QStringList Categories() { return {QStringLiteral("Kipper"), QStringLiteral("Koffer")}; }
    static QString WeightFrom() { return QStringLiteral("18 t"); }
    static QString CostsTo() { return QStringLiteral("60000"); }
    static QString EditedCostsTo() { return QStringLiteral("30000"); }
};

// The fixture holds nothing and just carries the type; the test builds its own database and
// engine.
template <class T>
class TowedMaskSearch : public ::testing::Test {};
using TTrailerClasses = ::testing::Types<TTumbril, TTrailer>;
TYPED_TEST_SUITE(TowedMaskSearch, TTrailerClasses);

template <class T>
void FillNewMask(TMaskFrame& w)
{
    // End date, upper weight, radius and country are left alone. SetExpected lists what the window
    // stores for them, so the two functions have to be changed together.
    TypeInto(w, QStringLiteral("peName"), MaskName);
    SelectText(w, QStringLiteral("pecboCarLabel"), T::Make());
    PickRows(w, QStringLiteral("txtBuild"), T::Categories());
    SetDate(w, QStringLiteral("pecboConstructionYearFrom"), QDate(2004, 6, 1));
    SelectText(w, QStringLiteral("pecboTWFrom"), T::WeightFrom());
    TypeInto(w, QStringLiteral("pecboCostsFrom"), QStringLiteral("300"));
    TypeInto(w, QStringLiteral("pecboCostsTo"), T::CostsTo());
    SelectText(w, QStringLiteral("pecboOfferor"), QString::fromUtf8("Händler"));
    SetChecked(w, QStringLiteral("pchkDoEMailNotify"), true);
    // The semi-trailer window has no axle box, so this step is left out for it.
    if constexpr (T::Type == seTumbril)
        SelectText(w, QStringLiteral("pecboAxes"), QStringLiteral("2"));
}

template <class T>
void SetExpected(typename T::TEntry& e)
{
    e.SetName(MaskName);
    e.CarLabel = T::Make();
    // Several categories are stored in one field with semicolons between them, for example
    // Koffer;Pritsche.
    e.Category = T::Categories().join(QLatin1Char(';'));
    // The window is given 1 June 2004, but only month and year are stored.
    e.ConstructionYearFrom = QStringLiteral("06/2004");
    e.ConstructionYearTo = e.TotalWeightTo = e.PostalRadius = QStringLiteral("beliebig");
    e.TotalWeightFrom = T::WeightFrom();
    e.CostsFrom = QStringLiteral("300");
    e.CostsTo = T::CostsTo();
    e.Offeror = ofDealer;
    e.Country = QStringLiteral("Deutschland");
    e.DoEmailNotify = true;
    e.IsActive = true;
    if constexpr (T::Type == seTumbril)
        e.Axes = QStringLiteral("2");
}

// The towed trailers among AHits that have another axle count than the
// window's "2" (the stand-in's towed trailers have one or two).
template <class T>
int OtherAxles(const QList<enginetest::TEvent::TOffer>& AHits)
{
    // Each comparison adds 1 for a hit with another axle count. For semi-trailers the loop is
    // dropped and the result is 0 whatever the hits are.
    int other = 0;
    if constexpr (T::Type == seTumbril)
        for (const auto& offer : AHits)
            other += offer.Axes != QLatin1String("2");
    return other;
}

TYPED_TEST(TowedMaskSearch, SavedAndEditedMaskIsStoredAndSearched)
{
    using T = TypeParam;
    using F = typename T::TEntry;
    TQuickMasks quick;
    TMaskSearch search(17, QString::fromUtf8(T::Rates), smOther);
    ASSERT_TRUE(search.StandIn.IsRunning());
    const TMaskContext context = search.Context();
    // Null stands for no row and also for more than one, so a save that added a second row under
    // this name fails the test too.
    const auto stored = [&]() -> std::unique_ptr<F> {
        auto named = StoredNamed<F>(*search.Home.DB, MaskName);
        return named.size() == 1 ? std::move(named.front()) : nullptr;
    };
    const auto hits = [&](int AID) { return search.Hits(T::Type, AID); };

    TRecordedMessages messages;
    QPointer<typename T::TNew> window = new typename T::TNew(context);
    // Connected before the click, since the save itself sends the signal that makes the engine
    // reload.
    search.ReloadOnSave(*window, T::Type);
    ASSERT_TRUE(OpenAndFill(*window));
    FillNewMask<T>(*window);
    window->template ControlAs<QPushButton>(QStringLiteral("pcmdSave"))->click();
    ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    // Delivers the window's deferred deletion, as no event loop runs at this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    const auto saved = stored();
    ASSERT_TRUE(saved);
    F expected;
    SetExpected<T>(expected);
    expected.ID = saved->ID;
    EXPECT_TRUE(SameMask(*saved, expected));

    // Until one of them lies above the price cap of the edit below.
    const auto aboveEditedCap = [&] {
        // A hit above the later cap is needed so that its absence afterwards means something. A
        // towed trailer at 9000 passes the first cap of 12000 but not the edited 6000; with
        // cheaper hits alone, the last check would pass even if the edit had no effect.
        for (const auto& offer : hits(saved->ID))
            if (offer.Costs > T::EditedCostsTo().toDouble())
                return true;
        return false;
    };
    ASSERT_TRUE(qortest::WaitFor(aboveEditedCap, 20000)) << "no hit of the new mask";
    for (const auto& offer : hits(saved->ID))
        EXPECT_LE(offer.Costs, T::CostsTo().toDouble());
    EXPECT_EQ(OtherAxles<T>(hits(saved->ID)), 0);

    // Edited: a lower price cap in the database and in the next poll; the
    // window reopens with what was saved.
    QPointer<typename T::TEdit> edit = new typename T::TEdit(context);
    search.ReloadOnSave(*edit, T::Type);
    // The entry still carries the ID of the saved row, which ties the edit to that row.
    edit->fEntry().Assign(saved.get());
    ASSERT_TRUE(OpenAndFill(*edit));
    if constexpr (T::Type == seTumbril) {
        EXPECT_EQ(edit->template ControlAs<QComboBox>(QStringLiteral("pecboAxes"))->currentText(),
                  QStringLiteral("2"));
    }
    TypeInto(*edit, QStringLiteral("pecboCostsTo"), T::EditedCostsTo());
    edit->pcmdSaveClick();
    ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
    const auto changed = stored();
    ASSERT_TRUE(changed);
    // The only field allowed to change. The ID stays in the comparison, so the edit must have
    // updated the row.
    expected.CostsTo = T::EditedCostsTo();
    EXPECT_TRUE(SameMask(*changed, expected));

    // The pass under way may still use the old copy.
    ASSERT_TRUE(search.FinishCycleUnderWay(T::Type));
    // Cleared only after the old pass has ended. The other way round, late hits of the old copy
    // could still arrive above the new cap and fail the check below.
    search.Receiver.Events.clear();
    ASSERT_TRUE(qortest::WaitFor([&] { return hits(saved->ID).size() >= 2; }, 20000)) << "no hit of the edited mask";
    for (const auto& offer : hits(saved->ID))
        EXPECT_LE(offer.Costs, T::EditedCostsTo().toDouble());
    // The edit did not touch the axle box, so the restriction to two axles must still hold.
    EXPECT_EQ(OtherAxles<T>(hits(saved->ID)), 0);
}

}  // namespace
