#pragma once
// The offers and the parking page: presentation buttons, search field and
// commands above the eight class lists, the browser panel beside them and
// the count below. The auctions page shows its one list alone.

#include "QOR.GUI.Pages.ClassLists.h"

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class THubCommands;
class TOfferActions;
class TOfferCommands;

class TListPage : public TClassListsPage {
public:
    struct TParts {
        const char* Prefix;      // of the control names: "Vehicles", "Parking"
        const char* Search;
        const char* SearchName;  // what a screen reader says of the search field
        const char* Group;
        const char* Right;
        const char* Count;
    };
    using TClassListsPage::TClassListsPage;

    // The chosen list in the custom or the table presentation.
    void SetListType(TViewMode AMode);
    void ShowClass(TSearchEntryType AType) override;
    // Every class in the table presentation from the start.
    void StartWithTables();
    void SetCountText(const QString& AText);
    // The count of the active list, in the translation's words once it has them.
    void ShowCount();
    std::function<QString()> CountFormat;
    // A double click runs the command the setting numbers; the call
    // without the listing page stands at 2.
    std::function<int()> DblClickSetting;
    void RunDblClickAction(int ASetting);
    // True while a double click calls without the listing page.
    bool CallsWithoutListing() const { return FCallsWithoutListing; }
    // The commands a double click runs by the setting's number.
    virtual std::vector<QAction*> DblClickCommands() const { return {}; }
    // Puts the keys into the search field where it is shown.
    bool FocusSearch();
    void ClearSearch();
    // Where the one browser goes on this page.
    QWidget* BrowserPanel() const { return FRight; }
    bool BrowserPanelShown() const;

protected:
    // The frame with ACommands' buttons, once the page's actions exist.
    void Build(const TParts& AParts, std::initializer_list<QAction*> ACommands);
    void ClassShown() override { ShowCount(); }

private:
    void ShowListType();

    bool FCallsWithoutListing = false;

    QToolButton *FQOR = nullptr, *FTable = nullptr;
    QLineEdit* FSearch = nullptr;
    QWidget *FGroup = nullptr, *FRight = nullptr;
    QLabel* FCount = nullptr;
};

class TVehiclesPage : public TListPage {
public:
    TVehiclesPage(TQORBitmapContainer& ABitmaps, QWidget* AParent);
    // The commands start acting once joined; AHub and AShared outlive the
    // page. AListCleared: a list lost all its rows.
    void Join(THubCommands& AHub, TOfferCommands& AShared, std::function<void(TQORDataList&)> AListCleared);
    void UpdateActions() override;
    void CloseExtras();
    std::vector<QAction*> DblClickCommands() const override;
    // The count follows a change of the active list only.
    void ListChanged(TQORDataList* AList);

protected:
    void LeaveClass() override { ClearSearch(); }

private:
    void ShowListing(const TQORRowRef& ARef);
    void Call(const TQORRowRef& ARef);
    void ParkSelected();
    void DeleteSelected();
    void ParkAll();
    void DeleteAll();
    void RemoveLater(const TQORRowRef& ARef);
    void ParkLater(const TQORRowRef& ARef);

    QAction *acVehiclesOpenHP = nullptr, *acVehiclesMakeCall = nullptr, *acVehiclesPark = nullptr,
            *acVehiclesDelete = nullptr, *acVehiclesExtras = nullptr, *acVehiclesParkAll = nullptr,
            *acVehiclesDeleteAll = nullptr, *acVehiclesDAT = nullptr, *acVehiclesSendConfirmation = nullptr;
    QMenu *FExtras = nullptr, *FMenu = nullptr;
    TOfferActions* FOffers = nullptr;
    std::function<void(TQORDataList&)> FListCleared;
};

class TParkingPage : public TListPage {
public:
    TParkingPage(TQORBitmapContainer& ABitmaps, QWidget* AParent);
    // The refresh's state follows the last check; the window sets it.
    void UpdateActions() override;
    std::vector<QAction*> DblClickCommands() const override;

    QAction *acParkingPlaceOpenHP = nullptr, *acParkingPlaceMakeCall = nullptr, *acParkingPlaceDelete = nullptr,
            *acParkingPlaceExtras = nullptr, *acParkingPlaceDeleteAll = nullptr, *acParkingPlaceDAT = nullptr,
            *acParkingPlaceRefresh = nullptr, *acParkingPlaceSendConfirmation = nullptr;

private:
    QMenu* FExtras = nullptr;
};

class TAuctionsPage : public TWindowPage {
public:
    TAuctionsPage(TQORBitmapContainer& ABitmaps, QWidget* AParent);
    std::vector<TQORDataList*> DataLists() const override { return {FList}; }

private:
    QWidget* FGroup = nullptr;
    TQORDataList* FList = nullptr;
};
