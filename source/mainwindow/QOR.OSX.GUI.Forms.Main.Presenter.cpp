// What the window shows over its pages: the sheet, pop-up, notice and
// toast stands, the message centre, questions, and the light or dark look.

#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "QOR.OSX.GUI.Forms.Main.h"

#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.GUI.StandLayout.h"
#include "QOR.OSX.GUI.Frames.InternNotification.h"
#include "QOR.OSX.GUI.Frames.Toast.h"
#include "qorexpender.h"
#include "uDMMain.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace mainwindow;

namespace {

constexpr int ToastBottom = 0;

}  // namespace

// Has to run before the other stand methods, which use the four pointers without a test. Sheets,
// pop-ups and notices stand on lBase, whose size their margins are worked out from; the toast
// stands on pMain, whose width and height FitToast uses.
void TMain::BuildStands()
{
    SheetStand = new TFramePresenter(*lBase, TFramePresenter::psLightbox);
    SheetStand->setObjectName(QStringLiteral("SheetStand"));
    PopupStand = new TFramePresenter(*lBase, TFramePresenter::psLightbox);
    PopupStand->setObjectName(QStringLiteral("PopupStand"));
    NotificationStand = new TFramePresenter(*lBase, TFramePresenter::psLightbox);
    NotificationStand->setObjectName(QStringLiteral("NotificationStand"));
    fsToast = new TFramePresenter(*pMain, TFramePresenter::psFrameStand);
    fsToast->setObjectName(QStringLiteral("fsToast"));
    // The toast only tells; clicks go on to the lists below it.
    fsToast->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Single shot, so one start gives one hide. ShowToastFrame starts the timer again for a later
    // text, which moves the hide instead of adding a second.
    tmrToast.setSingleShot(true);
    connect(&tmrToast, &QTimer::timeout, this, [this] { fsToast->Hide(); });
}

// Takes the frame so that a late close from an earlier pop-up leaves the one that has replaced it
// standing: the stand is hidden if AFrame is still the frame on it.
void TMain::HidePopup(QWidget* AFrame)
{
    if (PopupStand->Frame() == AFrame)
        PopupStand->Hide();
}

QWidget* TMain::SheetFrame() const
{
    return SheetStand->Frame();
}

QWidget* TMain::PopupFrame() const
{
    return PopupStand->Frame();
}

QWidget* TMain::NoticeFrame() const
{
    return NotificationStand->Frame();
}

QWidget* TMain::ToastFrame() const
{
    return fsToast->Frame();
}

// Clears the way for a tool window: the ranking pages give way to the overview, the browser is
// blanked and hidden, then an open sheet or pop-up goes. The sheet is hidden on its stand and not
// through SheetClosed, which would show the browser again on the overview page.
void TMain::PrepareSheet()
{
    // The ranking pages' tables would stand over the sheet.
    if (tcMain->currentIndex() == tpPriceRanking || tcMain->currentIndex() == tpTopOffers)
        OverviewClick();
    FBrowser->ShowBlank();
    if (FBrowser->View().isVisible())
        FBrowser->View().hide();
    CloseStandSheets();
}

void TMain::CloseStandSheets()
{
    // One tool window at a time.
    SheetStand->Hide();
    PopupStand->Hide();
}

// Counterpart of PrepareSheet. The browser view comes back if the overview is the current page; on
// another page it stays as it was.
void TMain::SheetClosed()
{
    SheetStand->Hide();
    if (!FBrowser->View().isVisible() && tcMain->currentIndex() == tpOverview)
        FBrowser->View().show();
}

namespace {
constexpr int PopupRim = 12;
}  // namespace

