// The main window with its real embedded browser: a clicked car row shows
// its detail page beside the list, and a link on the program's own page
// reaches the window through the bridge.

#include "MainWindowFixture.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "BrowserScript.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "qordatalist_fmx.h"
#include "qordatalist_items.h"

#include <QTest>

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
    // A wide window: the lists show their offers beside them.
    void Wide()
    {
        LoggedIn();
        Hub->OwnBrowser = true;
        Main->resize(1650, 900);
        ASSERT_TRUE(WaitUntil([this] { return !Main->pCarsRight->isHidden(); }, 5000));
        Web = Main->Browser().Web();
        ASSERT_NE(Web, nullptr);
    }

    TWebBrowser* Web = nullptr;
};

TEST_F(MainBrowserTest, ACarRowShowsItsDetailPageBesideTheList)
{
    Wide();
    Main->VehiclesClick();
    std::vector<std::unique_ptr<TDataEntry>> cars;
    for (int i = 0; i < 3; ++i) {
        cars.push_back(MakeCar(i));
        cars.back()->SetURL(QStringLiteral("https://suchen.mobile.de/fahrzeuge/details.html?id=%1").arg(100 + i));
    }
    Main->CarsList(sePKW)->AddOffers(std::move(cars));
    TQORDataList* list = Main->CarsLists[sePKW];
    ASSERT_EQ(Main->MainBrowser->parentWidget(), Main->pCarsRight);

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
    QTest::qWait(300);
    qortest::Screenshot(*Main, QStringLiteral("mainwindow_detailpage"));
}

TEST_F(MainBrowserTest, TheRestoreLinkOfThePausePageReachesTheWindow)
{
    Wide();
    Main->VehiclesClick();
    Main->Browser().ShowPausePage();
    ASSERT_TRUE(WaitUntil([this] {
        return Web->IsOwnPage()
               && Evaluate(*Web, QStringLiteral("document.body.innerText")).toString().contains(QLatin1String("pausiert"));
    }));
    QTest::qWait(200);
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
