/*
 * Rechecks one parked offer against its listing page, to see whether it was removed or has a new
 * price. The constructor copies what is needed from the row on the main thread, and Run fetches
 * and judges the page using only those copies. UpdateList then goes back to the main thread, looks
 * the row up again and writes the outcome. The rules for host, redirects, pauses and signs of
 * removal all hang on the marketplace number.
 */
#include "QOR.Data.UpdateHandling.h"

#include "QOR.Data.Parser.Pages.h"
#include "QOR.Data.Utils.Reload.Job.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Net.HTTP.Limits.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Format.h"
#include "QOR.Platform.MainThread.h"

#include <QRandomGenerator>
#include <QThread>

namespace {

const QString AutoScoutDesktopHost = QStringLiteral("www.autoscout24.de");
const QString QuokaMobileHost = QStringLiteral("m.quoka.de");
const QString QuokaDesktopHost = QStringLiteral("www.quoka.de");
// Kleinanzeigen's current host pair first, then the one it used before.
const std::pair<QString, QString> KleinanzeigenHosts[] = {
    {QStringLiteral("m.kleinanzeigen.de"), QStringLiteral("www.kleinanzeigen.de")},
    {QStringLiteral("m.ebay-kleinanzeigen.de"), QStringLiteral("www.ebay-kleinanzeigen.de")}};

// Only one occurrence is swapped, so the same host name further on in a query string stays as it
// is.
QString ToDesktop(QString AURL, const QString& AMobile, const QString& ADesktop)
{
    if (!AURL.contains(AMobile))
        return AURL;
    const qsizetype at = AURL.indexOf(AMobile, 0, Qt::CaseInsensitive);
    return AURL.replace(at, AMobile.size(), ADesktop);
}

bool StatusIn(int AStatus, std::initializer_list<int> ACodes)
{
    return std::find(ACodes.begin(), ACodes.end(), AStatus) != ACodes.end();
}

}  // namespace

TDataUpdateThread::TDataUpdateThread(std::weak_ptr<TParkedRows> ARows, const TParkedRef& ARef)
    : fRows(std::move(ARows)), fRef(ARef)
{
    // The rows are touched on the main thread only. If they or the offer are gone, nothing is
    // copied, and Run goes no further without fFound.
    qor::SynchronizeMainThread([this] {
        const std::shared_ptr<TParkedRows> rows = fRows.lock();
        const TDataEntry* offer = rows ? rows->ParkedOffer(fRef) : nullptr;
        if (!offer)
            return;
        fFound = true;
        fWasDeleted = offer->IsDeleted;
        fMarketplace = offer->fMarketplace;
        fURL = offer->URL();
        fOldCosts = offer->Costs;
    });
}

TDataUpdateThread::~TDataUpdateThread() = default;

QString TDataUpdateThread::DesktopAddress(TMarketPlaces AMarketplace, const QString& AURL)
{
    if (AMarketplace == 5)
        return ToDesktop(AURL, QuokaMobileHost, QuokaDesktopHost);
    if (AMarketplace == 12) {
        // Neither mobile name contains the other, so an address with one host matches one pair
        // whatever their order.
        for (const auto& [mobile, desktop] : KleinanzeigenHosts)
            if (AURL.contains(mobile))
                return ToDesktop(AURL, mobile, desktop);
    }
    return AURL;
}

bool TDataUpdateThread::FollowsRedirects(TMarketPlaces AMarketplace)
{
    // For 2, 5, 12, 16 and 17 Decide takes a 301 as a sign of removal; following the redirect
    // would hide it behind the status of the target page.
    return !StatusIn(AMarketplace, {2, 5, 12, 14, 15, 16, 17});
}

bool TDataUpdateThread::Pauses(TMarketPlaces AMarketplace)
{
    return AMarketplace == 2 || AMarketplace == 12;
}

