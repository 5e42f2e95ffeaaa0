// The main window with its real embedded browser: a clicked car row shows
// its detail page beside the list, and a link on the program's own page
// reaches the window through the bridge.

#include "MainWindowFixture.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "BrowserScript.h"
#include "qorexpender.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "qordatalist_fmx.h"
#include "qordatalist_items.h"
#include "qordatalist_view.h"
#include "QOR.Platform.Process.h"
#include "QOR.Data.Properties.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.WebTool.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWebEngineHistory>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace mainwindowtest {
namespace {

bool WaitUntil(const std::function<bool()>& ACondition, int AMs = 20000)
{
    return qortest::WaitFor(ACondition, AMs);
}

using qortest::Evaluate;

// Clicks the centre of the first element that ASelector finds.
void ClickElement(TWebBrowser& ABrowser, const QString& ASelector)
{
    const QVariantList box = Evaluate(ABrowser, QStringLiteral("(function(){var r=document.querySelector('%1')"
                                                               ".getBoundingClientRect();"
                                                               "return [r.left+r.width/2, r.top+r.height/2];})()")
                                                    .arg(ASelector))
                                 .toList();
    ASSERT_EQ(box.size(), 2);
    QWidget* target = ABrowser.focusProxy() ? ABrowser.focusProxy() : &ABrowser;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
}

class MainBrowserTest : public TMainWindowTest {
protected:
    // A wide display with the window maximised: the lists show their
    // offers beside them.
    void Wide()
    {
        ScreenWidth(1600);
        LoggedIn();
        Main->showMaximized();
        ASSERT_TRUE(WaitUntil([this] { return !Main->findChild<QWidget*>(QStringLiteral("pCarsRight"))->isHidden(); }, 5000));
        Web = Main->Browser().Web();
        ASSERT_NE(Web, nullptr);
    }

    // Clicks the row of AIntID in the car list as the user does (on its picture).
    void ClickCar(const QString& AIntID)
    {
        TQORDataList* list = Main->VehiclesPage().Lists()[sePKW];
        const int index = list->GetNodeByIntID(AIntID);
        ASSERT_GE(index, 0);
        TQORDataListView* view = list->View();
        ASSERT_NE(view, nullptr);
        const QRect rect = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(60, 55));
    }

    QString PageText() const { return Evaluate(*Web, QStringLiteral("document.body ? document.body.innerText : ''")).toString(); }

    TWebBrowser* Web = nullptr;
    QStringList Opened;
};

// The addresses the program hands to the desktop, recorded instead of opened.
class MainBrowserLinks : public MainBrowserTest {
protected:
    void SetUp() override
    {
        MainBrowserTest::SetUp();
        qor::SetProgramStarter([this](const QString&, const QStringList& AArguments) {
            Opened << AArguments.join(QLatin1Char(' '));
            return true;
        });
    }
    void TearDown() override
    {
        qor::SetProgramStarter({});
        MainBrowserTest::TearDown();
    }

};

