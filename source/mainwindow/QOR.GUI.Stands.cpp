/*
 * Puts frames into four stands, three over the whole base and one for the toast over the main
 * area, and works out the margins that place them. Showing follows one pattern: hide the browser
 * where needed, set the stand's margins from the frame's size, then call Show. Closing empties the
 * stand, and the paths that end a sheet, pop-up or notice call BrowserBack, which asks the window
 * for its page before it shows the browser again. Questions and warnings are put off to the event
 * loop instead.
 */
#include "QOR.GUI.Stands.h"

#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Pages.MessageCentre.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.GUI.SideMenu.h"
#include "QOR.GUI.StandLayout.h"
#include "QOR.OSX.GUI.Frames.InternNotification.h"
#include "QOR.OSX.GUI.Frames.Toast.h"

#include <QCoreApplication>
#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int ToastBottom = 0;
constexpr int PopupRim = 12;

}  // namespace

TMainStands::TMainStands(QWidget& ABase, QWidget& AMain, QWidget& ABrowser, const TSideMenu& AMenu,
                         const QWidget& AListPanel, TWindowJoins AJoins, QObject* AParent)
    : QObject(AParent),
      FBase(ABase),
      FMain(AMain),
      FBrowser(ABrowser),
      FMenu(AMenu),
      FListPanel(AListPanel),
      FJoins(std::move(AJoins))
{
    // Created in this order, so each lies above the one before and all
    // above the pages (the browser's host cuts out what lies above it).
    SheetStand = new TFramePresenter(ABase, TFramePresenter::psLightbox);
    SheetStand->setObjectName(QStringLiteral("SheetStand"));
    PopupStand = new TFramePresenter(ABase, TFramePresenter::psLightbox);
    PopupStand->setObjectName(QStringLiteral("PopupStand"));
    NotificationStand = new TFramePresenter(ABase, TFramePresenter::psLightbox);
    NotificationStand->setObjectName(QStringLiteral("NotificationStand"));
    fsToast = new TFramePresenter(AMain, TFramePresenter::psFrameStand);
    fsToast->setObjectName(QStringLiteral("fsToast"));
    // The toast only tells; clicks go on to the lists below it.
    fsToast->setAttribute(Qt::WA_TransparentForMouseEvents);
    // One run for each start; starting it again while it runs begins the time anew.
    tmrToast.setSingleShot(true);
    connect(&tmrToast, &QTimer::timeout, this, [this] { fsToast->Hide(); });

    FMessageCentre = new TMessageCentre(&ABase);
    connect(FMessageCentre, &TMessageCentre::Cleared, this, [this] {
        // Looked up at the moment of the click, so the window may set the callback after
        // construction or leave it empty.
        if (OnMessageCenterClear)
            OnMessageCenterClear();
    });
}

// --- sheets and pop-ups ------------------------------------------------------------

void TMainStands::ShowSheet(QWidget* AFrame)
{
    // The check goes by class name, which spares the include; if that class is renamed, this text
    // must follow.
    if (AFrame->inherits("TKFZParallelSearch") && FBrowser.isVisible())
        FBrowser.hide();
    // Uses the frame's size at this moment, so the frame must have its final size before it is
    // handed over.
    SheetStand->ContentMargins = SheetLayout(AFrame->size(), FBase.size()).Margins;
    SheetStand->Show(AFrame);
}

void TMainStands::PrepareSheet()
{
    // The ranking pages' tables would stand over the sheet.
    const THubPage page = FJoins.CurrentPage();
    if (page == hpPriceRanking || page == hpTopOffers)
        FJoins.ShowOverview();
    // The page switch comes first, so the browser ends up blank and hidden whatever the switch did
    // to it.
    FJoins.BlankBrowser();
    if (FBrowser.isVisible())
        FBrowser.hide();
    // Does not call BrowserBack, so the browser stays hidden for the sheet that follows.
    CloseStandSheets();
}

void TMainStands::CloseStandSheets()
{
    SheetStand->Hide();
    PopupStand->Hide();
}

