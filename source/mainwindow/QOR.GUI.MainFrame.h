#pragma once
// The main window's composition: the application menu, the base with the
// side menu and the page stack, the eight pages, the status bar, the login
// cover over the pages, and the dark or light look of all of them. The
// window holds it and hands its parts to the helpers made after it.

#include "QOR.GUI.MainPages.h"
#include "QOR.Hub.Context.h"
#include "QOR.Hub.Frame.h"
#include "QOR.Hub.Pages.h"

#include <QObject>

#include <functional>
#include <optional>

class QLabel;
class QMainWindow;
class QStackedWidget;
class TAppearance;
class TMainStands;
class TMainToolBar;

class TMainFrame : public QObject {
public:
    // Builds the menu, the base, the pages and the status bar into AWindow.
    // AUserActive: a click on the overview's links, which the window's
    // stamp misses. AWebEngine: the overview gets a web view (else a
    // placeholder).
    TMainFrame(QMainWindow& AWindow, TMainToolBar& AToolBar, TQORBitmapContainer& ABitmaps, THubContext& AContext,
               THubFrame& AHub, THubMasksPage& AMasksHub, std::function<void()> AUserActive, bool AWebEngine);
    ~TMainFrame() override;

    // An entry of the new-mask pop-up: the mask window of that class.
    std::function<void(TSearchEntryType AType)> OnNewMask;

    // The parts made after the frame that it themes and places.
    struct TJoined {
        QWidget& BrowserView;
        TMainStands& Stands;
        TMainPages& Pages;
    };
    // Takes the look of the desktop now and follows it from then on; the
    // side menu shows the logo and the size the settings choose.
    void Join(const TJoined& AParts);
    // Applies the hub's look; AFromRunning: the look changed while the
    // program runs, so the rows drawn in the old one go.
    void UpdateTheme(bool AFromRunning);

    // For the helpers made after the frame.
    QWidget& Base() const { return *lBase; }
    QWidget& MainPanel() const { return *pMain; }
    TSideMenu& SideMenu() const { return *FSideMenu; }
    QStackedWidget& PageStack() const { return *tcMain; }
    QLabel& VehicleCounter() const { return *lblVehicleCounter; }
    QWidget& LoginCover() const { return *lLogin; }
    const TMainPages::TParts& Parts() const { return FParts; }

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    void BuildMenuBar();
    void BuildBase();
    void BuildPages(bool AWebEngine);
    std::function<void()> ProductLink(const QString& APath);

    QMainWindow& FWindow;
    TMainToolBar& FToolBar;
    TQORBitmapContainer& FBitmaps;
    THubContext& FContext;
    THubFrame& FHub;
    THubMasksPage& FMasksHub;
    std::function<void()> FUserActive;

    QWidget* lBase = nullptr;
    QWidget* pMain = nullptr;
    TSideMenu* FSideMenu = nullptr;
    QStackedWidget* tcMain = nullptr;
    QLabel* lblStatusText = nullptr;
    QLabel* lblVehicleCounter = nullptr;
    QWidget* lLogin = nullptr;
    TMainPages::TParts FParts;

    std::optional<TJoined> FJoined;
    TAppearance* FAppearance = nullptr;
};
