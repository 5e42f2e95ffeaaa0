#pragma once
// The price-ranking and the top-offers page, one class for both: caption,
// commands (and the top offers' filters or the ranking's auto-delete
// switch), the table over the one-row strip of the selected offer, the
// browser panel beside them, the footer.

#include "QOR.GUI.Pages.Page.h"

#include "QOR.Hub.View.h"

#include <QTimer>

#include <functional>

class QAction;
class QComboBox;
class QLabel;

class TRankedOffersPage : public TWindowPage {
    Q_OBJECT
public:
    // AKind: hpPriceRanking or hpTopOffers.
    TRankedOffersPage(THubPage AKind, TQORBitmapContainer& ABitmaps, QWidget* AParent);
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
    std::function<QString()> EmptyText;
    void ShowEmptyNote();
    // ParkAll on the price ranking only.
    QAction *acOpenHP = nullptr, *acMakeCall = nullptr, *acPark = nullptr, *acDelete = nullptr,
            *acParkAll = nullptr, *acDeleteAll = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

Q_SIGNALS:
    // The price ranking's auto-delete switch changed.
    void AutoDeleteChanged(bool AOn);
    // A top-offers filter was chosen: cboTPDistance, cboTPOfferType or cboTPPrice.
    void FilterChosen(QComboBox* AChoice);

private:
    THubPage FKind;
    TRankingTable* FTable = nullptr;
    TQORDataList* FStrip = nullptr;
    QWidget* FRight = nullptr;
    QComboBox *FDistance = nullptr, *FOfferType = nullptr, *FPrice = nullptr;
    QLabel* FEmptyNote = nullptr;  // over the empty table
    QTimer FEmptyNoteTimer;
    // The marketplace pictures of the table, by name.
    TQORBitmapContainer FPlatforms;
};
