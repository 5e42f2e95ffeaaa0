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
class TDataEntry;
class THubCommands;
class THubContext;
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
    // The commands start acting once joined; AContext, AHub and AShared
    // outlive the page. AListCleared: a list lost all its rows.
    void Join(THubContext& AContext, THubCommands& AHub, TOfferCommands& AShared,
              std::function<void(TQORDataList&)> AListCleared);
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
    // What the parking commands need of the watch over the parked offers.
    struct TWatchJoins {
        std::function<qint64()> SinceLastCheck;     // ms since its last check
        std::function<void(bool AReCheckDeleted)> Check;  // a check the user asked for
        std::function<void(TSearchEntryType, const TDataEntry&)> ReloadPicture;
    };

    TParkingPage(TQORBitmapContainer& ABitmaps, QWidget* AParent);
    // The commands start acting once joined; AContext, AHub and AShared
    // outlive the page.
    void Join(THubContext& AContext, THubCommands& AHub, TOfferCommands& AShared, TWatchJoins AWatch);
    void UpdateActions() override;
    std::vector<QAction*> DblClickCommands() const override;
    // The refresh waits a minute after a check: ms until it may run again.
    qint64 RefreshIn() const;
    // The listing of the selected parked offer.
    void OpenSelected();

private:
    void Call(const TQORRowRef& ARef);
    void DeleteAll();
    void RemoveLater(const TQORRowRef& ARef);
    // The row's comment button: a small window edits the parked offer's
    // comment, which OK stores.
    void EditComment(const TQORRowRef& ARef);
    void StoreComment(TDataEntry& AOffer, const QString& AWritten);
    void ShowPriceHistory(const TQORDataEntry* ARow);
    void ReloadPicture();
    // The two entries of the refresh pop-up.
    void Refresh(bool AReCheckDeleted);
    void DeleteUnavailable();
    void DeleteUnavailableStep(TSearchEntryType AClass, std::vector<int> AIDs, std::size_t AFrom);

    QAction *acParkingPlaceOpenHP = nullptr, *acParkingPlaceMakeCall = nullptr, *acParkingPlaceDelete = nullptr,
            *acParkingPlaceExtras = nullptr, *acParkingPlaceDeleteAll = nullptr, *acParkingPlaceDAT = nullptr,
            *acParkingPlaceRefresh = nullptr, *acParkingPlaceSendConfirmation = nullptr,
            *acParkingPlaceDeleteOld = nullptr, *acParkingPlaceReloadImage = nullptr,
            *acParkingPlaceShowPriceHistory = nullptr;
    QMenu *FExtras = nullptr, *FMenu = nullptr, *FRefresh = nullptr;
    TOfferActions* FOffers = nullptr;
    TWatchJoins FWatch;
};

class TAuctionsPage : public TWindowPage {
public:
    TAuctionsPage(TQORBitmapContainer& ABitmaps, QWidget* AParent);
    std::vector<TQORDataList*> DataLists() const override { return {FList}; }

private:
    QWidget* FGroup = nullptr;
    TQORDataList* FList = nullptr;
};
