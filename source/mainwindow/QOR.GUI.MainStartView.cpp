/*
 * Takes the main window from the database check through login and start-up to its close.
 * CheckDatabase may ask for the program's end before the window shows. ShowLoginSheet lays the
 * login over the pages; DoInitCreate uncovers them and, on the first login, plans the start-up;
 * QueryClose hands over to the shut-down. Those sequences call back into this object through its
 * view interfaces for sheets, lists and switches. The delayed start-up reads the name and password
 * that the first login left here.
 */
#include "QOR.GUI.MainStartView.h"

#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.h"

#include "QOR.Data.Handling.h"
#include "QOR.Database.Base.h"
#include "QOR.Defines.Searches.Helper.h"
#include "QOR.GUI.AccountTimers.h"
#include "QOR.GUI.ActionStates.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.ProductURL.h"
#include "QOR.GUI.Stands.h"
#include "QOR.GUI.SideMenu.h"
#include "QOR.GUI.ToolBar.h"
#include "QOR.Hub.Pictures.h"
#include "QOR.OSX.GUI.Forms.InitStatus.h"
#include "QOR.OSX.GUI.Forms.Login.h"
#include "QOR.OSX.GUI.Forms.WaitStatus.h"
#include "QOR.Platform.Log.h"
#include "QOR.Utils.Misc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QTimer>

#include <memory>

namespace {

// The notice's red for a start-up step that failed.
constexpr TAlphaColor FailureColor = 0xFFC0392B;

const QString DamagedDatabase = QStringLiteral(
    "Ihre Datenbank ist beschädigt.\nBitte kontaktieren Sie den Telefonischen Support.\n\nWenn Sie diesen Fehler "
    "ignorieren könnte es sein,\ndass einzelne Programmfunktionen nicht mehr korrekt funktionieren.");

// All masks of one class, active or not, in the database's order.
template <class TEntry>
std::vector<std::unique_ptr<TSearchEntry>> ReadMasks(TDBHandling& ADB)
{
    // The entries are read as their concrete mask type, then moved one by one into base-class
    // pointers, so one result type serves all vehicle classes and the caller owns the masks.
    TObjectList<TEntry> masks;
    ADB.GetSearchEntries(masks, false);
    std::vector<std::unique_ptr<TSearchEntry>> result;
    for (auto& mask : masks)
        result.push_back(std::move(mask));
    return result;
}

std::vector<std::unique_ptr<TSearchEntry>> ReadMasks(TDBHandling& ADB, TSearchEntryType AType)
{
    // The lambda's argument carries only a type: C::Mask selects which instance of the template
    // above reads the database.
    return WithVehicleClass(AType, std::vector<std::unique_ptr<TSearchEntry>>{},
                            [&]<class C>(C) { return ReadMasks<typename C::Mask>(ADB); });
}

}  // namespace

// The sequences and the login bridge are members built in declaration order, and three of them
// receive *this while FInitStatus and the login strings do not exist yet. Their constructors may
// keep the reference but must not call the view.
TMainStartView::TMainStartView(TMain& AMain, const TMainStartFrame& AFrame, THubContext& AContext,
                               THubStartup& AStartup, THubSwitches& ASwitches, THubShutdown& AShutdown,
                               THubFirstShow& AFirstShow)
    : FMain(AMain),
      FFrame(AFrame),
      FContext(AContext),
      FShutdownHub(AShutdown),
      FStartup(AContext, AStartup, ASwitches, *this),
      FShutdown(AContext, AShutdown, *this),
      FFirstShow(AContext, *this),
      FLoginBridge(AContext, AFirstShow)
{
    // The name and password are read when the hook runs, not when it is set here, so it sees what
    // DoInitCreate stores later.
    OnStartup = [this] { FStartup.Run(FTmpUsername, FTmpPassword); };
    OnFirstShow = [this] { FFirstShow.Start(&FMain); };
}

// --- before the window shows ---------------------------------------------------

