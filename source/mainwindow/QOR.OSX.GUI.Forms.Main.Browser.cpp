/*
 * Drives the one web view that moves between the pages' panels. A row click ends in ShowOffer,
 * which chooses between a large picture, a page rendered from the offer's data and the live
 * listing; the view's load signals then update bars and cover. FShown names the offer on show,
 * FOwnPage the kind of own page, and FResting a pane waiting for an offer. Clear and LoadURL reset
 * all three, so they must be set after those calls. Where the view holds no browser, its "url"
 * property takes the address instead.
 */
#include "QOR.OSX.GUI.Forms.Main.Browser.h"

#include "QOR.Defines.Data.DetailPage.h"
#include "QOR.GUI.PaneCover.h"
#include "QOR.Hub.Links.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "QOR.Platform.Format.h"
#include "QOR.Threads.BackgroundWorker.h"
#include "QOR.Utils.Misc.h"
#include "qordatalist_fmx.h"
#include "qordatalist_items.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineSettings>

#include <functional>

namespace {

// Marketplace codes the row clicks tell apart.
constexpr int mpMobile = 1, mpAutoScout = 2, mpQuoka = 5, mpKleinanzeigen = 12;
// An offer this young (seconds) still shows its own data best.
constexpr double YoungOfferSeconds = 120;
// The window's width from which the lists show their offers beside them.
constexpr int BrowserWindowWidth = 1050;

// The two page variants of a mobile.de listing.
const QString MobileListingHost = QStringLiteral("https://suchen.mobile.de");
const QString MobileDealerHost = QStringLiteral("https://home.mobile.de");

bool IsYoung(const TDataEntry& AOffer)
{
    // Dates count in days, so the difference times 86400 is seconds: 0.001 days are 86.4 seconds
    // and young, 0.002 days are 172.8 and not. A date of zero or less counts as missing and is not
    // young.
    return AOffer.Date > 0 && (qor::NowDateTime() - AOffer.Date) * 86400.0 < YoungOfferSeconds;
}

QToolButton* BarButton(QWidget* AParent, const QString& AName, const QString& AGlyph, const QString& AHint)
{
    auto* button = new QToolButton(AParent);
    button->setObjectName(AName);
    button->setText(AGlyph);
    button->setToolTip(AHint);
    button->setAutoRaise(true);
    button->setFixedSize(26, 24);
    return button;
}

// Calls back each time the watched widget comes into sight or takes a new look.
class TViewWatch : public QObject {
public:
    // As a child of the watched widget the watcher goes with it at the latest. The callback
    // captures the TMainBrowser, which therefore deletes the watcher in its own destructor.
    TViewWatch(QWidget& AWidget, std::function<void(QEvent::Type)> AChanged)
        : QObject(&AWidget), FChanged(std::move(AChanged))
    {
        AWidget.installEventFilter(this);
    }
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Show || AEvent->type() == QEvent::PaletteChange)
            FChanged(AEvent->type());
        // The base class returns false, so the widget still receives the event; the watcher only
        // listens.
        return QObject::eventFilter(AObject, AEvent);
    }

private:
    std::function<void(QEvent::Type)> FChanged;
};

// The view may be a host around a browser, the browser itself or some other widget. The last gives
// null, and the methods below then work on the view's properties alone.
TWebBrowser* BrowserOf(QWidget& AView)
{
    if (auto* host = qobject_cast<TWebBrowserHost*>(&AView))
        return host->Browser();
    return qobject_cast<TWebBrowser*>(&AView);
}

}  // namespace

TMainBrowser::TMainBrowser(TMain& AMain, THubContext& AContext, THubBrowser& AHub, THubCommands& ACommands,
                           QWidget& AView, const TPanels& APanels)
    : FMain(AMain), FContext(AContext), FHub(AHub), FCommands(ACommands), FView(AView), FPanels(APanels),
      FWeb(BrowserOf(AView)),
      FDetailTasks(*this, *QThreadPool::globalInstance(), AContext.BackgroundWorker()->WorkerThread())
{
    // Back after a sheet or a narrow window, the pane shows what the list
    // has selected; a new look reaches the view as a new palette.
    FDark = FContext.IsDarkMode();
    // Made before the test for FWeb, so that a view without a browser also follows the look and is
    // refilled when it comes into sight. Only a resting pane is refilled; a loaded page stays as
    // it is.
    FViewWatch = new TViewWatch(FView, [this](QEvent::Type AType) {
        if (AType == QEvent::PaletteChange)
            FollowLook();
        else if (FResting)
            ShowSelected();
    });
    if (!FWeb)
        return;
    FCover = new TPaneCover(FView, *FWeb->page());
    FWeb->SetBridge(&FBridge);
    QObject::connect(FWeb, &TWebBrowser::DidStartLoad, &FMain, [this] { DidStartLoad(); });
    QObject::connect(FWeb, &TWebBrowser::DidFinishLoad, &FMain, [this] { DidFinishLoad(); });
    QObject::connect(FWeb, &TWebBrowser::urlChanged, &FMain, [this] {
        KeepStartPageOnOverview();
        UpdateBars();
    });
}

