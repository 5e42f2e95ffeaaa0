#pragma once
// The main window as its start, first showing and shut-down see it: the
// login sheet and the first-start window before the login, the account's
// start after it, the progress and wait sheets, the reload of a class's
// masks, and the damaged-database question before the window shows. It
// owns those three sequences and works the window through its commands and
// the parts of the frame it is handed.

#include "QOR.OSX.GUI.Forms.Main.FirstShow.h"
#include "QOR.OSX.GUI.Forms.Main.Shutdown.h"
#include "QOR.OSX.GUI.Forms.Main.Startup.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <utility>

class QWidget;
class TMain;
class TMainToolBar;
class TFormLogin;
class TSideMenu;

// The parts of the window's frame the start switches.
struct TMainStartFrame {
    QWidget& Base;        // the pages and the side menu, usable after the login
    QWidget& LoginCover;  // lies over them while the login runs
    QWidget& Browser;     // the one browser
    TSideMenu& SideMenu;
    TMainToolBar& ToolBar;  // its switches are restored after the login
};

class TMainStartView : public TStartupView, public TShutdownView, public TFirstShowView {
public:
    TMainStartView(TMain& AMain, const TMainStartFrame& AFrame, THubContext& AContext, THubStartup& AStartup,
                   THubSwitches& ASwitches, THubShutdown& AShutdown, THubFirstShow& AFirstShow);

    // The start-up body after the first login (account data, masks, parked
    // offers, switches, engine); DoInit runs it StartDelayMs after
    // DoInitCreate. It runs the start-up sequence unless replaced.
    std::function<void()> OnStartup;
    // The first show's hand-over: hides the window and decides 200 ms later
    // between the first-start window and the login (the first showing's
    // sequence unless replaced).
    std::function<void()> OnFirstShow;
    // Tests shorten it.
    int StartDelayMs = 500;

    TStartupSequence& Startup() { return FStartup; }
    TShutdownTasks& Shutdown() { return FShutdown; }
    TFirstShow& FirstShow() { return FFirstShow; }

    // Asks the damaged-database question when the open database fails its
    // integrity check.
    void CheckDatabase();
    // Ignore goes on; help opens the help pages, the other answers the
    // remote-support tool, and both end the program as abort does.
    void AnswerDamagedDatabase();
    // The damaged-database question was answered with the end of the
    // program: the window is not shown, the program ends at once.
    bool EndRequested() const { return FEndRequested; }

    // The login is done: its cover goes and the pages open. The first login
    // also takes the texts, the stored views and filters, and plans DoInit.
    void DoInitCreate(const QString& AUsername, const QString& APassword);
    // The first login's name and password, for the account timer.
    std::pair<QString, QString> RunLogin() const { return {FTmpUsername, FTmpPassword}; }
    void DoInit();
    // -1: the class of the active mask list; 0 .. 7: that class; else none.
    void DoReloadMasks(int AReloadType);
    // Return goes to the login window while it shows.
    void DoOnGlobalReturn();
    // The window's close: true when it may close. The first request asks
    // (unless the hub forces the close) and starts the shut-down; a later
    // one waits for that to finish.
    bool QueryClose();

    // TStartupView
    void CloseSubWindows() override;
    void SetMainBrowserVisible(bool AVisible) override;
    void ShowStartPage(const QString& AURL) override;
    TQORDataList* MasksDataList(TSearchEntryType AType) override;
    TQORDataList* ParkingDataList(TSearchEntryType AType) override;
    void ReloadParkingImages(TSearchEntryType AType) override;
    TInitStatus* ShowInitStatus() override;
    void HideAndCloseInitStatus(int ADelayMs, std::function<void()> AClosed) override;
    void FlipSwitch(TToolSwitch ASwitch) override;
    void OverviewButtonClick() override;
    void ShowStartupFailure(const QString& AText) override;
    // TShutdownView
    void StopWindowTimers() override;
    TWaitStatus* ShowWaitSheet() override;
    // TFirstShowView
    void SetMainWindowVisible(bool AVisible) override;
    void ShowLoginSheet() override;
    bool ShowFirstStartWindow(bool AWithLocation, std::function<void(const TSelectPLZResult&)> ADone) override;

private:
    void RevealPagesWhenTheLoginFades(TFormLogin& ALogin);

    TMain& FMain;
    TMainStartFrame FFrame;
    THubContext& FContext;
    THubShutdown& FShutdownHub;
    TStartupSequence FStartup;
    TShutdownTasks FShutdown;
    TFirstShow FFirstShow;
    THubLoginBridge FLoginBridge;
    QPointer<TInitStatus> FInitStatus;
    // The login of the current run.
    QString FTmpUsername, FTmpPassword;
    bool FAlreadyShowed = false;
    bool FEndRequested = false;
};