void TMainStands::SheetClosed()
{
    SheetStand->Hide();
    BrowserBack();
}

void TMainStands::ShowPopup(QWidget* AFrame)
{
    // A frame that may grow (the mask windows) gets the base but a rim and
    // sizes itself within it; the others keep the room of their own size.
    const bool grows = AFrame->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
    // The flag is part of the Expanding and MinimumExpanding policies. Such a frame gets all but
    // 12 pixels on each side, whatever its present size.
    PopupStand->ContentMargins =
        grows ? QMargins(PopupRim, PopupRim, PopupRim, PopupRim) : PopupLayout(AFrame->size(), FBase.size()).Margins;
    PopupStand->Show(AFrame);
}

void TMainStands::HideSheet(QWidget* AFrame)
{
    // A late call for a frame that has been replaced must not close its successor. The browser is
    // not brought back here, unlike in HidePopup.
    if (SheetStand->Frame() == AFrame)
        SheetStand->Hide();
}

void TMainStands::HidePopup(QWidget* AFrame)
{
    if (PopupStand->Frame() == AFrame) {
        PopupStand->Hide();
        BrowserBack();
    }
}

QWidget* TMainStands::SheetFrame() const
{
    return SheetStand->Frame();
}

QWidget* TMainStands::PopupFrame() const
{
    return PopupStand->Frame();
}

QWidget* TMainStands::NoticeFrame() const
{
    return NotificationStand->Frame();
}

QWidget* TMainStands::ToastFrame() const
{
    return fsToast->Frame();
}

// --- toasts ------------------------------------------------------------------------

void TMainStands::FitToast(const QWidget& AToast)
{
    // Spans the list side of the window, at the bottom; with the drawer open
    // it keeps its last place.
    if (FMenu.DrawerShown())
        return;
    // The width of the window right of the lists. With window and main area both 1200 wide and a
    // panel of 300, it is 1200 - (1200 - 300) = 300; with the panel hidden it is 0.
    const int right = std::max(
        0, FMain.window()->width() - (FMain.width() - (FListPanel.isVisible() ? FListPanel.width() : 0)));
    const int left = FMenu.width() + 20;
    // The top margin pushes the toast down: a height of 800 and a toast of 60 give 740. A toast
    // higher than the area gets 0.
    fsToast->ContentMargins =
        QMargins(left, std::max(0, FMain.height() - AToast.height() - ToastBottom), right + 20, ToastBottom);
}

void TMainStands::ShowToastFrame(const QString& ACaption, const QString& AMSG, TToastType AType, int ADurationMs,
                                 double AFontSize)
{
    // A toast that is still up is filled again in place, without a new fit or a second opening
    // animation.
    auto* toast = dynamic_cast<TToastFrame*>(fsToast->Frame());
    const bool shown = toast != nullptr;
    if (!toast)
        toast = new TToastFrame();
    toast->ApplySkin(FJoins.IsDark());
    toast->SetCaptionText(ACaption);
    toast->SetMessageText(AMSG);
    toast->SetToastType(AType);
    if (AFontSize > 0)
        toast->SetMessageFontSize(float(AFontSize));
    if (!shown) {
        // Comes after the texts and font are set, and before Show, because the margins depend on
        // the toast's height.
        FitToast(*toast);
        fsToast->Show(toast);
        toast->OnShowAni.start();
    }
    // Starts anew for each message, so the latest duration counts. A negative one becomes 0, which
    // hides the toast on the next pass of the event loop.
    tmrToast.start(std::max(0, ADurationMs));
}

void TMainStands::StopToast()
{
    // Stops only the hiding: a shown toast stays until the timer is started again and runs out.
    tmrToast.stop();
}

// --- in-window notices, questions -----------------------------------------------

bool TMainStands::NoticeShown() const
{
    // Sheets and toasts do not count.
    return NotificationStand->Frame() != nullptr || PopupStand->Frame() != nullptr;
}