TEST_F(MainBrowserLinks, OnAWideDisplayAClickedRowShowsItsDetailPageWhoseLinksWork)
{
    Wide();
    // The window was never told it may show its browser: the display decides.
    EXPECT_GE(Main->width(), 1200);
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    std::vector<std::unique_ptr<TDataEntry>> cars;
    for (int i = 0; i < 3; ++i) {
        cars.push_back(MakeCar(i));
        cars.back()->SetURL(QStringLiteral("https://www.kleinanzeigen.de/s-anzeige/auto/%1").arg(300 + i));
    }
    Hub->CurrentProperties().UseCachedBrowserView = true;
    Main->HubView().CarsList(sePKW)->AddOffers(std::move(cars));
    ClickCar(QStringLiteral("car2"));
    ASSERT_TRUE(WaitUntil([this] { return Web->IsOwnPage() && Web->PageOwner().IntID == QLatin1String("car2"); }));
    ASSERT_TRUE(WaitUntil([this] { return PageText().contains(QLatin1String("BMW 320d Touring")); }));
    const QString text = PageText();
    EXPECT_TRUE(text.contains(QStringLiteral("11.600"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("49221123452"))) << text.toStdString();
    qortest::Screenshot(*Main, QStringLiteral("mainwindow_widescreen_detailpage"));

    // "Anrufen" of the page calls the seller through the bridge.
    ClickElement(*Web, QStringLiteral("a.button[href^=\"doapp-tel:\"]"));
    ASSERT_TRUE(WaitUntil([this] { return Opened.filter(QStringLiteral("tel:")).size() == 1; }, 5000)) << Opened.join(' ').toStdString();
    EXPECT_TRUE(Opened.filter(QStringLiteral("tel:"))[0].contains(QLatin1String("4922112345")));
    TQORDataList* list = Main->VehiclesPage().Lists()[sePKW];
    EXPECT_TRUE(list->Items().Row(list->GetNodeByIntID(QStringLiteral("car2")))->fCarsData->AlreadyCalled);
    // "Im Browser öffnen" goes to the desktop's browser, the page stays.
    Opened.clear();
    ClickElement(*Web, QStringLiteral("a.button[href^=\"extern:\"]"));
    ASSERT_TRUE(WaitUntil([this] { return !Opened.isEmpty(); }, 5000));
    EXPECT_EQ(Opened, QStringList{QStringLiteral("https://www.kleinanzeigen.de/s-anzeige/auto/302")});
    EXPECT_TRUE(Web->IsOwnPage());

    // The dark appearance shows the dark page beside the list.
    Hub->SetDarkMode(true);
    Main->Frame().UpdateTheme(true);
    ClickCar(QStringLiteral("car1"));
    ASSERT_TRUE(WaitUntil([this] { return Web->PageOwner().IntID == QLatin1String("car1")
                                          && PageText().contains(QLatin1String("Opel Astra")); }));
    qortest::Screenshot(*Main, QStringLiteral("mainwindow_widescreen_detailpage_dark"));
}

TEST_F(MainBrowserTest, WithOnlyThePicturePressedTheViewerShowsTheLargePicture)
{
    Wide();
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    auto* onlyPicture = Main->findChild<QToolButton*>(QStringLiteral("cmdCarsBrowserOnlyPic"));
    ASSERT_NE(onlyPicture, nullptr);
    QTest::mouseClick(onlyPicture, Qt::LeftButton);
    std::vector<std::unique_ptr<TDataEntry>> cars;
    cars.push_back(MakeCar(1));  // a mobile.de offer
    cars.back()->SetURL(QStringLiteral("https://suchen.mobile.de/fahrzeuge/details.html?id=401"));
    cars.back()->PicURL = StandIn->BaseURL() + QStringLiteral("/feed/pictures/mo-640/1.png");
    Main->HubView().CarsList(sePKW)->AddOffers(std::move(cars));
    ClickCar(QStringLiteral("car1"));
    const QString large = StandIn->BaseURL() + QStringLiteral("/feed/pictures/mo-1600/1.png");
    ASSERT_TRUE(WaitUntil([&] {
        return Web->IsOwnPage()
               && Evaluate(*Web, QStringLiteral("(function(){var i=document.querySelector('.view img');"
                                                "return i ? i.getAttribute('src') : '';})()"))
                          .toString()
                      == large;
    }));
    qortest::Screenshot(*Main, QStringLiteral("mainwindow_widescreen_onlypicture"));
}

TEST_F(MainBrowserTest, ACarRowShowsItsDetailPageBesideTheList)
{
    Wide();
    Main->Navigation().VehiclesClick();
    std::vector<std::unique_ptr<TDataEntry>> cars;
    for (int i = 0; i < 3; ++i) {
        cars.push_back(MakeCar(i));
        cars.back()->SetURL(QStringLiteral("https://suchen.mobile.de/fahrzeuge/details.html?id=%1").arg(100 + i));
    }
    Main->HubView().CarsList(sePKW)->AddOffers(std::move(cars));
    TQORDataList* list = Main->VehiclesPage().Lists()[sePKW];
    ASSERT_EQ(Main->findChild<QWidget*>(QStringLiteral("MainBrowser"))->parentWidget(), Main->findChild<QWidget*>(QStringLiteral("pCarsRight")));

    const int index = list->GetNodeByIntID(QStringLiteral("car1"));
    ASSERT_GE(index, 0);
    // A click selects the row, then the list reports it.
    list->SetItemIndex(index);
    list->Events.OnClick({list->Items().Row(index), index});
    ASSERT_TRUE(WaitUntil([this] { return Web->IsOwnPage() && Web->PageOwner().IntID == QLatin1String("car1"); }));
    ASSERT_TRUE(WaitUntil([this] {
        return Evaluate(*Web, QStringLiteral("document.body.innerText")).toString().contains(QLatin1String("Opel Astra"));
    }));
    EXPECT_EQ(Web->PageOwner().Page, hpVehicles);
    EXPECT_EQ(Hub->LastCarsUrl, list->Items().Row(index)->fCarsData->URL());
    // The busy indicator has stopped with the load.
    EXPECT_TRUE(WaitUntil([this] { return !Main->findChild<QWidget*>(QStringLiteral("aniCarsBrowser"))->isVisible(); }));
    ASSERT_TRUE(qortest::WaitForFirstPaint(*Web));
    qortest::Screenshot(*Main, QStringLiteral("mainwindow_detailpage"));
}

TEST_F(MainBrowserTest, TheRestoreLinkOfThePausePageReachesTheWindow)
{
    Wide();
    Main->Navigation().VehiclesClick();
    Main->Browser().ShowPausePage();
    ASSERT_TRUE(WaitUntil([this] {
        return Web->IsOwnPage()
               && Evaluate(*Web, QStringLiteral("document.body.innerText")).toString().contains(QLatin1String("pausiert"));
    }));
    ASSERT_TRUE(qortest::WaitForFirstPaint(*Web));
    ClickElement(*Web, QStringLiteral("a"));
    // No last address: the empty page follows.
    EXPECT_TRUE(WaitUntil([this] {
        return !Evaluate(*Web, QStringLiteral("document.body ? document.body.innerText : ''"))
                    .toString()
                    .contains(QLatin1String("pausiert"));
    }));
}

// The pane under the bar of back and forward never stands blank: without an
// offer chosen it says how to get one, after a sheet it shows the offer
// again, and a row that took the place of the one shown shows its own page.
class MainBrowserPane : public MainBrowserTest {
protected:
    void AddCars(int AFrom, int ACount)
    {
        std::vector<std::unique_ptr<TDataEntry>> cars;
        for (int i = AFrom; i < AFrom + ACount; ++i) {
            cars.push_back(MakeCar(i));
            cars.back()->SetURL(QStringLiteral("https://suchen.mobile.de/fahrzeuge/details.html?id=%1").arg(100 + i));
        }
        Main->HubView().CarsList(sePKW)->AddOffers(std::move(cars));
    }
    bool Shows(const QString& AIntID) const
    {
        TQORDataList* list = Main->VehiclesPage().Lists()[sePKW];
        const int index = list->GetNodeByIntID(AIntID);
        if (index < 0)
            return false;
        const QString label = list->Items().Row(index)->fCarsData->CarLabel;
        return WaitUntil([&] { return Web->IsOwnPage() && Web->PageOwner().IntID == AIntID && PageText().contains(label); });
    }
    // A wide window on the vehicles page with ACount cars, the car AIntID
    // clicked and its page shown beside the list.
    void ShowCarBeside(int ACount, const QString& AIntID)
    {
        Wide();
        Main->Navigation().VehiclesClick();
        AddCars(0, ACount);
        ClickCar(AIntID);
        ASSERT_TRUE(Shows(AIntID));
    }
    bool ShowsPlaceholder() const
    {
        return WaitUntil([&] { return PageText().contains(QStringLiteral("Wählen Sie ein Angebot")); });
    }
    void Shot(const QString& AName)
    {
        // The picture is for the eye; the asserts carry the test.
        if (qortest::WaitForFirstPaint(*Web))
            qortest::Screenshot(*Main, AName + (Hub->IsDarkMode() ? QStringLiteral("_dark") : QString()));
    }
};

TEST_F(MainBrowserPane, ARowArrivingAboveTheOneShownIsShownWhenClickedAtTheSamePlace)
{
    ASSERT_NO_FATAL_FAILURE(ShowCarBeside(1, QStringLiteral("car0")));
    // A new hit takes the top row; the user clicks the top row again.
    AddCars(1, 1);
    TQORDataList* list = Main->VehiclesPage().Lists()[sePKW];
    ASSERT_EQ(list->GetNodeByIntID(QStringLiteral("car1")), 0);
    ClickCar(QStringLiteral("car1"));
    EXPECT_EQ(list->SelectedItem()->fCarsData->IntID, QStringLiteral("car1"));
    EXPECT_TRUE(Shows(QStringLiteral("car1"))) << Web->PageOwner().IntID.toStdString();
}

TEST_F(MainBrowserPane, BackFromTheListingOpenedOnTheOffersPageReturnsToThatPage)
{
    ASSERT_NO_FATAL_FAILURE(ShowCarBeside(1, QStringLiteral("car0")));
    ASSERT_TRUE(qortest::WaitForFirstPaint(*Web));
    ClickElement(*Web, QStringLiteral("a.button[href^=\"http\"]"));
    ASSERT_TRUE(WaitUntil([this] { return Web->url().scheme().startsWith(QLatin1String("http")); }))
        << Web->url().toString().toStdString();
    auto* back = Main->findChild<QToolButton*>(QStringLiteral("tbCarsBrowserBack"));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return back->isEnabled(); }));
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(Shows(QStringLiteral("car0"))) << Web->url().toString().left(80).toStdString();
}

