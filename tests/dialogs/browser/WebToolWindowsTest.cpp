// The web windows about an offer in the web engine, against the stand-in's
// pages: the rail form filled and sent once, the tool bar's history, the
// route and the valuation window as they look in both appearances.

#include "BrowserScript.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.GUI.Translation.h"
#include "QOR.OSX.GUI.Forms.DAT.h"
#include "QOR.OSX.GUI.Forms.RailInfo.h"
#include "QOR.OSX.GUI.Forms.RouteFinder.h"
#include "QOR.OSX.GUI.Forms.ViewLocation.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "QOR.Platform.Format.h"
#include "QOR.Platform.Process.h"
#include "QOR.Services.Config.h"
#include "Screenshot.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "qordatalist_fmx.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <QUrlQuery>

namespace {

using qortest::Evaluate;
using qortest::WaitFor;

// gtest builds a new fixture object for each test, so no state in it passes from one test to the
// next. The helpers are static and work on whatever window the test hands in; what they share with
// it is the page title, the tool bar and the browser.
class WebToolWindows : public qortest::TStandInSuite<false> {
protected:
    WebToolWindows() { TQORServiceConfig::Reload(); }

    // An ASSERT in a helper only leaves the helper, which therefore has to return void. A window
    // that never appears is recorded as a failure, but the calling test goes on.
    template <class T>
    static void Show(T& AWindow)
    {
        AWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&AWindow));
    }
    // The tool bar in the look's colour, on a picture of AWindow.
    static double BarShare(const QImage& AShot, const TWebToolWindow& AWindow, bool ADark)
    {
        // Measures only the strip from the window's top left corner down to the tool bar's height.
        // ADark has to match the appearance the window was given, or the share is taken of the
        // wrong grey.
        return qortest::ColourShare(AShot, QRect(0, 0, AWindow.width(), AWindow.tbTop->height()),
                                    ADark ? QColor("#494747") : QColor("#c4c2c2"));
    }
    static bool TitleIs(TWebToolWindow& AWindow, const QString& ATitle)
    {
        // Both conditions count: the title can already be right while the page is still loading.
        // False means that 20 seconds passed without both holding at once.
        return WaitFor([&] { return AWindow.Browser->title() == ATitle && !AWindow.Browser->IsLoading(); }, 20000);
    }
    // A form field as the server received it, the form's line breaks as the text's.
    static QString Field(const QByteArray& ABody, const QString& AName)
    {
        // A form body writes a space as '+', which QUrlQuery leaves alone, so it is turned into
        // %20 before decoding. A typed plus arrives as %2B and survives. "K%C3%B6ln+%27Messe%27"
        // becomes "Köln 'Messe'", and a break sent as %0D%0A comes back as a single "\n".
        QByteArray body = ABody;
        body.replace('+', "%20");
        return QUrlQuery(QString::fromLatin1(body)).queryItemValue(AName, QUrl::FullyDecoded).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    // Each call makes a new offer that the caller owns, so a test can change its label or link
    // without touching another round's data.
    static std::unique_ptr<TKFZDataEntry> Car()
    {
        auto car = std::make_unique<TKFZDataEntry>();
        car->ID = 7;
        car->IntID = QStringLiteral("dat1");
        car->CarLabel = QStringLiteral("Volkswagen Golf 1.5 TSI Life");
        car->Costs = 18490;
        car->Date = qor::EncodeDateTime(2026, 12, 19, 9, 30, 0);
        car->Postalcode = QStringLiteral("50667");
        car->City = QStringLiteral("Köln");
        car->Kilometer = QStringLiteral("58.000");
        car->ConstructionYear = QStringLiteral("04/2020");
        car->Power = QStringLiteral("110");
        car->Fuel = QStringLiteral("Benzin");
        // The same number is passed as TMarketPlaces(1) when the row test clicks the provider.
        car->fMarketplace = 1;
        car->SetURL(QStringLiteral("https://angebote.example/golf-1"));
        return car;
    }
};

