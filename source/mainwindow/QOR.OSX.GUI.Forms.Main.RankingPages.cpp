// The price-ranking and top-offers pages' commands. The tables own their
// offers; the strip under each shows a copy of the selected one, and the
// row buttons of the strip act on the table's selected row.

#include "QOR.OSX.GUI.Forms.Main.RankingPages.h"

#include "QOR.Data.PriceRanking.h"
#include "QOR.Data.Properties.h"
#include "QOR.Data.TOPOffers.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.Hub.Pictures.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.Commands.h"
#include "QOR.OSX.GUI.Forms.Main.HubList.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.GUI.ActionStates.h"
#include "QOR.Platform.Format.h"
#include "QOR.Utils.Misc.h"
#include "qordatalist_fmx.h"
#include "qordatalist_items.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QStackedWidget>
#include <QTimer>

namespace {

// Offers of this marketplace are not reloaded for a missing number, see MakeCall.
constexpr TMarketPlaces mpMobile = 1;
const QString TooManyParked = QStringLiteral("Sie haben zuviele geparkte Fahrzeuge.");
const QString ParkAllFailed =
    QStringLiteral("%1 Fahrzeuge konnten nicht geparkt werden, die Datenbank hat sie abgelehnt.");

// The strip's row when it still shows AOffer.
TQORDataEntry* StripRow(TQORDataList& AStrip, const TDataEntry& AOffer)
{
    // Offers are matched by IntID and not by address, because the strip holds a copy. An empty
    // strip, a row without car data and another offer all give null.
    TQORDataEntry* row = AStrip.Items().Row(0);
    return row && row->fCarsData && row->fCarsData->IntID == AOffer.IntID ? row : nullptr;
}

}  // namespace

