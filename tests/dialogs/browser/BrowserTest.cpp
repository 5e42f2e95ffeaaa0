// The embedded browser in the web engine: detail pages as they look, links
// on the program's own pages, and a third-party page that can trigger
// nothing.

#include "../BrowserFakes.h"
#include "BrowserScript.h"
#include "QOR.Defines.Data.DetailPage.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Defines.Data.Trailer.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "Screenshot.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTest>


namespace {

// Gives the waits in these tests 20 seconds unless a call names its own limit.
bool WaitFor(const std::function<bool()>& ACondition, int AMs = 20000)
{
    return qortest::WaitFor(ACondition, AMs);
}

using qortest::Evaluate;

// Each test drives a real browser view whose program links go through the bridge to FActions,
// where they are logged instead of carried out. FBridge is built from FActions, so it is declared
// after it; FBrowser comes after both and is therefore destroyed before the bridge it was given.
class BrowserTest : public ::testing::Test {
protected:
    BrowserTest()
    {
        FBrowser.SetBridge(&FBridge);
        // The clicks use fixed positions down to y = 560, so the view has to be tall enough to
        // show them.
        FBrowser.resize(900, 1100);
        FBrowser.show();
        // Counts finished loads whether or not they succeeded, as the signal's argument is
        // ignored.
        QObject::connect(&FBrowser, &TWebBrowser::DidFinishLoad, [this](bool) { ++FLoads; });
    }

    // Runs AStart and waits until one more load has finished. The count is taken first, so that a
    // load finishing inside AStart is noticed too. The result tells that a load ended, not that it
    // succeeded.
    bool Load(const std::function<void()>& AStart)
    {
        const int before = FLoads;
        AStart();
        return WaitFor([&] { return FLoads > before; });
    }

    void Click(int AX, int AY)
    {
        // The web engine takes its input in a child widget, the view's focus proxy; a mouse event
        // sent to the view itself would not reach the page. The view is the fallback when there is
        // no proxy.
        QWidget* target = FBrowser.focusProxy() ? FBrowser.focusProxy() : &FBrowser;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(AX, AY));
    }

    TFakeActions FActions;
    TBrowserBridge FBridge{FActions};
    TWebBrowser FBrowser;
    int FLoads = 0;
};

// A car whose label and description carry script tags and an image with an error handler. If any
// of it ran, the title would change to "gehackt" or an alert would appear, which the detail page
// test can tell from harmless text.
std::unique_ptr<TKFZDataEntry> SampleCar()
{
    auto car = std::make_unique<TKFZDataEntry>();
    car->IntID = "A";
    car->CarLabel = "Volkswagen Golf 1.5 TSI <script>document.title='gehackt'</script>";
    car->Costs = 18490;
    car->fMarketplace = 12;
    car->Kilometer = "58.000";
    car->ConstructionYear = "04/2020";
    car->Power = "110 kW (150 PS)";
    car->Fuel = "Benzin";
    car->Gear = "Schaltgetriebe";
    car->Color = "Grau";
    car->Build = "Limousine";
    car->CubicCapacity = 1498;
    car->Doors = 5;
    car->ClimateType = 2;
    car->HasABS = car->HasESP = car->HasNavigation = car->HasAirCondition = car->HasAluminiumWheels = true;
    car->Offeror = ofDealer;
    car->Telephone << "0171 1234567";
    car->Description = "Scheckheftgepflegt, Nichtraucher.\nZweiter Satz Reifen auf Felgen.\n"
                       "<script>document.title='gehackt'</script><img src=x onerror=alert(1)>";
    return car;
}

}  // namespace