TEST_F(WebToolWindows, TheRailFormIsFilledAndSentOnce)
{
    TRailInfo window;
    // Both quote kinds, a backslash, a line break and umlauts: characters that get lost or end a
    // string early if a step on the way to the form forgets to escape them. The fields must reach
    // the server unchanged.
    window.fCityFrom = QStringLiteral("Frankfurt \"Main\"\nHbf \\ Süd");
    window.fCityTo = QStringLiteral("Köln 'Messe'");
    Show(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("QOR - Bahn Verbindungsauskunft"));
    window.DoInit();
    ASSERT_TRUE(TitleIs(window, QStringLiteral("Verbindungen")));
    // The title belongs to the answer page, the body to the server's record; the test waits for
    // each on its own.
    ASSERT_TRUE(qortest::WaitFor([&] { return !StandIn->Received(QStringLiteral("railsearch")).isEmpty(); }, 10000));
    // A round trip through the answer page: whatever its load would still
    // send has been sent by then.
    EXPECT_EQ(Evaluate(*window.Browser, QStringLiteral("document.title")).toString(), QStringLiteral("Verbindungen"));
    const QByteArray sent = StandIn->Received(QStringLiteral("railsearch"));
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(Field(sent, QStringLiteral("von")), window.fCityFrom);
    EXPECT_EQ(Field(sent, QStringLiteral("nach")), window.fCityTo);
    // Asking for a second submission must find nothing, which is the "once" of the test's name.
    EXPECT_TRUE(StandIn->Received(QStringLiteral("railsearch"), 2).isEmpty());
    EXPECT_EQ(window.Browser->title(), QStringLiteral("Verbindungen"));
}

TEST_F(WebToolWindows, TheToolBarGoesBackAndForward)
{
    TViewLocation window;
    // Only the postal code and the town are filled. The expected path shows that the empty field
    // between them leaves no extra blank.
    window.fLocation = {QStringLiteral("50667"), QString(), QStringLiteral("Köln"), 0, 0};
    Show(window);
    window.DoInit();
    ASSERT_TRUE(TitleIs(window, QStringLiteral("Karte")));
    EXPECT_EQ(Evaluate(*window.Browser, QStringLiteral("document.getElementById('path').textContent")).toString(),
              QStringLiteral("/maps/place/50667 Köln"));
    // The first page has nothing before or after it, so neither direction may be offered yet.
    EXPECT_FALSE(window.acMainBack->isEnabled());
    EXPECT_FALSE(window.acMainNext->isEnabled());
    // A second address adds a history entry, which is what enables the way back.
    window.Browser->LoadURL(StandIn->BaseURL() + QStringLiteral("/gebrauchtfahrzeugwerte/"));
    ASSERT_TRUE(TitleIs(window, QStringLiteral("Gebrauchtfahrzeugwerte")));
    EXPECT_TRUE(window.acMainBack->isEnabled());
    window.acMainBack->trigger();
    ASSERT_TRUE(TitleIs(window, QStringLiteral("Karte")));
    // Going back makes the way forward available. The action may change a little after the title,
    // hence the wait instead of a plain check.
    EXPECT_TRUE(WaitFor([&] { return window.acMainNext->isEnabled(); }));
    window.acMainNext->trigger();
    ASSERT_TRUE(TitleIs(window, QStringLiteral("Gebrauchtfahrzeugwerte")));
}

TEST_F(WebToolWindows, PicturesOfTheRouteInBothAppearances)
{
    for (const bool dark : {false, true}) {
        // The application's appearance and the window's own mode are set separately, and both
        // before the window is shown, so that the picture holds no mix of the two.
        qortest::SetDark(dark);
        TRouteFinder window;
        // Start first, then destination, whose street is empty. The path expected below takes only
        // postal code and town of each: "10115+Berlin" and "80331 München".
        window.fRoute = {QStringLiteral("Hauptstraße 1"), QStringLiteral("10115"), QStringLiteral("Berlin"), 0, 0,
                         QString(), QStringLiteral("80331"), QStringLiteral("München")};
        window.SetDarkMode(dark);
        Show(window);
        EXPECT_EQ(window.size(), QSize(864, 537));
        window.DoInit();
        ASSERT_TRUE(TitleIs(window, QStringLiteral("Karte")));
        EXPECT_EQ(Evaluate(*window.Browser, QStringLiteral("document.getElementById('path').textContent")).toString(),
                  QStringLiteral("/maps/dir/10115+Berlin/80331 München/"));
        // The map page is drawn some time after its load.
        ASSERT_TRUE(qortest::WaitForFirstPaint(*window.Browser));
        const QRect bar(0, 0, window.width(), window.tbTop->height());
        // The picture is taken again until the bar has its colour and its texts. The checks after
        // it repeat the two limits, so a picture that never got there fails with the measured
        // values.
        const QImage shot = qortest::ScreenshotWhen(
            window, dark ? QStringLiteral("routefinder_dark") : QStringLiteral("routefinder_light"),
            [&](const QImage& AShot) { return BarShare(AShot, window, dark) > 0.6 && qortest::ColourCount(AShot, bar) > 4; });
        EXPECT_GT(BarShare(shot, window, dark), 0.6);
        EXPECT_GT(qortest::ColourCount(shot, bar), 4);  // the buttons' texts
    }
    // The appearance outlives the window, so it goes back to light for the tests that follow.
    qortest::SetDark(false);
}

