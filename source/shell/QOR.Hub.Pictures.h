#pragma once
// The pictures of the result lists: downloads in background tasks, never
// two at once for the same row of the same list, stored in the row's offer
// and, when asked, in the file cache; reloads from the cache when lists are
// filled; the lists' cache limits. Main thread only, apart from the tasks,
// which share nothing with it but the set of downloads in flight.

#include "QOR.Threads.Misc.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThreadPool;
class TProperties;
class TQORFileCache;
class THubList;
class THubView;

class THubPictures {
public:
    THubPictures(QThreadPool& APool, TQORFileCache& ACache, const TProperties& AProperties);
    // Cancels the downloads and waits for their tasks.
    ~THubPictures();
    THubPictures(const THubPictures&) = delete;
    THubPictures& operator=(const THubPictures&) = delete;

    THubView* View = nullptr;
    bool IsDarkMode = false;
    // The pixel density of the thumbnails; 0 when there is no screen.
    double ScreenScale = 0;

    // True when a download task was started. Refused once the shut-down
    // began, for an address of 10 characters or fewer or that is not http
    // or https, for pdltUnknown and while the same picture for the same
    // list runs.
    // Width, Height and AIsDark are not used (see TImageDownload).
    bool DoImageDownload(TQORImgDataType DataType, TQORDataListType AListType, const QString& AIntID,
                         const QString& URL, int Width, int Height, bool AddToCache, bool AIsDark);
    // The same for a list the view does not name (the ranking pages'
    // strips): the picture goes to AList's rows of AIntID unless AContext,
    // whose life AList shares, is gone by then.
    bool DownloadFor(QObject* AContext, THubList* AList, const QString& AIntID, const QString& URL);
    // Whether a download may start for AURL: http or https, 11 characters or more.
    static bool IsPictureAddress(const QString& AURL);
    // Puts a downloaded picture into the row of AIntID in the list that
    // asked for it; nothing when that row is gone.
    void UpdateImage(TQORImgDataType ADataType, TQORDataListType AListType, const QByteArray& AData,
                     const QString& AIntID, bool AAddToCache);

    // Fill the pictures of a list's rows from the cache, or ask the list for
    // them. The parking lists always; the others only with autoloadpictures.
    void ReloadParkingImages(THubList* AList);
    void ReloadDataImages(THubList* AList);
    void ReloadParallelImages(THubList* AList);

    // AIgnoreCur skips the active offers and parking lists given here.
    void ClearCaches(bool AOnlyCurType, bool AOnlyVisible, bool AIgnoreCur, const THubList* ACarsActive,
                     const THubList* AParkingActive);
    void SetCachesRange();

    // No download starts from now on; the running ones end without hand-over.
    void BeginShutdown();
    // BeginShutdown, then waits until every download task has ended.
    void CancelAndWait();

    // The key of one picture in one list, "1:11:123".
    static QString DownloadKey(TQORImgDataType ADataType, TQORDataListType AListType, const QString& AIntID);
    int DownloadsInFlight() const;

private:
    struct TShared;
    using TReady = std::function<void(TQORImgDataType, TQORDataListType, const QByteArray&, const QString&, bool)>;

    bool StartDownload(const QString& AKey, QObject* AContext, TQORImgDataType ADataType, TQORDataListType AListType,
                       const QString& AIntID, const QString& AURL, bool AAddToCache, TReady AReady);
    // Every row of AIntID in AList takes the picture; false when there is none.
    static bool PutPicture(THubList& AList, const QByteArray& AData, const QString& AIntID);

    THubList* TargetList(TQORImgDataType ADataType, TQORDataListType AListType) const;
    void ReloadImages(THubList* AList, bool AAlways);
    bool ShuttingDown() const;

    QThreadPool& FPool;
    TQORFileCache& FCache;
    const TProperties& FProperties;
    std::shared_ptr<TShared> FShared;
    // Hand-overs queued to the main thread die with it.
    std::unique_ptr<QObject> FContext;
};
