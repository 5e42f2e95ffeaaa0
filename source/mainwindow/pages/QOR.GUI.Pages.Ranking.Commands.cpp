// What the price-ranking and top-offers page's commands do. The table owns
// its offers; the strip under it shows a copy of the selected one, and the
// strip's row buttons act on the table's selected row.

#include "QOR.GUI.Pages.Ranking.h"

#include "QOR.Data.PriceRanking.h"
#include "QOR.Data.Properties.h"
#include "QOR.Data.TOPOffers.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Pages.OfferActions.h"
#include "QOR.GUI.Pages.OfferCommands.h"
#include "QOR.Hub.Commands.h"
#include "QOR.Hub.Context.h"
#include "QOR.Hub.Pictures.h"
#include "QOR.Hub.RankingPages.h"
#include "QOR.OSX.GUI.Forms.Main.HubList.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "QOR.Platform.Format.h"
#include "QOR.Utils.Misc.h"
#include "qordatalist_items.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>

namespace {

const QString TooManyParked = QStringLiteral("Sie haben zuviele geparkte Fahrzeuge.");
const QString ParkAllFailed =
    QStringLiteral("%1 Fahrzeuge konnten nicht geparkt werden, die Datenbank hat sie abgelehnt.");

// The strip's row when it still shows AOffer.
TQORDataEntry* StripRow(TQORDataList& AStrip, const TDataEntry& AOffer)
{
    // The strip holds a copy at another address, so the offers are matched by IntID. An empty
    // strip gives null as well.
    TQORDataEntry* row = AStrip.Items().Row(0);
    return row && row->fCarsData && row->fCarsData->IntID == AOffer.IntID ? row : nullptr;
}

}  // namespace

// Connects the finished page to the hub. Context and hub are kept as plain addresses, so both must
// outlive the page's use of them. Before this call FHub is null and EmptyText stays empty. It must
// run only once, or each command would be connected twice.
void TRankedOffersPage::Join(THubContext& AContext, THubRankingPages& AHub, THubCommands& ACommands,
                             TOfferCommands& AShared, TJoins AJoins)
{
    FContext = &AContext;
    FHub = &AHub;
    FJoins = std::move(AJoins);
    FOffers->Join(AContext, ACommands, AShared);
    FStripTarget = std::make_unique<TMainHubList>(*FStrip, pdltUnknown, nullptr);
    // FQuiet is set while ParkAll removes rows, which would otherwise rebuild the strip again and
    // again.
    FTable->OnSelectionChanged = [this] {
        if (!FQuiet)
            SelectionDidChange();
    };
    connect(acOpenHP, &QAction::triggered, this, [this] { OpenSelected(); });
    connect(acMakeCall, &QAction::triggered, this, [this] { Call(); });
    connect(acPark, &QAction::triggered, this, [this] { ParkSelected(); });
    connect(acDelete, &QAction::triggered, this, [this] { DeleteSelected(); });
    connect(acDeleteAll, &QAction::triggered, this, [this] { DeleteAll(); });
    // Null on the top-offers page, which has no command for parking everything.
    if (acParkAll)
        connect(acParkAll, &QAction::triggered, this, [this] { ParkAll(); });
    // The strip's buttons act once its click is over: the strip's row goes
    // with the table's.
    const auto later = [this](void (TRankedOffersPage::*ACommand)()) {
        // Turns a member function into a click handler. The clicked strip row only goes to
        // LaterOnRow; the command itself takes no row and reads the table's selection when it
        // runs.
        return [this, ACommand](const TQORRowRef& ARef) {
            FOffers->Shared().LaterOnRow(FStrip, ARef.Row, [this, ACommand](TQORDataList&) { (this->*ACommand)(); });
        };
    };
    TQORDataListEvents& events = FStrip->Events;
    events.OnParkClick = later(&TRankedOffersPage::ParkSelected);
    events.OnRemoveClick = later(&TRankedOffersPage::DeleteSelected);
    events.OnTelephoneClick = later(&TRankedOffersPage::Call);
    events.OnShowMarketplaceClick = later(&TRankedOffersPage::OpenSelected);
    // Both handlers ask the hub for its service at each call, because it may return none. In that
    // case the setting is not passed on here.
    OnPriceRankingAutoDelete = [this](bool AOn) {
        if (TQORPriceRanking* ranking = FHub->PriceRanking())
            ranking->AutoDelete = AOn;
    };
    OnTopOffersFilters = [this](int ADistance, TOfferors AOfferors, int APriceType) {
        if (TQORTOPOffers* offers = FHub->TOPOffers()) {
            offers->SetDistance(ADistance);
            offers->SetOfferorType(AOfferors);
            offers->SetPriceRangeType(APriceType);
        }
    };
}

