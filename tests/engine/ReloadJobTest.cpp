// The listing reload jobs against the stand-in's listing pages, which the
// written service configuration maps onto the stand-in, with a hub that
// records what it is handed.

#include "QOR.Data.Utils.Autoscout.h"
#include "QOR.Data.Utils.Quoka.h"
#include "QOR.Data.Utils.Reload.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.Data.Properties.h"
#include "QOR.Hub.Services.h"
#include "QOR.Net.HTTP.h"
#include "StandIn.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>

#include <map>

namespace {

using qortest::TStandIn;

// Keeps the reports in the order they arrive and notes which of the two handlers each came
// through. The offer text is parsed at once, so text that is not valid JSON throws here instead of
// reaching a test's comparison.
struct TRecordingHub : TNumberReloadHub {
    struct TCall {
        bool DirectCall;
        TNumberReloadThreadNotify Notify;
        nlohmann::json Offer;
    };
    std::vector<TCall> Calls;

    void UMNUMBER_RELOADED(const TNumberReloadThreadNotify& ANotify, const QString& AData) override
    {
        Calls.push_back({false, ANotify, nlohmann::json::parse(AData.toStdString())});
    }
    void UMNUMBER_RELOADED_DIRECTCALL(const TNumberReloadThreadNotify& ANotify, const QString& AData) override
    {
        Calls.push_back({true, ANotify, nlohmann::json::parse(AData.toStdString())});
    }
};

QString Get(const QString& AURL)
{
    TQORHTTP http;
    http.HTTPMethod(QStringLiteral("GET"), AURL, true);
    // Pages ("text/html; charset=...") come in the client's Document.
    const QString text = http.Text();
    // Answers that leave Text() empty are decoded as UTF-8 instead, so one helper serves the feed,
    // the request log and the listing pages.
    return text.isEmpty() ? http.GetText(QStringConverter::Utf8, true) : text;
}

// The page's way of writing the feed's number, as the program stores it.
QString Digits(const std::string& APhone)
{
    // "+49 30 1234567" becomes "49301234567"; other characters stay as they are.
    return QString::fromStdString(APhone).remove(QLatin1Char('+')).remove(QLatin1Char(' '));
}

class ReloadJob : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StandIn = new TStandIn(true, {QStringLiteral("--feed-backlog"), QStringLiteral("300"), QStringLiteral("--feed-maxitems"), QStringLiteral("300")}); }
    static void TearDownTestSuite()
    {
        delete StandIn;
        StandIn = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, while TearDown still
        // runs.
        ASSERT_TRUE(StandIn->IsRunning());
        SetNumberReloadHub(&Hub);
    }
    void TearDown() override
    {
        // The hub is a member of the fixture and is destroyed after this, so its registration has
        // to go first.
        SetNumberReloadHub(nullptr);
        StandIn->SetFault(QString(), QString());
    }

    // The first feed listing of a class (1 cars, 7 campers) and marketplace.
    static nlohmann::json Listing(int AClass, int AMarketplace, int ASkip = 0)
    {
        // Each class is fetched once and kept for the whole run, so equal arguments give the same
        // listing wherever they are used.
        static std::map<int, nlohmann::json> feeds;
        if (!feeds.count(AClass))
            feeds[AClass] = nlohmann::json::parse(
                Get(StandIn->BaseURL() + QStringLiteral("/?cmd=GETDATA&lid=0&dt=%1&p=&cvt=all&of=json").arg(AClass)).toStdString());
        // The order of the conditions matters: the skip count drops only for an item whose
        // marketplace and "haschanged" already fit. With ASkip 1 the first such item compares 1
        // with 0 and leaves 0 behind, so the second one is returned.
        for (const auto& item : feeds[AClass]["items"])
            if (item["platform"] == std::to_string(AMarketplace) && item["haschanged"] == "0" && ASkip-- == 0)
                return item;
        // Marks the test as failed without stopping it; OfferOf and PathOf read the empty object
        // through their default values.
        ADD_FAILURE() << "no listing of marketplace " << AMarketplace << " in class " << AClass;
        return nlohmann::json::object();
    }

    // An offer of the listing without numbers.
    static std::unique_ptr<TDataEntry> OfferOf(const nlohmann::json& AItem, int AClass)
    {
        std::unique_ptr<TDataEntry> offer;
        // The type chosen here decides what the tests see later: the vehicle type in the
        // notification, and whether the report holds the caller's offer (car) or the working copy
        // with the page's data (camper).
        if (AClass == 1)
            offer = std::make_unique<TKFZDataEntry>();
        else
            offer = std::make_unique<TCamperDataEntry>();
        offer->fMarketplace = TMarketPlaces(std::stoi(AItem.value("platform", "0")));
        offer->IntID = QString::fromStdString(AItem.value("intid", ""));
        offer->SetURL(QString::fromStdString(AItem.value("url", "")));
        offer->CarLabel = QString::fromStdString(AItem.value("carlabel", ""));
        return offer;
    }

    static QString PathOf(const nlohmann::json& AItem)
    {
        // The query is left out. A Mobile address keeps its id there, so this path alone cannot
        // tell two Mobile listings apart.
        return QUrl(QString::fromStdString(AItem.value("url", ""))).path();
    }

    // The targets the stand-in saw for APath.
    static QStringList RequestsOf(const QString& APath)
    {
        QStringList targets;
        // Drops the first word of a log line and compares only the start of the rest, so a target
        // with a query still matches and is returned with that query.
        for (const QString& line : Get(StandIn->BaseURL() + QStringLiteral("/listing-pages/requests")).split(QLatin1Char('\n')))
            if (line.section(QLatin1Char(' '), 1).startsWith(APath))
                targets << line.section(QLatin1Char(' '), 1);
        return targets;
    }

    // Starts the reload and waits for its one report.
    void Reload(const TDataEntry& AOffer, TReloadKind AKind, bool ADirectCall = false, bool ADoOpenHP = false)
    {
        TNumberReloadRequest request;
        request.Kind = AKind;
        request.IsDirectCall = ADirectCall;
        request.DoOpenHP = ADoOpenHP;
        request.OnDidntLoad = [this] { ++DidntLoad; };
        // In a helper a fatal failure leaves only Reload; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(StartNumberReload(AOffer, std::move(request)));
        // Ends at the first report of either kind. Whatever an earlier reload left in Hub.Calls or
        // DidntLoad would end the wait at once, so a test that reloads in a loop has to reset what
        // it collected.
        EXPECT_TRUE(qortest::WaitFor([this] { return Hub.Calls.size() + size_t(DidntLoad) > 0; }, 20000));
        // A second report would be queued before the job's task ends.
        EXPECT_TRUE(WaitForNumberReloads(20000));
        // Lets the queued calls run once the job has ended, so that a second report would show up
        // in the counts the tests compare.
        EXPECT_TRUE(qortest::WaitForQueuedCalls());
    }

    static inline TStandIn* StandIn = nullptr;
    TRecordingHub Hub;
    int DidntLoad = 0;
};

