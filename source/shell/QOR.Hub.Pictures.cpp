/*
 * Fetches pictures in pool tasks and puts them into list rows on the main thread. A request claims
 * its key in the shared part, a task downloads the bytes, and HandOver queues them for the main
 * thread, where the row's offer, the display and, if wanted, the file cache take them. The shared
 * part is held by shared pointers, so a late task or hand-over still finds its lock and flags.
 * Shut-down sets a flag that is tested before the download, after it and again on the main thread;
 * the destructor then waits until every claim is released.
 */
#include "QOR.Hub.Pictures.h"

#include "QOR.Net.HTTP.Pool.h"

#include "QOR.Data.Properties.h"
#include "QOR.Defines.Data.Base.h"
#include "QOR.Defines.Data.DetailPage.h"
#include "QOR.Hub.Guard.h"
#include "QOR.Hub.View.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.System.FileCache.h"

#include <QSet>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr int MinPictureURLLength = 11;

// Only the offer's ID names the cache entry, not the list or data type as in DownloadKey: offer
// 123 is "123.dat" in every list, so a picture stored from one list serves the others.
QString CacheName(const QString& AIntID)
{
    return AIntID + QStringLiteral(".dat");
}

}  // namespace

// The part of the downloads that the tasks may still use while the hub goes.
struct THubPictures::TShared {
    explicit TShared(int APictureThreads) : Connections(APictureThreads) {}
    // Guards all the fields below except Connections, which the tasks use without it.
    mutable std::mutex Lock;
    std::condition_variable Ended;
    QSet<QString> InFlight;
    // Counts the claims not yet released, including tasks still queued in the pool; it rises and
    // falls together with InFlight.
    int Tasks = 0;
    bool Cancelled = false;
    // Pictures come from a few hosts in runs: their connections stay open,
    // one for each task that may run at once, so that a run of pictures
    // opens none anew while the host keeps them.
    TQORHTTPPool Connections;
    // Pictures made while a hand-over is on its way to the main thread go
    // with it: a run of pictures wakes the main thread once, and none
    // waits longer than it would alone.
    struct TReady {
        QPointer<QObject> Context;
        std::function<void()> Work;
    };
    std::vector<TReady> Ready;
    // True from the moment a hand-over is queued until the main thread has taken Ready.
    bool HandOverPosted = false;

    static void HandOver(const std::shared_ptr<TShared>& AShared, QPointer<QObject> AContext,
                         std::function<void()> AWork);
};

void THubPictures::TShared::HandOver(const std::shared_ptr<TShared>& AShared, QPointer<QObject> AContext,
                                     std::function<void()> AWork)
{
    {
        std::lock_guard lock(AShared->Lock);
        AShared->Ready.push_back({std::move(AContext), std::move(AWork)});
        // Only the picture that finds the flag unset queues a call. If three arrive before the
        // main thread gets to it, the first queues and the other two just join Ready; one call
        // then delivers all three.
        if (std::exchange(AShared->HandOverPosted, true))
            return;
    }
    qor::QueueMainThread([AShared] {
        std::vector<TReady> ready;
        {
            std::lock_guard lock(AShared->Lock);
            // Taking the list and clearing the flag under one lock means that a picture added
            // afterwards queues a new call and is not left behind. The work itself runs unlocked,
            // because it takes this same lock to test for cancellation.
            ready.swap(AShared->Ready);
            AShared->HandOverPosted = false;
        }
        // Each picture goes only while the one it is for lives.
        for (const TReady& picture : ready)
            if (picture.Context)
                qor::Guarded("picture hand-over", picture.Work);
    });
}