// A dialog of the tool bar blanks only a page from the web: beside the list
// the selected offer's own page stays or comes back, never the word to pick
// one while a row is selected.
class MainBrowserPaneDialog : public MainBrowserPane, public ::testing::WithParamInterface<const char*> {};

TEST_P(MainBrowserPaneDialog, TheSelectedOffersPageStaysBesideTheListWhileTheDialogIsOpenAndAfter)
{
    ASSERT_NO_FATAL_FAILURE(ShowCarBeside(2, QStringLiteral("car1")));
    if (QString::fromLatin1(GetParam()) == QLatin1String("listing")) {
        ASSERT_TRUE(qortest::WaitForFirstPaint(*Web));
        ClickElement(*Web, QStringLiteral("a.button[href^=\"http\"]"));
        ASSERT_TRUE(WaitUntil([this] { return Web->url().scheme().startsWith(QLatin1String("http")); }));
    }
    auto* bar = Main->findChild<QToolBar*>(QStringLiteral("ntMain"));
    ASSERT_NE(bar, nullptr);
    QWidget* about = nullptr;
    for (QAction* action : bar->actions())
        if (action->objectName() == QLatin1String("acShowAbout"))
            about = bar->widgetForAction(action);
    ASSERT_NE(about, nullptr);
    bool inDialog = false;
    QString during;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        watch.stop();
        inDialog = true;
        WaitUntil([&] { return Web->IsOwnPage() && PageText().contains(QLatin1String("Opel Astra")); }, 10000);
        during = PageText();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    watch.start();
    QTest::mouseClick(about, Qt::LeftButton);
    ASSERT_TRUE(inDialog) << "no dialog";
    EXPECT_FALSE(during.contains(QStringLiteral("Wählen Sie ein Angebot"))) << during.toStdString();
    EXPECT_TRUE(during.contains(QStringLiteral("Opel Astra"))) << during.left(200).toStdString();
    EXPECT_TRUE(Shows(QStringLiteral("car1"))) << PageText().left(200).toStdString();
    Shot(QStringLiteral("mainwindow_pane_after_dialog_") + QString::fromLatin1(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Shown, MainBrowserPaneDialog, ::testing::Values("detail", "listing"),
                         [](const auto& AInfo) { return std::string(AInfo.param); });

// The listing reached without a click the engine saw (a script, or a click
// whose activation came too late under load) still leaves the offer's own
// page one ◀ back, and ▶ returns to the listing: the engine would pass over
// a page left that way.
TEST_F(MainBrowserPane, BackFromAListingReachedWithoutAClickReturnsToTheOffersPage)
{
    ASSERT_NO_FATAL_FAILURE(ShowCarBeside(1, QStringLiteral("car0")));
    Evaluate(*Web, QStringLiteral("(function(){location.href=document.querySelector('a.button[href^=\"http\"]').href;"
                                  "return 1;})()"));
    ASSERT_TRUE(WaitUntil([this] { return Web->url().scheme().startsWith(QLatin1String("http")) && !Web->IsLoading(); }))
        << Web->url().toString().toStdString();
    const QUrl listing = Web->url();
    auto* back = Main->findChild<QToolButton*>(QStringLiteral("tbCarsBrowserBack"));
    auto* forward = Main->findChild<QToolButton*>(QStringLiteral("tbCarsBrowserForward"));
    ASSERT_TRUE(back && forward);
    ASSERT_TRUE(WaitUntil([&] { return back->isEnabled(); })) << "◀ greyed out";
    QString entries;
    for (int i = 0; i < Web->history()->count(); ++i)
        entries += Web->history()->itemAt(i).url().toString().left(60) + QLatin1Char(' ');
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(Shows(QStringLiteral("car0"))) << Web->url().toString().left(80).toStdString() << ": "
                                               << PageText().left(100).toStdString() << "; history "
                                               << entries.toStdString();
    ASSERT_TRUE(WaitUntil([&] { return forward->isEnabled(); })) << "▶ greyed out";
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return Web->url() == listing; })) << Web->url().toString().left(80).toStdString();
}

