/*
 * Runs the two jobs a click on an offer row can start, both on a copy of the offer. A job works in
 * a pool thread and then queues its result to the main thread, where the view is used and the row
 * is looked up again. The table of list rules decides the pool, the page variant and the extras of
 * each list. The shared block, held by shared pointer, lets a job still running after the object
 * is destroyed see that its result is no longer wanted.
 */
#include "QOR.OSX.GUI.Browser.Tasks.h"

#include "QOR.Data.Properties.h"
#include "QOR.Data.Utils.Autoscout.h"
#include "QOR.Data.Utils.Quoka.h"
#include "QOR.Defines.Data.DetailPage.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.Hub.Services.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.MainThread.h"

#include <QThreadPool>

// What the jobs share with the object; it outlives the object while jobs run.
struct TDetailPageTasks::TShared {
    // Number of the newest page request. The first click gets 1; a second click or Supersede makes
    // it 2, so page 1 is dropped when it finishes later.
    std::atomic<quint64> Generation{0};
    // Read by pool threads while the main thread sets it, hence atomic. Nothing sets it back to
    // false.
    std::atomic<bool> Cancelled{false};
    std::atomic<bool> Alive{true};
};

namespace {

// The values after the page follow the field order of TDetailListSpec: VariantP, SetsArea,
// ReloadsDescription, CancellableReload, DefaultPool.
const TDetailListSpec Specs[] = {
    {hpVehicles, false, true, true, true, true},
    {hpParkingPlace, true, true, true, true, false},
    {hpParallelSearch, false, true, true, false, false},
    {hpPriceRanking, false, false, false, true, false},
    {hpTopOffers, false, false, false, true, false},
};

// The reloaded numbers (and description) go into the row's offer.
void ApplyReload(TDataEntry& ATarget, const TDataEntry& AReloaded)
{
    ATarget.Telephone = AReloaded.Telephone;
    // A description the row already has wins over the reloaded one.
    if (ATarget.Description.isEmpty())
        ATarget.Description = AReloaded.Description;
}

}  // namespace

const TDetailListSpec* DetailListSpec(THubPage APage)
{
    for (const TDetailListSpec& spec : Specs)
        if (spec.Page == APage)
            return &spec;
    return nullptr;
}

TListingReloads TListingReloads::Program()
{
    return {ReloadAS24Data, ReloadQuokaData};
}

TDetailPageTasks::TDetailPageTasks(TDetailPageView& AView, QThreadPool& ADefaultPool, QThreadPool& ABackgroundPool,
                                   TListingReloads AReloads)
    : FView(AView), FDefaultPool(ADefaultPool), FBackgroundPool(ABackgroundPool), FReloads(std::move(AReloads)),
      FShared(std::make_shared<TShared>())
{
}

TDetailPageTasks::~TDetailPageTasks()
{
    FShared->Alive = false;
    FShared->Cancelled = true;
}

QThreadPool& TDetailPageTasks::PoolOf(const TDetailListSpec& ASpec)
{
    return ASpec.DefaultPool ? FDefaultPool : FBackgroundPool;
}

void TDetailPageTasks::Supersede()
{
    ++FShared->Generation;
}

void TDetailPageTasks::CancelAll()
{
    FShared->Cancelled = true;
}

bool TDetailPageTasks::ShowDetailPage(const TDataEntry& AOffer, const TBrowserPageOwner& AOwner)
{
    const TDetailListSpec* spec = DetailListSpec(AOwner.Page);
    if (!spec)
        return false;
    const THubServices* hub = HubServices();
    TDetailPageInput input{GetTemplatesDir(), spec->VariantP, hub && hub->IsDarkMode(),
                           hub ? hub->GetURL(AOffer, AOffer.URL(), false) : AOffer.URL()};
    const bool dealerView = AOffer.fMarketplace == 1 && hub && hub->CurrentProperties().BrowserMiscMobileBaseUrl == 1;
    // The pool thread must not read the row's own offer, which the main thread may change or
    // remove meanwhile.
    std::shared_ptr<TDataEntry> copy = CopyDataEntry(AOffer);
    const quint64 generation = ++FShared->Generation;
    // An offer of marketplace 2 that already has a description is rendered at once, without the
    // reload.
    const bool reloadFirst = spec->ReloadsDescription && AOffer.fMarketplace == 2 && AOffer.Description.isEmpty();
    TDetailPageView* view = &FView;
    const std::shared_ptr<TShared> shared = FShared;
    const TListingReload reload = FReloads.AutoScout;
    const TDetailListSpec area = *spec;
    // Captures plain values and shared pointers but never this, because the object may be gone
    // before the job ends.
    qor::StartInPool(PoolOf(*spec), [=] {
        if (reloadFirst && reload)
            reload(copy.get());
        const QString html = RenderDataEntryHTML(*copy, input);
        qor::QueueMainThread([=] {
            // Must come before the view is touched: the view need only live as long as the object.
            if (!shared->Alive || shared->Generation != generation)
                return;
            // A row that is gone loses just the update; the page is still shown.
            if (reloadFirst)
                if (TDataEntry* row = view->PageOffer(AOwner))
                    ApplyReload(*row, *copy);
            if (area.SetsArea) {
                view->SetLastURL(area.Page, copy->URL());
                view->SetMobileBaseUrlChooser(area.Page, dealerView);
            }
            view->ShowDetailPage(AOwner, html);
        });
    });
    return true;
}

bool TDetailPageTasks::ReloadData(const TDataEntry& AOffer, const TBrowserPageOwner& AOwner)
{
    const TDetailListSpec* spec = DetailListSpec(AOwner.Page);
    // Other marketplaces get an empty function, which the next test takes as nothing to do.
    const TListingReload reload = AOffer.fMarketplace == 2 ? FReloads.AutoScout
                                  : AOffer.fMarketplace == 5 ? FReloads.Quoka
                                                             : TListingReload();
    if (!spec || !reload || !AOffer.Telephone.isEmpty())
        return false;
    std::shared_ptr<TDataEntry> copy = CopyDataEntry(AOffer);
    TDetailPageView* view = &FView;
    const std::shared_ptr<TShared> shared = FShared;
    const bool cancellable = spec->CancellableReload;
    qor::StartInPool(PoolOf(*spec), [=] {
        if (cancellable && shared->Cancelled)
            return;
        reload(copy.get());
        // When no number was found, the row stays as it is.
        if (copy->Telephone.isEmpty())
            return;
        qor::QueueMainThread([=] {
            if (!shared->Alive)
                return;
            TDataEntry* row = view->PageOffer(AOwner);
            if (!row)
                return;
            ApplyReload(*row, *copy);
            // The list cannot be empty here: the copy's numbers were tested above and have just
            // been put into the row.
            view->UpdatePhone(AOwner, row->Telephone.first());
        });
    });
    return true;
}
