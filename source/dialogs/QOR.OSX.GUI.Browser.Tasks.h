#pragma once
// The two background jobs behind a click on an offer row: the detail page,
// rendered in a pool task and shown in the area's browser, and the reload
// of the seller's number from the listing page (AutoScout24 and Quoka),
// shown in the row. Both work on a copy of the offer made when the row was
// clicked; what they found is put into the row's offer on the main thread,
// found anew there, so a row removed meanwhile is simply skipped. A page
// that finishes after a newer one was asked for is dropped. Results are
// queued to the main thread, never waited for, so a pool that is shut down
// from the main thread cannot wait on a job that waits on the main thread.

#include "QOR.OSX.GUI.Browser.Bridge.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;

// What the jobs hand back; the main window implements it. Main thread only.
class TDetailPageView {
public:
    virtual ~TDetailPageView() = default;

    // The offer of the owner's row now; nullptr when the row is gone.
    virtual TDataEntry* PageOffer(const TBrowserPageOwner& AOwner) = 0;
    // The owner's row shows APhone as its telephone.
    virtual void UpdatePhone(const TBrowserPageOwner& AOwner, const QString& APhone) = 0;
    // Shows the rendered page in the area's browser (stopping a load first).
    virtual void ShowDetailPage(const TBrowserPageOwner& AOwner, const QString& AHtml) = 0;
    // The area's last address (LastCarsUrl, LastParkingUrl, ...).
    virtual void SetLastURL(THubPage APage, const QString& AURL) = 0;
    // The area's choice of the mobile.de page: the dealer view (item 1,
    // shown) or the plain page (item 0, hidden), set without its handler.
    virtual void SetMobileBaseUrlChooser(THubPage APage, bool ADealerView) = 0;
};

// How the five lists differ.
struct TDetailListSpec {
    THubPage Page;
    bool VariantP;            // the parking-place pages
    bool SetsArea;            // last address and mobile.de chooser
    bool ReloadsDescription;  // AutoScout24 without description: reload first
    bool CancellableReload;
    bool DefaultPool;  // else the hub's background pool
};
// nullptr for a page without detail pages.
const TDetailListSpec* DetailListSpec(THubPage APage);

// Fills an offer in place from its listing page, on the calling thread.
using TListingReload = std::function<void(TDataEntry*)>;
struct TListingReloads {
    TListingReload AutoScout;  // marketplace 2
    TListingReload Quoka;      // marketplace 5
    static TListingReloads Program();  // the engine's page reloads
};

class TDetailPageTasks {
public:
    // AView must outlive the object; late results of jobs still running
    // when it is destroyed are dropped.
    TDetailPageTasks(TDetailPageView& AView, QThreadPool& ADefaultPool, QThreadPool& ABackgroundPool,
                     TListingReloads AReloads = TListingReloads::Program());
    ~TDetailPageTasks();
    TDetailPageTasks(const TDetailPageTasks&) = delete;
    TDetailPageTasks& operator=(const TDetailPageTasks&) = delete;

    // The detail page of AOffer's row (AOwner.Page picks the list's rules).
    // False for a page without detail pages.
    bool ShowDetailPage(const TDataEntry& AOffer, const TBrowserPageOwner& AOwner);
    // The number reload of an AutoScout24 or Quoka offer without numbers;
    // false (nothing started) for any other offer.
    bool ReloadData(const TDataEntry& AOffer, const TBrowserPageOwner& AOwner);
    // Something else was shown in the area's browser: pending pages drop.
    void Supersede();
    // Shut-down: reloads that have not begun do not begin.
    void CancelAll();

private:
    struct TShared;
    QThreadPool& PoolOf(const TDetailListSpec& ASpec);

    TDetailPageView& FView;
    QThreadPool& FDefaultPool;
    QThreadPool& FBackgroundPool;
    TListingReloads FReloads;
    std::shared_ptr<TShared> FShared;
};