TMainBrowser::~TMainBrowser()
{
    // The view is not owned here and may live on, so the helpers on it go first, then the bridge
    // and the signals that lead back into this object.
    delete FViewWatch;
    delete FCover;
    if (!FWeb)
        return;
    FWeb->SetBridge(nullptr);
    // The lambdas were connected with FMain as their context, so this pair of sender and receiver
    // finds them.
    QObject::disconnect(FWeb, nullptr, &FMain, nullptr);
}

QString TMainBrowser::Address() const
{
    // Without a browser the property may also hold one of the marks set below, such as "pause:",
    // "detail:" with an id or "picture:" with an address.
    return FWeb ? FWeb->url().toString() : FView.property("url").toString();
}

// --- loads ---------------------------------------------------------------------

void TMainBrowser::LoadURL(const QString& AURL, const TBrowserPageOwner& AOwner)
{
    // FShown is emptied even when the address belongs to an offer; the caller that knows the offer
    // writes the key after this call.
    FShown.clear();
    FResting = false;
    FOwnPage = opNone;
    if (FWeb)
        FWeb->LoadURL(AURL, AOwner);
    else
        FView.setProperty("url", AURL);
    FDetailTasks.Supersede();
}

void TMainBrowser::Clear()
{
    FShown.clear();
    FResting = false;
    FOwnPage = opBlank;
    // Notes the look this page is made in. FollowLook compares against it and redraws only when
    // the look has really changed.
    FDark = FContext.IsDarkMode();
    if (FWeb)
        FWeb->ShowAboutBlank(FDark);
    else
        FView.setProperty("url", QString());
    FDetailTasks.Supersede();
}

bool TMainBrowser::ShowTemplate(const QString& AName)
{
    // The name "pick" becomes pick.html, or pick_dark.html in the dark look. Without a browser, or
    // when the file cannot be opened, nothing is loaded and the result is false.
    QFile file(GetTemplatesDir() + QLatin1Char('/') + AName
               + (FContext.IsDarkMode() ? QStringLiteral("_dark.html") : QStringLiteral(".html")));
    if (!FWeb || !file.open(QIODevice::ReadOnly))
        return false;
    FWeb->LoadFromStrings(QString::fromUtf8(file.readAll()));
    return true;
}

// On the overview, and before Place has set an area, the pane stays empty; on a list page it asks
// for an offer instead.
void TMainBrowser::ShowBlank()
{
    Clear();
    // A blank pane under the bar of back and forward looks like a page that failed.
    if (FArea && *FArea != baOverview) {
        // Both marks come after Clear, which has just reset them. FResting lets the next Show
        // event fill the pane with the list's selection, and opPick lets a change of look draw
        // this page again.
        FResting = true;
        FOwnPage = opPick;
        ShowTemplate(QStringLiteral("pick"));
    }
}

void TMainBrowser::ShowPausePage()
{
    Clear();
    if (!FWeb) {
        FView.setProperty("url", QStringLiteral("pause:"));
        return;
    }
    // FOwnPage changes only once the template is loaded, so a template that cannot be read leaves
    // the ordinary blank pane and not a pause that Blank would later wait on.
    if (ShowTemplate(QStringLiteral("pause")))
        FOwnPage = opPause;
    else
        ShowBlank();
}

void TMainBrowser::RenderDetailPage(const TDataEntry& AOffer, const TBrowserPageOwner& AOwner)
{
    // FShown is not touched here: ShowOffer and ShowSelectedOwnPage set it afterwards, while a
    // redraw for a new look keeps it. The owner is kept so that FollowLook can find the offer
    // again.
    FResting = false;
    FOwnPage = opDetail;
    FDetailOwner = AOwner;
    FDark = FContext.IsDarkMode();
    FDetailTasks.ShowDetailPage(AOffer, AOwner);
}

