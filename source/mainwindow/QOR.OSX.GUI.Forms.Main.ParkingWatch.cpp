/*
 * Decides how each parked offer is checked and carries the answers back into its row. Pool tasks
 * do the network work and post their results to the main thread. Bulk answers for passenger cars
 * are applied there before the single re-checks are chosen, so an offer just refreshed counts as
 * resting. Results of the hidden page check change the same rows and also fill a queue, which goes
 * out when it is full, after a quiet spell or at shutdown. One mutex guards that queue together
 * with the flag that a send is running.
 */
#include "QOR.OSX.GUI.Forms.Main.ParkingWatch.h"

#include "CodeSiteLogging.h"
#include "QOR.Database.Base.h"
#include "QOR.Net.JSON.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.GUI.ActionStates.h"
#include "QOR.Hub.Pictures.h"
#include "QOR.Parking.MobileBrowserCheck.Page.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Format.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Threads.BackgroundWorker.h"
#include "qordatalist_fmx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QThreadPool>

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

namespace {

constexpr qint64 ThrottleMs = 3600000;
// A queue of this size is sent at once instead of waiting for the timer.
constexpr int FlushAtRecords = 25;
// Both request builders get this limit and the byte limit below, so one check or update can go out
// as several bodies.
constexpr int BulkMaxItems = 200;
constexpr int BulkMaxBytes = 61440;
// Bounds the time Shutdown waits for a send already under way.
constexpr int ShutdownFlushWaitMs = 10000;

TDateTime Now()
{
    return qor::ToDateTime(qor::Now());
}

// Listed more than 4 whole minutes ago.
bool OldEnough(const TDataEntry& AOffer)
{
    // Fractions are dropped: 4 min 59 s counts as 4 and is still too young, 5 min passes.
    return WholeMinutesBetween(Now(), AOffer.Date) > 4;
}

// Checked fewer than 2 whole hours ago.
bool Resting(const TDataEntry& AOffer)
{
    // 1 h 59 min counts as 1 and rests, 2 h no longer does.
    return WholeHoursBetween(Now(), AOffer.LastUpdate) < 2;
}

bool SamePrice(double A, double B)
{
    return std::fabs(A - B) <= 0.009;
}

// Null when the context has no background worker. Callers that must go on in that case test this
// first.
QThreadPool* ParkingPool(THubContext& AContext)
{
    return AContext.BackgroundWorker() ? &AContext.BackgroundWorker()->WorkerThreadPP() : nullptr;
}

// Runs AWork in the parking-place pool; nothing escapes it.
void RunInPool(THubContext& AContext, std::function<void()> AWork)
{
    // Without a pool the work is dropped silently, so a caller that depends on its completion has
    // to choose another path beforehand.
    if (QThreadPool* pool = ParkingPool(AContext))
        qor::StartInPool(*pool, [AWork = std::move(AWork)] {
            try {
                AWork();
            } catch (...) {
                LogCaughtException("parking-place task");
            }
        });
}

}  // namespace

void ForEachParkedOffer(TQORDataList* AList, const std::function<void(TDataEntry&)>& AVisit)
{
    if (!AList)
        return;
    TQORDataListItems& items = AList->Items();
    // Going downwards keeps the indices still to come valid even if a visit removes the current
    // row.
    for (int i = items.Count() - 1; i >= 0; --i)
        if (TQORDataEntry* row = items.Row(i); row && row->fCarsData)
            AVisit(*row->fCarsData);
}

// AIndex is written only on a hit, so the caller must give it a starting value. If an id occurred
// twice, the row with the higher index would win.
TQORDataEntry* FindParkedRow(TQORDataList& AList, int AID, int* AIndex)
{
    TQORDataListItems& items = AList.Items();
    for (int i = items.Count() - 1; i >= 0; --i) {
        TQORDataEntry* row = items.Row(i);
        if (row && row->fCarsData && row->fCarsData->ID == AID) {
            if (AIndex)
                *AIndex = i;
            return row;
        }
    }
    return nullptr;
}

// The parking lists as the checks reach them.
class TMainParkingWatch::TRows : public TParkedRows {
public:
    TRows(TMain& AMain, THubContext& AContext, THubParkingWatch& AHub) : FMain(AMain), FContext(AContext), FHub(AHub) {}

