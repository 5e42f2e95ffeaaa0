#pragma once
// The main window's tool bar: settings, system status, the four switches
// (direct call, sounds, app and e-mail notification), help and about, and
// the window's keys for quit and find. The switches flip the hub's state,
// show it in their pictures and are stored in the settings.

#include <QIcon>
#include <QToolBar>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QMainWindow;
class THubContext;
class THubFirstShow;
class THubSwitches;
class THubToolBar;

// The four switches, in the order of their pictures.
enum TToolSwitch : int { tsEMailNotify, tsDirectCall, tsSounds, tsQORNotify, tsCount };

class TMainToolBar : public QToolBar {
public:
    // What the bar needs of its window.
    struct THost {
        // The page the window shows; find goes to its search field.
        std::function<QWidget*()> CurrentPage;
        // Before a tool window: the browser goes blank.
        std::function<void()> BlankBrowser;
        // The settings changed the side menu's size.
        std::function<void()> Relayout;
        // The sheet stand: what it shows, before a new sheet, the sheet, its close.
        std::function<QWidget*()> SheetFrame;
        std::function<void()> PrepareSheet;
        std::function<void(QWidget*)> ShowSheet;
        std::function<void()> SheetClosed;
    };
    // The commands the desktop's application menu offers too.
    struct TMenuCommands {
        QAction *About, *Properties, *Quit, *SystemStatus, *RemoteTool, *Help;
    };

    // ASettingsHost: what the settings window asks of the program.
    TMainToolBar(QMainWindow& AWindow, THubContext& AContext, THubSwitches& ASwitches, THubToolBar& AHub,
                 THubFirstShow& ASettingsHost, THost AHost);

    // Flips the switch, shows and stores it. E-mail without a recipient is
    // refused with a warning; app notification without a mask that uses it
    // is kept on and explained.
    void Flip(TToolSwitch ASwitch);

    void acShowAboutExecute();
    void acShowPropertiesExecute();
    void acShowSystemStatusExecute();
    void acShowRemoteToolExecute();
    // The search field of the page shown, where it has one.
    void acFindExecute();

    TMenuCommands MenuCommands() const;
    // Reached by Tab, or (while the login covers the pages) by the mouse only.
    void SetTabReachable(bool AReachable);

private:
    static QIcon MakeToolIcon(const QString& AGlyph, bool AOn);
    // None while the switch's service is gone.
    std::optional<bool> SwitchState(TToolSwitch ASwitch) const;
    void SetSwitchState(TToolSwitch ASwitch, bool AOn);
    void SetSwitchIcon(TToolSwitch ASwitch, bool AOn);
    void SaveSwitches();

    QMainWindow& FWindow;
    THubContext& FContext;
    THubSwitches& FHubSwitches;
    THubToolBar& FHub;
    THubFirstShow& FSettingsHost;
    THost FHost;

    QAction *acShowProperties = nullptr, *acShowSystemStatus = nullptr, *acShowHelp = nullptr;
    QAction *acShowAbout = nullptr, *acShowRemoteTool = nullptr;
    // Ends the program as the close box does; puts the focus into the page's search field.
    QAction *acQuit = nullptr, *acFind = nullptr;
    std::array<QAction*, tsCount> FSwitches{};
    // Each switch's picture, on then off.
    std::array<QIcon, 2 * tsCount> bcntMain;
};