TEST_F(WebToolWindows, TheValuationShowsItsOwnCopyOfTheOfferInBothAppearances)
{
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        // A new offer for each round, because the label is changed further down. Offer and texts
        // are declared before the window and so are destroyed after it.
        const auto car = Car();
        const TTranslationHandling texts{TTranslationHandling::LanguageFile(QStringLiteral("Deutsch"))};
        TDAT window(*car, &CheckBitmaps(), &texts);
        // Changed after the window was built: the list must still show the old label, which proves
        // that the window took its copy in the constructor.
        car->CarLabel = QStringLiteral("geändert");
        window.SetDarkMode(dark);
        Show(window);
        EXPECT_EQ(window.size(), QSize(814, 671));
        // This window offers no way back, and the pointer has to say so by being null.
        EXPECT_EQ(window.acMainBack, nullptr);
        window.DoInit();
        ASSERT_TRUE(TitleIs(window, QStringLiteral("Gebrauchtfahrzeugwerte")));
        EXPECT_TRUE(window.Browser->url().toString().endsWith(QStringLiteral("/gebrauchtfahrzeugwerte/#/start")));
        // Stops the test here if the row is missing, since the next line reads row 0.
        ASSERT_EQ(window.pdlData->RowCount(), 1);
        EXPECT_EQ(window.pdlData->Items().Row(0)->fCarsData->CarLabel, QStringLiteral("Volkswagen Golf 1.5 TSI Life"));
        EXPECT_EQ(window.pdlData->Theme(), dark ? pdtDark : pdtLight);
        // The offer is listed but not selected; -1 stands for no selection.
        EXPECT_EQ(window.pdlData->ItemIndex(), -1);
        ASSERT_TRUE(qortest::WaitForFirstPaint(*window.Browser));
        // The offer's row reaches the list with its batched refresh.
        const QImage shot = qortest::ScreenshotWhen(
            window, dark ? QStringLiteral("valuation_dark") : QStringLiteral("valuation_light"),
            [&](const QImage& AShot) {
                // The list's area must show more than 8 colours, which tells a drawn row from an
                // empty list.
                return BarShare(AShot, window, dark) > 0.6 && qortest::ColourCount(AShot, window.pdlData->geometry()) > 8;
            });
        EXPECT_GT(BarShare(shot, window, dark), 0.6);
        EXPECT_GT(qortest::ColourCount(shot, window.pdlData->geometry()), 8);
    }
    qortest::SetDark(false);
}

TEST_F(WebToolWindows, TheValuationRowOpensOnlyWebListings)
{
    QStringList opened;
    // Records the arguments instead of starting a program, and reports success. The starter holds
    // a reference to the local list, so it has to be taken out again before this function ends.
    qor::SetProgramStarter([&](const QString&, const QStringList& AArguments) {
        opened << AArguments;
        return true;
    });
    for (const char* link : {"https://angebote.example/golf-1", "javascript:alert(1)", "file:///etc/passwd"}) {
        auto car = Car();
        car->SetURL(QString::fromLatin1(link));
        // Built without bitmaps and texts and never shown: the row and its handlers must work all
        // the same.
        TDAT window(*car, nullptr, nullptr);
        window.DoInit();
        TQORDataEntry* row = window.pdlData->Items().Row(0);
        ASSERT_NE(row, nullptr);
        // The handlers are called directly, as a click would. Each link gets two clicks on its row
        // and one with no row, which must open nothing.
        window.pdlData->Events.OnShowMarketplaceClick({row, 0});
        window.pdlData->Events.OnProviderClick({row, 0}, TMarketPlaces(1));
        window.pdlData->Events.OnShowMarketplaceClick({nullptr, -1});
    }
    qor::SetProgramStarter({});
    // Two entries in all: the https link once for each of its two clicks. The script link, the
    // file link and the clicks without a row add none.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("https://angebote.example/golf-1"), QStringLiteral("https://angebote.example/golf-1")}));
}

}  // namespace