    // The row is searched anew on each call, because rows can go between two results. A class
    // outside the table gives null instead of reading past the lists.
    TQORDataEntry* Row(const TParkedRef& ARef) const
    {
        TQORDataList* list = ARef.Class < VehicleClassCount ? FMain.ParkingPage().Lists()[ARef.Class] : nullptr;
        return list ? FindParkedRow(*list, ARef.ID) : nullptr;
    }
    TDataEntry* ParkedOffer(const TParkedRef& ARef) override
    {
        TQORDataEntry* row = Row(ARef);
        // Points into the row itself, so changes made through it reach the list at once. It must
        // not be kept beyond the current step, since the row owns the offer.
        return row ? row->fCarsData.get() : nullptr;
    }
    void ParkedRowChanged(const TParkedRef& ARef, bool ACostsChanged) override
    {
        TQORDataEntry* row = Row(ARef);
        if (!row || !row->fCarsData)
            return;
        // The row has its own removed flag, which must match the offer before the row is
        // refreshed.
        row->EntryDeleted = row->fCarsData->IsDeleted;
        // Only raised here, not lowered: a second call with false after a price change keeps the
        // mark.
        if (ACostsChanged)
            row->CostsChanged = true;
        row->UpdateEntry();
    }
    // In this code AAlertType 2 goes with a new price and 1 with a removal.
    void ParkedReport(const TDataEntry& AOffer, int AAlertType) override { FHub.UMPARKING_ENTRY_UPDATE(AOffer, AAlertType); }
    void StoreParked(const TDataEntry& AOffer) override
    {
        // Without a database the change lives only in the list.
        if (TDBHandling* db = FContext.DBHandling())
            db->UpdateDataEntry(AOffer, false);
    }

private:
    TMain& FMain;
    THubContext& FContext;
    THubParkingWatch& FHub;
};

// The main window is the QObject parent and so deletes this object. The rows sit in a shared
// pointer so that pool tasks can hold them weakly.
TMainParkingWatch::TMainParkingWatch(TMain& AMain, THubContext& AContext, THubParkingWatch& AHub, bool AWithBrowser)
    : QObject(&AMain), FMain(AMain), FContext(AContext), FRows(std::make_shared<TRows>(AMain, AContext, AHub))
{
    Ticks = &Tick;
    FMobileParkingBrowserUpdateTimer.setInterval(UpdateQueueWaitMs);
    connect(&FMobileParkingBrowserUpdateTimer, &QTimer::timeout, this, [this] {
        // QTimer repeats by default; stopping it here makes each start fire once.
        FMobileParkingBrowserUpdateTimer.stop();
        FlushMobileParkingBrowserAPIUpdates(true);
    });
    // Without the browser Checker() stays null, and offers of marketplace 1 get no page check.
    if (AWithBrowser) {
        FBrowserCheck = std::make_unique<TQORParkingBrowserCheck>();
        FBrowserCheck->Checker().OnResult = [this](const TParkedRef& ARef, TQORMobileParkingBrowserCheckStatus AStatus,
                                                   double APrice, bool AAllowReactivate) {
            MobileParkingBrowserCheckResult(ARef, AStatus, APrice, AAllowReactivate);
        };
    }
}

TMainParkingWatch::~TMainParkingWatch()
{
    // Members are destroyed in reverse order, so the queue and its mutex go before the browser
    // check. A result delivered during its teardown would otherwise reach them after their end.
    if (FBrowserCheck)
        FBrowserCheck->Checker().OnResult = nullptr;
}

