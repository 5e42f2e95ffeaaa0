#pragma once
// What the hub needs of the windows. The hub lives below the windows, so it
// declares these small interfaces and the main window implements them over
// its lists; tests record them. Everything here is called on the main
// thread only.

#include "QOR.Defines.h"

#include <QDateTime>
#include <QString>

#include <functional>

#include <memory>
#include <vector>

class TDataEntry;

// One result list (offers, parked offers, masks or stock search results).
class THubList {
public:
    virtual ~THubList() = default;

    virtual int RowCount() const = 0;
    // The offers of all rows, the last row first.
    virtual std::vector<TDataEntry*> OffersLastFirst() = 0;
    // The offers of the rows of listing AIntID (a listing seen again has a
    // row of its own); lists with an index of ids answer without a scan.
    virtual std::vector<TDataEntry*> OffersOfID(const QString& AIntID);
    // The picture of the row's offer changed: draw it again.
    virtual void UpdatePicture(const QString& AIntID) = 0;
    // The list's own picture request for a row (it leads back to the hub's
    // DoImageDownload with the list's target).
    virtual void RequestPicture(const QString& AIntID, const QString& AURL) = 0;
    // Drops the cached row images; AOnlyNonVisible keeps those in sight.
    virtual void ClearCache(bool AOnlyNonVisible) = 0;
    virtual void SetCacheSize(int ARows) = 0;
    virtual void SetVehiclePictureCacheLimit(int APictures) = 0;
    // Takes the new offers of one feed answer in one insertion, each on top
    // of the one before; the list owns them from then on. Answers, in the
    // order given, the list's own offer of each (nullptr where the list
    // took none), valid until the row is removed.
    virtual std::vector<TDataEntry*> AddOffers(std::vector<std::unique_ptr<TDataEntry>> AEntries) = 0;
    // Removes every row (the stock search list before new results).
    virtual void ClearAll() = 0;
    // The row of the data service's listing ARankedID takes the average
    // price APrice (German notation) and shows its rating; the id leaves
    // the list's ranking ids either way, so a row is rated once. A list
    // that keeps no ranking ids (the native table) does nothing.
    virtual void UpdatePriceRanking(int ARankedID, const QString& APrice) = 0;
};

// The two tables the services fill: the price ranking ("Bewertungen") and
// the top offers ("Schnäppchen").
enum THubTable : std::uint8_t { htPriceRanking, htTopOffers };

// The pages of the main window that the hub tells apart.
enum THubPage : std::uint8_t {
    hpOverview, hpVehicles, hpParkingPlace, hpSearchMasks, hpParallelSearch, hpPriceRanking, hpTopOffers, hpOther
};

// One entry of the message centre: the line shown, the text shown when the
// entry is clicked, and the toast's kind as its image.
struct THubMessage {
    QString Text;
    QString Detail;
    TToastType Image = ttInfo;
};

// The main window's layout after a resize, as the hub decided it. The view
// then also fits a shown notice, places the two ranking tables and repaints.
struct THubResizeLayout {
    enum TPanels : std::uint8_t { pnKeep, pnShow, pnHide };
    bool SmallMenu = false;
    TPanels BrowserPanels = pnKeep;  // the own-browser panels and their buttons
    int PanelWidth = 12;             // with pnShow or pnHide
};

// The main window as the hub sees it; every list may be nullptr.
class THubView {
public:
    virtual ~THubView() = default;

    virtual THubList* CarsList(TSearchEntryType AType) = 0;
    virtual THubList* ParkingList(TSearchEntryType AType) = 0;
    virtual THubList* MasksList(TSearchEntryType AType) = 0;
    virtual THubList* ParallelList() = 0;
    virtual THubPage CurrentPage() const = 0;

    // The start after a successful login.
    virtual void DoInitCreate(const QString& AUsername, const QString& APassword) = 0;
    // Closes the main window; with the hub's ForcedClose set it asks nothing.
    virtual void CloseMainWindow() = 0;

    // --- state the new-offer road reads and the small texts it writes -------
    virtual bool IsMinimised() const = 0;
    // The result count under the vehicles page's list.
    virtual void SetCarsCountText(const QString& AText) = 0;
    // The side menu's class badges from the hub's counters.
    virtual void UpdateBadges() = 0;
    // The status bar's vehicle counter; hidden with AVisible false.
    virtual void ShowVehicleCounter(bool AVisible, const QString& AText) = 0;
    // The stock search group: enabled, with "Fahrzeuge: <count>".
    virtual void SetParallelSearchCount(int ACount) = 0;
    virtual void ShowOverview() = 0;
    // Brings the window up with the offer's row selected (the user clicked
    // its desktop notification); nothing when no list shows it any more.
    virtual void ShowOffer(TSearchEntryType, const QString&) {}
    virtual void ApplyResizeLayout(const THubResizeLayout& ALayout) = 0;
    // The width of the screen the window is on (0 without one) and of the window.
    virtual int ScreenWidth() const = 0;
    virtual int WindowWidth() const = 0;

    // --- toasts, message centre, in-window notices, questions ---------------
    // Shows the one toast frame with these texts (re-filling it when it is
    // shown already) and hides it ADurationMs later.
    virtual void ShowToastFrame(const QString& ACaption, const QString& AMSG, TToastType AType, int ADurationMs,
                                double AFontSize) = 0;
    // The hub's message-centre entries changed; the oldest first.
    virtual void MessageCenterChanged(const std::vector<THubMessage>& AEntries) = 0;
    // A notice or a pop-up window is shown over the pages.
    virtual bool NoticeShown() const = 0;
    // The in-window notice with its OK button; AColor 0 keeps the frame's.
    virtual void ShowNotice(const QString& AText, TAlphaColor AColor, int AAutoCloseMs) = 0;
    // A question with OK and Cancel; ADone gets true for OK. Non-modal: it
    // returns at once.
    virtual void AskOkCancel(const QString& AText, std::function<void(bool AOk)> ADone) = 0;
    virtual void ShowWarning(const QString& AText) = 0;

    // --- the price-ranking and top-offers tables ----------------------------
    // Puts the offer at the top of the table, which owns it from then on; a
    // selected row below the first stays selected.
    virtual void AddTableEntry(THubTable ATable, std::unique_ptr<TDataEntry> AEntry) = 0;
    // Whether a row of the table shows an offer with this IntID.
    virtual bool TableShowsOffer(THubTable ATable, const QString& AIntID) = 0;
    // Removes, from the last row up, every row whose offer AExpired takes
    // and frees its offer; the table is refreshed once.
    virtual void RemoveTableEntries(THubTable ATable, const std::function<bool(const TDataEntry&)>& AExpired) = 0;

    // --- the idle handler ------------------------------------------------------
    // When the user last clicked in the window; invalid before the first click.
    virtual QDateTime UserActivity() const = 0;
    // Blanks the embedded browsers; APause shows the pause page.
    virtual void BlankBrowsers(bool APause) = 0;
};