// Works on its arguments alone. Removed is the verdict, ReadPrice asks Run to parse the page, and
// HandOver says whether the main thread needs to hear of it. Marketplace 5 with a 404 gives
// Removed and HandOver without ReadPrice.
TRecheckDecision TDataUpdateThread::Decide(TMarketPlaces AMarketplace, int AStatus, const QString& ABody,
                                           const QString& ALastURL)
{
    TRecheckDecision decision;
    decision.HandOver = true;
    switch (AMarketplace) {
    case 2:
        // Any one sign is enough: a page with status 200 that carries one of these phrases, or
        // whose last address is the results list, counts as removed.
        decision.Removed = StatusIn(AStatus, {410, 404, 301, 302, 310}) || ABody.contains(QLatin1String("leider nicht mehr"))
                           || ABody.contains(QLatin1String("kann nicht gefunden"))
                           || ALastURL.contains(AutoScoutDesktopHost + QStringLiteral("/ergebnisse"));
        decision.ReadPrice = !decision.Removed;
        break;
    case 4: decision.Removed = ABody.contains(QLatin1String("Die von Ihnen angesteuerte")); break;
    case 5: decision.Removed = StatusIn(AStatus, {301, 404}); break;
    case 6: decision.Removed = AStatus == 404; break;
    case 10: decision.Removed = AStatus == 404 || ABody.contains(QLatin1String("404 - File")); break;
    case 12:
        decision.Removed = AStatus == 301 || ABody.contains(QLatin1String("showDeletedVeil: true,"));
        decision.ReadPrice = !decision.Removed;
        break;
    // Here and for 14 and 15 there is no price to compare, so only a removal is handed over.
    case 13: decision.Removed = decision.HandOver = AStatus == 303; break;
    case 14:
    case 15: decision.Removed = decision.HandOver = AStatus == 404; break;
    case 16:
    case 17: decision.Removed = StatusIn(AStatus, {301, 404}); break;
    // For other marketplaces no verdict is reached, and the offer is left untouched.
    default: decision.HandOver = false; break;
    }
    return decision;
}

// Returns 0 when the page cannot be parsed, which Run takes as no news. Every number but 2 goes to
// the Kleinanzeigen parser, so call it only where Decide sets ReadPrice, which is for 2 and 12.
double TDataUpdateThread::ReadPrice(TMarketPlaces AMarketplace, const QString& ABody)
{
    TKFZDataEntry page;
    const bool read = AMarketplace == 2 ? TAutoscoutParser().ParseAutoscoutData(ABody, nullptr, page)
                                        : TKleinanzeigenParser().ParseKleinanzeigenData(ABody, nullptr, page);
    return read ? page.Costs : 0;
}

void TDataUpdateThread::Run()
{
    // Mobile's listings have the hidden page check of their own.
    if (!fFound || fMarketplace == 1)
        return;
    const QString address = DesktopAddress(fMarketplace, fURL);
    TQORHTTP http;
    LimitAnswer(http, AnswerLimits::ListingPage);
    http.SetAllowCookies(false);
    http.SetDoRedirect(FollowsRedirects(fMarketplace));
    // The upper bound is exclusive, so the random pause lasts 1250 to 1749 ms.
    if (Pauses(fMarketplace))
        QThread::msleep(QRandomGenerator::global()->bounded(1250, 1750));
    QString body = FetchListingOnce(http, address);
    // The raw status: the folded one would turn 410 into 500.
    const int status = http.Response() ? http.Response()->Status : 0;
    // "ok" contains none of the phrases Decide searches for, so an empty page is judged by its
    // status and last address alone.
    if (body.isEmpty())
        body = QStringLiteral("ok");
    const TRecheckDecision decision = Decide(fMarketplace, status, body, http.LastURL);
    fIsDeleted = decision.Removed;
    if (decision.ReadPrice) {
        const double price = ReadPrice(fMarketplace, body);
        // With an old price of 9500, a page showing 8990 counts as a change; 9500 again, or 0,
        // does not.
        if (price != 0 && price != fOldCosts) {
            bCostsChanged = true;
            fNewCost = price;
        }
    }
    if (decision.HandOver)
        qor::SynchronizeMainThread([this] { UpdateList(); });
}

void TDataUpdateThread::UpdateList()
{
    // Only a fresh removal counts, so an offer already marked as deleted is not reported a second
    // time.
    const bool removedNow = fIsDeleted && !fWasDeleted;
    const bool newPrice = !fIsDeleted && bCostsChanged;
    if (!removedNow && !newPrice)
        return;
    // The row may have gone while the page was being fetched, so the offer found in the
    // constructor is not relied on.
    const std::shared_ptr<TParkedRows> rows = fRows.lock();
    TDataEntry* offer = rows ? rows->ParkedOffer(fRef) : nullptr;
    if (!offer)
        return;
    const TDateTime now = qor::ToDateTime(qor::Now());
    offer->LastUpdate = now;
    // When a new price brought us here, this also clears the mark of an offer that was deleted
    // before.
    offer->IsDeleted = fIsDeleted;
    const bool priced = bCostsChanged && fNewCost != 0;
    if (priced) {
        // The history must take the current price before Costs is overwritten. Going from 9500 to
        // 8990, it gains 9500, OldCosts becomes 9500 and Costs 8990.
        offer->PriceHistory.Add(offer->Costs, now);
        offer->OldCosts = fOldCosts;
        offer->Costs = fNewCost;
    }
    // These calls come last, so that the row's change notice, the report and the stored copy all
    // find the finished offer. The report gets 2 for a new price and 1 for a removal.
    rows->ParkedRowChanged(fRef, priced);
    rows->ParkedReport(*offer, priced ? 2 : 1);
    rows->StoreParked(*offer);
}