qint64 TMainParkingWatch::Tick()
{
    // The clock starts with the first call, which therefore returns about 0. Changes to the system
    // time do not affect it.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

TQORMobileParkingBrowserChecker* TMainParkingWatch::Checker() const
{
    return FBrowserCheck ? &FBrowserCheck->Checker() : nullptr;
}

qint64 TMainParkingWatch::ServiceTimestamp(TDateTime ALocal)
{
    const QDateTime local = qor::FromDateTime(ALocal);
    // 14:30 local time becomes 14:30 UTC. In a zone two hours ahead of UTC the number is thus 7200
    // greater than the true Unix time.
    return QDateTime(local.date(), local.time(), Qt::UTC).toSecsSinceEpoch();
}

QString TMainParkingWatch::SrcID(const TDataEntry& AOffer)
{
    if (AOffer.fMarketplace != 1 && AOffer.fMarketplace != 2 && AOffer.fMarketplace != 12)
        return QString();
    const QString id = QString::number(AOffer.fMarketplace) + QLatin1Char('_') + AOffer.GetPlatformIntID();
    // The length includes the prefix: after "1_" the listing id needs at least 7 characters, after
    // "12_" at least 6.
    return id.size() > 8 ? id : QString();
}

// --- choosing the checks ---------------------------------------------------------------

void TMainParkingWatch::CheckParkingEntries(bool ADoReCheckDeleted, bool AMobileManualOverride)
{
    const qint64 now = Ticks();
    // FHasChecked is needed because the clock starts near 0: at tick 5000 the starting value
    // -60000 plus one hour would still block the first check.
    if (!AMobileManualOverride && FHasChecked && now < LastParkingCheck + ThrottleMs)
        return;
    FHasChecked = true;
    // Checks by hand set this too, so they also restart the hour.
    LastParkingCheck = now;
    // Must follow the new LastParkingCheck, since the refresh command depends on it.
    FMain.ActionStates().Changed();
    // Collecting also puts offers of marketplace 1 into the hidden check, so this call matters
    // even when the bulk list stays empty.
    StartBulkCheck(CollectVehicles(ADoReCheckDeleted), ADoReCheckDeleted);
    CheckOtherClasses(ADoReCheckDeleted);
}

void TMainParkingWatch::CheckOtherClasses(bool ADoReCheckDeleted)
{
    for (TSearchEntryType type : VehicleClasses) {
        if (type == sePKW)
            continue;
        ForEachParkedOffer(FMain.ParkingPage().Lists()[type], [&](const TDataEntry& AOffer) {
            const bool mobile = AOffer.fMarketplace == 1;
            // Marketplace 1 passes the rest test here because its own decision below receives
            // LastUpdate.
            if ((!mobile && !ADoReCheckDeleted && Resting(AOffer)) || !OldEnough(AOffer))
                return;
            // Only class and id go on; the offer reference is good just for this visit.
            const TParkedRef ref{type, AOffer.ID};
            if (mobile)
                CheckMobileParkingEntry(AOffer, ref, ADoReCheckDeleted);
            else if (!AOffer.IsDeleted || ADoReCheckDeleted)
                AsyncDoThreadUpdate(ref);
        });
    }
}

void TMainParkingWatch::CheckMobileParkingEntry(const TDataEntry& AOffer, const TParkedRef& ARef,
                                                bool ADoReCheckDeleted)
{
    if (!Checker())
        return;
    // Both dates and the current time go in, so this one call decides about rest and removed
    // offers for marketplace 1.
    if (NeedsMobileBrowserCheck(AOffer.fMarketplace, AOffer.IsDeleted, false, ADoReCheckDeleted, AOffer.Date,
                                AOffer.LastUpdate, Now()))
        Checker()->Enqueue(AOffer, ARef, ADoReCheckDeleted);
}

void TMainParkingWatch::AsyncDoThreadUpdate(const TParkedRef& ARef)
{
    // The weak pointer lets a task still waiting in the pool outlive the window without keeping
    // the rows alive.
    RunInPool(FContext, [rows = std::weak_ptr<TParkedRows>(FRows), ARef] {
        TDataUpdateThread check(rows, ARef);
        check.Run();
    });
}

std::vector<TQORParkingUpdateVehicle> TMainParkingWatch::CollectVehicles(bool ADoReCheckDeleted)
{
    std::vector<TQORParkingUpdateVehicle> vehicles;
    ForEachParkedOffer(FMain.ParkingPage().Lists()[sePKW], [&](const TDataEntry& AOffer) {
        if (!OldEnough(AOffer))
            return;
        // Comes before the rest test and does not return: an offer of marketplace 1 can go to the
        // hidden check and into the bulk request as well.
        if (AOffer.fMarketplace == 1)
            CheckMobileParkingEntry(AOffer, {sePKW, AOffer.ID}, ADoReCheckDeleted);
        if (!ADoReCheckDeleted && Resting(AOffer))
            return;
        const QString id = SrcID(AOffer);
        // An offer not yet checked has no LastUpdate, so its listing date is sent instead.
        if (!id.isEmpty())
            vehicles.push_back({id, AOffer.Costs, ServiceTimestamp(AOffer.LastUpdate > 0 ? AOffer.LastUpdate : AOffer.Date)});
    });
    return vehicles;
}

// The bodies go out from the pool; answers and the re-checks of the
// passenger cars come back to the main thread in that order.
void TMainParkingWatch::StartBulkCheck(std::vector<TQORParkingUpdateVehicle> AVehicles, bool ADoReCheckDeleted)
{
    // With nothing to ask, or nowhere to ask from, the chain goes straight to its second step.
    if (AVehicles.empty() || !ParkingPool(FContext)) {
        RecheckPassengerCars(ADoReCheckDeleted);
        return;
    }
    // Read before the task starts, so the pool thread need not touch the context for it.
    const QString user = FContext.UserData().Name;
    // The guard drops the answers of a window that closed meanwhile.
    const QPointer<QObject> guard(this);
    // The task only passes self on; it is used on the main thread, behind the guard.
    RunInPool(FContext, [guard, self = this, user, ADoReCheckDeleted, vehicles = std::move(AVehicles)] {
        const TQORParkingUpdateAPI api;
        for (const QString& body : BuildCheckVehiclesRequest(vehicles, BulkMaxItems, BulkMaxBytes)) {
            const TQORParkingAPIResult answer = api.ExecuteCheck(body, user);
            // A failed body costs only its own vehicles. Their LastUpdate stays as it was, so the
            // re-check afterwards can still pick up those not of marketplace 1.
            if (!answer.Ok)
                continue;
            std::vector<TParkingCheckResult> results = ReadCheckAnswer(answer.Text);
            if (!results.empty())
                qor::QueueMainThread(guard, [self, results = std::move(results)] { self->ApplyCheckResults(results); });
        }
        // Queued after all answers, so the re-check sees the LastUpdate they set. It is also
        // queued when every body failed.
        qor::QueueMainThread(guard, [self, ADoReCheckDeleted] { self->RecheckPassengerCars(ADoReCheckDeleted); });
    });
}

void TMainParkingWatch::RecheckPassengerCars(bool ADoReCheckDeleted)
{
    ForEachParkedOffer(FMain.ParkingPage().Lists()[sePKW], [&](const TDataEntry& AOffer) {
        // Cars the bulk answer just refreshed are resting now and drop out, unless
        // ADoReCheckDeleted lifts the rest. Marketplace 1 is left to the hidden check.
        if ((!ADoReCheckDeleted && Resting(AOffer)) || !OldEnough(AOffer) || AOffer.fMarketplace == 1)
            return;
        if (!AOffer.IsDeleted || ADoReCheckDeleted)
            AsyncDoThreadUpdate({sePKW, AOffer.ID});
    });
}

// --- the bulk answer -----------------------------------------------------------------------

namespace {

// A flag of the check answer: absent or null is false; a Boolean, a number,
// or a text "0"/"1"/"true"/"false" as it says; anything else cannot be read.
std::optional<bool> CheckFlag(const nlohmann::json& AItem, const char* AKey)
{
    const auto it = AItem.find(AKey);
    if (it == AItem.end() || it->is_null())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number())
        return it->get<double>() != 0;
    if (it->is_string()) {
        // Blanks and case do not matter: " TRUE " reads as true.
        const QString text = QString::fromStdString(it->get<std::string>()).trimmed().toLower();
        if (text == QLatin1String("1") || text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("0") || text == QLatin1String("false"))
            return false;
    }
    // Reached by a text such as "yes", an array or an object. The caller then drops the element
    // rather than taking it as false.
    return std::nullopt;
}

}  // namespace