// A switched-off ticker is answered first, with the way to switch it on. Otherwise the loading
// text is given, and the time of the next query is added if the service exists and has a valid
// one.
QString TMainRankingPages::EmptyText(THubPage AKind) const
{
    const bool top = AKind == hpTopOffers;
    if (top && !FHub.CurrentProperties().EnableTOPOffers)
        return QStringLiteral("Der Schnäppchen Ticker ist ausgeschaltet.\n"
                              "Einschalten unter Einstellungen → Erweitert: „Schnäppchen Ticker aktivieren“.");
    // The casts bring both services to their common base, so that the conditional has one type.
    const TQORPassService* service = top ? static_cast<const TQORPassService*>(FHub.TOPOffers())
                                         : static_cast<const TQORPassService*>(FHub.PriceRanking());
    QString text = top ? QStringLiteral("Die Schnäppchen werden geladen …")
                       : QStringLiteral("Die Bewertungen werden geladen …");
    if (const QDateTime next = service ? service->NextPass() : QDateTime(); next.isValid())
        text += QStringLiteral("\nNächste Abfrage um %1 Uhr.").arg(next.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
    return text;
}

// Index 0 is the price ranking and index 1 the top offers, in FPages and FStrips alike; Page() and
// FetchStripPicture count on it. The entries point to members of the two page widgets, which have
// to exist before this object is made.
TMainRankingPages::TMainRankingPages(TMain& AMain, THubRankingPages& AHub) : QObject(&AMain), FMain(AMain), FHub(AHub)
{
    setObjectName(QStringLiteral("RankingPages"));
    TMain& m = FMain;
    auto of = [](THubPage AKind, int AMainPage, TRankedOffersPage& AView) {
        return TRankingPage{AKind,           AMainPage,     AView.Table(),    AView.Strip(),
                            &AView.LastUrl,  AView.acOpenHP, AView.acMakeCall, AView.acPark,
                            AView.acDelete,  AView.acParkAll, AView.acDeleteAll};
    };
    FPages[0] = of(hpPriceRanking, tpPriceRanking, m.PriceRankingPage());
    FPages[1] = of(hpTopOffers, tpTopOffers, m.TopOffersPage());
    for (TRankingPage& page : FPages)
        Wire(page);
    for (TRankedOffersPage* page : {&m.PriceRankingPage(), &m.TopOffersPage()})
        page->EmptyText = [this, kind = page->TopOffers() ? hpTopOffers : hpPriceRanking] { return EmptyText(kind); };
    for (size_t i = 0; i < FPages.size(); ++i)
        FStrips[i] = std::make_unique<TMainHubList>(*FPages[i].Strip, pdltUnknown, nullptr);
    // Default handlers, which may be replaced. The service is asked for at the time of the call,
    // so one that appears later is still reached and a missing one is passed over.
    OnPriceRankingAutoDelete = [this](bool AOn) {
        if (TQORPriceRanking* ranking = FHub.PriceRanking())
            ranking->AutoDelete = AOn;
    };
    OnTopOffersFilters = [this](int ADistance, TOfferors AOfferors, int APriceType) {
        if (TQORTOPOffers* offers = FHub.TOPOffers()) {
            offers->SetDistance(ADistance);
            offers->SetOfferorType(AOfferors);
            offers->SetPriceRangeType(APriceType);
        }
    };
    // Goes through the member and not straight to the ranking, so that a replacement set after
    // construction takes effect.
    connect(&m.PriceRankingPage(), &TRankedOffersPage::AutoDeleteChanged, this, [this](bool AOn) {
        if (OnPriceRankingAutoDelete)
            OnPriceRankingAutoDelete(AOn);
    });
    connect(&m.TopOffersPage(), &TRankedOffersPage::FilterChosen, this, [this](QComboBox* AChoice) {
        FilterChosen(AChoice);
    });
}

// Defined here and not in the header, which merely declares TMainHubList: unique_ptr needs the
// complete type to delete the strips.
TMainRankingPages::~TMainRankingPages() = default;

void TMainRankingPages::Wire(TRankingPage& APage)
{
    // The handlers keep this address. It stays good because FPages is a fixed array inside the
    // object; a temporary copy of a page must not be passed in.
    TRankingPage* page = &APage;
    // FQuiet holds the strip and the browser still while ParkAll removes rows, since removing the
    // selected row changes the selection.
    APage.Table->OnSelectionChanged = [this, page] {
        if (!FQuiet)
            SelectionDidChange(*page);
    };
    connect(APage.OpenHP, &QAction::triggered, this, [this, page] { OpenHP(*page); });
    connect(APage.MakeCall, &QAction::triggered, this, [this, page] { MakeCall(*page); });
    connect(APage.Park, &QAction::triggered, this, [this, page] { Park(*page); });
    connect(APage.Delete, &QAction::triggered, this, [this, page] { Delete(*page); });
    connect(APage.DeleteAll, &QAction::triggered, this, [this, page] { DeleteAll(*page); });
    // May be null, unlike the other actions, which are connected without a test.
    if (APage.ParkAll)
        connect(APage.ParkAll, &QAction::triggered, this, [this, page] { ParkAll(*page); });
    // The strip's buttons act once its click is over: the strip's row goes
    // with the table's.
    const auto later = [this, page](void (TMainRankingPages::*ACommand)(TRankingPage&)) {
        // The clicked row is not used: the command reads the table's selection when the timer
        // fires and acts on what is selected then. With this object as context the call is dropped
        // if the object is destroyed first.
        return [this, page, ACommand](const TQORRowRef&) {
            QTimer::singleShot(FMain.Commands->RowJobDelayMs, this,
                               [this, page, ACommand] { (this->*ACommand)(*page); });
        };
    };
    TQORDataListEvents& events = APage.Strip->Events;
    events.OnParkClick = later(&TMainRankingPages::Park);
    events.OnRemoveClick = later(&TMainRankingPages::Delete);
    events.OnTelephoneClick = later(&TMainRankingPages::MakeCall);
    events.OnShowMarketplaceClick = later(&TMainRankingPages::OpenHP);
}

// Rebuilds the strip from the table's selection. It is emptied first, so that no selection leaves
// it blank, and then gets a copy, since the table owns its offer and may delete it while the strip
// still shows the row.
void TMainRankingPages::SelectionDidChange(TRankingPage& APage)
{
    const TKFZDataEntry* offer = APage.Table->SelectedOffer();
    APage.Strip->ClearAll();
    if (!offer)
        return;
    auto copy = std::make_unique<TKFZDataEntry>();
    copy->Assign(offer);
    // The strip takes only offers with a database id or none yet.
    copy->ID = std::max(copy->ID, 0);
    // The result may be null, hence the tests below. The browser follows if this page is the
    // current one; a selection that changes on a page in the background does not replace what the
    // user is looking at.
    TQORDataEntry* row = APage.Strip->AddDataEntry(std::move(copy), dmCars, true);
    if (row)
        FetchStripPicture(APage, *row->fCarsData);
    if (row && FMain.Navigation().CurrentPageIndex() == APage.MainPage)
        FMain.Browser().ShowOffer(APage.Strip, {row, 0}, APage.Page);
}

void TMainRankingPages::FetchStripPicture(TRankingPage& APage, TDataEntry& AOffer)
{
    // Nothing to do for an offer that has its picture, or that names no address to load one from.
    if (AOffer.HasPicture() || AOffer.PicURL.isEmpty())
        return;
    TQORDataList* cars = FMain.VehiclesPage().Lists()[sePKW];
    // The car list may hold the same offer with its picture already loaded, and taking that saves
    // a download. A negative index means that it is not there, and no row is looked up.
    const int index = cars->GetNodeByIntID(AOffer.IntID);
    if (const TQORDataEntry* shown = index >= 0 ? cars->Items().Row(index) : nullptr;
        shown && shown->fCarsData && shown->fCarsData->HasPicture()) {
        AOffer.Picture() = shown->fCarsData->Picture();
        // The strip is chosen by comparing addresses, so APage must be an element of FPages; a
        // copy of the top-offers page would pick strip 0.
        FStrips[&APage == &FPages[1] ? 1 : 0]->UpdatePicture(AOffer.IntID);
        return;
    }
    // Without a match the picture is loaded for the strip, provided that the hub has a picture
    // service and automatic loading is on.
    THubPictures* pictures = FHub.Pictures();
    if (pictures && FHub.CurrentProperties().AutoloadPictures)
        pictures->DownloadFor(APage.Strip, FStrips[&APage == &FPages[1] ? 1 : 0].get(), AOffer.IntID, AOffer.PicURL);
}

void TMainRankingPages::OpenHP(TRankingPage& APage)
{
    if (const TKFZDataEntry* offer = APage.Table->SelectedOffer())
        FHub.ShowCarDetails(*offer);
}

// With a number the call goes out at once and openHP is handed on to the hub. Without one the
// offer's page is opened if openHP is set, and then, except for mpMobile, the offer is reloaded to
// find a number.
void TMainRankingPages::MakeCall(TRankingPage& APage)
{
    TKFZDataEntry* offer = APage.Table->SelectedOffer();
    if (!offer)
        return;
    const bool openHP = !FMain.ActionStates().DisableAutoCallForOpenHP();
    if (!offer->Telephone.isEmpty()) {
        FHub.MakeCarCall(*offer, openHP);
        return;
    }
    if (openHP)
        OpenHP(APage);
    if (offer->fMarketplace == mpMobile)
        return;
    // The reload works on the strip's copy, which shows the number it finds.
    if (!StripRow(*APage.Strip, *offer))
        SelectionDidChange(APage);
    // Looked up again, since SelectionDidChange may have left the strip without a row; in that
    // case nothing is reloaded.
    if (TQORDataEntry* row = StripRow(*APage.Strip, *offer))
        FMain.Commands->ReloadForCall(*APage.Strip, *row, APage.Page);
}

// The order matters: RemoveSelected destroys the offer with its row, so it comes after the last
// use of offer. The lines after the store work with parked, the row in the parking list.
void TMainRankingPages::Park(TRankingPage& APage)
{
    TKFZDataEntry* offer = APage.Table->SelectedOffer();
    TQORDataList* target = FMain.ParkingPage().Lists()[sePKW];
    if (!offer)
        return;
    // A refused store is reported; the row stays and nothing is parked.
    TQORDataEntry* parked = FMain.Commands->Actions().ParkOffer(*offer, sePKW, *target);
    if (!parked)
        return;
    FMain.Commands->FetchParkedPicture(*parked, sePKW);
    RemoveSelected(APage);
    FMain.ParkingPage().ShowCount();
}

void TMainRankingPages::ParkAll(TRankingPage& APage)
{
    TRankingTableModel& rows = APage.Table->Model();
    const int count = rows.RowCount();
    if (count == 0)
        return;
    // The run is refused as a whole, before a row is touched, if the total would reach the limit:
    // with 90 parked and a limit of 100, ten rows give 100 >= 100 and stop here, while nine go
    // through.
    if (FHub.GetCurrentParkingCount() + count >= FHub.CurrentProperties().MaxCarsParking()) {
        TDialogService::MessageDlg(&FMain, TMsgDlgType::mtWarning, TooManyParked, QMessageBox::Ok);
        return;
    }
    // The offers by address: rows may arrive on top while events run.
    std::vector<const TDataEntry*> offers;
    // From the last row up, because new offers are inserted at row 0: those that arrived first are
    // parked first.
    for (int i = count - 1; i >= 0; --i)
        offers.push_back(rows.Offer(i));
    TQORDataList* target = FMain.ParkingPage().Lists()[sePKW];
    TParkActions actions = FMain.Commands->Actions();
    // 20 rows run without the wait display, 21 with it.
    const bool wait = count > 20;
    if (wait)
        FMain.Commands->ShowWait(true);
    int failed = 0;
    target->BeginUpdate();
    // The strip and the browser follow the selection once, at the end.
    FQuiet = true;
    for (size_t n = 0; n < offers.size(); ++n) {
        // Lets waiting events run before offers 0, 50, 100 and so on. User input is held back, so
        // that no click starts another command in the middle of the run.
        if (n % 50 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The row is searched anew because removals and arrivals shift the numbers. RowOf compares
        // addresses without reading through them, so an offer removed meanwhile gives -1 and is
        // passed over.
        const int row = rows.RowOf(offers[n]);
        if (row < 0)
            continue;
        // A refused offer keeps its row; the others go.
        if (actions.ParkCopy(*rows.Offer(row), sePKW, *target))
            rows.RemoveRow(row);
        else
            ++failed;
    }
    FQuiet = false;
    target->EndUpdate();
    // Makes up for the selection changes held back during the run: the strip now shows the row
    // selected at the end, or nothing.
    SelectionDidChange(APage);
    if (wait)
        FMain.Commands->ShowWait(false);
    // Refusals are counted and reported in one message, once the wait display is gone.
    if (failed > 0)
        FMain.Commands->ReportFailure(ParkAllFailed.arg(failed));
    FMain.ParkingPage().ShowCount();
}

// Acts on the selection of the moment, so a caller that has read the offer must not let the
// selection move before this. The strip follows through the handler set in Wire.
void TMainRankingPages::RemoveSelected(TRankingPage& APage)
{
    APage.Table->Model().RemoveRow(APage.Table->SelectedRow());
}

void TMainRankingPages::Delete(TRankingPage& APage)
{
    // The database is not touched: the table's offers are not stored.
    RemoveSelected(APage);
}

void TMainRankingPages::DeleteAll(TRankingPage& APage)
{
    APage.Table->Model().ClearAll();
    // Cleared by hand, because a model reset drops the selection without sending selectionChanged
    // and the handler from Wire does not run.
    APage.Strip->ClearAll();
}

void TMainRankingPages::MenuClick(TRankingPage& APage)
{
    FMain.Navigation().SetPage(APage.MainPage);
    FMain.Navigation().CloseExpanders(APage.Page == hpTopOffers ? mtTopOffers : mtPriceRanking);
    // A limit of 30 cached vehicles or fewer has the cache cleared when the page is opened; from
    // 31 on it is kept.
    if (FHub.CurrentProperties().MaxCachedVehicles <= 30)
        FHub.ClearCaches(false, true, false);
    const QString key = QStringLiteral("V:") + APage.Strip->objectName();
    TMainBrowser& browser = FMain.Browser();
    // The history is kept under a key made from the strip's object name, so the page returns to
    // its own last address; renaming the strip changes the key. With nothing to go back to, the
    // browser is blanked.
    if (browser.History().CanGoPrev(key))
        browser.LoadURL(browser.History().GetGoPrev(key));
    else
        browser.ShowBlank();
}

// Item 8 is known by its position, so no item may be inserted before it. The others are read from
// their text, where "200 km" gives 200; a text without a number followed by a blank gives 100.
int TMainRankingPages::DistanceOfItem(int AIndex, const QString& AText)
{
    if (AIndex == 8)
        return 9000;
    return qor::StrToIntDef(TMiscUtils::ExtractRegEx(QStringLiteral("(\\d+)\\s"), AText), 100);
}

// An index other than 1 and 2 means all sellers, the -1 of a box without a choice included.
TOfferors TMainRankingPages::OfferorsOfItem(int AIndex)
{
    return AIndex == 1 ? ofPrivate : AIndex == 2 ? ofDealer : ofAll;
}

// The box is known by its object name, and one with neither of the two names counts as the price
// type. The settings are changed in place and handed to the properties service, if there is one,
// before the filters go on.
void TMainRankingPages::FilterChosen(QComboBox* AChoice)
{
    TProperties& settings = FHub.CurrentProperties();
    const int index = AChoice->currentIndex();
    if (AChoice->objectName() == QLatin1String("cboTPDistance"))
        settings.TOPOffersDistance = DistanceOfItem(index, AChoice->currentText());
    else if (AChoice->objectName() == QLatin1String("cboTPOfferType"))
        settings.TOPOffersType = index;
    else
        settings.TOPOffersPriceType = index;
    if (TPropertiesHandling* handling = FHub.PropertiesHandling())
        handling->SetProperties(&settings);
    // The top offers take the values at their next request.
    PassTopOffersFilters();
}

void TMainRankingPages::PassTopOffersFilters()
{
    // The distance is stored in km but the seller as the index of its item, so the seller is
    // translated here.
    const TProperties& settings = FHub.CurrentProperties();
    if (OnTopOffersFilters)
        OnTopOffersFilters(settings.TOPOffersDistance, OfferorsOfItem(settings.TOPOffersType),
                           settings.TOPOffersPriceType);
}