void TMainStands::ShowNotice(const QString& AText, TAlphaColor AColor, int AAutoCloseMs)
{
    auto* notice = new TInternNotificationFrame();
    notice->setObjectName(QStringLiteral("InternNotificationFrame"));
    notice->SetText(AText);
    if (AColor != 0)
        notice->SetFontColor(AColor);
    notice->OnCancel = [this] {
        NotificationStand->Hide();
        BrowserBack();
    };
    if (FBrowser.isVisible())
        FBrowser.hide();
    NotificationStand->ContentMargins = SheetLayout(notice->size(), FBase.size()).Margins;
    NotificationStand->Show(notice);
    // With 0 or less the notice stays until it is cancelled or closed by a call. The time is set
    // before the automatic closing is switched on.
    if (AAutoCloseMs > 0) {
        notice->AutoCloseTime = AAutoCloseMs;
        notice->SetAutoClose(true);
    }
}

void TMainStands::BrowserBack()
{
    // The mask lists are the only page without the browser; on the others
    // its panel decides whether it is seen.
    const THubPage page = FJoins.CurrentPage();
    // Relies on the order of THubPage: pages from hpOther onwards do not get the browser back.
    if (!FBrowser.isVisible() && page != hpSearchMasks && page < hpOther)
        FBrowser.show();
}

void TMainStands::CloseNotice()
{
    // The cast makes this harmless when the stand is empty or holds another kind of frame.
    if (dynamic_cast<TInternNotificationFrame*>(NotificationStand->Frame())) {
        NotificationStand->Hide();
        BrowserBack();
    }
}

void TMainStands::FitNotice()
{
    if (QWidget* notice = NotificationStand->Frame()) {
        NotificationStand->ContentMargins = SheetLayout(notice->size(), FBase.size()).Margins;
        // The stand places its frame again on every resize of its host.
        QResizeEvent resized(FBase.size(), FBase.size());
        // Old and new size are equal, so nothing really resizes; the event only makes the stand
        // apply the new margins. sendEvent returns after delivery, so the event may live on the
        // stack.
        QCoreApplication::sendEvent(&FBase, &resized);
    }
}

void TMainStands::AskOkCancel(const QString& AText, std::function<void(bool AOk)> ADone)
{
    // The question runs once the caller has returned.
    QTimer::singleShot(0, this, [this, AText, done = std::move(ADone)] {
        // Any answer but OK, such as closing the window, counts as false. If this object is
        // destroyed before the timer fires, the question is dropped and ADone is not called.
        const bool ok = TDialogService::MessageDlg(FBase.window(), TMsgDlgType::mtConfirmation, AText,
                                                   QMessageBox::Ok | QMessageBox::Cancel,
                                                   QMessageBox::Ok) == QMessageBox::Ok;
        if (done)
            done(ok);
    });
}

void TMainStands::ShowWarning(const QString& AText)
{
    QTimer::singleShot(0, this, [this, AText] {
        TDialogService::MessageDlg(FBase.window(), TMsgDlgType::mtWarning, AText, QMessageBox::Ok);
    });
}

// --- message centre ---------------------------------------------------------------

void TMainStands::MessageCenterChanged(const std::vector<THubMessage>& AEntries)
{
    FMessageCentre->SetEntries(AEntries);
}

void TMainStands::PlaceMessageCenter()
{
    // Starts 8 pixels right of the menu. Width and size are read only now, so a change of either
    // needs another call.
    FMessageCentre->Place(FMenu.width() + 8, FBase.size());
}

void TMainStands::OpenMessageCenter()
{
    // Placed anew on each opening, as menu or window may have changed since the last time.
    PlaceMessageCenter();
    FMessageCentre->Open();
}

void TMainStands::ApplyTheme(bool ADark, const QPalette& APalette)
{
    FMessageCentre->setPalette(APalette);
    // Only a toast on screen needs this; a new one asks IsDark when it is filled.
    if (auto* toast = dynamic_cast<TToastFrame*>(fsToast->Frame()))
        toast->ApplySkin(ADark);
}