std::vector<TParkingCheckResult> TMainParkingWatch::ReadCheckAnswer(const QString& AAnswer)
{
    std::vector<TParkingCheckResult> results;
    // A plain text test before parsing. It wants the brace and the key side by side, so a blank
    // between them also gives no results.
    if (!AAnswer.contains(QLatin1String("{\"results\"")))
        return results;
    using json = nlohmann::json;
    const json answer = ParseServiceAnswer<json>(AAnswer);
    if (!answer.is_object() || !answer.contains("results") || !answer["results"].is_array())
        return results;
    for (const json& item : answer["results"]) {
        if (!item.is_object() || !item.contains("srcid") || !item["srcid"].is_string())
            continue;
        TParkingCheckResult result;
        result.SrcID = QString::fromStdString(item["srcid"].get<std::string>());
        // A missing price or one sent as text becomes 0, which UpdateParkedPrice takes as no news.
        result.Price = item.contains("price") && item["price"].is_number() ? item["price"].get<double>() : 0;
        // A flag that cannot be read costs only its own element.
        const std::optional<bool> deleted = CheckFlag(item, "isdeleted");
        const std::optional<bool> pending = CheckFlag(item, "pending");
        if (!deleted || !pending)
            continue;
        result.IsDeleted = *deleted;
        result.Pending = *pending;
        results.push_back(result);
    }
    return results;
}