void TMain::ShowSheet(QWidget* AFrame)
{
    // inherits compares the class names of the meta objects, so this string has to follow a rename
    // of the class; the compiler does not notice a mismatch.
    if (AFrame->inherits("TKFZParallelSearch") && FBrowser->View().isVisible())
        FBrowser->View().hide();
    // Set before Show, so that the frame is first placed with margins that suit its own size and
    // the present size of the base.
    SheetStand->ContentMargins = SheetLayout(AFrame->size(), lBase->size()).Margins;
    SheetStand->Show(AFrame);
}

void TMain::ShowPopup(QWidget* AFrame)
{
    // A frame that may grow (the mask windows) gets the base but a rim and
    // sizes itself within it; the others keep the room of their own size.
    const bool grows = AFrame->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
    PopupStand->ContentMargins =
        grows ? QMargins(PopupRim, PopupRim, PopupRim, PopupRim) : PopupLayout(AFrame->size(), lBase->size()).Margins;
    PopupStand->Show(AFrame);
}

// Sets the margins alone; the caller shows the toast. AToast needs its height by now, since the
// top margin is what remains above it: 700 of pMain less a toast of 60 gives 640. While the drawer
// is open the margins stay as they were.
void TMain::FitToast(QWidget* AToast)
{
    // Spans the list side of the window, at the bottom.
    if (FSideMenu->DrawerShown())
        return;
    const QWidget* panel = FVehiclesPage->BrowserPanel();
    // The browser panel counts while it is visible. With a window 1200 wide, pMain 1100 and a
    // panel of 400 this is 1200 - (1100 - 400) = 500, and the right margin becomes 520. The floor
    // of zero keeps a wider pMain from giving a negative value.
    const int right = std::max(0, width() - (pMain->width() - (panel->isVisible() ? panel->width() : 0)));
    const int left = FSideMenu->width() + 20;
    fsToast->ContentMargins =
        QMargins(left, std::max(0, pMain->height() - AToast->height() - ToastBottom), right + 20, ToastBottom);
}

// --- toasts ------------------------------------------------------------------------

void TMain::ShowToastFrame(const QString& ACaption, const QString& AMSG, TToastType AType, int ADurationMs,
                           double AFontSize)
{
    // A toast still on the stand takes the new text, type and skin in place, with no second
    // opening animation and no new margins. An empty stand gives null here, and a new frame is
    // made.
    auto* toast = dynamic_cast<TToastFrame*>(fsToast->Frame());
    const bool shown = toast != nullptr;
    if (!toast) {
        toast = new TToastFrame();
    }
    toast->ApplySkin(FHub.IsDarkMode());
    toast->SetCaptionText(ACaption);
    toast->SetMessageText(AMSG);
    toast->SetToastType(AType);
    // Zero or less leaves the message size of the frame alone.
    if (AFontSize > 0)
        toast->SetMessageFontSize(float(AFontSize));
    if (!shown) {
        FitToast(toast);
        fsToast->Show(toast);
        toast->OnShowAni.start();
    }
    // Starting a running timer begins its time anew: a toast of 3000 ms followed by another such
    // toast after 2000 ms goes at 5000 ms. A negative duration counts as zero and hides the toast
    // as soon as the event loop comes round.
    tmrToast.start(std::max(0, ADurationMs));
}

// --- in-window notices, questions -----------------------------------------------

bool TMain::NoticeShown() const
{
    // A pop-up counts as a notice here too; sheets and toasts do not.
    return NotificationStand->Frame() != nullptr || PopupStand->Frame() != nullptr;
}