TEST_F(ReloadJob, AutoScoutAsksOnceMoreAfterA404AndHandsTheNumberOver)
{
    const nlohmann::json item = Listing(1, 2);
    // The fault answers one request with 404 and then gives way to the real page, which is why the
    // log must show exactly two requests and the hub still gets a number.
    StandIn->SetFault(PathOf(item), QStringLiteral("status:404:1"));
    const auto offer = OfferOf(item, 1);
    Reload(*offer, rkAutoScout, false, true);

    EXPECT_EQ(RequestsOf(PathOf(item)).size(), 2);
    ASSERT_EQ(Hub.Calls.size(), 1u);
    EXPECT_EQ(DidntLoad, 0);
    const auto& call = Hub.Calls[0];
    const QString number = Digits(item["telephone1"]);
    EXPECT_FALSE(call.DirectCall);
    // A passenger car: the caller's offer with the reloaded numbers, never
    // the listing page after the call.
    EXPECT_TRUE(call.Notify.URL.startsWith(number + QLatin1Char('\n')));
    EXPECT_EQ(call.Notify.VehicleType, sePKW);
    // The request asked for true, so this shows that the job itself clears the flag for a car.
    EXPECT_FALSE(call.Notify.DoOpenHP);
    EXPECT_EQ(QString::fromStdString(call.Offer["phone"]), number);
    EXPECT_NE(call.Offer["url"].get<std::string>().find(item["intid"].get<std::string>()), std::string::npos);
}

TEST_F(ReloadJob, AutoScoutCamperHandsOverTheWorkingCopy)
{
    const nlohmann::json item = Listing(7, 2);
    const auto offer = OfferOf(item, 7);
    Reload(*offer, rkAutoScout, true, true);

    ASSERT_EQ(Hub.Calls.size(), 1u);
    const auto& call = Hub.Calls[0];
    EXPECT_TRUE(call.DirectCall);
    EXPECT_EQ(call.Notify.VehicleType, seCamper);
    EXPECT_TRUE(call.Notify.DoOpenHP);
    // OfferOf sets no price, so this value can only come from the loaded page.
    EXPECT_EQ(call.Offer["price"], item["price"]);
    EXPECT_EQ(QString::fromStdString(call.Offer["phone"]), Digits(item["telephone1"]));
}