// ◀ and ▶ step between an offer's own page and its listing every time, also
// where the engine drops the step to the offer's page (seen on a real
// display, now and then, after a listing reached from it). The first
// listing's host is one whose certificate the engine must ask about (the
// stand-in's own authority, which the program accepts).
TEST_F(MainBrowserPane, BackAndForwardStepBetweenAnOffersPageAndItsListingEachTime)
{
    Wide();
    Main->Navigation().VehiclesClick();
    const QString listing = QStringLiteral("https://localhost:%1/fahrzeuge/details.html?id=available&car=%2");
    std::vector<std::unique_ptr<TDataEntry>> cars;
    for (int i = 0; i < 4; ++i) {
        cars.push_back(MakeCar(i));
        cars.back()->SetURL(listing.arg(StandIn->Port()).arg(i));
    }
    Main->HubView().CarsList(sePKW)->AddOffers(std::move(cars));
    int asked = 0;
    QObject::connect(Web->page(), &QWebEnginePage::certificateError, Web, [&asked] { ++asked; });
    auto* back = Main->findChild<QToolButton*>(QStringLiteral("tbCarsBrowserBack"));
    auto* forward = Main->findChild<QToolButton*>(QStringLiteral("tbCarsBrowserForward"));
    ASSERT_TRUE(back && forward);
    const auto history = [this] {
        QString entries;
        for (int i = 0; i < Web->history()->count(); ++i)
            entries += (i == Web->history()->currentItemIndex() ? QStringLiteral(" *") : QStringLiteral(" "))
                       + Web->history()->itemAt(i).url().toString().left(50);
        return entries.toStdString();
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QString car = QStringLiteral("car%1").arg(i);
        const QUrl address(listing.arg(StandIn->Port()).arg(i));
        ClickCar(car);
        ASSERT_TRUE(Shows(car));
        ASSERT_TRUE(qortest::WaitForFirstPaint(*Web));
        ClickElement(*Web, QStringLiteral("a.button[href^=\"http\"]"));
        ASSERT_TRUE(WaitUntil([&] { return Web->url() == address && !Web->IsLoading(); }))
            << Web->url().toString().toStdString();
        EXPECT_EQ(asked, 1);
        ASSERT_TRUE(WaitUntil([&] { return back->isEnabled(); })) << "◀ greyed out";
        QTest::mouseClick(back, Qt::LeftButton);
        ASSERT_TRUE(Shows(car)) << Web->url().toString().left(80).toStdString() << "; history" << history();
        ASSERT_TRUE(WaitUntil([&] { return forward->isEnabled(); })) << "▶ greyed out; history" << history();
        QTest::mouseClick(forward, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return Web->url() == address && !Web->IsOwnPage(); })) << history();
    }
}