// The text for an empty table. The ticker being switched off comes first, since no loading text
// would fit then. Otherwise the loading text is followed by the time of the next pass if one is
// known, for example "Nächste Abfrage um 14:05:30 Uhr." in local time.
QString TRankedOffersPage::EmptyText() const
{
    if (!FHub)
        return {};
    const bool top = TopOffers();
    if (top && !FContext->CurrentProperties().EnableTOPOffers)
        return QStringLiteral("Der Schnäppchen Ticker ist ausgeschaltet.\n"
                              "Einschalten unter Einstellungen → Erweitert: „Schnäppchen Ticker aktivieren“.");
    // The casts give both branches one common type, which the conditional needs. The result may be
    // null.
    const TQORPassService* service = top ? static_cast<const TQORPassService*>(FHub->TOPOffers())
                                         : static_cast<const TQORPassService*>(FHub->PriceRanking());
    QString text = top ? QStringLiteral("Die Schnäppchen werden geladen …")
                       : QStringLiteral("Die Bewertungen werden geladen …");
    // Without a service the date is invalid, and the line with the time is left out.
    if (const QDateTime next = service ? service->NextPass() : QDateTime(); next.isValid())
        text += QStringLiteral("\nNächste Abfrage um %1 Uhr.").arg(next.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
    return text;
}

// Rebuilds the strip from the table's selection. It is cleared first, so with nothing selected it
// stays empty. The strip gets a copy of its own, because the table keeps its offer.
void TRankedOffersPage::SelectionDidChange()
{
    const TKFZDataEntry* offer = FTable->SelectedOffer();
    FStrip->ClearAll();
    if (!offer)
        return;
    auto copy = std::make_unique<TKFZDataEntry>();
    copy->Assign(offer);
    // The strip takes only offers with a database id or none yet.
    copy->ID = std::max(copy->ID, 0);
    // The copy is moved into the strip, so from here on it may only be reached through the
    // returned row, which is null when the strip did not take it.
    TQORDataEntry* row = FStrip->AddDataEntry(std::move(copy), dmCars, true);
    if (row)
        FetchStripPicture(*row->fCarsData);
    if (row && FJoins.Shown())
        FJoins.ShowOffer(*FStrip, *row);
}

// Tries the cheapest source first: a picture the offer already has, then the one of the same car
// as shown elsewhere, and a download last.
void TRankedOffersPage::FetchStripPicture(TDataEntry& AOffer)
{
    if (AOffer.HasPicture() || AOffer.PicURL.isEmpty())
        return;
    // The same car is found by IntID. Its picture is taken over and the strip told to redraw it,
    // which saves the download.
    if (TDataEntry* shown = FJoins.ShownCar(AOffer.IntID); shown && shown->HasPicture()) {
        AOffer.Picture() = shown->Picture();
        FStripTarget->UpdatePicture(AOffer.IntID);
        return;
    }
    THubPictures* pictures = FContext->Pictures();
    // A download starts only if the user's settings allow pictures to load by themselves.
    if (pictures && FContext->CurrentProperties().AutoloadPictures)
        pictures->DownloadFor(FStrip, FStripTarget.get(), AOffer.IntID, AOffer.PicURL);
}

void TRankedOffersPage::OpenSelected()
{
    if (const TKFZDataEntry* offer = FTable->SelectedOffer())
        FOffers->Hub().ShowCarDetails(*offer);
}

void TRankedOffersPage::Call()
{
    const TKFZDataEntry* offer = FTable->SelectedOffer();
    if (!offer)
        return;
    // The call works on the strip's copy, which shows the number a reload finds.
    if (!StripRow(*FStrip, *offer))
        SelectionDidChange();
    // Looked up again, because the rebuild above may have ended without a row.
    if (TQORDataEntry* row = StripRow(*FStrip, *offer))
        FOffers->Call(*FStrip, *row, FKind, true, [this] { OpenSelected(); });
}

// The condition does the work: Park runs only with a selected offer, and only its success lets the
// row go. The row number is read after Park has returned, so it is the current one.
void TRankedOffersPage::ParkSelected()
{
    // A refused store is reported; the row stays and nothing is parked.
    if (TKFZDataEntry* offer = FTable->SelectedOffer(); offer && FOffers->Park(*offer, sePKW))
        FTable->Model().RemoveRow(FTable->SelectedRow());
}

// Parks the whole table in one go. The limit is checked for all offers before the first is parked,
// so the run does not start when they would not fit.
void TRankedOffersPage::ParkAll()
{
    TRankingTableModel& rows = FTable->Model();
    const int count = rows.RowCount();
    if (count == 0)
        return;
    TOfferCommands& shared = FOffers->Shared();
    // Reaching the limit is already too much: with a maximum of 100 and 90 parked, 10 offers are
    // refused and 9 go through.
    if (FOffers->Hub().GetCurrentParkingCount() + count >= FContext->CurrentProperties().MaxCarsParking()) {
        TDialogService::MessageDlg(window(), TMsgDlgType::mtWarning, TooManyParked, QMessageBox::Ok);
        return;
    }
    // The offers by address: rows may arrive on top while events run.
    std::vector<const TDataEntry*> offers;
    // Collected from the last row up, so the lowest offer is parked first.
    for (int i = count - 1; i >= 0; --i)
        offers.push_back(rows.Offer(i));
    TQORDataList* target = shared.ParkingList(sePKW);
    TParkActions actions = shared.Actions();
    // The wait display is for 21 offers or more.
    const bool wait = count > 20;
    if (wait)
        actions.View().ShowWait(true);
    int failed = 0;
    // Must be paired with the EndUpdate below, so nothing in between may leave the method.
    target->BeginUpdate();
    // The strip and the browser follow the selection once, at the end.
    FQuiet = true;
    for (size_t n = 0; n < offers.size(); ++n) {
        // Events run before the offers 0, 50, 100 and so on. User input is held back, so no click
        // can start another command in the middle, but timers and network replies may still change
        // the table.
        if (n % 50 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The row number is found anew each time, since earlier removals and new arrivals shift
        // it. An offer that has left the table is skipped.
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
    // Called by hand, because selection changes were ignored while FQuiet was set.
    SelectionDidChange();
    if (wait)
        actions.View().ShowWait(false);
    // Failures are counted and reported once, after the wait display is gone.
    if (failed > 0)
        actions.View().ReportFailure(ParkAllFailed.arg(failed));
    shared.ParkingChanged();
}

void TRankedOffersPage::DeleteSelected()
{
    // The database is not touched: the table's offers are not stored.
    FTable->Model().RemoveRow(FTable->SelectedRow());
}

void TRankedOffersPage::DeleteAll()
{
    // The strip is emptied explicitly, so this does not depend on the table reporting a changed
    // selection.
    FTable->Model().ClearAll();
    FStrip->ClearAll();
}

void TRankedOffersPage::MenuClick()
{
    FJoins.ShowPage();
    // A limit of 30 cached vehicles or fewer clears caches at each visit; from 31 on they are
    // kept.
    if (FContext->CurrentProperties().MaxCachedVehicles <= 30)
        FContext->ClearCaches(false, true, false);
    // The address is built from the strip's name, for example "V:pdlTopOffers".
    FJoins.ShowLastAddress(QStringLiteral("V:") + FStrip->objectName());
}

// The kilometres of a row in cboTPDistance, the reverse of DistanceToIndex. "250 km" gives 250.
// The last row, "über 500 km", needs its own case, because its digits would read as 500 like the
// row before it. A text without a number gives 100.
int TRankedOffersPage::DistanceOfItem(int AIndex, const QString& AText)
{
    if (AIndex == 8)
        return 9000;
    return qor::StrToIntDef(TMiscUtils::ExtractRegEx(QStringLiteral("(\\d+)\\s"), AText), 100);
}

// Follows the rows of cboTPOfferType: 1 is "Nur Privat", 2 is "Nur Händler". Row 0 and any other
// index, -1 included, mean all offerors.
TOfferors TRankedOffersPage::OfferorsOfItem(int AIndex)
{
    return AIndex == 1 ? ofPrivate : AIndex == 2 ? ofDealer : ofAll;
}

// Stores the user's choice. The distance is saved in kilometres, the other two as row numbers, so
// reordering their entries would change the meaning of saved settings.
void TRankedOffersPage::ChooseFilter(QComboBox* AChoice)
{
    TProperties& settings = FContext->CurrentProperties();
    const int index = AChoice->currentIndex();
    if (AChoice == FDistance)
        settings.TOPOffersDistance = DistanceOfItem(index, AChoice->currentText());
    else if (AChoice == FOfferType)
        settings.TOPOffersType = index;
    else
        settings.TOPOffersPriceType = index;
    if (TPropertiesHandling* handling = FContext->PropertiesHandling())
        handling->SetProperties(&settings);
    // The top offers take the values at their next request.
    PassTopOffersFilters();
}

// Reads the stored settings and not the boxes. A distance of 50, type 1 and price 3 are passed on
// as 50, ofPrivate and 3.
void TRankedOffersPage::PassTopOffersFilters()
{
    const TProperties& settings = FContext->CurrentProperties();
    if (OnTopOffersFilters)
        OnTopOffersFilters(settings.TOPOffersDistance, OfferorsOfItem(settings.TOPOffersType),
                           settings.TOPOffersPriceType);
}
