// The hidden page check in the web engine against the stand-in's fixture
// pages, served under the marketplace's desktop host: the engine's host
// rules send that host to the stand-in, which the main below starts before
// the engine.

#include "QOR.Defines.Data.KFZ.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "QOR.Parking.MobileBrowserCheck.Page.h"
#include "QOR.Services.Config.h"
#include "StandIn.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

namespace {

qortest::TStandIn* GStandIn = nullptr;

struct TOutcome {
    TQORMobileParkingBrowserCheckStatus Status = mpbcsUnknown;
    double Price = -1;
    QString Reason;
    int Results = 0;
};

TOutcome Check(const QString& AFixture)
{
    TQORParkingBrowserCheck check;
    TQORMobileParkingBrowserChecker& checker = check.Checker();
    // The page's own scripts get their time; the retry comes sooner.
    checker.ExtractMs = 700;
    checker.RetryMs = 2500;
    TOutcome outcome;
    checker.OnResult = [&](const TParkedRef&, TQORMobileParkingBrowserCheckStatus AStatus, double APrice, bool) {
        outcome.Status = AStatus;
        outcome.Price = APrice;
        outcome.Reason = checker.LastReason();
        ++outcome.Results;
    };
    TKFZDataEntry car;
    car.fMarketplace = 1;
    car.SetURL(QStringLiteral("http://suchen.mobile.de/fahrzeuge/details.html?id=") + AFixture);
    checker.Enqueue(car, {sePKW, 1}, false);
    QElapsedTimer timer;
    timer.start();
    while (outcome.Results == 0 && timer.elapsed() < 50000)
        QTest::qWait(50);
    // Nothing arrives later: a report that comes after the end is no result.
    QTest::qWait(300);
    return outcome;
}

struct TFixtureCase {
    const char* Fixture;
    TQORMobileParkingBrowserCheckStatus Status;
    double Price;
    const char* Reason;
};

class ParkCheckPages : public ::testing::TestWithParam<TFixtureCase> {};

TEST_P(ParkCheckPages, Decide)
{
    const TFixtureCase& c = GetParam();
    const TOutcome outcome = Check(QString::fromLatin1(c.Fixture));
    EXPECT_EQ(outcome.Results, 1);
    EXPECT_EQ(outcome.Status, c.Status);
    EXPECT_EQ(outcome.Price, c.Price);
    EXPECT_EQ(outcome.Reason, QString::fromLatin1(c.Reason));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ParkCheckPages,
    ::testing::Values(TFixtureCase{"available", mpbcsAvailable, 12990, "available-signal"},
                      TFixtureCase{"deleted", mpbcsDeleted, 0, "deleted-signal"},
                      TFixtureCase{"block", mpbcsUnknown, 0, "captcha-or-block:access-denied;unknown-after-retry"},
                      TFixtureCase{"consent", mpbcsUnknown, 0, "consent-or-cookie;unknown-after-retry"},
                      TFixtureCase{"empty", mpbcsUnknown, 0, "empty-body;unknown-after-retry"},
                      // Undecided at first; the second run finds the listing.
                      TFixtureCase{"late", mpbcsAvailable, 7800, "available-signal"},
                      // An advertisement frame and the page itself load forged
                      // reports of a removal: neither counts.
                      TFixtureCase{"forged-frame", mpbcsAvailable, 9450, "available-signal"}),
    [](const auto& AInfo) {
        std::string name = AInfo.param.Fixture;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(ParkCheckPage, AMissingPageEndsTheCheck)
{
    const TOutcome outcome = Check(QStringLiteral("no-such-fixture"));
    EXPECT_EQ(outcome.Results, 1);
    EXPECT_EQ(outcome.Status, mpbcsUnknown);
}

}  // namespace

int main(int argc, char** argv)
{
    TWebBrowser::PrepareWebEngine();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The stand-in first: its port goes into the engine's switches, which
    // the engine reads once, when its first page is made. Its certificate
    // is the test run's own, so the engine is told to take it.
    GStandIn = new qortest::TStandIn(true);
    TQORServiceConfig::Reload();
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --ignore-certificate-errors"
                             + " --host-resolver-rules=\"MAP suchen.mobile.de 127.0.0.1:"
                             + QByteArray::number(GStandIn->Port()) + "\"";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    const int result = RUN_ALL_TESTS();
    delete GStandIn;
    return result;
}