namespace {

// Ends one task's claim: its key leaves the set, whether the task ran or
// was dropped by its pool unrun.
class TDownloadClaim {
public:
    TDownloadClaim(std::shared_ptr<void> AShared, std::function<void()> ARelease)
        : FShared(std::move(AShared)), FRelease(std::move(ARelease)) {}
    ~TDownloadClaim() { FRelease(); }
    // A copy would release the same claim twice and bring Tasks below the true count.
    TDownloadClaim(const TDownloadClaim&) = delete;
    TDownloadClaim& operator=(const TDownloadClaim&) = delete;

private:
    // Members go after the destructor's body, so the shared part still exists while FRelease runs.
    std::shared_ptr<void> FShared;
    std::function<void()> FRelease;
};

}  // namespace

THubPictures::THubPictures(QThreadPool& APool, TQORFileCache& ACache, const TProperties& AProperties)
    : FPool(APool), FCache(ACache), FProperties(AProperties), FShared(std::make_shared<TShared>(APool.maxThreadCount())),
      FContext(std::make_unique<QObject>())
{
}

THubPictures::~THubPictures()
{
    CancelAndWait();
    // Pictures not handed over yet are dropped (they would be, cancelled):
    // one for a list the view does not name holds the shared part.
    std::vector<TShared::TReady> dropped;
    // Declared after dropped and therefore released before it: the closures are destroyed without
    // the lock held.
    std::lock_guard lock(FShared->Lock);
    dropped.swap(FShared->Ready);
}

QString THubPictures::DownloadKey(TQORImgDataType ADataType, TQORDataListType AListType, const QString& AIntID)
{
    return QStringLiteral("%1:%2:%3").arg(int(ADataType)).arg(int(AListType)).arg(AIntID);
}

int THubPictures::DownloadsInFlight() const
{
    std::lock_guard lock(FShared->Lock);
    return int(FShared->InFlight.size());
}

bool THubPictures::ShuttingDown() const
{
    std::lock_guard lock(FShared->Lock);
    return FShared->Cancelled;
}

void THubPictures::BeginShutdown()
{
    std::lock_guard lock(FShared->Lock);
    FShared->Cancelled = true;
}

void THubPictures::CancelAndWait()
{
    BeginShutdown();
    std::unique_lock lock(FShared->Lock);
    // Tasks do not wait for the main thread, so blocking it here cannot hold them up. The wait can
    // last as long as a running download, and the lock must not be held by the caller.
    FShared->Ended.wait(lock, [this] { return FShared->Tasks == 0; });
}

bool THubPictures::DoImageDownload(TQORImgDataType DataType, TQORDataListType AListType, const QString& AIntID,
                                   const QString& URL, int, int, bool AddToCache, bool)
{
    if (!IsPictureAddress(URL) || AListType == pdltUnknown)
        return false;
    // FContext is the context because the callback uses this object: once FContext is gone, the
    // hand-over skips the call.
    return StartDownload(DownloadKey(DataType, AListType, AIntID), FContext.get(), DataType, AListType, AIntID, URL,
                         AddToCache, [this](TQORImgDataType AType, TQORDataListType AList, const QByteArray& AData,
                                            const QString& AID, bool ACache) {
                             if (!ShuttingDown())
                                 UpdateImage(AType, AList, AData, AID, ACache);
                         });
}

bool THubPictures::DownloadFor(QObject* AContext, THubList* AList, const QString& AIntID, const QString& URL)
{
    if (!AContext || !AList || !IsPictureAddress(URL))
        return false;
    // The "list:" prefix keeps these keys apart from those of DownloadKey, which begin with a
    // number. The list's address tells two lists with the same offer apart.
    const QString key = QStringLiteral("list:%1:%2").arg(quintptr(AList)).arg(AIntID);
    // AList lives as long as AContext; this object may be gone by the
    // hand-over, which the shared part tells.
    const std::shared_ptr<TShared> shared = FShared;
    return StartDownload(key, AContext, idtCars, pdltUnknown, AIntID, URL, false,
                         [shared, AList](TQORImgDataType, TQORDataListType, const QByteArray& AData,
                                         const QString& AID, bool) {
                             {
                                 // The lock covers the test alone, so that the list's code in
                                 // PutPicture runs without it.
                                 std::lock_guard lock(shared->Lock);
                                 if (shared->Cancelled)
                                     return;
                             }
                             PutPicture(*AList, AData, AID);
                         });
}