void TMainStartView::CheckDatabase()
{
    TDBHandling* db = FContext.DBHandling();
    // A database that is missing or not open raises no question, and the start goes on with
    // FEndRequested still false.
    if (!db || !db->DB || !db->DB->IsOpen())
        return;
    QElapsedTimer took;
    took.start();
    // The check runs to its end before the start continues, so its duration goes into the log
    // beside the result.
    const bool intact = db->DB->CheckIntegrety();
    qCInfo(lcDB).nospace() << "integrity check of qor.pdb: " << (intact ? "passed" : "failed") << " (" << took.elapsed()
                           << " ms)";
    if (!intact)
        AnswerDamagedDatabase();
}

void TMainStartView::AnswerDamagedDatabase()
{
    // Ignore is the one answer that leaves FEndRequested false; the others end the program, with
    // or without opening something first.
    const auto answer = TDialogService::MessageDlg(&FMain, TMsgDlgType::mtWarning, DamagedDatabase,
                                                   QMessageBox::Abort | QMessageBox::Ignore | QMessageBox::Help,
                                                   QMessageBox::Abort);
    if (answer == QMessageBox::Ignore)
        return;
    if (answer == QMessageBox::Help)
        TMiscUtils::OpenURL(ProductURL(QStringLiteral("/hilfe/")));
    else if (answer != QMessageBox::Abort)
        TMiscUtils::StartRemoteTool();
    // Ends before the window is shown: no event loop, no close query and
    // no shut-down steps, only the hub's release.
    FEndRequested = true;
}

// --- the login and the start after it ----------------------------------------------

void TMainStartView::DoInitCreate(const QString& AUsername, const QString& APassword)
{
    // The login window has closed itself; its stand goes with it.
    if (auto* login = dynamic_cast<TFormLogin*>(FMain.Stands().PopupFrame()))
        FMain.Stands().HidePopup(login);
    // Uncovering the pages happens on every login; what follows the FAlreadyShowed test happens
    // once per window.
    FFrame.LoginCover.setVisible(false);
    FFrame.Base.setEnabled(true);
    FFrame.Browser.setVisible(true);
    if (FAlreadyShowed)
        return;
    // Kept for the start-up, which runs after this method has returned, and for RunLogin. A later
    // login leaves them unchanged.
    FTmpUsername = AUsername;
    FTmpPassword = APassword;
    if (TTranslationHandling* texts = FContext.TranslationHandling())
        texts->TranslateForm(FMain.MainPages());
    // Without a translation, or with an empty message 13, the menu shows "QOR Plus" on the first
    // line and the version on the second.
    const QString title = FContext.TranslationHandling() ? FContext.TranslationHandling()->GetMSG(13) : QString();
    FFrame.SideMenu.SetVersionText((title.isEmpty() ? QStringLiteral("QOR Plus") : title) + QLatin1Char('\n') +
                                   TMiscUtils::GetLocalVersion(false));
    const TProperties& settings = FContext.CurrentProperties();
    // Only the value 1 switches to the tables; with any other the page keeps the view it has.
    if (settings.CarsDefaultView == 1)
        FMain.VehiclesPage().StartWithTables();
    if (settings.ParkingDefaultView == 1)
        FMain.ParkingPage().StartWithTables();
    for (const auto* row : {&FMain.VehiclesPage().Lists(), &FMain.ParkingPage().Lists()})
        for (TQORDataList* list : *row)
            list->SetEnableHotKeys(settings.EnableHotKeys);
    FMain.StockSearchPage().List()->SetEnableHotKeys(settings.EnableHotKeys);
    FMain.TopOffersPage().ShowFilters(settings.TOPOffersDistance, settings.TOPOffersType,
                                      settings.TOPOffersPriceType);
    // The top offers search with the choices the page shows.
    FMain.TopOffersPage().PassTopOffersFilters();
    // FMain is the timer's context, so a window destroyed during the delay cancels the call. The
    // lambda also uses this object, which must therefore live until the timer has fired or the
    // window is gone.
    QTimer::singleShot(StartDelayMs, &FMain, [this] { DoInit(); });
    FAlreadyShowed = true;
}

void TMainStartView::DoInit()
{
    // Calling an empty std::function would throw; a cleared hook simply means no start-up.
    if (OnStartup)
        OnStartup();
}