void TMainBrowser::FollowLook()
{
    if (FContext.IsDarkMode() == FDark)
        return;
    FDark = FContext.IsDarkMode();
    // A detail page the user went back to is one too.
    const bool detailBack = FOwnPage == opNone && FWeb && FWeb->IsOwnPage() && FWeb->PageOwner().IsSet();
    // Going back or forward sets FOwnPage to opNone, and FDetailOwner may then name an offer
    // rendered later than the page now in view. The page's own owner is the right one in that
    // case.
    const TBrowserPageOwner owner = detailBack ? FWeb->PageOwner() : FDetailOwner;
    switch (detailBack ? opDetail : FOwnPage) {
    case opBlank: Clear(); break;
    case opPick: ShowBlank(); break;
    case opPause: ShowPausePage(); break;
    case opDetail:
        // The offer is looked up again because its row may have left the list; if so, the page
        // stays in its old look.
        if (const TDataEntry* offer = PageOffer(owner))
            RenderDetailPage(*offer, owner);
        break;
    case opNone: break;
    }
}

void TMainBrowser::Blank(bool APause)
{
    // Only a page from the web is blanked or paused: the overview, an empty
    // panel and the program's own pages (file:, the word to pick an offer)
    // stay, so an empty page never greets the user with a pause it did not
    // have, and an offer's page stays beside its row.
    const QString address = Address();
    // The pause page itself gives way to the offer, not to a second pause.
    if (FOwnPage == opPause || address == QLatin1String("pause:")) {
        if (!APause)
            ShowSelectedOwnPage();
        return;
    }
    // While no area is set the comparison with baOverview is false, and the other tests decide.
    if (FResting || FArea == baOverview || address.isEmpty() || address == QLatin1String("about:blank")
        || address.contains(QLatin1String("file:")))
        return;
    if (APause)
        ShowPausePage();
    else
        ShowSelectedOwnPage();
}

void TMainBrowser::ShowSelectedOwnPage()
{
    const THubPage page = FMain.Navigation().CurrentPage();
    TQORDataList* list = ActiveListOf(page);
    TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    // Without a selected row, its data or a detail list for this page there is nothing to render
    // from.
    if (!row || !row->fCarsData || !DetailListSpec(page)) {
        ShowBlank();
        return;
    }
    Stop();
    // Goes past ShowOffer on purpose: neither the window's width nor the marketplace decides here,
    // and no listing is fetched from the web in place of the offer's own page.
    RenderDetailPage(*row->fCarsData, {page, list->DataType(), row->fCarsData->IntID});
    // With the key set, a further click on this row is skipped by ShowOffer, except on the parking
    // page.
    FShown = ShownKey(page, *row->fCarsData);
}

QString TMainBrowser::ShownKey(THubPage APage, const TDataEntry& AOffer)
{
    // The page's number leads the key, as in "3 address", so the same listing on two pages counts
    // as two and is shown anew for the page the user has moved to.
    return QString::number(APage) + QLatin1Char(' ') + AOffer.URL();
}

TQORDataList* TMainBrowser::ActiveListOf(THubPage APage) const
{
    switch (APage) {
    case hpVehicles: return FMain.VehiclesPage().ActiveList();
    case hpParkingPlace: return FMain.ParkingPage().ActiveList();
    // The remaining pages have at most one list and ListOf ignores the type for them, so sePKW
    // merely fills the argument.
    default: return ListOf(APage, sePKW);
    }
}

bool TMainBrowser::ShowSelectedOf(TQORDataList& AList)
{
    TQORDataEntry* row = AList.SelectedItem();
    if (!row || !row->fCarsData)
        return false;
    const THubPage page = FMain.Navigation().CurrentPage();
    ShowOffer(&AList, {row, AList.Items().IndexOf(row)}, page);
    // ShowOffer may decline, for instance in a narrow window, and returns nothing. The key tells
    // whether the offer is on show, also when it was there already and the call skipped it.
    return FShown == ShownKey(page, *row->fCarsData);
}

void TMainBrowser::ShowSelected()
{
    TQORDataList* list = ActiveListOf(FMain.Navigation().CurrentPage());
    // The blank pane covers three cases: a page without a list, no usable selection, and an offer
    // that ShowOffer did not take.
    if (!list || !ShowSelectedOf(*list))
        ShowBlank();
}

