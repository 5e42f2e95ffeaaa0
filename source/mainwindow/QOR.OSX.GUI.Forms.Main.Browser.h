#pragma once
// The main window's one embedded browser and what hangs on it: its place
// on the page shown and the overview's start page, the bridge
// of the program's link addresses, the detail-page and number-reload jobs,
// the page history of the lists, the browser bars of the list pages (back,
// forward, reload, activity indicator, mobile.de page variant) and the row
// clicks that show an offer. In tests the window may run with a plain
// placeholder instead of the web engine; then loads only note the address.

#include "QOR.GUI.Helpers.BrowserHistory.h"
#include "QOR.Hub.Browser.h"
#include "QOR.Hub.Commands.h"
#include "QOR.Hub.Context.h"
#include "QOR.OSX.GUI.Browser.Bridge.h"
#include "QOR.OSX.GUI.Browser.Tasks.h"
#include "qordatalist_events.h"

#include <QPointer>
#include <QString>

#include <array>
#include <optional>

class QComboBox;
class QObject;
class QProgressBar;
class QToolButton;
class QWidget;
class TMain;
class TPaneCover;
class TQORDataList;
class TWebBrowser;

class TMainBrowser : public TBrowserBridgeActions, public TDetailPageView {
public:
    // The browser's container on each page, in TQORBrowserArea order.
    using TPanels = std::array<QWidget*, baTopOffers + 1>;
    // AView is the window's MainBrowser (a web browser's host, a web browser
    // or the placeholder). ACommands: the seller's call a listing page asks for.
    TMainBrowser(TMain& AMain, THubContext& AContext, THubBrowser& AHub, THubCommands& ACommands, QWidget& AView,
                 const TPanels& APanels);
    ~TMainBrowser() override;

    QWidget& View() const { return FView; }
    // Moves the browser into the container of AArea (a TQORBrowserArea)
    // and sets its caching; beyond the areas it only blanks it.
    void Place(int AArea);
    std::optional<TQORBrowserArea> Area() const { return FArea; }
    // The overview's page; DoRestore comes back to it.
    void ShowStartPage(const QString& AURL);
    // A page from the web makes way: APause shows the idle page, else beside
    // a list the selected offer's own page (or the word to pick one). The
    // program's own pages and the overview stay.
    void Blank(bool APause);

    // nullptr with the placeholder.
    TWebBrowser* Web() const { return FWeb; }
    // The address last asked for (the placeholder's only state).
    QString Address() const;

    // A web page of the owner's row; pending detail pages drop.
    void LoadURL(const QString& AURL, const TBrowserPageOwner& AOwner = {});
    // Nothing shown: beside a list a quiet word to pick an offer, else the
    // empty page.
    void ShowBlank();
    // Beside a list: the offer selected in it, else the word to pick one.
    void ShowSelected();
    // Whether the pane shows the word to pick an offer.
    bool Resting() const { return FResting; }
    // The idle page over whatever was shown.
    void ShowPausePage();
    void Stop();
    // The look changed: the program's own page shown (or on its way) is
    // shown again in the new look; a page from the web stays.
    void FollowLook();

    // The browser bars on top of the panels of the list pages.
    void BuildBars();
    // The row clicks of the offers, parking, stock search, price-ranking
    // and top-offers lists.
    void WireLists();
    void ShutDown() { FDetailTasks.CancelAll(); }
    // A row click: the number reload, then the listing or its rendered page
    // beside the list when the window shows its browser.
    void ShowOffer(TQORDataList* AList, const TQORRowRef& ARef, THubPage APage);

    TQORBrowserHistory& History() { return FHistory; }
    // The key of a list's pages in the history.
    static QString HistoryKey(const TQORDataList& AList);
    // Back on a list: its selected offer, else its last listing page from
    // the history, else the word to pick an offer.
    void ShowListHistory(TQORDataList& AList);
    // "Alle löschen" of a list: its pages are forgotten.
    void ClearListHistory(const TQORDataList& AList);