// A page that began loading beside one list and ends while the dealer is on
// another leaves no busy bar in either strip.
TEST_F(MainBrowserPane, TheBusyBarGoesWhenALoadBegunOnAnotherPageEnds)
{
    Wide();
    Main->Navigation().VehiclesClick();
    // The switch's own pages first, so that none of them cuts the slow load short.
    ASSERT_TRUE(ShowsPlaceholder());
    ASSERT_TRUE(WaitUntil([&] { return !Web->IsLoading(); }));
    auto* carsBusy = Main->findChild<QWidget*>(QStringLiteral("aniCarsBrowser"));
    auto* parkingBusy = Main->findChild<QWidget*>(QStringLiteral("aniParkingBrowser"));
    ASSERT_TRUE(carsBusy && parkingBusy);
    StandIn->SetFault(QStringLiteral("/fahrzeuge/details.html"), QStringLiteral("slow:3000"));
    Main->Browser().LoadURL(StandIn->BaseURL() + QStringLiteral("/fahrzeuge/details.html?id=available"),
                            {hpVehicles, sePKW, QStringLiteral("car0")});
    ASSERT_TRUE(WaitUntil([&] { return carsBusy->isVisible(); })) << "no busy bar while the page loads";
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exParkingPlace")));
    ASSERT_EQ(Main->Navigation().CurrentPage(), hpParkingPlace);
    EXPECT_TRUE(WaitUntil([&] { return !Web->IsLoading(); }));
    StandIn->SetFault(QStringLiteral("/fahrzeuge/details.html"), QString());
    EXPECT_TRUE(parkingBusy->isHidden());
    EXPECT_TRUE(carsBusy->isHidden()) << "the busy bar of the list left stays after the load";
    // Back on that list, it shows no load that has ended.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    EXPECT_TRUE(WaitUntil([&] { return !Web->IsLoading() && carsBusy->isHidden(); }));
}