void TMainBrowser::ShowStartPage(const QString& AURL)
{
    FStartPage = AURL;
    // It may come once the dealer is on a list: the overview shows it when opened.
    if (FArea == baOverview)
        LoadURL(AURL);
}

void TMainBrowser::Place(int AArea)
{
    // Clearing comes before the range check, so an area outside the range still empties the pane;
    // FArea and the view's panel then stay as they were.
    Clear();
    if (AArea < baOverview || AArea > baTopOffers)
        return;
    // Only the vehicles page keeps the browser's cache: its detail pages
    // come back as the user walks the list.
    FView.setProperty("caching", AArea == baVehicles);
    FArea = TQORBrowserArea(AArea);
    QWidget* panel = FPanels[AArea];
    if (panel && FView.parentWidget() != panel) {
        // A new parent takes the view out of its old layout and hides it, hence the show below.
        // Clear has reset FResting, so that Show event does not fill the pane yet.
        FView.setParent(panel);
        // The page takes all the height below the bar.
        static_cast<QVBoxLayout*>(panel->layout())->addWidget(&FView, 1);
        FView.show();
        // The view still holds its old place's last frame.
        if (FCover)
            FCover->Cover();
    }
    // Comes after FArea is set, since the area decides between an empty pane and the request to
    // pick an offer.
    ShowBlank();
}

void TMainBrowser::Stop()
{
    if (FWeb && FWeb->IsLoading())
        FWeb->Stop();
}

// --- page history of the lists --------------------------------------------------------

QString TMainBrowser::HistoryKey(const TQORDataList& AList)
{
    // The object name is the whole identity here: two lists with the same name would share one
    // history.
    return QStringLiteral("V:") + AList.objectName();
}

void TMainBrowser::ShowListHistory(TQORDataList& AList)
{
    // The offer selected in the list first: the pane never shows another one beside it.
    if (ShowSelectedOf(AList))
        return;
    const QString key = HistoryKey(AList);
    // The address comes back without an offer key, so FShown stays empty and a click on any row
    // loads its offer.
    if (FHistory.CanGoPrev(key))
        LoadURL(FHistory.GetGoPrev(key));
    else
        ShowBlank();
}

void TMainBrowser::ClearListHistory(const TQORDataList& AList)
{
    FHistory.ClearHistoryItems(phtPrevious, HistoryKey(AList));
    FHistory.ClearHistoryItems(phtNext, HistoryKey(AList));
}

// --- bridge and detail-page view --------------------------------------------------

void TMainBrowser::DoRestore()
{
    if (FStartPage.isEmpty())
        ShowBlank();
    else
        LoadURL(FStartPage);
}

void TMainBrowser::ShowToast(const QString& ACaption, const QString& AMSG, TToastType AType, int ADurationMs,
                             double AFontSize)
{
    FContext.ShowToast(ACaption, AMSG, AType, ADurationMs, AFontSize);
}

TQORDataList* TMainBrowser::ListOf(THubPage APage, TSearchEntryType AType) const
{
    // AType matters only for the vehicles and parking pages, which keep one list per type. Null
    // means the page has no list, and callers that take any page must test for it.
    switch (APage) {
    case hpVehicles: return FMain.VehiclesPage().Lists()[AType];
    case hpParkingPlace: return FMain.ParkingPage().Lists()[AType];
    case hpParallelSearch: return FMain.StockSearchPage().List();
    case hpPriceRanking: return FMain.PriceRankingPage().Strip();
    case hpTopOffers: return FMain.TopOffersPage().Strip();
    default: return nullptr;
    }
}

TDataEntry* TMainBrowser::PageOffer(const TBrowserPageOwner& AOwner)
{
    TQORDataList* list = ListOf(AOwner.Page, AOwner.VType);
    // The row is found by its id on each call, since the list may have changed while the page was
    // open. An unset owner or an unknown id gives -1 and so null; the pointer returned belongs to
    // the row and should not be kept.
    const int index = list && AOwner.IsSet() ? list->GetNodeByIntID(AOwner.IntID) : -1;
    return index < 0 ? nullptr : list->Items().Row(index)->fCarsData.get();
}

void TMainBrowser::UpdatePhone(const TBrowserPageOwner& AOwner, const QString& APhone)
{
    TQORDataList* list = ListOf(AOwner.Page, AOwner.VType);
    const int index = list && AOwner.IsSet() ? list->GetNodeByIntID(AOwner.IntID) : -1;
    if (index >= 0)
        list->Items().Row(index)->UpdatePhone(APhone);
}

