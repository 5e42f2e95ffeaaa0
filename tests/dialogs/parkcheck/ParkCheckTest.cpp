// The hidden page check in the web engine against the stand-in's fixture
// pages, served under the marketplace's desktop host: the engine's host
// rules (set up by the main below) send that host to the stand-in.

#include "QOR.Defines.Data.KFZ.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "QOR.Parking.MobileBrowserCheck.Page.h"
#include "QOR.Services.Config.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWebEngineCertificateError>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>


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
    // The stand-in's certificate is made for the test run; the engine is
    // told to take it for the desktop host only.
    QObject::connect(&check.Page(), &QWebEnginePage::certificateError, [](QWebEngineCertificateError AError) {
        if (AError.url().host() == QLatin1String("suchen.mobile.de"))
            AError.acceptCertificate();
    });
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
    EXPECT_TRUE(qortest::WaitFor([&] { return outcome.Results > 0; }, 50000));
    // Nothing arrives later: a report the page sent before it answers a
    // script has been asked for by then, and what that handed on has run.
    bool answered = false;
    check.Page().runJavaScript(QStringLiteral("1"), [&answered](const QVariant&) { answered = true; });
    EXPECT_TRUE(qortest::WaitFor([&] { return answered; }, 20000));
    EXPECT_TRUE(qortest::WaitForQueuedCalls());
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
    EXPECT_EQ(outcome.Reason.toStdString(), c.Reason);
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

// A free loopback port for the stand-in, known before the engine starts.
int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

int main(int argc, char** argv)
{
    // The engine reads its switches once, when its first page is made: the
    // desktop host goes to the stand-in.
    const int port = FreePort();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")
                                              + " --host-resolver-rules=\"MAP suchen.mobile.de 127.0.0.1:"
                                              + QByteArray::number(port) + "\"");
    TWebBrowser::PrepareWebEngine();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    GStandIn = new qortest::TStandIn(true, {QStringLiteral("--port"), QString::number(port)});
    TQORServiceConfig::Reload();
    const int result = GStandIn->Port() == port ? RUN_ALL_TESTS() : 1;
    delete GStandIn;
    return result;
}