// The start-up's last step asks for the overview's page once its sheet has
// gone; a dealer already on a list keeps the word to pick an offer beside
// it, and the overview shows the page when it is opened.
TEST_F(MainBrowserPane, AStartPageArrivingLateStaysOffTheListsPane)
{
    Wide();
    Main->Navigation().VehiclesClick();
    AddCars(0, 1);
    ASSERT_TRUE(ShowsPlaceholder());
    const QString start = StandIn->BaseURL() + QStringLiteral("/normal_de_macos/?ver=1");
    Main->StartView().ShowStartPage(start);
    const auto startShown = [&] { return Web->url().path() == QLatin1String("/normal_de_macos/"); };
    EXPECT_FALSE(startShown());
    EXPECT_TRUE(ShowsPlaceholder()) << Web->url().toString().toStdString();
    // The engine may still bring the page it had on its way for the overview.
    Web->LoadURL(start);
    EXPECT_TRUE(WaitUntil([&] { return !startShown() && !Web->IsLoading(); })) << Web->url().toString().toStdString();
    EXPECT_TRUE(ShowsPlaceholder()) << Web->url().toString().toStdString();
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exOverview")));
    EXPECT_TRUE(WaitUntil(startShown)) << Web->url().toString().toStdString();
}

class MainBrowserPaneLook : public MainBrowserPane, public ::testing::WithParamInterface<bool> {};

