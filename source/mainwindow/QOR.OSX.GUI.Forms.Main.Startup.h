#pragma once
// The main window's start-up after the login: account data, database
// clean-up, the masks and parked offers of the eight classes into their
// lists, the data server, the start page and the stored switches, then the
// search and the update check. A progress sheet is shown while more than
// 100 offers are parked. A step that fails is logged and shown as a
// notice; the steps after it still run and the search still starts, so
// the program never looks alive while searching nothing.

#include "QOR.Defines.h"
#include "QOR.Hub.Context.h"
#include "QOR.Hub.Lifetime.h"
#include "QOR.Hub.ToolBar.h"

#include <QString>
#include <QStringList>

#include <functional>

enum TToolSwitch : int;
class TInitStatus;
class TQORDataList;

// What the start-up needs of the main window; TMainStartView implements it.
class TStartupView {
public:
    virtual ~TStartupView() = default;

    // Closes the mask, report and side windows shown in the main window.
    virtual void CloseSubWindows() = 0;
    virtual void SetMainBrowserVisible(bool AVisible) = 0;
    // Shows the browser and opens AURL in it.
    virtual void ShowStartPage(const QString& AURL) = 0;
    virtual TQORDataList* MasksDataList(TSearchEntryType AType) = 0;
    virtual TQORDataList* ParkingDataList(TSearchEntryType AType) = 0;
    // The pictures of the parked offers of the class's list, from the file cache.
    virtual void ReloadParkingImages(TSearchEntryType AType) = 0;

    // The progress sheet, shown (nullptr when it could not be shown).
    virtual TInitStatus* ShowInitStatus() = 0;
    // Hides the progress sheet and frees it ADelayMs later; then AClosed runs.
    virtual void HideAndCloseInitStatus(int ADelayMs, std::function<void()> AClosed) = 0;

    // A tool-bar switch: flips it, updates its button and writes the
    // settings.
    virtual void FlipSwitch(TToolSwitch ASwitch) = 0;
    virtual void OverviewButtonClick() = 0;

    // An in-window notice about a step that failed.
    virtual void ShowStartupFailure(const QString& AText) = 0;
};

// The sequence's pauses; tests shorten them.
struct TStartupTiming {
    int ProgressShownWaitMs = 1000;  // after the progress sheet appeared
    int ProgressCtrlsPauseMs = 250;  // of that, before the sheet's controls show
    int ProgressCloseDelayMs = 2500;
    int ProgressUpdateMs = 100;      // the progress sheet's pause per update
    int ParkedPauseMs = 10;          // after every 20 parked offers of a class
    int ParkedPauseBikeMs = 1;       // the same for motorcycles
};

class TStartupSequence {
public:
    // More parked offers than this bring the progress sheet.
    static constexpr int ProgressThreshold = 100;

    TStartupSequence(THubContext& AContext, THubStartup& AHub, THubSwitches& ASwitches, TStartupView& AView);

    TStartupTiming Timing;

    // Runs the whole sequence on the main thread with the login's account.
    void Run(const QString& AUsername, const QString& APassword);

    // The address of the maker's start page for this program.
    static QString StartPageURL();
    // Parked offers of all classes; 0 when they cannot be counted.
    int ParkedCount() const;
    // The messages of the steps that failed in the last run.
    const QStringList& Failures() const { return FFailures; }

private:
    void Step(const char* AName, const std::function<void()>& AWork);
    void Progress(int APercent, int AMsg);
    void LoadAccount();
    void SendUserVersionAndLang(const QString& AUser);
    void CleanDatabase();
    void LoadMasks();
    void ResetRemovalMarks();
    void LoadParking();
    void LoadServer();
    void FinishStartPage();
    void RestoreSwitches();
    void StartSearch();

    THubContext& FContext;
    THubStartup& FHub;
    THubSwitches& FSwitches;
    TStartupView& FView;
    TInitStatus* FProgress = nullptr;
    QStringList FFailures;
    QString FUsername, FPassword;  // the login's, during a run
};
