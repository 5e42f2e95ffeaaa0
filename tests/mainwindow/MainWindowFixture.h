#pragma once
// The main window over a hub made against the stand-in, in a program
// folder of its own per test.

#include "QOR.Defines.Data.KFZ.h"
#include "QOR.GUI.AccountTimers.h"
#include "QOR.GUI.ActionStates.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "uDMMain.h"

#include <gtest/gtest.h>

#include <memory>

namespace mainwindowtest {

class TMainWindowTest : public qortest::TStandInSuite<true> {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window as after a login: lists usable, the start-up body not run.
    void LoggedIn();
    // The window wide enough for the full side menu, with its class rows
    // and badges: a narrower one gets the small menu once its deferred
    // layout has run, which on a busy machine may come before the first step.
    void FullSideMenu();
    // The offscreen screen AWidth wide (1600 x 1000: a wide display);
    // TearDown gives the screen its first size back.
    void ScreenWidth(int AWidth = 1600);
    // Car number AIndex with a price, a place and a seller.
    static std::unique_ptr<TKFZDataEntry> MakeCar(int AIndex);
    static std::unique_ptr<TKFZSearchEntry> MakeMask(int AID, const QString& AName, bool AActive);
    // Triggers the entry AAction of AList's context menu, as when the user
    // picks it from the open menu.
    void Pick(TQORDataList* AList, const char* AAction);
    // The window's action of that name; the pages keep theirs private.
    QAction* Action(const char* AName) const;
    // Clicks the expander's header as the user does.
    static void ClickHeader(TQORExpander* AExpander);
    // The side menu's class row, its label and the offers' badge, found by
    // their names.
    QWidget* ClassRow(TMenuArea AArea, TSearchEntryType AType) const;
    QLabel* ClassLabel(TMenuArea AArea, TSearchEntryType AType) const;
    QLabel* Badge(TSearchEntryType AType) const;
    // The side menu, found by its name.
    TSideMenu& SideMenu() const;

    std::unique_ptr<qortest::TScopedDataHome> Home;
    std::unique_ptr<TDMMain> Hub;
    std::unique_ptr<TMain> Main;

private:
    bool FScreenChanged = false;
};

}  // namespace mainwindowtest
