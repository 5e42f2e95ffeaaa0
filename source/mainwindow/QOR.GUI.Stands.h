#pragma once
// What the main window shows over its pages: the sheet hanging from the
// top edge, the pop-up in the middle, the in-window notice, the toast at
// the bottom of the lists, the message centre beside the side menu, and the
// questions and warnings.

#include "QOR.Hub.View.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

class QPalette;
class QWidget;
class TFramePresenter;
class TMessageCentre;
class TSideMenu;

class TMainStands : public QObject {
public:
    // What the stands ask of the window around them.
    struct TWindowJoins {
        // The page the window shows.
        std::function<THubPage()> CurrentPage;
        // Switches to the overview as its menu entry does.
        std::function<void()> ShowOverview;
        // Blanks the one browser before a sheet covers it.
        std::function<void()> BlankBrowser;
        // Whether the program looks dark now.
        std::function<bool()> IsDark;
    };

    // ABase takes the sheets, pop-ups, notices and the message centre, AMain
    // (the side menu and the pages) the toast. ABrowser hides under a notice
    // and a tool sheet and comes back on the overview; the toast spans the
    // list side of AMain, left of AListPanel where that shows.
    TMainStands(QWidget& ABase, QWidget& AMain, QWidget& ABrowser, const TSideMenu& AMenu, const QWidget& AListPanel,
                TWindowJoins AJoins, QObject* AParent);

    // The message centre's clear button (the hub forgets its entries).
    std::function<void()> OnMessageCenterClear;

    // --- sheets and pop-ups; both take the frame over ---------------------
    // Sheets hang from the top edge, pop-ups sit in the middle.
    void ShowSheet(QWidget* AFrame);
    // Before a tool sheet: overview instead of the ranking pages, browser
    // blank and hidden, other sheets closed.
    void PrepareSheet();
    // One tool window at a time.
    void CloseStandSheets();
    // A sheet's window closed itself: the stand goes, the browser may return.
    void SheetClosed();
    void ShowPopup(QWidget* AFrame);
    // The sheet or pop-up stand goes if it still shows AFrame.
    void HideSheet(QWidget* AFrame);
    void HidePopup(QWidget* AFrame);
    // What the stands show now; none while a stand is empty.
    QWidget* SheetFrame() const;
    QWidget* PopupFrame() const;
    QWidget* NoticeFrame() const;
    QWidget* ToastFrame() const;

    // --- toast, notice, questions -------------------------------------------
    // Shows the one toast (re-filling it when it is shown already) and
    // hides it ADurationMs later.
    void ShowToastFrame(const QString& ACaption, const QString& AMSG, TToastType AType, int ADurationMs,
                        double AFontSize);
    void StopToast();
    // A notice or a pop-up stands over the pages.
    bool NoticeShown() const;
    // The in-window notice with its OK button; AColor 0 keeps the frame's.
    void ShowNotice(const QString& AText, TAlphaColor AColor, int AAutoCloseMs);
    // Esc closes an in-window notice.
    void CloseNotice();
    // A shown notice keeps its place after the window's size changed.
    void FitNotice();
    // Asked and told once the caller has returned.
    void AskOkCancel(const QString& AText, std::function<void(bool AOk)> ADone);
    void ShowWarning(const QString& AText);

    // --- message centre -------------------------------------------------------
    void MessageCenterChanged(const std::vector<THubMessage>& AEntries);
    void PlaceMessageCenter();
    void OpenMessageCenter();

    // The toast's skin and the message centre's colours follow the theme.
    void ApplyTheme(bool ADark, const QPalette& APalette);

private:
    void FitToast(const QWidget& AToast);
    // A notice or a sheet went: the browser returns on the overview.
    void BrowserBack();

    QWidget& FBase;
    QWidget& FMain;
    QWidget& FBrowser;
    const TSideMenu& FMenu;
    const QWidget& FListPanel;
    TWindowJoins FJoins;
    TFramePresenter *SheetStand = nullptr, *PopupStand = nullptr, *NotificationStand = nullptr, *fsToast = nullptr;
    QTimer tmrToast;
    TMessageCentre* FMessageCentre = nullptr;
};