TEST_F(ReloadJob, MobileDropsTheTimeStampTail)
{
    const nlohmann::json item = Listing(7, 1);
    const auto offer = OfferOf(item, 7);
    // The tail is cut from "&ts=" to the end, so the later "ref" parameter goes too and the target
    // checked below ends with the id.
    offer->SetURL(offer->URL() + QStringLiteral("&ts=1718000000&ref=suche"));
    Reload(*offer, rkMobile);

    const QStringList targets = RequestsOf(PathOf(item));
    ASSERT_EQ(targets.size(), 1);
    EXPECT_EQ(targets[0], QStringLiteral("/fahrzeuge/details.html?id=") + QString::fromStdString(item["intid"]));
    ASSERT_EQ(Hub.Calls.size(), 1u);
    EXPECT_EQ(Hub.Calls[0].Offer["price"], item["price"]);
    // Mobile's page gives no number.
    EXPECT_EQ(Hub.Calls[0].Notify.URL, QString());
}

TEST_F(ReloadJob, AnUnreachablePageReportsDidntLoadOnce)
{
    const auto offer = OfferOf(Listing(1, 2), 1);
    // Two kinds of failure: a connection to a local port where no server is expected, and an
    // address that is not a web address. Both have to end in the one callback and leave the hub
    // alone.
    for (const QString& url : {QStringLiteral("https://127.0.0.1:1/classified/1/"), QStringLiteral("file:///etc/hostname")}) {
        offer->SetURL(url);
        DidntLoad = 0;
        Reload(*offer, rkAutoScout, true);
        EXPECT_EQ(DidntLoad, 1) << url.toStdString();
        EXPECT_TRUE(Hub.Calls.empty()) << url.toStdString();
    }
}

TEST_F(ReloadJob, DirectCallPicksTheHandler)
{
    for (const bool direct : {true, false}) {
        Hub.Calls.clear();
        // Each round takes another listing, so the second round's number cannot be a leftover of
        // the first.
        const nlohmann::json item = Listing(1, 5, direct ? 0 : 1);
        const auto offer = OfferOf(item, 1);
        offer->Telephone = {QStringLiteral("+49 (0) 30 (0) 12")};
        Reload(*offer, rkQuoka, direct, true);

        ASSERT_EQ(Hub.Calls.size(), 1u);
        const auto& call = Hub.Calls[0];
        EXPECT_EQ(call.DirectCall, direct);
        // The first "(0)" goes, the blanks around it stay; the page's digits follow.
        EXPECT_EQ(call.Notify.URL, QStringLiteral("+49  30 (0) 12\n") + Digits(item["telephone1"]) + QLatin1Char('\n'));
        // True was passed in both rounds; for a car the flag is cleared on the direct call as
        // well.
        EXPECT_FALSE(call.Notify.DoOpenHP);
    }
}

TEST_F(ReloadJob, WebMobil24ReplacesTheNumbersOfCarsOnly)
{
    const nlohmann::json item = Listing(1, 4);
    const auto offer = OfferOf(item, 1);
    offer->Telephone = {QStringLiteral("0301"), QStringLiteral("0302")};
    Reload(*offer, rkWebMobil24);
    ASSERT_EQ(Hub.Calls.size(), 1u);
    // Both old numbers are gone and only the page's number is left, unlike Quoka, where it is
    // added behind the existing ones.
    EXPECT_EQ(Hub.Calls[0].Notify.URL, Digits(item["telephone1"]) + QLatin1Char('\n'));

    TCamperDataEntry camper;
    // A kind that does not fit the type of the offer is refused by the return value alone. The
    // callback must stay silent, which is why the test still waits for jobs and queued calls
    // before it checks the counter.
    EXPECT_FALSE(StartNumberReload(camper, {rkWebMobil24, true, false, [this] { ++DidntLoad; }}));
    TFennimoDataEntry partner;
    EXPECT_FALSE(StartNumberReload(partner, {rkAutoScout, true, false, [this] { ++DidntLoad; }}));
    EXPECT_TRUE(WaitForNumberReloads(20000));
    EXPECT_TRUE(qortest::WaitForQueuedCalls());
    EXPECT_EQ(DidntLoad, 0);
}

TEST_F(ReloadJob, TheMainThreadRunsOnWhileAPageIsSlow)
{
    const nlohmann::json item = Listing(1, 2, 1);
    StandIn->SetFault(PathOf(item), QStringLiteral("slow:3000"));
    int ticks = 0;
    QTimer timer;
    // The timer fires only while the main thread's event loop runs. At 10 ms it could tick about
    // 300 times in the 3 seconds, so the 60 asked for below is a fifth of that.
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);
    QElapsedTimer clock;
    clock.start();
    Reload(*OfferOf(item, 1), rkAutoScout);
    ASSERT_EQ(Hub.Calls.size(), 1u);
    EXPECT_GE(clock.elapsed(), 3000);
    // Far from every tick of a busy machine, but never a frozen loop.
    EXPECT_GT(ticks, 60);
}