// The parked cars by source id ("<code>_<listing id>"), each id worked out
// once per answer: equal listing ids of two marketplaces are two offers.
QHash<QString, std::vector<int>> TMainParkingWatch::ParkedBySrcID() const
{
    // Each key holds a list, because the same listing can be parked in more than one row.
    QHash<QString, std::vector<int>> index;
    ForEachParkedOffer(FMain.ParkingPage().Lists()[sePKW], [&](const TDataEntry& AOffer) {
        const QString id = AOffer.GetPlatformIntID();
        if (!id.isEmpty())
            index[QString::number(AOffer.fMarketplace) + QLatin1Char('_') + id].push_back(AOffer.ID);
    });
    return index;
}

void TMainParkingWatch::ApplyCheckResults(const std::vector<TParkingCheckResult>& AResults)
{
    // Built anew for each answer, since rows may have come or gone while the request was out.
    const QHash<QString, std::vector<int>> parked = ParkedBySrcID();
    // One look at the clock per answer: each costs a look at the zone file.
    const TDateTime now = Now();
    for (const TParkingCheckResult& result : AResults) {
        const auto found = parked.constFind(result.SrcID);
        // A pending element leaves its offer untouched, LastUpdate included, so the offer does not
        // start to rest on an unfinished answer.
        if (result.Pending || found == parked.constEnd())
            continue;
        for (const int id : *found)
            ApplyResult(result, {sePKW, id}, now);
    }
}

void TMainParkingWatch::ApplyResult(const TParkingCheckResult& AResult, const TParkedRef& ARef, TDateTime ANow)
{
    TDataEntry* offer = FRows->ParkedOffer(ARef);
    if (!offer)
        return;
    const bool mobile = offer->fMarketplace == 1;
    const bool changed = UpdateParkedPrice(*offer, ARef, AResult.Price, true, ANow);
    // For marketplace 1 the bulk answer counts only for its price. Without a new one even
    // LastUpdate stays, and the removed state is left to the hidden check.
    if (mobile && !changed)
        return;
    // Must be worked out before the flag is overwritten below, or a fresh removal could not be
    // told from a known one.
    const bool removedNow = !mobile && AResult.IsDeleted && !offer->IsDeleted;
    // Works both ways: an offer marked removed comes back when the service no longer reports it as
    // deleted.
    if (!mobile)
        offer->IsDeleted = AResult.IsDeleted;
    offer->LastUpdate = ANow;
    FRows->ParkedRowChanged(ARef, changed);
    // Only news is announced: a new price, or a removal just found.
    if (changed || removedNow)
        FRows->ParkedReport(*offer, changed ? 2 : 1);
    // Stored even without news, because LastUpdate has moved.
    FRows->StoreParked(*offer);
}

// Example: after a cut from 10000 to 9500, OldCosts is 10000 and Costs 9500. If the service then
// sends 10000 for marketplace 1, it is ignored as outdated; the same 10000 from the hidden check
// is accepted as a real rise. Changes only the offer and its row; storing and reporting are left
// to the caller.
bool TMainParkingWatch::UpdateParkedPrice(TDataEntry& AOffer, const TParkedRef& ARef, double ANewPrice,
                                          bool AServiceResult, TDateTime ANow)
{
    if (ANewPrice <= 0 || SamePrice(ANewPrice, AOffer.Costs))
        return false;
    // A service answer that repeats the price from before a reduction.
    if (AServiceResult && AOffer.fMarketplace == 1 && AOffer.OldCosts > 0 && SamePrice(ANewPrice, AOffer.OldCosts)
        && AOffer.OldCosts > AOffer.Costs)
        return false;
    const double old = AOffer.Costs;
    // The history receives the price being left, stamped with the time of the change, so the old
    // value is saved before Costs is overwritten.
    AOffer.PriceHistory.Add(old, ANow);
    AOffer.OldCosts = old;
    AOffer.Costs = ANewPrice;
    FRows->ParkedRowChanged(ARef, true);
    return true;
}