bool THubPictures::IsPictureAddress(const QString& AURL)
{
    return AURL.size() >= MinPictureURLLength && IsWebAddress(AURL);
}

bool THubPictures::StartDownload(const QString& AKey, QObject* AContext, TQORImgDataType ADataType,
                                 TQORDataListType AListType, const QString& AIntID, const QString& AURL,
                                 bool AAddToCache, TReady AReady)
{
    const QString& key = AKey;
    const std::shared_ptr<TShared> shared = FShared;
    {
        std::lock_guard lock(shared->Lock);
        // Test and insertion share one lock, so of two requests for the same key only one can
        // pass.
        if (shared->Cancelled || shared->InFlight.contains(key))
            return false;
        shared->InFlight.insert(key);
        ++shared->Tasks;
    }
    // The task's closure holds the claim through a shared pointer, so the release runs once, when
    // the last copy of the closure is gone.
    auto claim = std::make_shared<TDownloadClaim>(shared, [shared, key] {
        std::lock_guard lock(shared->Lock);
        shared->InFlight.remove(key);
        --shared->Tasks;
        shared->Ended.notify_all();
    });
    auto cancelled = [shared] {
        std::lock_guard lock(shared->Lock);
        return shared->Cancelled;
    };
    const QPointer<QObject> context(AContext);
    // Copied here, on the main thread, so that the task never reads this object's fields.
    const bool dark = IsDarkMode;
    const double scale = ScreenScale;
    // A default capture takes only variables that the body names; the mention of claim at the end
    // is what keeps it alive with the task.
    qor::StartInPool(FPool, [=] {
        qor::Guarded("picture download", [&] {
            if (cancelled())
                return;
            TImageDownload job(ADataType, AListType, AIntID, AURL, 0, 0, AAddToCache, dark, scale);
            job.Connections = &shared->Connections;
            job.OnReady = [&](TQORImgDataType AType, TQORDataListType AList, const QByteArray& AData,
                              const QString& AID, bool ACache) {
                // Tested again because the shut-down may have begun during the download.
                if (cancelled())
                    return;
                // The bytes travel with the call, so the job may go at once.
                TShared::HandOver(shared, context, [=] { AReady(AType, AList, AData, AID, ACache); });
            };
            job.Start();
        });
        (void)claim;
    });
    return true;
}

std::vector<TDataEntry*> THubList::OffersOfID(const QString& AIntID)
{
    std::vector<TDataEntry*> offers;
    for (TDataEntry* offer : OffersLastFirst())
        if (offer->IntID == AIntID)
            offers.push_back(offer);
    return offers;
}

THubList* THubPictures::TargetList(TQORImgDataType ADataType, TQORDataListType AListType) const
{
    if (!View)
        return nullptr;
    switch (ADataType) {
    case idtCars:
    case idtParking:
        // The list type alone picks the list; idtCars and idtParking are treated alike. This
        // relies on the enum order: values up to pdltCarsBike are vehicle classes as they stand.
        if (AListType <= pdltCarsBike)
            return View->CarsList(TSearchEntryType(AListType));
        // Parking types are the same classes shifted by pdltParkingPKW, so pdltParkingPKW itself
        // becomes class 0.
        if (AListType <= pdltParkingBike)
            return View->ParkingList(TSearchEntryType(AListType - pdltParkingPKW));
        return View->CarsList(sePKW);
    case idtParallel:
        return View->ParallelList();
    default:
        return nullptr;
    }
}

void THubPictures::UpdateImage(TQORImgDataType ADataType, TQORDataListType AListType, const QByteArray& AData,
                               const QString& AIntID, bool AAddToCache)
{
    THubList* list = TargetList(ADataType, AListType);
    // The order matters: PutPicture must run even when no caching is asked, and a picture no row
    // took is not cached.
    if (list && PutPicture(*list, AData, AIntID) && AAddToCache)
        FCache.AddToCache(CacheName(AIntID), AData, 0);
}