TEST_P(MainBrowserPaneLook, WithoutAnOfferChosenThePaneSaysToPickOneAndASheetGivesTheOfferBack)
{
    Hub->SetDarkMode(GetParam());
    Wide();
    Main->Navigation().VehiclesClick();
    AddCars(0, 2);
    ASSERT_TRUE(ShowsPlaceholder()) << PageText().toStdString() << " @ " << Web->url().toString().left(60).toStdString();
    Shot(QStringLiteral("mainwindow_pane_pick"));
    ClickCar(QStringLiteral("car1"));
    ASSERT_TRUE(Shows(QStringLiteral("car1")));

    // The position sheet, opened and closed by its own "Schließen".
    TProperties& settings = Hub->CurrentProperties();
    settings.Postalcode = QStringLiteral("10115");
    settings.City = QStringLiteral("Berlin");
    TQORDataList* list = Main->VehiclesPage().Lists()[sePKW];
    list->SelectedItem()->fCarsData->Lat = 50.9413;
    list->SelectedItem()->fCarsData->Lon = 6.9583;
    TDialogService::TScopedAnswers answers([](TMsgDlgType, const QString&, auto) { return QMessageBox::Ok; });
    Pick(list, "acVehiclesShowPosition");
    auto* sheet = dynamic_cast<TWebToolWindow*>(Main->Stands().SheetFrame());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return sheet->isVisible(); }));
    QWidget* close = sheet->tbTop->widgetForAction(sheet->acMainClose);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Main->Stands().SheetFrame() == nullptr; }));
    ASSERT_TRUE(WaitUntil([&] { return Web->isVisible(); })) << "the pane stays empty after the sheet";
    EXPECT_TRUE(Shows(QStringLiteral("car1"))) << PageText().toStdString();
    Shot(QStringLiteral("mainwindow_pane_after_sheet"));
}

INSTANTIATE_TEST_SUITE_P(Look, MainBrowserPaneLook, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? std::string("Dark") : std::string("Light"); });

// The program's own page in the pane follows the look: made in the look of
// the moment, and made again when the desktop's look changes while it is
// shown. The look changes as it reaches the program without a desktop
// portal: the application's palette turns.
struct TLookCase {
    const char* Name;
    bool StartDark;
    const char* Shown;  // "detail", "pick" or "pause"
};

class MainBrowserFollowsLook : public MainBrowserPane, public ::testing::WithParamInterface<TLookCase> {
protected:
    void TearDown() override
    {
        MainBrowserPane::TearDown();
        qortest::SetDark(false);
    }

    // The page's painted colours: the backgrounds of ASelectors' first
    // elements and the body's text, lightness 0..255 each.
    QList<int> Lightness(const QStringList& ASelectors) const
    {
        const QVariantList values =
            Evaluate(*Web, QStringLiteral("(function(){var out=[];var sel=%1;"
                                          "function l(c){var v=(c||'').match(/[0-9.]+/g);if(!v||v.length<3)return -1;"
                                          "if(v.length>3&&Number(v[3])===0)return -1;"
                                          "var a=[0,1,2].map(function(i){return Number(v[i]);});"
                                          "return Math.round((Math.max.apply(null,a)+Math.min.apply(null,a))/2);}"
                                          "for(var i=0;i<sel.length;i++){var e=document.querySelector(sel[i]);"
                                          "out.push(e?l(getComputedStyle(e).backgroundColor):-1);}"
                                          "out.push(document.body?l(getComputedStyle(document.body).color):-1);"
                                          "return out;})()")
                               .arg(QStringLiteral("['") + ASelectors.join(QStringLiteral("','")) + QStringLiteral("']")))
                .toList();
        QList<int> out;
        for (const QVariant& value : values)
            out << value.toInt();
        return out;
    }

    // The engine draws the page's scroll bar in the page's look too: the
    // bar's track and thumb, sampled down its middle.
    bool ScrollBarInLook(bool ADark) const
    {
        return WaitUntil([&] {
            const QImage shot = Web->grab().toImage();
            int sum = 0, count = 0;
            for (int y = 20; y < shot.height() - 20; y += 4, ++count)
                sum += QColor(shot.pixel(shot.width() - 6, y)).lightness();
            const int lightness = count ? sum / count : -1;
            return count > 0 && (ADark ? lightness < 110 : lightness > 170);
        });
    }