// --- the hidden check's results ------------------------------------------------------------

void TMainParkingWatch::MobileParkingBrowserCheckResult(const TParkedRef& AEntry,
                                                        TQORMobileParkingBrowserCheckStatus AStatus, double APrice,
                                                        bool AAllowReactivate)
{
    TDataEntry* offer = FRows->ParkedOffer(AEntry);
    if (!offer)
        return;
    // Kept from before the changes, so that a removal is announced only once.
    const bool wasRemoved = offer->IsDeleted;
    // Set for every outcome, even an undecided one, so the offer rests before its next check.
    offer->LastUpdate = Now();
    if (AStatus == mpbcsAvailable) {
        // Without AAllowReactivate a removed offer stays removed, though its price is still
        // updated below.
        if (wasRemoved && AAllowReactivate)
            offer->IsDeleted = false;
        const bool changed = UpdateParkedPrice(*offer, AEntry, APrice, false, offer->LastUpdate);
        FRows->ParkedRowChanged(AEntry, changed);
        // An available offer at an unchanged price is neither queued nor announced.
        if (changed) {
            QueueMobileParkingBrowserUpdate(*offer, AEntry.Class, offer->Costs, QStringLiteral("available"), false);
            FRows->ParkedReport(*offer, 2);
        }
    } else if (AStatus == mpbcsDeleted) {
        offer->IsDeleted = true;
        FRows->ParkedRowChanged(AEntry, false);
        if (!wasRemoved)
            FRows->ParkedReport(*offer, 1);
        // Queued even if the offer was already marked removed; only the announcement is limited to
        // the first time. The price goes out as 0.
        QueueMobileParkingBrowserUpdate(*offer, AEntry.Class, 0, QStringLiteral("deleted"), true);
    } else {
        // Neither available nor deleted: the row is refreshed for its new LastUpdate and nothing
        // else changes.
        FRows->ParkedRowChanged(AEntry, false);
    }
    FRows->StoreParked(*offer);
}

// --- the update queue ----------------------------------------------------------------------

void TMainParkingWatch::QueueMobileParkingBrowserUpdate(const TDataEntry& AOffer, TSearchEntryType AClass,
                                                        double APrice, const QString& AStatus, bool AIsDeleted)
{
    if (AClass != sePKW || AOffer.fMarketplace != 1)
        return;
    const QString id = SrcID(AOffer);
    if (id.isEmpty())
        return;
    bool flushNow = false;
    {
        std::lock_guard guard(FMobileParkingBrowserUpdateLock);
        FMobileParkingBrowserUpdateQueue.push_back({id, APrice, ServiceTimestamp(Now()), AIsDeleted, AStatus});
        // Decided under the lock but acted on after it is released: the flush takes the same
        // mutex, which is not recursive, and would block on itself.
        flushNow = int(FMobileParkingBrowserUpdateQueue.size()) >= FlushAtRecords;
        FMobileParkingBrowserUpdateTimer.stop();
        // Each record restarts the five minutes. A steady stream would push the timer back again
        // and again, so the record limit sends it instead.
        FMobileParkingBrowserUpdateTimer.start(UpdateQueueWaitMs);
    }
    if (flushNow)
        FlushMobileParkingBrowserAPIUpdates(true);
}

std::vector<TQORParkingBrowserUpdate> TMainParkingWatch::QueuedUpdates() const
{
    // Returns a copy, so the caller can read it without holding the lock.
    std::lock_guard guard(FMobileParkingBrowserUpdateLock);
    return FMobileParkingBrowserUpdateQueue;
}

bool TMainParkingWatch::Flushing() const
{
    std::lock_guard guard(FMobileParkingBrowserUpdateLock);
    return FMobileParkingBrowserUpdateFlushing;
}

