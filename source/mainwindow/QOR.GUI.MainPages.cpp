/*
 * Links the window's pages with the hub: it wraps the lists in TMainHubList objects, tells the hub
 * which list is active in each menu area, and maps page numbers to hub pages and browser areas.
 * The constructor builds the wrappers and then follows each area page's ActiveListChanged; the
 * destructor undoes this. The pages aren't owned here, but the wrappers are. The remaining methods
 * reach groups of pages at once, for caches, margins or themes.
 */
#include "QOR.GUI.MainPages.h"

#include "QOR.Data.Properties.h"
#include "QOR.Hub.Pictures.h"
#include "QOR.OSX.Data.VehicleCounterMenu.h"

namespace {

// The hub's page and the browser's place of each page, in page order.
struct TPageDef {
    THubPage HubPage;
    std::optional<TQORBrowserArea> Browser;
};

// Indexed by the page's number in the stack. Entry 2, the auctions, has no hub page of its own and
// no browser, hence hpOther and an empty area.
const std::array<TPageDef, tpCount> PageDefs = {{
    {hpOverview, baOverview},
    {hpVehicles, baVehicles},
    {hpOther, std::nullopt},
    {hpParkingPlace, baParkingPlace},
    {hpSearchMasks, std::nullopt},
    {hpParallelSearch, baParallelSearch},
    {hpPriceRanking, baRankedCars},
    {hpTopOffers, baTopOffers},
}};

constexpr std::array<TMenuArea, 3> Areas = {maVehicles, maParkingPlace, maSearchMasks};
// Indexed by TMenuArea, in the same order as Areas.
constexpr std::array<THubPage, 3> AreaHubPages = {hpVehicles, hpParkingPlace, hpSearchMasks};

// The row caches are dropped on a switch only while they hold few rows.
constexpr int SmallCacheBelow = 31;

}  // namespace

TMainPages::TMainPages(THubContext& AContext, THubNavigation& AHub, const TParts& AParts)
    : FContext(AContext), FHub(AHub), FPages(AParts)
{
    // The wrappers must exist before the first signal, since SetHubActiveList looks them up.
    MakeHubLists();
    for (TMenuArea area : Areas)
        FFollows.push_back(QObject::connect(&AreaPage(area), &TClassListsPage::ActiveListChanged, &AreaPage(area),
                                            [this, area](TQORDataList* AList) { SetHubActiveList(area, AList); }));
}

TMainPages::~TMainPages()
{
    // Disconnecting first keeps a late signal from giving the hub a list again. Then each area's
    // active list is set to null, because the wrappers the hub was given are destroyed with this
    // object. FHub must still be alive here.
    for (const QMetaObject::Connection& follow : FFollows)
        QObject::disconnect(follow);
    for (TMenuArea area : Areas)
        SetHubActiveList(area, nullptr);
}

THubPage TMainPages::HubPage(int APage)
{
    // An index outside the stack, such as the -1 of an empty QStackedWidget, gives hpOther, and in
    // BrowserArea no area.
    return APage >= 0 && APage < tpCount ? PageDefs[APage].HubPage : hpOther;
}

std::optional<TQORBrowserArea> TMainPages::BrowserArea(int APage)
{
    return APage >= 0 && APage < tpCount ? PageDefs[APage].Browser : std::nullopt;
}

// In TQORBrowserArea order, which TMainHubView::ApplyResizeLayout relies on to skip the overview's
// panel.
std::array<QWidget*, baTopOffers + 1> TMainPages::BrowserPanels() const
{
    return {FPages.Overview->BrowserPanel(),    FPages.Vehicles->BrowserPanel(),
            FPages.Parking->BrowserPanel(),     FPages.StockSearch->BrowserPanel(),
            FPages.PriceRanking->BrowserPanel(), FPages.TopOffers->BrowserPanel()};
}

TListPage* TMainPages::ListPage(TMenuArea AArea) const
{
    return AArea == maVehicles ? static_cast<TListPage*>(FPages.Vehicles)
           : AArea == maParkingPlace ? FPages.Parking
                                     : nullptr;
}

TClassListsPage& TMainPages::AreaPage(TMenuArea AArea) const
{
    // The search masks are handled first because ListPage returns null for them, and its result is
    // dereferenced here.
    return AArea == maSearchMasks ? *FPages.Masks : *static_cast<TClassListsPage*>(ListPage(AArea));
}