// Sets the text before the frame's size is read for the margins, and hides the browser view before
// the notice shows. The view comes back through NotificationStandAfterHide, which therefore has to
// follow a Hide of this stand, as in OnCancel and DoOnGlobalEsc.
void TMain::ShowNotice(const QString& AText, TAlphaColor AColor, int AAutoCloseMs)
{
    auto* notice = new TInternNotificationFrame();
    notice->setObjectName(QStringLiteral("InternNotificationFrame"));
    notice->SetText(AText);
    // Zero means that no colour was asked for, and the frame keeps its own.
    if (AColor != 0)
        notice->SetFontColor(AColor);
    notice->OnCancel = [this] {
        NotificationStand->Hide();
        NotificationStandAfterHide();
    };
    if (FBrowser->View().isVisible())
        FBrowser->View().hide();
    NotificationStand->ContentMargins = SheetLayout(notice->size(), lBase->size()).Margins;
    NotificationStand->Show(notice);
    // Zero or less asks for no auto-close. The time is set before auto-close is switched on.
    if (AAutoCloseMs > 0) {
        notice->AutoCloseTime = AAutoCloseMs;
        notice->SetAutoClose(true);
    }
}

void TMain::NotificationStandAfterHide()
{
    if (!FBrowser->View().isVisible() && tcMain->currentIndex() == tpOverview)
        FBrowser->View().show();
}

// Returns at once; the answer comes later through ADone, from the event loop. The window is the
// timer's context, so the question is dropped if the window is destroyed first. An answer other
// than Ok counts as no, and ADone may be empty.
void TMain::AskOkCancel(const QString& AText, std::function<void(bool AOk)> ADone)
{
    // The question runs once the caller has returned.
    QTimer::singleShot(0, this, [this, AText, done = std::move(ADone)] {
        const bool ok = TDialogService::MessageDlg(this, TMsgDlgType::mtConfirmation, AText,
                                                   QMessageBox::Ok | QMessageBox::Cancel,
                                                   QMessageBox::Ok) == QMessageBox::Ok;
        if (done)
            done(ok);
    });
}

// Returns before the box is up, so a caller cannot count on the user having seen the text.
void TMain::ShowWarning(const QString& AText)
{
    QTimer::singleShot(0, this, [this, AText] {
        TDialogService::MessageDlg(this, TMsgDlgType::mtWarning, AText, QMessageBox::Ok);
    });
}

void TMain::DoOnGlobalEsc()
{
    // The cast gives null for an empty stand as well as for another kind of frame. Sheets and
    // pop-ups are not closed from here.
    if (dynamic_cast<TInternNotificationFrame*>(NotificationStand->Frame())) {
        NotificationStand->Hide();
        NotificationStandAfterHide();
    }
}

// --- message centre ---------------------------------------------------------------

void TMain::BuildMessageCenter()
{
    FMessageCentre = new TMessageCentre(lBase);
    // OnMessageCenterClear is tested when the signal comes, so it may be set or replaced after
    // this call.
    connect(FMessageCentre, &TMessageCentre::Cleared, this, [this] {
        if (OnMessageCenterClear)
            OnMessageCenterClear();
    });
}

void TMain::PlaceMessageCenter()
{
    // The left edge sits 8 past the side menu at its present width; a menu of 60 gives 68.
    if (FMessageCentre)
        FMessageCentre->Place(FSideMenu->width() + 8, lBase->size());
}

void TMain::exMessageCenterClick()
{
    // Placed anew before it opens, since the menu or the base may have changed size since the last
    // time.
    CloseExpanders(mtMessageCenter);
    PlaceMessageCenter();
    FMessageCentre->Open();
}

void TMain::MessageCenterChanged(const std::vector<THubMessage>& AEntries)
{
    FMessageCentre->SetEntries(AEntries);
}

// --- small texts the hub writes -----------------------------------------------

void TMain::ShowVehicleCounter(bool AVisible, const QString& AText)
{
    lblVehicleCounter->setText(AText);
    lblVehicleCounter->setVisible(AVisible);
}