void TMainParkingWatch::FlushMobileParkingBrowserAPIUpdates(bool AAsync)
{
    std::vector<TQORParkingBrowserUpdate> copy;
    {
        std::lock_guard guard(FMobileParkingBrowserUpdateLock);
        // Only one send runs at a time. Records queued meanwhile stay for a later flush.
        if (FMobileParkingBrowserUpdateFlushing || FMobileParkingBrowserUpdateQueue.empty())
            return;
        // The swap empties the queue in one step, so new records gather in it while the copy is
        // being sent without the lock.
        copy.swap(FMobileParkingBrowserUpdateQueue);
        FMobileParkingBrowserUpdateFlushing = true;
        FMobileParkingBrowserUpdateTimer.stop();
    }
    const QString user = FContext.UserData().Name;
    if (!AAsync || !ParkingPool(FContext)) {
        // The send runs first, as the argument, and its outcome then settles the queue, all on the
        // calling thread.
        FinishMobileParkingBrowserFlush(copy, SendMobileParkingBrowserUpdates(copy, user));
        return;
    }
    const QPointer<QObject> guard(this);
    RunInPool(FContext, [guard, self = this, user, copy] {
        const bool ok = SendMobileParkingBrowserUpdates(copy, user);
        // The result returns to the main thread, which is why Shutdown has to keep processing
        // events while it waits.
        qor::QueueMainThread(guard, [self, copy, ok] { self->FinishMobileParkingBrowserFlush(copy, ok); });
    });
}

// Any body that fails fails the whole send; the answers say nothing more.
bool TMainParkingWatch::SendMobileParkingBrowserUpdates(const std::vector<TQORParkingBrowserUpdate>& ACopy,
                                                        const QString& AUser)
{
    const TQORParkingUpdateAPI api;
    for (const QString& body : BuildUpdateVehiclesRequest(ACopy, BulkMaxItems, BulkMaxBytes))
        if (!api.ExecuteUpdate(body, AUser).Ok)
            return false;
    return true;
}

// A failed send keeps its records, after those queued meanwhile.
void TMainParkingWatch::FinishMobileParkingBrowserFlush(const std::vector<TQORParkingBrowserUpdate>& ACopy, bool AOk)
{
    // Records and flag change under one lock, so nobody sees the send as finished before its
    // failed records are back in the queue.
    std::lock_guard guard(FMobileParkingBrowserUpdateLock);
    if (!AOk) {
        FMobileParkingBrowserUpdateQueue.insert(FMobileParkingBrowserUpdateQueue.end(), ACopy.begin(), ACopy.end());
        // The retry comes after the same five minutes, or sooner if new records fill the queue.
        FMobileParkingBrowserUpdateTimer.start(UpdateQueueWaitMs);
    }
    FMobileParkingBrowserUpdateFlushing = false;
}

void TMainParkingWatch::Shutdown()
{
    // Cleared first, so that waiting checks do not add records while the queue is being emptied.
    if (FBrowserCheck)
        FBrowserCheck->Checker().Clear();
    FMobileParkingBrowserUpdateTimer.stop();
    // A send under way first ends (its records may come back), then the
    // queue goes out on this thread.
    QElapsedTimer waited;
    waited.start();
    // The end of a send is posted to this thread, so events must be processed here; merely
    // sleeping would keep the flag set until the time ran out.
    while (Flushing() && waited.elapsed() < ShutdownFlushWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Sent without the pool, because a task finishing later would find its guard empty once the
    // window is gone.
    FlushMobileParkingBrowserAPIUpdates(false);
}

void TMainParkingWatch::CheckByHand(bool AReCheckDeleted)
{
    FContext.ShowToast(QStringLiteral("Parkplatz"),
                   QStringLiteral("Die Parkplatzaktualisierung wurde gestartet. Sie werden bei Änderungen benachrichtigt."),
                   ttInfo, 8000, 15);
    // Only the throttle is lifted: offers checked within the last two hours still rest unless
    // AReCheckDeleted is set.
    CheckParkingEntries(AReCheckDeleted, true);
}

void TMainParkingWatch::ReloadPicture(TSearchEntryType AClass, const TDataEntry& AOffer)
{
    // Does nothing without a picture service. AClass indexes the class table unchecked, so it must
    // be a real vehicle class.
    if (THubPictures* pictures = FContext.Pictures())
        pictures->DoImageDownload(idtParking, VehicleClassTable[AClass].ParkingListType, AOffer.IntID, AOffer.PicURL,
                                  0, 0, true, false);
}