void TMainBrowser::MakeCarCall(TDataEntry& AEntry, bool AOpenHP)
{
    FCommands.MakeCarCall(AEntry, AOpenHP);
}

TWaitForCall& TMainBrowser::WaitForCall()
{
    return FCommands.WaitingCall();
}

bool TMainBrowser::OpenURL(const QString& AURL)
{
    return TMiscUtils::OpenURL(AURL);
}

void TMainBrowser::ShowDetailPage(const TBrowserPageOwner& AOwner, const QString& AHtml)
{
    Stop();
    // The owner travels with the HTML, so PageOwner can later lead from the page in view back to
    // its row.
    if (FWeb)
        FWeb->LoadFromStrings(AHtml, AOwner);
    else
        FView.setProperty("url", QStringLiteral("detail:") + AOwner.IntID);
}

QString* TMainBrowser::LastURL(THubPage APage)
{
    // Returns the place where the address is stored, so one lookup serves reading and writing. Two
    // pages keep it themselves, the others in the hub; callers test for null.
    switch (APage) {
    case hpPriceRanking: return &FMain.PriceRankingPage().LastUrl;
    case hpTopOffers: return &FMain.TopOffersPage().LastUrl;
    default: return FHub.LastURL(APage);
    }
}

void TMainBrowser::SetLastURL(THubPage APage, const QString& AURL)
{
    if (QString* last = LastURL(APage))
        *last = AURL;
}

void TMainBrowser::SetMobileBaseUrlChooser(THubPage APage, bool ADealerView)
{
    TBar* bar = Bar(APage);
    if (!bar || !bar->Chooser)
        return;
    // Without the blocker the new index would reach MobileBaseUrlChange, which would stop the load
    // just started and begin another.
    const QSignalBlocker quiet(bar->Chooser);
    bar->Chooser->setCurrentIndex(ADealerView ? 1 : 0);
    bar->ChooserContent->setVisible(ADealerView);
}

// --- load events -----------------------------------------------------------------------

void TMainBrowser::DidStartLoad()
{
    ShowActivity(true);
    UpdateBars();
}

void TMainBrowser::ShowActivity(bool ALoading)
{
    // The one browser moves between the pages: a load may end on another
    // page than the one it began on.
    const THubPage current = FMain.Navigation().CurrentPage();
    // Every bar is visited, so an indicator left running on a page the user has since left is
    // hidden as well.
    for (size_t page = 0; page < FBars.size(); ++page)
        if (QProgressBar* busy = FBars[page].Activity)
            busy->setVisible(ALoading && THubPage(page) == current);
}

void TMainBrowser::KeepStartPageOnOverview()
{
    // The engine may end the start page's load after the pane has gone to a
    // list (it loads it again once its certificate is answered).
    if (FWeb && FArea && *FArea != baOverview && !FStartPage.isEmpty() && FWeb->url() == QUrl(FStartPage))
        ShowSelected();
}

void TMainBrowser::DidFinishLoad()
{
    KeepStartPageOnOverview();
    // KeepStartPageOnOverview may have just started another load; the cover is told only when none
    // is running.
    if (FCover && !FWeb->IsLoading())
        FCover->Loaded();
    const TProperties& settings = FContext.CurrentProperties();
    // The script works on the live page, which is why ShowsRenderedPage keeps these offers out of
    // the cached view on the vehicles page while this setting is on.
    if (FWeb && settings.EnableAdvancedPhoneNumberRecognition
        && FWeb->url().toString().contains(QLatin1String("kleinanzeigen.de")))
        FWeb->RunPhoneNumberScript(settings.BrowserForceDesktopView);
    ShowActivity(false);
    UpdateBars();
}

// --- page variant of mobile.de listings --------------------------------------------------

QString TMainBrowser::MobileVariantURL(THubPage APage, const QString& ALastURL, int AItem)
{
    if (ALastURL.isEmpty())
        return {};
    // For id 123 outside the vehicles page, item 0 ends in /s/123.html and item 1 carries
    // adId=123. An address without an id, or another item such as the -1 of an empty selection,
    // gives an empty string, on which the caller leaves the page alone.
    const QString id = THubLinks::GetPlatformIntIDFromUrl(ALastURL);
    if (id.isEmpty())
        return {};
    if (AItem == 0)
        return MobileListingHost
               + (APage == hpVehicles ? QStringLiteral("/auto-inserat/daihatsu-sirion-1-3-viernheim/")
                                      : QStringLiteral("/auto-inserat/s/"))
               + id + QStringLiteral(".html");
    if (AItem == 1)
        return MobileDealerHost + QStringLiteral("/professional/search/index.html?adId=") + id
               + QStringLiteral("&page=des");
    return {};
}

