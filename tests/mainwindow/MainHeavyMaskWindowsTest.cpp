// The truck and tractor-unit mask windows open from the main window's mask
// commands, and a saved mask reaches its class's list.

#include "MainWindowFixture.h"

#include "QOR.Database.Base.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.OSX.GUI.Forms.Main.PageServices.h"
#include "QOR.OSX.GUI.Forms.Masks.Tractor.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.Tractor.New.h"
#include "QOR.OSX.GUI.Forms.Masks.TruckBig.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.TruckBig.New.h"
#include "qordatalist_fmx.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

using namespace mainwindowtest;

namespace {

// Opens mask windows through the main window's own menus and checks which class of window the
// pop-up stand then holds. New masks come from the popMasksNew menu, existing ones from the
// context menu of a list to which a row was added. Shown() reads the stand after either path, and
// a last test saves a new mask and counts the rows of its list.
class MainHeavyMasks : public TMainWindowTest {
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        LoggedIn();
    }

    // Gives null when the stand is empty or holds some other kind of frame, so callers assert
    // before they use the result.
    TMaskFrame* Shown() const { return dynamic_cast<TMaskFrame*>(Main->Stands().PopupFrame()); }

    // Opens the edit window for the one row of AType's mask list.
    void EditTheRow(TSearchEntryType AType, std::unique_ptr<TSearchEntry> AMask)
    {
        Main->Navigation().ClassButtonClick(maSearchMasks, AType);
        TQORDataList* list = Main->MasksPage().Lists()[AType];
        list->AddSearchEntry(std::move(AMask));
        // The row just added is taken as the last one; with a single row that is index 0.
        list->SetItemIndex(list->RowCount() - 1);
        // Trigger does nothing on a disabled action, so the action states have to follow the new
        // selection before the menu is used.
        Main->ActionStates().Update();
        for (QAction* action : list->PopupMenu->actions())
            if (action->objectName() == QLatin1String("acMasksEdit"))
                action->trigger();
    }
};

// M needs a default constructor, ID and SetName. The result converts to the base pointer that
// EditTheRow takes over.
template <class M>
std::unique_ptr<M> Mask(int AID, const QString& AName)
{
    auto mask = std::make_unique<M>();
    mask->ID = AID;
    mask->SetName(AName);
    return mask;
}

TEST_F(MainHeavyMasks, NewAndEditOpenTheClassWindows)
{
    // The enum value serves as the position in the menu, so the menu's order must match the order
    // of the mask classes.
    Main->findChild<QMenu*>(QStringLiteral("popMasksNew"))->actions().at(seTruckBig)->trigger();
    EXPECT_TRUE(dynamic_cast<TTruckBigNewMask*>(Shown()));
    Main->Stands().CloseStandSheets();
    Main->findChild<QMenu*>(QStringLiteral("popMasksNew"))->actions().at(seTractor)->trigger();
    EXPECT_TRUE(dynamic_cast<TTractorNewMask*>(Shown()));
    Main->Stands().CloseStandSheets();

    // ID 7 and the name go in through the list row and must come out of the window's fEntry, which
    // shows that the window was opened for that row.
    EditTheRow(seTruckBig, Mask<TTruckBigSearchEntry>(7, QStringLiteral("Kipper")));
    auto* truck = dynamic_cast<TTruckBigEditMask*>(Shown());
    ASSERT_TRUE(truck);
    EXPECT_EQ(truck->fEntry().ID, 7);
    EXPECT_EQ(truck->fEntry().Name(), QStringLiteral("Kipper"));
    Main->Stands().CloseStandSheets();

    EditTheRow(seTractor, Mask<TTractorSearchEntry>(8, QStringLiteral("Sattel")));
    auto* tractor = dynamic_cast<TTractorEditMask*>(Shown());
    ASSERT_TRUE(tractor);
    EXPECT_EQ(tractor->fEntry().ID, 8);
    Main->Stands().CloseStandSheets();
}

TEST_F(MainHeavyMasks, ANewMaskJoinsItsClassListWhileAnotherIsShown)
{
    // Timing is static and shared by the mask windows, so it is zeroed before the window opens and
    // reset at the end.
    TMaskFrame::Timing = {0, 0, 0, 0};
    // The car list is on show while a tractor mask is made, so the new row has to reach a list
    // that is not the current one.
    Main->Navigation().ClassButtonClick(maSearchMasks, sePKW);
    Main->findChild<QMenu*>(QStringLiteral("popMasksNew"))->actions().at(seTractor)->trigger();
    TMaskFrame* window = Shown();
    ASSERT_TRUE(window);
    // The controls are used only once lMain is visible.
    ASSERT_TRUE(qortest::WaitFor([&] { return window->lMain->isVisible(); }));
    auto* make = window->ControlAs<QComboBox>(QStringLiteral("pecboCarLabel"));
    make->setCurrentIndex(make->findText(QStringLiteral("Volvo")));
    window->pcmdSaveClick();
    ASSERT_EQ(window->iResult, 1);
    EXPECT_EQ(Main->MasksPage().Lists()[seTractor]->RowCount(), 1);
    TMaskFrame::Timing = {};
}

}  // namespace
