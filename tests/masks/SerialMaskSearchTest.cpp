// Van, caravan and motorcycle masks made in their windows and changed in
// their edit windows reach the database and the search engine: the
// stand-in's feed brings their hits.

#include "MaskSearchSupport.h"
#include "SerialMaskClasses.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace masktest;

QString S(const char* AText) { return QString::fromUtf8(AText); }

// A mask that many of the stand-in's listings of its class meet: one make,
// a price range, a mileage cap, a first registration, a seller and the
// radius around Fulda.
struct TSearchMask {
    TSearchEntryType Type;
    const char* Make;
    const char* CostsFrom;
    const char* CostsTo;
    const char* EditedCostsTo;  // the cap of the edit
    const char* Fuel;
};

const TSearchMask SearchMasks[] = {
    {seTruckSmall, "Ford", "3000", "60000", "20000", "Diesel"},
    {seCamper, "Hymer", "8000", "100000", "35000", "Diesel"},
    {seBike, "Yamaha", "1000", "25000", "6000", "Benzin"},
};

void FillSearchMask(TMaskFrame& w, const TSearchMask& AMask)
{
    TypeInto(w, S("peName"), S("Suche ") + S(AMask.Make));
    SelectText(w, S("pecboCarLabel"), S(AMask.Make));
    TypeInto(w, S("pecboCostsFrom"), S(AMask.CostsFrom));
    TypeInto(w, S("pecboCostsTo"), S(AMask.CostsTo));
    SelectText(w, S("pecboKilometerTo"), S("200000"));
    SetDate(w, S("pecboConstructionYearFrom"), QDate(1995, 1, 1));
    TypeInto(w, S("pecboPowerFrom"), S("10"));
    PickRows(w, S("txtFuel"), {S(AMask.Fuel)});
    SelectText(w, S("pecboOfferor"), S("Händler"));
    SelectText(w, S("pecboPostalRadius"), S("500 km"));
    TypeInto(w, S("pePostalcode"), S("36037"));
}

template <class T>
std::unique_ptr<TSearchEntry> Stored(TDBHandling& ADB, const QString& AName)
{
    auto named = StoredNamed<T>(ADB, AName);
    return named.size() == 1 ? std::move(named.front()) : nullptr;
}

std::unique_ptr<TSearchEntry> StoredMask(TDBHandling& ADB, TSearchEntryType AType, const QString& AName)
{
    switch (AType) {
    case seTruckSmall: return Stored<TTruckSmallSearchEntry>(ADB, AName);
    case seCamper: return Stored<TCamperSearchEntry>(ADB, AName);
    default: return Stored<TBikeSearchEntry>(ADB, AName);
    }
}

TEST(SerialMaskSearch, SavedAndEditedMasksAreStoredAndSearched)
{
    TQuickMasks quick;
    TMaskSearch search(17, S("0.1,0.1,150,0.1,0.1,0.1,150,150"), smOther);
    ASSERT_TRUE(search.StandIn.IsRunning());
    const TMaskContext context = search.Context();
    TRecordedMessages messages;

    for (const TSearchMask& mask : SearchMasks) {
        const TSerialWindows& windows =
            *std::find_if(SerialWindows().begin(), SerialWindows().end(), [&](const auto& w) { return w.Type == mask.Type; });
        SCOPED_TRACE(windows.Label.toStdString());
        const QString name = S("Suche ") + S(mask.Make);

        TMaskFrame* window = windows.New(context).release();  // frees itself once saved
        search.ReloadOnSave(*window, mask.Type);
        ASSERT_TRUE(OpenAndFill(*window));
        FillSearchMask(*window, mask);
        window->ControlAs<QPushButton>(S("pcmdSave"))->click();
        ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const auto stored = StoredMask(*search.Home.DB, mask.Type, name);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->CostsTo, S(mask.CostsTo));
        EXPECT_EQ(stored->PostalCode, S("36037"));
        EXPECT_TRUE(stored->IsActive);
        ASSERT_TRUE(qortest::WaitFor([&] { return search.Hits(mask.Type, stored->ID).size() >= 2; }, 20000))
            << "no hit of the new mask";
        for (const auto& offer : search.Hits(mask.Type, stored->ID))
            EXPECT_GE(offer.Costs, S(mask.CostsFrom).toDouble());

        // Edited: a lower price cap, in the database and in the next poll.
        // The main window shows the class's list, so -1 names it.
        TMaskFrame* edit = windows.Edit(context).release();  // frees itself once saved
        search.ReloadOnSave(*edit, mask.Type);
        edit->Entry().Assign(stored.get());
        ASSERT_TRUE(OpenAndFill(*edit));
        TypeInto(*edit, S("pecboCostsTo"), S(mask.EditedCostsTo));
        edit->pcmdSaveClick();
        ASSERT_TRUE(messages.Texts.isEmpty()) << messages.Texts.join(QLatin1Char('|')).toStdString();
        const auto changed = StoredMask(*search.Home.DB, mask.Type, name);
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->ID, stored->ID);
        EXPECT_EQ(changed->CostsTo, S(mask.EditedCostsTo));
        EXPECT_EQ(changed->CarLabel, S(mask.Make));

        // The pass under way may still use the old copy.
        ASSERT_TRUE(search.FinishCycleUnderWay(mask.Type));
        search.Receiver.Events.clear();
        ASSERT_TRUE(qortest::WaitFor([&] { return search.Hits(mask.Type, stored->ID).size() >= 2; }, 20000))
            << "no hit of the edited mask";
        for (const auto& offer : search.Hits(mask.Type, stored->ID))
            EXPECT_LE(offer.Costs, S(mask.EditedCostsTo).toDouble());
    }
}

}  // namespace