void TMainBrowser::MobileBaseUrlChange(THubPage APage)
{
    TBar* bar = Bar(APage);
    const QString* last = LastURL(APage);
    if (!bar || !last)
        return;
    // The stored address is not overwritten by the variant, so each switch of the chooser takes
    // the id from the same source.
    const QString url = MobileVariantURL(APage, *last, bar->Chooser->currentIndex());
    if (url.isEmpty())
        return;
    // Owner and key are taken before Clear, which replaces the page and empties FShown; LoadURL
    // empties it once more, so the key goes back last.
    const TBrowserPageOwner owner = FWeb ? FWeb->PageOwner() : TBrowserPageOwner{};
    const QString shown = FShown;
    Stop();
    Clear();
    LoadURL(url, owner);
    // Another view of the same offer.
    FShown = shown;
}

// --- browser bars -----------------------------------------------------------------------

TMainBrowser::TBar* TMainBrowser::Bar(THubPage APage)
{
    // Guards the index into FBars. Below it, Activity marks a bar as built, because BuildBar makes
    // one with or without the commands.
    if (APage >= hpOther)
        return nullptr;
    TBar& bar = FBars[APage];
    return bar.Activity ? &bar : nullptr;
}

void TMainBrowser::BuildBars()
{
    BuildBar(hpVehicles, FMain.VehiclesPage().BrowserPanel(), "Vehicles", true);
    BuildBar(hpParkingPlace, FMain.ParkingPage().BrowserPanel(), "PP", true);
    BuildBar(hpParallelSearch, FMain.StockSearchPage().BrowserPanel(), "PS", true);
    BuildBar(hpPriceRanking, FMain.PriceRankingPage().BrowserPanel(), "PR", true);
    BuildBar(hpTopOffers, FMain.TopOffersPage().BrowserPanel(), "TP", true);
    static constexpr std::array<std::pair<THubPage, const char*>, 5> indicators = {
        {{hpVehicles, "aniCarsBrowser"},
         {hpParkingPlace, "aniParkingBrowser"},
         {hpParallelSearch, "aniParallelSearch"},
         {hpPriceRanking, "aniPriceRanking"},
         {hpTopOffers, "aniTopOffers"}}};
    // Each page in the table was built just above, so its Activity exists.
    for (const auto& [page, name] : indicators)
        FBars[page].Activity->setObjectName(QString::fromLatin1(name));
    UpdateBars();
}