void TMainStartView::DoReloadMasks(int AReloadType)
{
    TMasksPage& page = FMain.MasksPage();
    // The page's answer replaces the argument before the range test: -1 becomes the active list's
    // class, while a result outside 0 to 7 reads no masks.
    AReloadType = page.ReloadClass(AReloadType);
    if (TDBHandling* db = FContext.DBHandling(); AReloadType >= 0 && AReloadType < VehicleClassCount && db)
        page.ShowMasks(TSearchEntryType(AReloadType), ReadMasks(*db, TSearchEntryType(AReloadType)));
    // The engine is told after the list has its new masks, and also when no class was read or no
    // database exists.
    if (TDataHandlingAll* engine = FContext.DataHandling())
        engine->UpdateSearchEntries(TMasksPage::ReloadStopMode(AReloadType));
}

void TMainStartView::DoOnGlobalReturn()
{
    if (auto* login = dynamic_cast<TFormLogin*>(FMain.Stands().PopupFrame())) {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(login, &press);
    }
}

bool TMainStartView::QueryClose()
{
    // A close request during a running shut-down neither asks nor starts it again; it only learns
    // whether the tasks are ready.
    if (FShutdown.InProgress())
        return FShutdown.ReadyToClose();
    const bool forced = FShutdownHub.ForcedClose();
    // The question comes before anything is stopped, so any answer but Yes leaves the window
    // working as before.
    if (!forced) {
        const QString text = FContext.TranslationHandling() ? FContext.TranslationHandling()->GetMSG(33) : QString();
        if (TDialogService::MessageDlg(&FMain, TMsgDlgType::mtConfirmation, text, QMessageBox::Yes | QMessageBox::No,
                                       QMessageBox::Yes) != QMessageBox::Yes)
            return false;
    }
    qCInfo(lcApp) << (forced ? "shut-down begins (forced, without the question)"
                             : "shut-down begins: the user closed the window");
    FShutdown.Run();
    return true;
}

// --- start-up ------------------------------------------------------------------

void TMainStartView::CloseSubWindows()
{
    FMain.Stands().CloseStandSheets();
}

void TMainStartView::SetMainBrowserVisible(bool AVisible)
{
    FFrame.Browser.setVisible(AVisible);
}

void TMainStartView::ShowStartPage(const QString& AURL)
{
    FMain.Browser().ShowStartPage(AURL);
    // The page is loaded in either case; an open drawer only keeps the browser from being shown
    // over it.
    if (!FFrame.SideMenu.DrawerShown())
        FFrame.Browser.show();
}

TQORDataList* TMainStartView::MasksDataList(TSearchEntryType AType)
{
    // The class is the index into the page's lists. A type of 8 or more has no list, so callers
    // must expect nullptr.
    return AType < VehicleClassCount ? FMain.MasksPage().Lists()[AType] : nullptr;
}

TQORDataList* TMainStartView::ParkingDataList(TSearchEntryType AType)
{
    return AType < VehicleClassCount ? FMain.ParkingPage().Lists()[AType] : nullptr;
}

void TMainStartView::ReloadParkingImages(TSearchEntryType AType)
{
    if (THubPictures* pictures = FContext.Pictures(); pictures && AType < VehicleClassCount)
        pictures->ReloadParkingImages(FMain.MainPages().ParkingList(AType));
}

TInitStatus* TMainStartView::ShowInitStatus()
{
    FMain.Stands().PrepareSheet();
    auto* status = new TInitStatus();
    status->setObjectName(QStringLiteral("InitStatus"));
    // A guarded pointer: if the sheet is destroyed elsewhere, it reads null and
    // HideAndCloseInitStatus skips it.
    FInitStatus = status;
    FMain.Stands().ShowSheet(status);
    return status;
}

void TMainStartView::HideAndCloseInitStatus(int ADelayMs, std::function<void()> AClosed)
{
    // Another sheet may have taken the stand by now. Then only the status widget is hidden and the
    // newer sheet stays.
    if (FInitStatus && FMain.Stands().SheetFrame() == FInitStatus)
        FMain.Stands().HideSheet(FInitStatus);
    else if (FInitStatus)
        FInitStatus->hide();
    QTimer::singleShot(ADelayMs, &FMain, [this, AClosed = std::move(AClosed)] {
        if (FInitStatus)
            FInitStatus->deleteLater();
        // Cleared before AClosed runs, so a callback that shows a new status does not lose its
        // pointer. AClosed runs even if the status is already gone.
        FInitStatus = nullptr;
        if (AClosed)
            AClosed();
    });
}