TEST_F(ReloadJob, ACancelledReloadEndsWithoutAReport)
{
    const nlohmann::json item = Listing(1, 2, 2);
    StandIn->SetFault(PathOf(item), QStringLiteral("slow:3000"));
    // The temporary offer is destroyed at the end of this statement while the job is still
    // running, so the test also relies on the job not needing the caller's object any more.
    ASSERT_TRUE(StartNumberReload(*OfferOf(item, 1), {rkAutoScout, true, false, [this] { ++DidntLoad; }}));
    // Without this wait the cancel could come before the request is sent, and the test would not
    // cover a transfer in progress.
    ASSERT_TRUE(qortest::WaitFor([&] { return !RequestsOf(PathOf(item)).isEmpty(); }, 10000));  // on its way
    CancelNumberReloads();
    // Shorter than the 3000 ms the page is held back, so a job that sat out the slow answer would
    // normally miss this limit.
    EXPECT_TRUE(WaitForNumberReloads(2500));
    EXPECT_TRUE(qortest::WaitForQueuedCalls());
    EXPECT_TRUE(Hub.Calls.empty());
    EXPECT_EQ(DidntLoad, 0);
}

// The settings in force, as the hub hands them out.
struct TProxyHub : THubServices {
    TProxyHub()
    {
        Properties.UseProxyServer = true;
        Properties.ProxyServer = QStringLiteral("127.0.0.1");
        Properties.ProxyPort = 1;  // nothing listens: every request through it fails
        SetHubServices(this);
    }
    // Takes the registration back before Properties is destroyed, since CurrentProperties hands
    // out a reference to it.
    ~TProxyHub() override { SetHubServices(nullptr); }
    const TProperties& CurrentProperties() const override { return Properties; }
    QString GetURL(const TDataEntry&, const QString& AURL, bool) const override { return AURL; }
    bool IsDarkMode() const override { return false; }
    bool HasIPv6() override { return false; }
    TProperties Properties;
};

TEST_F(ReloadJob, TheSettingsProxyCarriesTheRequests)
{
    // The listing is read before the proxy settings come into force, so fetching the feed does not
    // depend on them.
    const auto offer = OfferOf(Listing(1, 2, 3), 1);
    TProxyHub proxy;
    Reload(*offer, rkAutoScout);
    // The page itself could be reached, so one failure report shows that the job used the proxy
    // and did not fall back to a direct connection.
    EXPECT_EQ(DidntLoad, 1);
    EXPECT_TRUE(Hub.Calls.empty());
    EXPECT_TRUE(RequestsOf(PathOf(Listing(1, 2, 3))).isEmpty());
}

TEST_F(ReloadJob, StandAloneReloadsFillTheOfferInPlace)
{
    ReloadAS24Data(nullptr);  // nothing to do, nothing asked

    const nlohmann::json as24 = Listing(7, 2, 1);
    auto camper = OfferOf(as24, 7);
    // A marker text: the check below passes only if the page's description replaces it instead of
    // being added behind it.
    camper->Description = QStringLiteral("alt");
    ReloadAS24Data(camper.get());
    // These functions have filled the offer by the time they return, so there is nothing to wait
    // for; value(0) gives an empty text if no number was read.
    EXPECT_EQ(camper->Telephone.value(0), Digits(as24["telephone1"]));
    EXPECT_EQ(camper->Costs, std::stod(as24["price"].get<std::string>()));
    // The feed carries the description under "address"; its first five characters are enough to
    // recognise it.
    EXPECT_TRUE(camper->Description.startsWith(QString::fromStdString(as24["address"]).left(5)));

    const nlohmann::json quoka = Listing(1, 5, 2);
    auto car = OfferOf(quoka, 1);
    car->Telephone = {QStringLiteral("+49 (0) 30 1")};
    ReloadQuokaData(car.get());
    // The existing number stays in front and loses its "(0)", which leaves two blanks, and the
    // page's number follows.
    EXPECT_EQ(car->Telephone, QStringList({QStringLiteral("+49  30 1"), Digits(quoka["telephone1"])}));
    EXPECT_TRUE(Hub.Calls.empty());
}

TEST_F(ReloadJob, KleinanzeigenPageCarriesTheFeedPrice)
{
    const nlohmann::json item = Listing(1, 12);
    TKFZDataEntry car;
    // Calls the parser directly on a page fetched here, so no job runs and the hub plays no part.
    ASSERT_TRUE(TKleinanzeigenParser().ParseKleinanzeigenData(Get(QString::fromStdString(item["url"])), nullptr, car));
    EXPECT_EQ(car.Costs, std::stod(item["price"].get<std::string>()));
}

}  // namespace
