#pragma once
// The stock search window: the user defines a passenger-car search
// on the definition page, the data service is asked once, the progress page
// tells how many offers were found, and 2500 ms after a search with offers
// the window hands them over (SearchFound) and closes.

#include "QOR.Data.ParallelSearch.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.GUI.Masks.Frame.h"

#include <QTimer>

#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TDataEntry;

// What the search needs beside the mask window's context.
struct TParallelSearchContext {
    TMaskContext Mask;
    double UserLat = 0, UserLon = 0;  // the settings' position, for the offers' distance
};

// The window's pauses; tests shorten them.
struct TParallelSearchTiming {
    int FillDelayMs = 250;   // from DoInit to the filling
    int DoCloseMs = 2500;    // from the found offers to the hand-over
    int SlideMs = 300;       // the pages' slide
};

class TKFZParallelSearch : public TMaskFrame {
    Q_OBJECT
public:
    explicit TKFZParallelSearch(const TParallelSearchContext& AContext, QWidget* AParent = nullptr);
    ~TKFZParallelSearch() override;

    static inline TParallelSearchTiming Timing;

    // Before DoInit: the window opens with a copy of ASearch (the last
    // search, or a stored car mask) in place of its presets.
    void LoadSearch(const TKFZSearchEntry& ASearch);
    void DoInit() override;

    TKFZSearchEntry& FSearchEntry() { return static_cast<TKFZSearchEntry&>(Entry()); }
    const TObjectList<TKFZDataEntry>& FEntries() const { return fEntries; }
    bool FDoLoadSearch() const { return FLoadEntry; }
    // A search is running.
    bool fStarted = false;
    // The running (or last) search; empty after the window withdrew.
    std::shared_ptr<TQORAssetSearchHandling> Search() const { return fParallellSearchHandling; }

    void pcmdSaveClick() override;
    QString CheckInput() const override;
    void cmdSearchBackClick();
    void tmrDoCloseTimer();

    QStackedWidget* tcMain;
    QWidget *tiMask, *tiSearch;
    QProgressBar* aniPPSearch;
    QLabel* lblPSStatus;
    QPushButton* cmdSearchBack;
    QTimer tmrDoClose;

Q_SIGNALS:
    // The search found offers: the main window keeps ASearch as the last
    // search and shows copies of AEntries, which stay the window's. Each
    // goes on top of the list, so the one to show first comes last.
    void SearchFound(const TKFZSearchEntry& ASearch, const std::vector<const TDataEntry*>& AEntries);

protected:
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void BuildPages();
    void SlideTo(QWidget* APage, bool AForward);
    void SearchFinished();
    void Withdraw();

    double FUserLat, FUserLon;
    int FSortingOrder = 1;  // of the running (or last) search: 0 price, 1 date
    std::shared_ptr<TQORAssetSearchHandling> fParallellSearchHandling;  // ends by itself
    TObjectList<TKFZDataEntry> fEntries;
};
