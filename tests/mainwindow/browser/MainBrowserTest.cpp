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

#include <QTest>
#include <QToolButton>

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
    Main->UpdateTheme(true);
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

}  // namespace
}  // namespace mainwindowtest
