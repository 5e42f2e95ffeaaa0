// The side menu's choices, joined to the page switching.

#include "QOR.OSX.GUI.Forms.Main.h"

#include "QOR.Platform.Clock.h"

void TMain::BuildSideMenu()
{
    TSideMenu* menu = &FFrame->SideMenu();
    const std::array<void (TMain::*)(), 9> clicks = {
        &TMain::OverviewClick,       &TMain::VehiclesClick,       &TMain::exAuctionsClick,
        &TMain::ParkingPlaceClick,   &TMain::MasksClick,          &TMain::exParallelSearchClick,
        &TMain::exPriceRankingClick, &TMain::exTopOffersClick,    &TMain::exMessageCenterClick};
    connect(menu, &TSideMenu::ExpanderClicked, this, [this, clicks](int ATag) { (this->*clicks[ATag])(); });
    connect(menu, &TSideMenu::AreaExpanded, this, [this](TMenuArea AArea) { AreaOnExpand(AArea); });
    connect(menu, &TSideMenu::SizeChanged, this, [this] { FPages->ResetListMargins(); });
    connect(menu, &TSideMenu::ClassChosen, this, [this](TMenuArea AArea, TSearchEntryType AType, bool AByMouse) {
        if (AByMouse)
            LastUserActivity = qor::Now();
        ClassButtonClick(AArea, AType);
    });
}
