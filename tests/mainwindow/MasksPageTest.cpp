// The search masks page alone, over a recording stand-in for its part of
// the hub: the row's switches reach the hub with the mask and its value.

#include "QOR.Defines.Data.KFZ.h"
#include "QOR.GUI.Pages.Masks.h"
#include "TestSupport.h"
#include "datapainter_fmx.h"
#include "qordatalist_items.h"
#include "qordatalist_view.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps the calls in order instead of acting on them, so the test can count them and compare their
// arguments after the clicks. The test declares the hub before the page that is built on it, so
// the hub is destroyed after the page.
class TRecordingMasksHub : public THubMasksPage {
public:
    struct TCall {
        TSearchEntryType Type;
        int MaskID;
        bool On;
    };
    void MaskAppNotifyChanged(TSearchEntryType AType, int AMaskID, bool AOn) override
    {
        Calls.push_back({AType, AMaskID, AOn});
    }
    std::vector<TCall> Calls;
};

TEST(MasksPage, AppNotifySwitchTellsTheHubTheMaskAndItsNewValue)
{
    TRecordingMasksHub hub;
    TQORBitmapContainer bitmaps = CheckBitmaps();
    TMasksPage page(hub, bitmaps, nullptr);
    page.resize(1000, 500);
    TQORDataList* list = page.Lists()[sePKW];
    page.SetActiveList(list);
    page.ShowClass(sePKW);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto mask = std::make_unique<TKFZSearchEntry>();
    mask->ID = 7;
    mask->SetName(QStringLiteral("Golf"));
    // Starting from off fixes what is expected below: the first click must report true, the second
    // false.
    mask->DoAppNotify = false;
    list->AddSearchEntry(std::move(mask));
    // Drawn() stays null until the new row has been painted, and the loop below dereferences it.
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->Items().Row(0) && list->Items().Row(0)->Drawn(); }, qortest::WaitLimitMs));

    const double width = list->View()->viewport()->width();
    const QRect rect = list->View()->visualRect(list->View()->model()->index(0, 0));
    for (int click = 0; click < 2; ++click) {
        // The bounds are looked up again for each click, so the second click does not use a
        // drawing from before the first. They are relative to the row, hence the row's top left
        // corner is added.
        const QRectF bounds =
            list->Items().Row(0)->Drawn()->Find(QStringLiteral("AppNotifyEnable"))->Bounds(width);
        QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {},
                          rect.topLeft() + bounds.center().toPoint());
    }
    ASSERT_EQ(hub.Calls.size(), 2u);
    EXPECT_EQ(hub.Calls[0].Type, sePKW);
    EXPECT_EQ(hub.Calls[0].MaskID, 7);
    EXPECT_TRUE(hub.Calls[0].On);
    EXPECT_FALSE(hub.Calls[1].On);
}

}  // namespace
