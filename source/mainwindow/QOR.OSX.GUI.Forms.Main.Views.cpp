// The main window's side of the start-up after the login, the first
// showing and the shut-down: what those sequences ask of the window.

#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.GUI.AccountTimers.h"
#include "QOR.GUI.ActionStates.h"

#include "QOR.GUI.Presenter.h"
#include "QOR.Hub.Pictures.h"
#include "QOR.OSX.GUI.Forms.InitStatus.h"
#include "QOR.OSX.GUI.Forms.Login.h"
#include "QOR.OSX.GUI.Forms.WaitStatus.h"
#include "uDMMain.h"

#include <QTimer>

namespace {

// The notice's red for a start-up step that failed.
constexpr TAlphaColor FailureColor = 0xFFC0392B;

}  // namespace

// --- start-up ------------------------------------------------------------------

void TMain::CloseSubWindows()
{
    FStands->CloseStandSheets();
}

void TMain::SetMainBrowserVisible(bool AVisible)
{
    MainBrowser->setVisible(AVisible);
}

void TMain::ShowStartPage(const QString& AURL)
{
    FLastBrowserUrl = AURL;
    FBrowser->LoadURL(AURL);
    // With the side menu's drawer open the browser stays hidden; the page is loaded already and
    // the address is kept in FLastBrowserUrl.
    if (!FSideMenu->DrawerShown())
        MainBrowser->show();
}

TQORDataList* TMain::MasksDataList(TSearchEntryType AType)
{
    // The type is used as an index into the lists, so values from VehicleClassCount up give null.
    // The start-up loaders treat null as a class to skip.
    return AType < VehicleClassCount ? FMasksPage->Lists()[AType] : nullptr;
}

TQORDataList* TMain::ParkingDataList(TSearchEntryType AType)
{
    return AType < VehicleClassCount ? ParkingPage().Lists()[AType] : nullptr;
}

void TMain::ReloadParkingImages(TSearchEntryType AType)
{
    if (THubPictures* pictures = FHub.Pictures(); pictures && AType < VehicleClassCount)
        pictures->ReloadParkingImages(FParkingHub[AType].get());
}

TInitStatus* TMain::ShowInitStatus()
{
    // The order is fixed: the stand is prepared first, then the new sheet is created and shown.
    // FInitStatus keeps hold of it for HideAndCloseInitStatus, and the returned pointer serves the
    // caller for progress updates only.
    FStands->PrepareSheet();
    auto* status = new TInitStatus();
    status->setObjectName(QStringLiteral("InitStatus"));
    FInitStatus = status;
    FStands->ShowSheet(status);
    return status;
}

void TMain::HideAndCloseInitStatus(int ADelayMs, std::function<void()> AClosed)
{
    // The stand hides the sheet only while it is still the current one. If another sheet has taken
    // its place, just the widget is hidden and the newer sheet is untouched.
    if (FInitStatus && FStands->SheetFrame() == FInitStatus)
        FStands->HideSheet(FInitStatus);
    else if (FInitStatus)
        FInitStatus->hide();
    // The timer is bound to this window: if the window is destroyed within the delay, neither the
    // clean-up nor AClosed runs. By default the start-up passes 2500 ms.
    QTimer::singleShot(ADelayMs, this, [this, AClosed = std::move(AClosed)] {
        if (FInitStatus)
            FInitStatus->deleteLater();
        // Reset before AClosed runs, so the callback finds no old sheet registered.
        FInitStatus = nullptr;
        if (AClosed)
            AClosed();
    });
}

void TMain::ShowStartupFailure(const QString& AText)
{
    ShowNotice(AText, FailureColor, 0);
}

// --- shut-down -------------------------------------------------------------------

void TMain::StopWindowTimers()
{
    FAccountTimers->Stop();
    FActionStates->StopRefreshTimer();
    FBrowser->ShutDown();
}

TWaitStatus* TMain::ShowWaitSheet()
{
    FStands->PrepareSheet();
    auto* wait = new TWaitStatus();
    wait->setObjectName(QStringLiteral("WaitStatus"));
    FStands->ShowSheet(wait);
    return wait;
}

// --- first showing ---------------------------------------------------------------

void TMain::ShowLoginSheet()
{
    MainBrowser->hide();
    lLogin->show();
    lLogin->raise();
    // A login form that is already the popup is used again and only initialised anew; otherwise
    // one is created as a child of the cover.
    auto* login = dynamic_cast<TFormLogin*>(FStands->PopupFrame());
    if (login == nullptr) {
        login = new TFormLogin(*FLoginBridge, FLoginBridge.get(), lLogin);
        login->setObjectName(QStringLiteral("FormLogin"));
    }
    login->DoInit();
    FStands->ShowPopup(login);
}

bool TMain::ShowFirstStartWindow(bool AWithLocation, std::function<void(const TSelectPLZResult&)> ADone)
{
    // The window has no owner: it goes with this one, and its answer is
    // dropped once this one is gone.
    TSelectPLZ* window = TSelectPLZ::DoSelect(
        AWithLocation,
        [self = QPointer<TMain>(this), done = std::move(ADone)](const TSelectPLZResult& R) {
            if (self)
                done(R);
        },
        FHub.CurrentProperties());
    // The start window is the receiver, so if it goes first the connection disappears with it and
    // nothing is deleted twice.
    connect(this, &QObject::destroyed, window, &QObject::deleteLater);
    return true;
}