    // TBrowserBridgeActions / TDetailPageView
    void DoRestore() override;
    void ShowToast(const QString& ACaption, const QString& AMSG, TToastType AType, int ADurationMs,
                   double AFontSize) override;
    TDataEntry* PageOffer(const TBrowserPageOwner& AOwner) override;
    void UpdatePhone(const TBrowserPageOwner& AOwner, const QString& APhone) override;
    void MakeCarCall(TDataEntry& AEntry, bool AOpenHP) override;
    TWaitForCall& WaitForCall() override;
    bool OpenURL(const QString& AURL) override;
    void ShowDetailPage(const TBrowserPageOwner& AOwner, const QString& AHtml) override;
    void SetLastURL(THubPage APage, const QString& AURL) override;
    void SetMobileBaseUrlChooser(THubPage APage, bool ADealerView) override;

    // The load events of the web view.
    void DidStartLoad();
    // The busy bar of the page shown while a load runs, none otherwise.
    void ShowActivity(bool ALoading);
    void DidFinishLoad();
    // The start page beside a list gives way to the list's own page.
    void KeepStartPageOnOverview();
    // The page variant of a mobile.de offer on one of the three list pages.
    void MobileBaseUrlChange(THubPage APage);
    // The address of the page variant AItem (0 the listing, 1 the dealer
    // view) of the listing behind ALastURL; empty when there is none.
    static QString MobileVariantURL(THubPage APage, const QString& ALastURL, int AItem);

    // One browser bar: its commands, indicator and variant choice.
    struct TBar {
        QToolButton *Back = nullptr, *Forward = nullptr, *Refresh = nullptr;
        QProgressBar* Activity = nullptr;
        QWidget* ChooserContent = nullptr;
        QComboBox* Chooser = nullptr;
    };
    // The bar of a page; nullptr for a page without one.
    TBar* Bar(THubPage APage);
    void UpdateBars();

private:
    // The program's own page the pane shows or is about to show.
    enum TOwnPage { opNone, opBlank, opPick, opPause, opDetail };

    // The empty page, also between two pages of offers.
    void Clear();
    // Beside a list: the selected offer's own rendered page, else the word to pick one.
    void ShowSelectedOwnPage();
    // The offer's detail page, rendered in a task in the look of now.
    void RenderDetailPage(const TDataEntry& AOffer, const TBrowserPageOwner& AOwner);
    // The template AName (without ".html"; "_dark" added in dark mode); false without it.
    bool ShowTemplate(const QString& AName);
    TQORDataList* ActiveListOf(THubPage APage) const;
    // The offer selected in AList on the page shown; false when the pane shows none.
    bool ShowSelectedOf(TQORDataList& AList);
    static QString ShownKey(THubPage APage, const TDataEntry& AOffer);
    void BuildBar(THubPage APage, QWidget* APanel, const char* APrefix, bool AWithCommands);
    bool ShowsRenderedPage(const TDataEntry& AOffer, THubPage APage) const;
    // False when the offer has no picture to show.
    bool ShowPictureOnly(const TDataEntry& AOffer, const QString& AKey);
    void ShowListing(const TQORDataList& AList, const TDataEntry& AOffer, const TBrowserPageOwner& AOwner);
    QString* LastURL(THubPage APage);
    TQORDataList* ListOf(THubPage APage, TSearchEntryType AType) const;

    TMain& FMain;
    THubContext& FContext;
    THubBrowser& FHub;
    THubCommands& FCommands;
    QWidget& FView;
    TPanels FPanels;
    std::optional<TQORBrowserArea> FArea;
    QString FStartPage;
    TWebBrowser* FWeb = nullptr;
    TBrowserBridge FBridge{*this};
    TDetailPageTasks FDetailTasks;
    TQORBrowserHistory FHistory;
    std::array<TBar, hpOther> FBars{};
    QToolButton* FOnlyPicture = nullptr;
    // The page and key of the offer the pane shows; empty when it shows none.
    QString FShown;
    bool FResting = false;
    TOwnPage FOwnPage = opNone;
    TBrowserPageOwner FDetailOwner;
    // The look the pages shown last were made in.
    bool FDark = false;
    QObject* FViewWatch = nullptr;
    // Over the view in a panel new to it until its page there has drawn.
    QPointer<TPaneCover> FCover;
};