void TMainBrowser::BuildBar(THubPage APage, QWidget* APanel, const char* APrefix, bool AWithCommands)
{
    const QString prefix = QString::fromLatin1(APrefix);
    auto* strip = new QWidget(APanel);
    strip->setObjectName(QStringLiteral("lay") + prefix + QStringLiteral("Browser"));
    strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    TBar& bar = FBars[APage];
    if (AWithCommands) {
        // The commands of the parking page are named "PP", the offers "Cars".
        const QString commands = APage == hpVehicles ? QStringLiteral("Cars") : prefix;
        bar.Back = BarButton(strip, QStringLiteral("tb") + commands + QStringLiteral("BrowserBack"),
                             QStringLiteral("◀"), QStringLiteral("Zurück"));
        bar.Forward = BarButton(strip, QStringLiteral("tb") + commands + QStringLiteral("BrowserForward"),
                                QStringLiteral("▶"), QStringLiteral("Vorwärts"));
        bar.Refresh = BarButton(strip, QStringLiteral("tb") + commands + QStringLiteral("BrowserRefresh"),
                                QStringLiteral("⟳"), QStringLiteral("Neu laden"));
        QObject::connect(bar.Back, &QToolButton::clicked, &FMain, [this] {
            if (FWeb && FWeb->CanGoBack()) {
                // The page that comes back may belong to another offer. A key left here would make
                // ShowOffer skip a click on the old row, and a mark left in FOwnPage would make a
                // change of look redraw the wrong page.
                FShown.clear();
                FOwnPage = opNone;
                FWeb->GoBack();
            }
        });
        QObject::connect(bar.Forward, &QToolButton::clicked, &FMain, [this] {
            if (FWeb && FWeb->CanGoForward()) {
                FShown.clear();
                FOwnPage = opNone;
                FWeb->GoForward();
            }
        });
        QObject::connect(bar.Refresh, &QToolButton::clicked, &FMain, [this] {
            // Reloading keeps the same page, so the key and the marks stay.
            if (FWeb)
                FWeb->Reload();
        });
        for (QToolButton* button : {bar.Back, bar.Forward, bar.Refresh})
            row->addWidget(button);
        if (APage == hpVehicles) {
            // Pressed, a clicked offer shows its picture large instead of a page.
            FOnlyPicture = BarButton(strip, QStringLiteral("cmdCarsBrowserOnlyPic"), QStringLiteral("▣"),
                                     QStringLiteral("Nur Bild anzeigen"));
            FOnlyPicture->setCheckable(true);
            row->addWidget(FOnlyPicture);
        }

        bar.ChooserContent = new QWidget(strip);
        bar.ChooserContent->setObjectName(QStringLiteral("lay") + prefix
                                          + QStringLiteral("BrowserMiscMobileBaseUrlContent"));
        auto* chooser = new QHBoxLayout(bar.ChooserContent);
        chooser->setContentsMargins(6, 0, 0, 0);
        bar.Chooser = new QComboBox(bar.ChooserContent);
        bar.Chooser->setObjectName(QStringLiteral("cbo") + prefix + QStringLiteral("BrowserMiscMobileBaseUrlCur"));
        bar.Chooser->addItems({QStringLiteral("Inserat"), QStringLiteral("Händleransicht")});
        chooser->addWidget(bar.Chooser);
        bar.ChooserContent->hide();
        // Connected after the items are added: the first one becomes current at that moment and
        // would otherwise already call MobileBaseUrlChange.
        QObject::connect(bar.Chooser, &QComboBox::currentIndexChanged, &FMain,
                         [this, APage] { MobileBaseUrlChange(APage); });
        row->addWidget(bar.ChooserContent);
    }
    row->addStretch(1);
    // A small busy bar while a page loads.
    bar.Activity = new QProgressBar(strip);
    // With minimum and maximum both 0, Qt shows a moving busy bar and no progress.
    bar.Activity->setRange(0, 0);
    bar.Activity->setTextVisible(false);
    bar.Activity->setFixedSize(48, 6);
    bar.Activity->hide();
    row->addWidget(bar.Activity);
    // At the top also while the page is elsewhere and the bar is alone in its panel.
    static_cast<QVBoxLayout*>(APanel->layout())->insertWidget(0, strip, 0, Qt::AlignTop);
}

void TMainBrowser::UpdateBars()
{
    // One browser serves all pages, so every bar gets the same state whether or not it is in
    // sight. Slots without commands have null buttons.
    for (TBar& bar : FBars) {
        if (bar.Back)
            bar.Back->setEnabled(FWeb && FWeb->CanGoBack());
        if (bar.Forward)
            bar.Forward->setEnabled(FWeb && FWeb->CanGoForward());
        if (bar.Refresh)
            bar.Refresh->setEnabled(FWeb != nullptr);
    }
}

// --- row clicks --------------------------------------------------------------------------------

void TMainBrowser::WireLists()
{
    const auto wire = [this](TQORDataList* AList, THubPage APage) {
        // The page is captured with its list, so a click counts for the page the list belongs to
        // and does not depend on the navigation.
        AList->Events.OnClick = [this, AList, APage](const TQORRowRef& ARef) { ShowOffer(AList, ARef, APage); };
    };
    for (TQORDataList* list : FMain.VehiclesPage().Lists())
        wire(list, hpVehicles);
    for (TQORDataList* list : FMain.ParkingPage().Lists())
        wire(list, hpParkingPlace);
    wire(FMain.StockSearchPage().List(), hpParallelSearch);
    wire(FMain.PriceRankingPage().Strip(), hpPriceRanking);
    wire(FMain.TopOffersPage().Strip(), hpTopOffers);
}

