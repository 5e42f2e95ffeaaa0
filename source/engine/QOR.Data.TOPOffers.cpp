/*
 * Polls the top-offers service from a worker and passes accepted offers to the hub on the main
 * thread. MakePass prepares address and agent up front; the job then fetches, parses and filters,
 * and uses OnMain for everything that touches the object: the new time stamp, each offer and the
 * restart of the timer. The filters are the one state both sides share, so they sit behind a lock
 * in FFilters.
 */
#include "QOR.Data.TOPOffers.h"

#include "QOR.Data.Parser.Base.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Net.HTTP.h"
#include "QOR.Net.JSON.h"
#include "QOR.Platform.Format.h"
#include "QOR.Services.Config.h"

namespace {

constexpr int AutoDeleteMinutes = 10;
// The first request reaches back ten seconds before the object was made.
constexpr qint64 FirstStampBackSecs = 10;

}  // namespace

TQORTOPOffers::TQORTOPOffers(TTOPOffersHub& AHub, QThreadPool* APool)
    : TQORPassService(PassIntervalMs, AutoDeleteMinutes, APool), FHub(AHub),
      FLastRequest(qor::Now().toSecsSinceEpoch() - FirstStampBackSecs), FFilters(std::make_shared<TFilterState>())
{
}

TQORTOPOffers::~TQORTOPOffers()
{
    // Ends a running pass while the members of this class still exist.
    CancelAndWait();
}

QString TQORTOPOffers::URL() const
{
    return TQORServiceConfig::Current()->BaseURL(QStringLiteral("topoffersservice")) + QStringLiteral("/data/?ts=")
           + QString::number(FLastRequest);
}

void TQORTOPOffers::SetEnabled(bool AValue)
{
    // A pass that ends after switching off checks this flag and leaves the timer alone.
    FStopped = !AValue;
    FTimer->SetEnabled(AValue);
}

TTopOfferFilters TQORTOPOffers::Filters() const
{
    // Returns a copy, so the caller holds no lock while using the values.
    std::lock_guard lock(FFilters->Lock);
    return FFilters->Values;
}

template <class TChange>
void TQORTOPOffers::ChangeFilters(TChange AChange)
{
    std::lock_guard lock(FFilters->Lock);
    AChange(FFilters->Values);
}

void TQORTOPOffers::SetUserPosition(double ALat, double ALon)
{
    // Both coordinates change under one lock; a running pass can never combine the new latitude
    // with the old longitude.
    ChangeFilters([&](TTopOfferFilters& AValues) {
        AValues.UserLat = ALat;
        AValues.UserLon = ALon;
    });
}

void TQORTOPOffers::SetDistance(int AKm)
{
    ChangeFilters([&](TTopOfferFilters& AValues) { AValues.Distance = AKm; });
}

void TQORTOPOffers::SetOfferorType(TOfferors AValue)
{
    ChangeFilters([&](TTopOfferFilters& AValues) { AValues.OfferorType = AValue; });
}

void TQORTOPOffers::SetPriceRangeType(int AValue)
{
    ChangeFilters([&](TTopOfferFilters& AValues) { AValues.PriceRangeType = AValue; });
}

namespace {

// The answer's "ts" as a whole number: a JSON integer or its text.
bool ReadStamp(const TOrderedJson& AAnswer, qint64& AStamp)
{
    const auto it = AAnswer.find("ts");
    if (it != AAnswer.end() && it->is_number_integer()) {
        AStamp = it->get<qint64>();
        return true;
    }
    return qor::TryStrToInt64(JsonMemberText(AAnswer, "ts"), AStamp);
}

}  // namespace

std::function<void(const TQORPassService::TSharedPtr&)> TQORTOPOffers::MakePass()
{
    // Read here and captured by value, so that the job needs no member of the object while it
    // runs. The shared pointer likewise keeps the filter state alive for the job.
    const QString url = URL();
    const QString agent = QStringLiteral("QOR Plus ") + FVersion;
    return [url, agent, filters = FFilters](const TSharedPtr& AShared) {
        // Restarts the timer after the pass, so the interval counts from its end. Failures take
        // this way too and leave the stamp unchanged, so the next pass asks for the same span
        // again.
        const auto finish = [&] {
            OnMain<TQORTOPOffers>(AShared, [](TQORTOPOffers& AOffers) {
                if (!AOffers.FStopped)
                    AOffers.FTimer->SetEnabled(true);
            });
        };
        std::unique_ptr<TQORHTTP> http = NewHTTP(AShared, agent);
        if (!http->HTTPMethod(QStringLiteral("GET"), url, false) || !http->HasResponse())
            return finish();
        const TOrderedJson answer = ParseServiceAnswer<TOrderedJson>(http->Response()->Body);
        // An answer that is no object yields end() as well, so one test below covers both that and
        // a missing "items".
        const auto items = answer.is_object() ? answer.find("items") : answer.end();
        qint64 stamp = 0;
        if (items == answer.end() || !items->is_array() || (!items->empty() && !ReadStamp(answer, stamp)))
            return finish();
        // The stamp moves on before the items are read, whether or not the filters accept them. An
        // empty list needs no "ts" and keeps the old stamp.
        if (!items->empty())
            OnMain<TQORTOPOffers>(AShared, [stamp](TQORTOPOffers& AOffers) { AOffers.FLastRequest = stamp; });
        for (const TOrderedJson& item : *items) {
            // Leaves without finish(), so a cancelled pass does not start the timer again.
            if (AShared->Cancelled)
                return;
            TTopOfferFilters values;
            {
                // Locked only for the copy, not during parsing; a changed filter applies from the
                // next item on.
                std::lock_guard lock(filters->Lock);
                values = filters->Values;
            }
            auto entry = std::make_unique<TKFZDataEntry>();
            if (!item.is_object() || !ReadTopOfferItem(values, item, *entry))
                continue;
            // The lambda borrows entry by reference and moves from it, which relies on OnMain
            // having run it before this iteration ends.
            OnMain<TQORTOPOffers>(AShared, [&](TQORTOPOffers& AOffers) { AOffers.Offer(std::move(entry)); });
        }
        finish();
    };
}

void TQORTOPOffers::Offer(std::unique_ptr<TKFZDataEntry> AEntry)
{
    // An offer turned away here is freed with AEntry.
    if ((NoMobile && AEntry->fMarketplace == 1) || FHub.TopOffersShows(AEntry->IntID))
        return;
    FHub.AddTopOffersEntry(std::move(AEntry));
}
