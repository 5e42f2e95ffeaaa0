#pragma once
// The stock search page: the stock search's results with its search
// field and commands, the browser panel beside them and the count below.
// What its commands do is in QOR.GUI.Pages.StockSearch.Commands.cpp.

#include "QOR.GUI.Pages.Page.h"

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class THubCommands;
class THubContext;
class THubStockSearch;
class TKFZSearchEntry;
class TOfferActions;
class TOfferCommands;

class TStockSearchPage : public TWindowPage {
    Q_OBJECT
public:
    // What the page's commands need of the window besides the shared ones.
    struct TJoins {
        std::function<void()> ShowBlank;       // the browser goes blank
        std::function<void()> PrepareSheet;    // before a window over the pages
        std::function<bool(const TKFZSearchEntry*)> ShowMaskWindow;  // false: not there
        std::function<void()> ShowPage;        // this page, its menu entry open
    };

    TStockSearchPage(TQORBitmapContainer& ABitmaps, QWidget* AParent);
    // The commands start acting once joined; the hub's sides and AShared
    // outlive the page.
    void Join(THubContext& AContext, THubCommands& AHub, THubStockSearch& AStockSearch, TOfferCommands& AShared,
              TJoins AJoins);
    void UpdateActions() override;
    std::vector<TQORDataList*> DataLists() const override { return {FList}; }

    TQORDataList* List() const { return FList; }
    bool FocusSearch();
    // Without results the list waits, disabled, for the search mask.
    void SetResultsShown(bool AShown);
    void SetCount(int ACount);
    QWidget* BrowserPanel() const { return FRight; }

    // The search mask window, from AMask when given.
    void ShowSearchMask(const TKFZSearchEntry* AMask);
    // A stored car mask starts a new search, once current results may go.
    void SearchFromMask(const TKFZSearchEntry& AMask);

private:
    void Wire();
    void ParkSelected();
    void NewSearch();
    void EditSearch();
    void Call(const TQORRowRef& ARef);
    void ParkLater(const TQORRowRef& ARef);
    // The group waits for new results.
    void ClearResults();

    QAction *acPSOpenHP = nullptr, *acPSMakeCall = nullptr, *acPSPark = nullptr, *acPSExtras = nullptr,
            *acPSEditSearch = nullptr, *acPSNewSearch = nullptr, *acPSSendConfirmation = nullptr, *acPSDAT = nullptr;
    QLineEdit* FSearch = nullptr;
    QWidget *FGroup = nullptr, *FRight = nullptr;
    TQORDataList* FList = nullptr;
    QLabel* FCount = nullptr;
    QMenu* FExtras = nullptr;
    TOfferActions* FOffers = nullptr;
    THubContext* FContext = nullptr;
    THubCommands* FHub = nullptr;
    THubStockSearch* FStockSearch = nullptr;
    TOfferCommands* FShared = nullptr;
    TJoins FJoins;
};