TEST_F(BrowserTest, ShowsDetailPagesAsTextInLightAndDark)
{
    const auto car = SampleCar();
    for (const bool dark : {false, true}) {
        const QString html = RenderDataEntryHTML(*car, {GetTemplatesDir(), false, dark, "https://www.example.de/s/1"});
        ASSERT_TRUE(Load([&] { FBrowser.LoadFromStrings(html, {hpVehicles, sePKW, "A"}); }));
        EXPECT_TRUE(FBrowser.IsOwnPage());
        // The title shows the script tag as plain characters; had the script run, the title would
        // be "gehackt".
        EXPECT_TRUE(FBrowser.page()->title().startsWith("Volkswagen Golf 1.5 TSI <script>"))
            << FBrowser.page()->title().toStdString();
        // Both counts are added, so 0 means neither a script element nor an error handler came
        // into being from the car's texts.
        EXPECT_EQ(Evaluate(FBrowser, "document.scripts.length + document.querySelectorAll('[onerror]').length").toInt(), 0);
        EXPECT_TRUE(Evaluate(FBrowser, "document.body.innerText").toString().contains("<img src=x onerror=alert(1)>"));
        // The page's own background, not an empty view, and its text: drawn
        // some time after the load.
        const QColor background = dark ? QColor("#1e1f22") : QColor("#f4f5f7");
        // Two measures together: the strip along the left edge is over nine tenths background,
        // which rules out the other look, and the top 300 rows hold more than 8 colours, which a
        // blank page would not have.
        const auto drawn = [&](const QImage& AShot) {
            return qortest::ColourShare(AShot, QRect(0, 0, 8, 400), background) > 0.9
                   && qortest::ColourCount(AShot, QRect(0, 0, 900, 300)) > 8;
        };
        const QImage shot = qortest::ScreenshotWhen(FBrowser, dark ? "detailpage_dark" : "detailpage_light", drawn, 10000);
        // Measured again one by one, so that a failure shows which of the two values was missed.
        EXPECT_GT(qortest::ColourShare(shot, QRect(0, 0, 8, 400), background), 0.9);
        EXPECT_GT(qortest::ColourCount(shot, QRect(0, 0, 900, 300)), 8);
    }
    TTrailerDataEntry trailer;
    trailer.CarLabel = "Schmitz Cargobull SKO 24";
    trailer.TotalWeight = "39000";
    trailer.Axes = "3";
    trailer.Costs = 24900;
    const QString html = RenderDataEntryHTML(trailer, {GetTemplatesDir(), true, false, "https://www.example.de/t/2"});
    ASSERT_TRUE(Load([&] { FBrowser.LoadFromStrings(html); }));
    // Light again: the picture is the trailer's, not the dark page before.
    const auto light = [](const QImage& AShot) {
        return qortest::ColourShare(AShot, QRect(0, 0, 8, 400), QColor("#f4f5f7")) > 0.9
               && qortest::ColourCount(AShot, QRect(0, 0, 900, 300)) > 8;
    };
    const QImage shot = qortest::ScreenshotWhen(FBrowser, "detailpage_trailer_parking", light, 10000);
    EXPECT_TRUE(light(shot));
    EXPECT_TRUE(Evaluate(FBrowser, "document.body.innerText").toString().contains("Schmitz Cargobull SKO 24"));
}

TEST_F(BrowserTest, RunsLinksTheUserClicksOnOwnPages)
{
    FActions.Add("A");
    // Without a margin and with blocks 300 pixels high, the first link covers y 0 to 299 and the
    // second 300 to 599. The clicks at y 100 and 400 therefore hit one each.
    const QString page = "<html><body style='margin:0'>"
                         "<a href='doapp-tel:01711234567' style='display:block;height:300px'>Anrufen</a>"
                         "<a href='extern:https://www.example.de/' style='display:block;height:300px'>Extern</a>"
                         "</body></html>";
    ASSERT_TRUE(Load([&] { FBrowser.LoadFromStrings(page, {hpVehicles, sePKW, "A"}); }));
    ASSERT_TRUE(qortest::WaitForFirstPaint(FBrowser));
    Click(100, 100);
    ASSERT_TRUE(WaitFor([&] { return FActions.Log.size() >= 2; }, 10000)) << FActions.Log.join("|").toStdString();
    // One click gives two entries, first the number stored for the offer, then the call. The
    // leading 0 of 01711234567 is replaced by 49, giving 491711234567.
    EXPECT_EQ(FActions.Log, (QStringList{"phone A 491711234567", "call A 491711234567 open"}));
    Click(100, 400);
    ASSERT_TRUE(WaitFor([&] { return FActions.Log.size() >= 3; }, 10000));
    // The "extern:" prefix is taken off and the address handed to the actions; the view itself
    // stays on its page, as the next check shows.
    EXPECT_EQ(FActions.Log.last(), "open https://www.example.de/");
    EXPECT_TRUE(FBrowser.IsOwnPage());
}

TEST_F(BrowserTest, AThirdPartyPageTriggersNothing)
{
    qortest::TStandIn standIn;
    ASSERT_TRUE(standIn.IsRunning());
    FActions.Add("A");

    // Coming from a page of the program's own, the page opens the
    // program's links itself, from a script and a frame.
    ASSERT_TRUE(Load([&] { FBrowser.LoadFromStrings("<p>eigene Seite</p>", {hpVehicles, sePKW, "A"}); }));
    EXPECT_TRUE(FBrowser.IsOwnPage());
    // The foreign page is loaded with the same offer as the own page before it, so neither that
    // offer nor the earlier page may give it any rights.
    ASSERT_TRUE(Load([&] { FBrowser.LoadURL(standIn.BaseURL() + "/foreign-page", {hpVehicles, sePKW, "A"}); }));
    // The page's title comes after all its tries, each asked of the
    // navigation policy on the way; what that handed on has arrived after
    // the queued calls.
    ASSERT_TRUE(WaitFor([&] { return FBrowser.page()->title() == "fertig"; }, 10000));
    ASSERT_TRUE(qortest::WaitForQueuedCalls());
    EXPECT_FALSE(FBrowser.IsOwnPage());
    EXPECT_TRUE(FActions.Log.isEmpty()) << FActions.Log.join("|").toStdString();

    // The user clicks its phone link and its program links. The page counts
    // the clicks: each one's link has been asked for by the time the page
    // answers with the count.
    ASSERT_TRUE(Load([&] { FBrowser.LoadURL(standIn.BaseURL() + "/foreign-page?links", {hpVehicles, sePKW, "A"}); }));
    ASSERT_TRUE(qortest::WaitForFirstPaint(FBrowser));
    // Registered for the capture phase, so the count rises before the page's own handlers on the
    // links run. The closing 1 gives the script a plain value to answer with.
    Evaluate(FBrowser, "window.clicks = 0; document.addEventListener('click', function () { ++window.clicks; }, true); 1");
    int clicks = 0;
    for (const int y : {100, 330, 560}) {
        Click(100, y);
        ++clicks;
        // Each click is awaited before the next one, so that a miss is reported with its own y
        // position.
        ASSERT_TRUE(WaitFor([&] { return Evaluate(FBrowser, "window.clicks").toInt() == clicks; }, 10000)) << y;
    }
    ASSERT_TRUE(qortest::WaitForQueuedCalls());
    EXPECT_TRUE(FActions.Log.isEmpty()) << FActions.Log.join("|").toStdString();
    // The log alone would not show a number written to the offer without an entry, so the offer is
    // checked as well.
    EXPECT_TRUE(FActions.Offers["A"]->Telephone.isEmpty());
    EXPECT_TRUE(FBrowser.url().toString().startsWith(standIn.BaseURL())) << FBrowser.url().toString().toStdString();
}

