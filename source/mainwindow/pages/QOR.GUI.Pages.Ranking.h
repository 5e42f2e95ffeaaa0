#pragma once
// The price-ranking and the top-offers page, one class for both: caption,
// commands (and the top offers' filters or the ranking's auto-delete
// switch), the table over the one-row strip of the selected offer, the
// browser panel beside them, the footer.

#include "QOR.GUI.Pages.Page.h"

#include "QOR.Hub.View.h"

#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class TDataEntry;
class THubCommands;
class THubContext;
class THubRankingPages;
class TMainHubList;
class TOfferActions;
class TOfferCommands;
class TQORDataEntry;

class TRankedOffersPage : public TWindowPage {
    Q_OBJECT
public:
    // What the page's commands need of the window besides the shared ones.
    struct TJoins {
        std::function<bool()> Shown;                               // the page is the current one
        std::function<void()> ShowPage;                            // this page, its menu entry open
        std::function<void(TQORDataList&, TQORDataEntry&)> ShowOffer;  // the strip's offer beside it
        std::function<void(const QString& AKey)> ShowLastAddress;  // the page's last address, or blank
        std::function<TDataEntry*(const QString& AIntID)> ShownCar;  // the car list's row of it
    };

    // AKind: hpPriceRanking or hpTopOffers.
    TRankedOffersPage(THubPage AKind, TQORBitmapContainer& ABitmaps, QWidget* AParent);
    ~TRankedOffersPage() override;
    // The commands start acting once joined; the hub's sides outlive the page.
    void Join(THubContext& AContext, THubRankingPages& AHub, THubCommands& ACommands, TOfferCommands& AShared,
              TJoins AJoins);
    void UpdateActions() override;
    std::vector<TQORDataList*> DataLists() const override { return {FStrip}; }

    bool TopOffers() const { return FKind == hpTopOffers; }
    TRankingTable* Table() const { return FTable; }
    TQORDataList* Strip() const { return FStrip; }
    QWidget* BrowserPanel() const { return FRight; }
    // The top offers' choices for the stored distance in km, sellers and
    // price class.
    void ShowFilters(int ADistance, int AOfferType, int APriceType);
    // The distance list's row for a stored distance in km.
    static int DistanceToIndex(int AValue);

    // The address the page last showed in the browser.
    QString LastUrl;
    // Why the table is empty and what fills it; asked while the page is
    // shown with an empty table, once a second.
    QString EmptyText() const;
    void ShowEmptyNote();

    // The side-menu entry of the page: the page, its last address.
    void MenuClick();
    // The auto-delete switch changed; the price ranking takes it unless
    // replaced.
    std::function<void(bool AOn)> OnPriceRankingAutoDelete;
    // The top offers' filters: distance in km (9000 beyond 500), the
    // sellers, the price class; the top offers take them unless replaced.
    std::function<void(int ADistance, TOfferors AOfferors, int APriceType)> OnTopOffersFilters;
    // The stored filters to the top offers.
    void PassTopOffersFilters();
    // The distance in km of an item of cboTPDistance (9000 for the last).
    static int DistanceOfItem(int AIndex, const QString& AText);
    static TOfferors OfferorsOfItem(int AIndex);

protected:
    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void SelectionDidChange();
    // The strip's offer takes the picture the car list has of it, or one
    // downloaded for the strip alone.
    void FetchStripPicture(TDataEntry& AOffer);
    void OpenSelected();
    void Call();
    void ParkSelected();
    // The ranking page only: every row into the car parking place.
    void ParkAll();
    void DeleteSelected();
    void DeleteAll();
    // A top-offers filter was chosen: cboTPDistance, cboTPOfferType or cboTPPrice.
    void ChooseFilter(QComboBox* AChoice);

    // ParkAll on the price ranking only.
    QAction *acOpenHP = nullptr, *acMakeCall = nullptr, *acPark = nullptr, *acDelete = nullptr,
            *acParkAll = nullptr, *acDeleteAll = nullptr;
    THubPage FKind;
    TRankingTable* FTable = nullptr;
    TQORDataList* FStrip = nullptr;
    QWidget* FRight = nullptr;
    QComboBox *FDistance = nullptr, *FOfferType = nullptr, *FPrice = nullptr;
    QLabel* FEmptyNote = nullptr;  // over the empty table
    QTimer FEmptyNoteTimer;
    // The marketplace pictures of the table, by name.
    TQORBitmapContainer FPlatforms;
    THubContext* FContext = nullptr;
    THubRankingPages* FHub = nullptr;
    TOfferActions* FOffers = nullptr;
    TJoins FJoins;
    std::unique_ptr<TMainHubList> FStripTarget;  // the strip as a picture target
    bool FQuiet = false;  // a run over many rows: the selection is followed at its end
};