bool THubPictures::PutPicture(THubList& AList, const QByteArray& AData, const QString& AIntID)
{
    // A listing seen again has a row of its own: every row of it gets the picture.
    const std::vector<TDataEntry*> offers = AList.OffersOfID(AIntID);
    for (TDataEntry* offer : offers)
        offer->Picture() = AData;
    const bool found = !offers.empty();
    if (found)
        AList.UpdatePicture(AIntID);
    return found;
}

void THubPictures::ReloadImages(THubList* AList, bool AAlways)
{
    // AAlways opens only the cache lookup. With AutoloadPictures off, a parking list still gets
    // its cached pictures, but the missing ones are not requested.
    if (!AList || (!AAlways && !FProperties.AutoloadPictures))
        return;
    for (TDataEntry* offer : AList->OffersLastFirst()) {
        if (offer->PicURL.isEmpty() || offer->HasPicture())
            continue;
        if (std::optional<QByteArray> cached = FCache.GetFromCache(CacheName(offer->IntID))) {
            offer->Picture() = *cached;
            AList->UpdatePicture(offer->IntID);
        } else if (FProperties.AutoloadPictures) {
            AList->RequestPicture(offer->IntID, offer->PicURL);
        }
    }
}

void THubPictures::ReloadParkingImages(THubList* AList)
{
    ReloadImages(AList, true);
}

void THubPictures::ReloadDataImages(THubList* AList)
{
    ReloadImages(AList, false);
}

void THubPictures::ReloadParallelImages(THubList* AList)
{
    ReloadImages(AList, false);
}

void THubPictures::ClearCaches(bool AOnlyCurType, bool AOnlyVisible, bool AIgnoreCur, const THubList* ACarsActive,
                               const THubList* AParkingActive)
{
    if (!View || ShuttingDown())
        return;
    auto clear = [AOnlyVisible](THubList* AList, const THubList* ASkip) {
        if (AList && AList != ASkip)
            AList->ClearCache(AOnlyVisible);
    };
    // With AOnlyCurType, only the lists of the page now shown pass. On hpParkingPlace with
    // AIgnoreCur, that is the parking list of each class except AParkingActive.
    auto handled = [&](THubPage APage) { return !AOnlyCurType || View->CurrentPage() == APage; };
    for (TSearchEntryType type : VehicleClasses) {
        if (handled(hpVehicles))
            clear(View->CarsList(type), AIgnoreCur ? ACarsActive : nullptr);
        if (handled(hpParkingPlace))
            clear(View->ParkingList(type), AIgnoreCur ? AParkingActive : nullptr);
        if (handled(hpSearchMasks))
            clear(View->MasksList(type), nullptr);
    }
    if (handled(hpParallelSearch))
        clear(View->ParallelList(), nullptr);
}

void THubPictures::SetCachesRange()
{
    if (!View || ShuttingDown())
        return;
    const TPropertiesHardwareProfile profile = TProperties::GetHardwareProfile();
    // Automatic mode has separate row limits for vehicles and parking; otherwise MaxCachedVehicles
    // serves both. The thumbnail limit comes from the hardware profile in either mode.
    const int vehicles = FProperties.AutoOptimizeCache ? profile.RowCacheVehicles : FProperties.MaxCachedVehicles;
    const int parking = FProperties.AutoOptimizeCache ? profile.RowCacheParking : FProperties.MaxCachedVehicles;
    auto set = [&profile](THubList* AList, int ARows) {
        if (!AList)
            return;
        AList->SetCacheSize(ARows);
        AList->SetVehiclePictureCacheLimit(profile.ThumbnailCacheLimit);
    };
    for (TSearchEntryType type : VehicleClasses) {
        set(View->CarsList(type), vehicles);
        set(View->ParkingList(type), parking);
    }
    set(View->ParallelList(), vehicles);
}