void TMain::ApplyResizeLayout(const THubResizeLayout& ALayout)
{
    // Only a change of size touches the menu, so a drawer opened meanwhile
    // keeps its content.
    if (ALayout.SmallMenu != FSideMenu->Small())
        FSideMenu->SetSmall(ALayout.SmallMenu);
    if (QWidget* notice = NotificationStand->Frame()) {
        NotificationStand->ContentMargins = SheetLayout(notice->size(), lBase->size()).Margins;
        // The stand places its frame again on every resize of its host.
        QResizeEvent resized(lBase->size(), lBase->size());
        // Old and new size are equal: the event resizes nothing and just makes the stand apply the
        // new margins. sendEvent runs the handlers before it returns.
        QCoreApplication::sendEvent(lBase, &resized);
    }
    // pnKeep leaves width and visibility alone. Otherwise the panels of all five pages change
    // together, so a page opened later already has the layout of the current one.
    if (ALayout.BrowserPanels != THubResizeLayout::pnKeep) {
        const bool show = ALayout.BrowserPanels == THubResizeLayout::pnShow;
        for (QWidget* panel : {FVehiclesPage->BrowserPanel(), FParkingPage->BrowserPanel(), FStockSearchPage->BrowserPanel(), FPriceRankingPage->BrowserPanel(),
                                 FTopOffersPage->BrowserPanel()}) {
            panel->setFixedWidth(std::max(12, ALayout.PanelWidth));
            panel->setVisible(show);
        }
    }
    tcMain->update();
}

// --- theme -----------------------------------------------------------------------

void TMain::UpdateTheme(bool AFromRunning)
{
    // Palettes are built in layers: one for the window and the application, then copies with a few
    // roles changed for the side menu, the browser and lLogin. The copies are taken once the base
    // is complete, as a later change to it would not reach them.
    const bool dark = FHub.IsDarkMode();
    const TThemeColours& colours = dark ? DarkColours : LightColours;
    // Qt derives the dark palette from the panel colour; the light one starts from the style's
    // own. Roles not set below keep what this start gives them.
    QPalette palette = dark ? QPalette(Colour(colours.Panel)) : QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, Colour(colours.Panel));
    palette.setColor(QPalette::Base, Colour(colours.Window));
    palette.setColor(QPalette::WindowText, Colour(colours.Text));
    palette.setColor(QPalette::Text, Colour(colours.Text));
    palette.setColor(QPalette::ButtonText, Colour(colours.Text));
    palette.setColor(QPalette::Button, dark ? QColor(0xFF3A3A3C) : QColor(0xFFE9E9EB));
    palette.setColor(QPalette::PlaceholderText, dark ? QColor(0xFF8E8E93) : QColor(0xFF8A8A8E));
    palette.setColor(QPalette::Link, Colour(colours.Link));
    // The roles above were set for every state: a command that cannot act
    // must still look so.
    const QColor disabled = dark ? QColor(0xFF6C6C70) : QColor(0xFFAEAEB2);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    setPalette(palette);
    // Every other window and sheet (settings, report, side windows) takes
    // the theme too, also when the desktop's choice changes while it is open.
    QApplication::setPalette(palette);

    QPalette menu = palette;
    menu.setColor(QPalette::Window, Colour(colours.Menu));
    menu.setColor(QPalette::WindowText, Colour(colours.MenuText));
    menu.setColor(QPalette::ButtonText, Colour(colours.MenuText));
    FSideMenu->setPalette(menu);
    QPalette browser = palette;
    browser.setColor(QPalette::Window, Colour(colours.Window));
    FBrowser->View().setPalette(browser);
    lLogin->setPalette(browser);
    FOverviewPage->SetLinkColour(Colour(colours.Link));
    FMessageCentre->setPalette(palette);

    const TQORDataListTheme theme = dark ? pdtDark : pdtLight;
    for (TTranslatedDataList* list : FPages->DataLists())
        static_cast<TQORDataList*>(list)->SetTheme(theme);
    // A toast that is up now is repainted here; one shown later asks the hub for the mode in
    // ShowToastFrame.
    if (auto* toast = dynamic_cast<TToastFrame*>(fsToast->Frame()))
        toast->ApplySkin(dark);
    if (AFromRunning)
        FHub.ClearCaches(false, false, false);
}
