#pragma once
// The switching between the main window's pages: the side menu's expanders
// and class rows choose the page and its list, the page shown decides
// where the one browser goes and which lists show, and a notification's
// offer brings its row up.

#include "QOR.GUI.MainPages.h"
#include "QOR.GUI.SideMenu.h"
#include "QOR.Hub.View.h"

#include <QObject>

#include <functional>

class QStackedWidget;
class THubNavigation;
class TMainBrowser;
class TMainStands;

class TMainNavigation : public QObject {
public:
    // The window's parts the switching shows and hides.
    struct TParts {
        QStackedWidget& PageStack;  // the pages in TMainPage order
        TSideMenu& Menu;
        TMainPages& Pages;
        TMainBrowser& Browser;
        TMainStands& Stands;  // the message centre
    };
    // What the switching asks of the window and its other helpers.
    struct TJoins {
        // Brings the window up: restored, raised, active.
        std::function<void()> BringUp;
        // The stock search's mask, opened on the page while it has no results.
        std::function<void()> ShowParallelSearchMask;
        // The ranking page's own switch (hpPriceRanking or hpTopOffers).
        std::function<void(THubPage APage)> RankingMenuClick;
        std::function<void()> UpdateActionStates;
        // The user chose a class row with the mouse.
        std::function<void()> UserActive;
    };
    // AHub: the counters behind the side menu's badges.
    TMainNavigation(const TParts& AParts, const THubNavigation& AHub, TJoins AJoins);

    // The page shown, as the hub and as the page stack count it (TMainPage).
    THubPage CurrentPage() const;
    int CurrentPageIndex() const;
    void SetPage(int APage);
    // Expands the expander tagged AIgnoreID (-1: none) and collapses the rest.
    void CloseExpanders(int AIgnoreID);

    // The side menu's expanders, as if clicked.
    void OverviewClick();
    void VehiclesClick();
    void ParkingPlaceClick();
    void MasksClick();
    void exAuctionsClick();
    void exParallelSearchClick();
    void exPriceRankingClick();
    void exTopOffersClick();
    void exMessageCenterClick();
    // The class row of an area, as if clicked.
    void ClassButtonClick(TMenuArea AArea, TSearchEntryType AType);

    // Brings the window up with the offer's row selected; nothing when no
    // list shows it any more.
    void ShowOffer(TSearchEntryType AType, const QString& AIntID);

private:
    void ConnectMenu();
    // The page of an expander that only switches to its page.
    void SwitchPage(TMenuTag ATag);
    void tcMainChange();
    void AreaOnExpand(TMenuArea AArea);

    QStackedWidget& tcMain;
    TSideMenu& FSideMenu;
    TMainPages& FPages;
    TMainBrowser& FBrowser;
    TMainStands& FStands;
    const THubNavigation& FHub;
    TJoins FJoins;
};
