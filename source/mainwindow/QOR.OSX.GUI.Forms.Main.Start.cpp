// The start after the login, the reload of a class's masks, the list
// margins of the side menu's sizes, and the global keys.

#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.GUI.Forms.Main.RankingPages.h"

#include "QOR.Data.Handling.h"
#include "QOR.Database.Base.h"
#include "QOR.Defines.Searches.Helper.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.OSX.GUI.Forms.Login.h"
#include "QOR.Utils.Misc.h"
#include "uDMMain.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace mainwindow;

namespace {

// All masks of one class, active or not, in the database's order.
template <class TEntry>
std::vector<std::unique_ptr<TSearchEntry>> ReadMasks(TDBHandling& ADB)
{
    // The typed list owns the masks only until the loop moves each one into the base-class vector,
    // which lets all vehicle classes share one return type.
    TObjectList<TEntry> masks;
    ADB.GetSearchEntries(masks, false);
    std::vector<std::unique_ptr<TSearchEntry>> result;
    for (auto& mask : masks)
        result.push_back(std::move(mask));
    return result;
}

std::vector<std::unique_ptr<TSearchEntry>> ReadMasks(TDBHandling& ADB, TSearchEntryType AType)
{
    // Turns the run-time class into a compile-time one: the tag type C names the mask type with
    // which the template above is called.
    return WithVehicleClass(AType, std::vector<std::unique_ptr<TSearchEntry>>{},
                            [&]<class C>(C) { return ReadMasks<typename C::Mask>(ADB); });
}

}  // namespace

void TMain::DoInitCreate(const QString& AUsername, const QString& APassword)
{
    // The login window has closed itself; its stand goes with it.
    if (auto* login = dynamic_cast<TFormLogin*>(FStands->PopupFrame()))
        FStands->HidePopup(login);
    lLogin->setVisible(false);
    lBase->setEnabled(true);
    MainBrowser->setVisible(true);
    // A repeated login only removes the login view and unlocks the window again; the credentials,
    // the texts, the default views and the delayed start below are handled once per window.
    if (fAlreadyShowed)
        return;
    FTmpUsername = AUsername;
    FTmpPassword = APassword;
    if (TTranslationHandling* texts = FHub.TranslationHandling())
        texts->TranslateForm(*this);
    // Stays empty without a translation handling; an empty title, from either cause, falls back to
    // the fixed program name below.
    const QString title = FHub.TranslationHandling() ? FHub.TranslationHandling()->GetMSG(13) : QString();
    FSideMenu->SetVersionText((title.isEmpty() ? QStringLiteral("QOR Plus") : title) + QLatin1Char('\n') +
                              TMiscUtils::GetLocalVersion(false));
    const TProperties& settings = FHub.CurrentProperties();
    if (settings.CarsDefaultView == 1)
        FVehiclesPage->StartWithTables();
    if (settings.ParkingDefaultView == 1)
        FParkingPage->StartWithTables();
    // Walks the lists of both pages through pointers, so the collections themselves are not
    // copied.
    for (const auto* row : {&VehiclesPage().Lists(), &ParkingPage().Lists()})
        for (TQORDataList* list : *row)
            list->SetEnableHotKeys(settings.EnableHotKeys);
    FStockSearchPage->List()->SetEnableHotKeys(settings.EnableHotKeys);
    FTopOffersPage->ShowFilters(settings.TOPOffersDistance, settings.TOPOffersType, settings.TOPOffersPriceType);
    // The top offers search with the choices the page shows.
    if (OnTopOffersFilters)
        OnTopOffersFilters(settings.TOPOffersDistance, TMainRankingPages::OfferorsOfItem(settings.TOPOffersType),
                           settings.TOPOffersPriceType);
    // Runs from the event loop, after this method has returned. With the window as context, the
    // call is dropped if the window is destroyed before the delay is over.
    QTimer::singleShot(StartDelayMs, this, [this] { DoInit(); });
    fAlreadyShowed = true;
}

void TMain::DoInit()
{
    if (OnStartup)
        OnStartup();
}

void TMain::DoReloadMasks(int AReloadType)
{
    // The page's answer replaces the argument and steers both steps below. The range check
    // protects the cast to TSearchEntryType: a value below 0 or from VehicleClassCount up, or a
    // missing database, leaves the shown masks as they are, but the engine is still told to
    // update.
    AReloadType = FMasksPage->ReloadClass(AReloadType);
    if (TDBHandling* db = FHub.DBHandling(); AReloadType >= 0 && AReloadType < VehicleClassCount && db)
        FMasksPage->ShowMasks(TSearchEntryType(AReloadType), ReadMasks(*db, TSearchEntryType(AReloadType)));
    if (TDataHandlingAll* engine = FHub.DataHandling())
        engine->UpdateSearchEntries(TMasksPage::ReloadStopMode(AReloadType));
}

void TMain::DoRestore()
{
    // An empty address means there is no page to go back to, so the browser is blanked.
    if (FLastBrowserUrl.isEmpty())
        BrowserToBlank();
    else
        FBrowser->LoadURL(FLastBrowserUrl);
}

void TMain::DoOnGlobalReturn()
{
    // Return is passed on only while the login is the open popup; otherwise nothing happens.
    // sendEvent delivers before it returns and takes no ownership, which is why the event can live
    // on the stack.
    if (auto* login = dynamic_cast<TFormLogin*>(FStands->PopupFrame())) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(login, &press);
    }
}