TEST_F(BrowserTest, TakesTheNumberOfAListingPage)
{
    qortest::TStandIn standIn;
    ASSERT_TRUE(standIn.IsRunning());
    FActions.Add("A");
    // The %20 in the query is an encoded space, so the page is given the number as "0171 1234567".
    ASSERT_TRUE(Load([&] { FBrowser.LoadURL(standIn.BaseURL() + "/foreign-page?phone=0171%201234567", {hpVehicles, sePKW, "A"}); }));
    FBrowser.RunPhoneNumberScript(true);
    ASSERT_TRUE(WaitFor([&] { return !FActions.Log.isEmpty(); }, 10000));
    // The whole list is compared: finding the number stores it once and does not place a call.
    EXPECT_EQ(FActions.Log, QStringList{"phone A 491711234567"});
    // The page's first link now carries the program's address, with the space removed from the
    // number.
    EXPECT_EQ(Evaluate(FBrowser, "document.querySelector('a').getAttribute('href')").toString(), "doapp-tel:01711234567");

    // The call link the program placed works; the page's own would not.
    ASSERT_TRUE(qortest::WaitForFirstPaint(FBrowser));
    Click(40, 60);
    ASSERT_TRUE(WaitFor([&] { return FActions.Log.size() >= 2; }, 10000)) << FActions.Log.join("|").toStdString();
    EXPECT_EQ(FActions.Log.last(), "call A 491711234567 open");
}

TEST_F(BrowserTest, ShowsEmptyPagesAndPictures)
{
    ASSERT_TRUE(Load([&] { FBrowser.ShowAboutBlank(true); }));
    // The first page the view loads has nothing before it; after the second empty page below there
    // is something to go back to.
    EXPECT_FALSE(FBrowser.CanGoBack());
    // These are the decimal values of #1e1f22, the dark background of the detail pages: 1e is 30,
    // 1f is 31 and 22 is 34.
    EXPECT_EQ(Evaluate(FBrowser, "getComputedStyle(document.body).backgroundColor").toString(), "rgb(30, 31, 34)");
    ASSERT_TRUE(Load([&] { FBrowser.ShowAboutBlank(false); }));
    EXPECT_EQ(FBrowser.url().toString(), "about:blank");
    EXPECT_TRUE(FBrowser.CanGoBack());

    // The ampersand and both kinds of quotes would break an attribute they were pasted into;
    // reading src back unchanged proves they were escaped.
    const QString picture = "https://bilder.example/a.jpg?x=1&y=\"2'";
    ASSERT_TRUE(Load([&] { FBrowser.LoadImageViewer(picture); }));
    EXPECT_EQ(Evaluate(FBrowser, "document.images.length").toInt(), 1);
    EXPECT_EQ(Evaluate(FBrowser, "document.images[0].getAttribute('src')").toString(), picture);
    // Taken before the refused address, so that the final comparison allows for exactly one more
    // load, that of the empty page. A load started by the refused call would make it two.
    const int loads = FLoads;
    FBrowser.LoadImageViewer("javascript:alert(1)");
    // Refused outright: the picture stays, and the next load is the next one
    // the view reports.
    EXPECT_EQ(Evaluate(FBrowser, "document.images.length ? document.images[0].getAttribute('src') : ''").toString(), picture);
    ASSERT_TRUE(Load([&] { FBrowser.ShowAboutBlank(false); }));
    // Waits for the view to settle on the empty page, so that a further load still under way would
    // be in the count.
    ASSERT_TRUE(WaitFor([&] { return FBrowser.url().toString() == "about:blank" && !FBrowser.IsLoading(); }));
    EXPECT_EQ(FLoads, loads + 1);
}