void TMainStartView::FlipSwitch(TToolSwitch ASwitch)
{
    FFrame.ToolBar.Flip(ASwitch);
}

void TMainStartView::OverviewButtonClick()
{
    FMain.Navigation().OverviewClick();
}

void TMainStartView::ShowStartupFailure(const QString& AText)
{
    // The failure is logged like a message box, but appears as a notice and returns no answer.
    TDialogService::LogShown(TMsgDlgType::mtError, AText);
    FMain.Stands().ShowNotice(AText, FailureColor, 0);
}

// --- shut-down -------------------------------------------------------------------

void TMainStartView::StopWindowTimers()
{
    FMain.AccountTimers().Stop();
    FMain.ActionStates().StopRefreshTimer();
    FMain.Browser().ShutDown();
}

TWaitStatus* TMainStartView::ShowWaitSheet()
{
    FMain.Stands().PrepareSheet();
    auto* wait = new TWaitStatus();
    wait->setObjectName(QStringLiteral("WaitStatus"));
    FMain.Stands().ShowSheet(wait);
    // No pointer is kept here, unlike the init status: the caller has to hold on to the sheet.
    return wait;
}

// --- first showing ---------------------------------------------------------------

void TMainStartView::SetMainWindowVisible(bool AVisible)
{
    FMain.setVisible(AVisible);
}

void TMainStartView::ShowLoginSheet()
{
    FFrame.Browser.hide();
    FFrame.LoginCover.show();
    FFrame.LoginCover.raise();
    auto* login = dynamic_cast<TFormLogin*>(FMain.Stands().PopupFrame());
    if (login == nullptr) {
        login = new TFormLogin(FLoginBridge, &FLoginBridge, &FFrame.LoginCover);
        login->setObjectName(QStringLiteral("FormLogin"));
        // Connected only for a new login window; a reused one still has its connection, and a
        // second would handle each step twice.
        RevealPagesWhenTheLoginFades(*login);
    }
    login->DoInit();
    FMain.Stands().ShowPopup(login);
}

void TMainStartView::RevealPagesWhenTheLoginFades(TFormLogin& ALogin)
{
    // The login window's content fades out only after a successful login,
    // and the window closes a moment later; meanwhile its empty sheet would
    // stand over the cover. As the fade begins, the sheet and the cover go:
    // the pages follow the login at once. The hidden window still closes
    // and reports the login.
    auto* fade = ALogin.findChild<QGraphicsOpacityEffect*>();
    if (!fade)
        return;
    // The login is the connection's context, so both end together. The shared value carries the
    // last opacity from one signal to the next.
    QObject::connect(fade, &QGraphicsOpacityEffect::opacityChanged, &ALogin,
                     [this, login = &ALogin, last = std::make_shared<qreal>(fade->opacity())](qreal AOpacity) {
                         // Only a falling opacity counts. From 1.0 to 0.9 the sheet and the cover
                         // go; at 0.8 the cover is already hidden, so only the last value moves
                         // on. ShowLoginSheet shows the cover again and so readies this for the
                         // next login.
                         if (AOpacity < *last && FFrame.LoginCover.isVisible()) {
                             if (QWidget* stand = login->parentWidget(); stand && stand != &FFrame.LoginCover)
                                 stand->hide();
                             FFrame.LoginCover.setVisible(false);
                         }
                         *last = AOpacity;
                     });
}

bool TMainStartView::ShowFirstStartWindow(bool AWithLocation, std::function<void(const TSelectPLZResult&)> ADone)
{
    // The window has no owner: it goes with the main window, and its answer
    // is dropped once that one is gone.
    TSelectPLZ* window = TSelectPLZ::DoSelect(
        AWithLocation,
        [main = QPointer<TMain>(&FMain), done = std::move(ADone)](const TSelectPLZResult& R) {
            if (main)
                done(R);
        },
        FContext.CurrentProperties());
    // deleteLater only queues the deletion, so an answer may still arrive in between; the guarded
    // pointer is null by then.
    QObject::connect(&FMain, &QObject::destroyed, window, &QObject::deleteLater);
    return true;
}