void TMainPages::MakeHubLists()
{
    // Makes a download callback for one kind of picture. The inner lambda copies AImgType, as it
    // outlives this call. Pictures() and the dark mode are asked at each request; without a
    // THubPictures the request is dropped.
    auto request = [this](TQORImgDataType AImgType) {
        return [this, AImgType](TQORDataListType AType, const QString& AIntID, const QString& AURL) {
            if (THubPictures* pictures = FContext.Pictures())
                pictures->DoImageDownload(AImgType, AType, AIntID, AURL, 0, 0, AImgType == idtParking,
                                          FContext.IsDarkMode());
        };
    };
    for (TSearchEntryType type : VehicleClasses) {
        FCarsHub[type] = std::make_unique<TMainHubList>(*FPages.Vehicles->Lists()[type],
                                                        VehicleClassTable[type].CarsListType, request(idtCars));
        FParkingHub[type] = std::make_unique<TMainHubList>(
            *FPages.Parking->Lists()[type], VehicleClassTable[type].ParkingListType, request(idtParking));
        // The masks' lists get no request function and pdltUnknown as their type, so no picture
        // download starts from them.
        FMasksHub[type] = std::make_unique<TMainHubList>(*FPages.Masks->Lists()[type], pdltUnknown, nullptr);
    }
    // The stock search finds passenger cars only.
    FParallelHub = std::make_unique<TMainHubList>(*FPages.StockSearch->List(), pdltCarsPKW, request(idtParallel));
}

THubList* TMainPages::CarsList(TSearchEntryType AType) const
{
    // Types beyond the vehicle classes give null instead of reading past the array; the parking
    // and mask lookups do the same.
    return AType < VehicleClassCount ? FCarsHub[AType].get() : nullptr;
}

THubList* TMainPages::ParkingList(TSearchEntryType AType) const
{
    return AType < VehicleClassCount ? FParkingHub[AType].get() : nullptr;
}

THubList* TMainPages::MasksList(TSearchEntryType AType) const
{
    return AType < VehicleClassCount ? FMasksHub[AType].get() : nullptr;
}

void TMainPages::SetHubActiveList(TMenuArea AArea, TQORDataList* AList)
{
    // Stays null when the page has no active list, and that null is passed on to the hub.
    THubList* hubList = nullptr;
    if (AList) {
        const auto type = AList->DataType();
        hubList = AArea == maVehicles ? FCarsHub[type].get()
                  : AArea == maParkingPlace ? FParkingHub[type].get()
                                            : FMasksHub[type].get();
    }
    FHub.SetActiveList(AreaHubPages[AArea], hubList);
}

void TMainPages::ClassSeen(TSearchEntryType AType)
{
    // The counters can be missing, and then there is nothing to reset.
    if (TVehicleCounterMenu* counters = FHub.VehicleCounterMenu())
        counters->VehiclesCount[AType] = 0;
}

void TMainPages::ClearCaches(bool AOnlyVisible)
{
    // The limit is exclusive: with MaxCachedVehicles at 30 the caches are cleared, at 31 they are
    // kept.
    if (FContext.CurrentProperties().MaxCachedVehicles < SmallCacheBelow)
        FContext.ClearCaches(false, AOnlyVisible, false);
}

void TMainPages::ResetListMargins()
{
    // The overview, the masks and the two ranking pages are not part of this.
    for (TWindowPage* page : std::initializer_list<TWindowPage*>{FPages.Vehicles, FPages.Auctions, FPages.Parking,
                                                                 FPages.StockSearch})
        page->ResetListMargins();
}

std::vector<TTranslatedDataList*> TMainPages::DataLists()
{
    // Collected anew on each call from all pages but the overview. The pointers stay owned
    // elsewhere, and each one is a TQORDataList, which TMainFrame::UpdateTheme depends on when it
    // casts them back.
    std::vector<TTranslatedDataList*> lists;
    for (const TWindowPage* page : std::initializer_list<const TWindowPage*>{
             FPages.Vehicles, FPages.Parking, FPages.Masks, FPages.Auctions, FPages.PriceRanking, FPages.TopOffers,
             FPages.StockSearch})
        for (TQORDataList* list : page->DataLists())
            lists.push_back(list);
    return lists;
}