    // Every background named and the body's text are in ADark's look.
    bool InLook(bool ADark, const QStringList& ASelectors, const QString& AText) const
    {
        return WaitUntil([&] {
            if (!PageText().contains(AText))
                return false;
            QList<int> lightness = Lightness(ASelectors);
            if (lightness.size() != ASelectors.size() + 1)
                return false;
            const int text = lightness.takeLast();
            const bool backs = std::all_of(lightness.begin(), lightness.end(),
                                           [&](int L) { return L >= 0 && (ADark ? L < 80 : L > 200); });
            // Quiet words are grey: lighter than the page in the dark look, darker in the light one.
            const int body = lightness.first();
            return backs && text >= 0 && (ADark ? text - body : body - text) > 60;
        });
    }
};

TEST_P(MainBrowserFollowsLook, TheOwnPageShownTakesTheLookAtLoadAndWhenItChanges)
{
    const TLookCase& look = GetParam();
    qortest::SetDark(look.StartDark);
    Wide();
    ASSERT_EQ(Hub->IsDarkMode(), look.StartDark);
    Main->Navigation().VehiclesClick();
    AddCars(0, 2);
    const QString shown = QString::fromLatin1(look.Shown);
    QStringList backgrounds{QStringLiteral("body")};
    QString text = QStringLiteral("Wählen Sie ein Angebot");
    if (shown == QLatin1String("detail")) {
        ClickCar(QStringLiteral("car1"));
        ASSERT_TRUE(Shows(QStringLiteral("car1")));
        // The note, the picture's card and the vehicle data.
        backgrounds << QStringLiteral(".note") << QStringLiteral(".card");
        text = Main->VehiclesPage().Lists()[sePKW]->SelectedItem()->fCarsData->CarLabel;
    } else if (shown == QLatin1String("pause")) {
        Main->Browser().ShowPausePage();
        text = QStringLiteral("pausiert");
    }
    EXPECT_TRUE(InLook(look.StartDark, backgrounds, text)) << PageText().toStdString();
    Shot(QStringLiteral("mainwindow_look_") + shown);

    for (const bool dark : {!look.StartDark, look.StartDark}) {
        qortest::SetDark(dark);
        ASSERT_TRUE(WaitUntil([&] { return Hub->IsDarkMode() == dark; }));
        EXPECT_TRUE(InLook(dark, backgrounds, text))
            << (dark ? "dark: " : "light: ") << PageText().left(200).toStdString();
        if (shown == QLatin1String("detail")) {
            EXPECT_TRUE(ScrollBarInLook(dark)) << (dark ? "dark" : "light");
        }
        Shot(QStringLiteral("mainwindow_look_switched_") + shown);
    }
    if (shown == QLatin1String("detail")) {
        EXPECT_EQ(Web->PageOwner().IntID, QStringLiteral("car1"));
    }
}

// A page that paints nothing (an empty page, a web page on its way, as the
// start page after the login) shows the look's base colour, also after a
// switch of the look.
TEST_F(MainBrowserFollowsLook, AnEmptyPageTakesTheLookAtLoadAndWhenItChanges)
{
    qortest::SetDark(true);
    Wide();
    Main->Browser().LoadURL(QStringLiteral("about:blank"));
    const auto shown = [&](bool ADark) {
        return WaitUntil([&] {
            if (Web->url().toString() != QLatin1String("about:blank") || Web->IsLoading())
                return false;
            const QImage shot = Web->grab().toImage();
            const int lightness = qortest::BackgroundLightness(shot);
            return !shot.isNull() && (ADark ? lightness < 80 : lightness > 200);
        });
    };
    EXPECT_TRUE(shown(true)) << "dark at load";
    Shot(QStringLiteral("mainwindow_look_empty"));
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        ASSERT_TRUE(WaitUntil([&] { return Hub->IsDarkMode() == dark; }));
        EXPECT_TRUE(shown(dark)) << (dark ? "dark" : "light") << " after the switch";
    }
}

INSTANTIATE_TEST_SUITE_P(Shown, MainBrowserFollowsLook,
                         ::testing::Values(TLookCase{"DetailFromLight", false, "detail"},
                                           TLookCase{"DetailFromDark", true, "detail"},
                                           TLookCase{"PickFromLight", false, "pick"},
                                           TLookCase{"PauseFromLight", false, "pause"},
                                           TLookCase{"PauseFromDark", true, "pause"}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
}  // namespace mainwindowtest