bool TMainBrowser::ShowsRenderedPage(const TDataEntry& AOffer, THubPage APage) const
{
    const TProperties& settings = FContext.CurrentProperties();
    const int market = AOffer.fMarketplace;
    if (APage == hpParkingPlace)
        return true;
    // A mobile.de offer is rendered here at any age, an AutoScout one only in its first 120
    // seconds unless the cached view is switched on.
    if (APage == hpParallelSearch)
        return market == mpMobile || settings.UseCachedBrowserView || (market == mpAutoScout && IsYoung(AOffer));
    if (APage == hpPriceRanking || APage == hpTopOffers)
        return settings.UseCachedBrowserView || ((market == mpMobile || market == mpAutoScout) && IsYoung(AOffer));
    // An old price of 0 means none is known. A drop from 9000 to 8500 sends even a young offer to
    // its live listing, unless the cached view is set.
    const bool priceChanged = AOffer.OldCosts > 0 && AOffer.OldCosts != AOffer.Costs;
    return (settings.UseCachedBrowserView
            && !(market == mpKleinanzeigen && settings.EnableAdvancedPhoneNumberRecognition))
           || ((market == mpMobile || market == mpAutoScout) && !priceChanged && IsYoung(AOffer));
}

bool TMainBrowser::ShowPictureOnly(const TDataEntry& AOffer, const QString& AKey)
{
    // An address the viewer does not take counts as none.
    if (!IsWebAddress(AOffer.PicURL)) {
        // FShown stays empty and ShowOffer returns on false, so the next click on the row tries
        // again.
        Clear();
        return false;
    }
    SetLastURL(hpVehicles, AKey);
    Stop();
    Clear();
    // Works on a copy, so the offer keeps its own address: a part such as mo-640 becomes mo-1600
    // for the viewer only.
    QString picture = AOffer.PicURL;
    // mobile.de serves every size of a picture; the large one fits the viewer.
    if (AOffer.fMarketplace == mpMobile)
        picture.replace(QRegularExpression(QStringLiteral("mo-\\d+")), QStringLiteral("mo-1600"));
    if (FWeb)
        FWeb->LoadImageViewer(picture);
    else
        FView.setProperty("url", QStringLiteral("picture:") + picture);
    // Clear has left opBlank behind; with it, a change of look would wipe the picture.
    FOwnPage = opNone;
    SetMobileBaseUrlChooser(hpVehicles, false);
    return true;
}

void TMainBrowser::ShowListing(const TQORDataList& AList, const TDataEntry& AOffer, const TBrowserPageOwner& AOwner)
{
    const QString key = AOffer.URL();
    // The row's own address is stored, not the one GetURL returns for loading; the chooser later
    // takes the listing's id from it.
    SetLastURL(AOwner.Page, key);
    Stop();
    Clear();
    const QString address = FHub.GetURL(AOffer, key, false);
    LoadURL(address, AOwner);
    SetMobileBaseUrlChooser(AOwner.Page, AOffer.fMarketplace == mpMobile
                                             && FContext.CurrentProperties().BrowserMiscMobileBaseUrl == 1);
    // ShowListHistory falls back on this entry when the list has no selected offer it can show.
    if (AOwner.Page == hpVehicles)
        FHistory.AddHistoryItem(phtPrevious, HistoryKey(AList), address);
}

void TMainBrowser::ShowOffer(TQORDataList* AList, const TQORRowRef& ARef, THubPage APage)
{
    const TDataEntry* offer = ARef.Row ? ARef.Row->fCarsData.get() : nullptr;
    if (!offer)
        return;
    const TBrowserPageOwner owner{APage, AList->DataType(), offer->IntID};
    // Stands before the early returns, so the request goes out even when the window is too narrow
    // or the offer is already on show.
    FDetailTasks.ReloadData(*offer, owner);
    // The vehicles page shows offers from a width of 1050, the others from 1051.
    const int minWidth = APage == hpVehicles ? BrowserWindowWidth : BrowserWindowWidth + 1;
    if (!FHub.OwnBrowser() || FMain.width() < minWidth)
        return;
    const QString key = offer->URL();
    const QString shown = ShownKey(APage, *offer);
    // The parking page renders again on every click; the others skip the
    // offer the pane shows.
    if (APage != hpParkingPlace && FShown == shown)
        return;
    // The attribute stays with the browser from one load to the next, so it is written for each
    // offer; set only for Quoka, it would leave scripts off for the offers that follow.
    if (FWeb)
        FWeb->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, offer->fMarketplace != mpQuoka);
    if (APage == hpVehicles && FOnlyPicture && FOnlyPicture->isChecked()) {
        if (!ShowPictureOnly(*offer, key))
            return;
    } else if (ShowsRenderedPage(*offer, APage)) {
        // There is no Clear on this path: the previous page stays in view until the rendered one
        // replaces it.
        Stop();
        RenderDetailPage(*offer, owner);
    } else {
        ShowListing(*AList, *offer, owner);
    }
    // Comes last because Clear and LoadURL inside the branches empty the key.
    FShown = shown;
}
