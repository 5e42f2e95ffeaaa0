// The geocoding client against the stand-in's geocoding service.

#include "QOR.API.Net.Geolocation.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include <optional>

namespace {

using qortest::WaitFor;
using TAnswer = std::pair<bool, QString>;

// The first result's postal code; empty when the answer has none.
QString FirstPostalCode(const QString& AAnswer)
{
    // Malformed or empty text falls through the whole chain: Qt gives an empty document, object
    // and array, and first() of an empty array is an undefined value. So a failed look-up's empty
    // text comes back as an empty postal code and needs no check before.
    const QJsonArray results = QJsonDocument::fromJson(AAnswer.toUtf8()).object().value(QStringLiteral("results")).toArray();
    // A component counts when the first entry of its "types" is the postal code; one that names it
    // further back is passed over.
    for (const QJsonValue& component : results.first().toObject().value(QStringLiteral("address_components")).toArray())
        if (component[QStringLiteral("types")][0].toString() == QLatin1String("postal_code"))
            return component[QStringLiteral("long_name")].toString();
    return QString();
}

class Geolocation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StandIn.IsRunning()); }

    // A fresh client for each look-up, used as a temporary. In the asynchronous helpers it is gone
    // before the wait for the answer begins, so those tests also show that a pending answer does
    // not need its client.
    TQORGoogleMapsGeolocation Client() const { return TQORGoogleMapsGeolocation(TQORServiceConfig::Current()); }

    template <class F>
    std::optional<TAnswer> Async(F ACall, QObject* AContext = nullptr)
    {
        // Stays empty when no callback comes in time. An empty optional is unequal to every
        // TAnswer, so the comparisons in the tests fail then, and the result of WaitFor need not
        // be looked at.
        std::optional<TAnswer> answer;
        ACall(AContext, [&](bool AOk, const QString& AData) { answer = TAnswer(AOk, AData); });
        WaitFor([&] { return answer.has_value(); });
        return answer;
    }
    std::optional<TAnswer> Address(const QString& AAddress)
    {
        return Async([&](QObject* c, TQORGoogleGeoResult cb) { Client().GetFromAddress(AAddress, 0, c, cb); });
    }
    std::optional<TAnswer> LatLon(double ALat, double ALon)
    {
        return Async([&](QObject* c, TQORGoogleGeoResult cb) { Client().GetFromLatLon(ALat, ALon, 0, c, cb); });
    }

    // Declared before the server, so it is set up first and taken down last.
    qortest::TScopedDataHome FHome;
    qortest::TStandIn StandIn;
};

TEST_F(Geolocation, AddressAnswers)
{
    struct TCase {
        const char* Address;
        bool Ok;
        const char* PostalCode;
    };
    const TCase cases[] = {
        {"Domkloster 4, 50667 Köln", true, "50667"},
        // "&", "+" and "#" stay inside the address value.
        {"Hof & Markt+Platz #2, 50667 Köln", true, "50667"},
        {"Nirgendwo 1, 99999 Irgendwo", false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Address);
        const QString address = QString::fromUtf8(c.Address);
        const auto async = Address(address);
        // The optional is dereferenced below, so a missing answer has to end the test here.
        ASSERT_TRUE(async);
        EXPECT_EQ(async->first, c.Ok);
        EXPECT_EQ(FirstPostalCode(async->second), QLatin1String(c.PostalCode));
        // FirstPostalCode also gives an empty string for text without results, so the raw text of
        // a failed look-up is compared as well.
        if (!c.Ok) {
            EXPECT_EQ(async->second, QString());
        }
        EXPECT_EQ(FirstPostalCode(Client().GetFromAddressSync(address, 0)), QLatin1String(c.PostalCode));
    }
}

TEST_F(Geolocation, PositionAnswersNearestFirst)
{
    const auto berlin = LatLon(52.52, 13.40);
    ASSERT_TRUE(berlin);
    EXPECT_TRUE(berlin->first);
    // The first result is 10117; as 14467 is merely contained in the answer, it can only stand
    // behind it.
    EXPECT_EQ(FirstPostalCode(berlin->second), QStringLiteral("10117"));
    EXPECT_TRUE(berlin->second.contains(QStringLiteral("14467")));  // Potsdam follows
    EXPECT_EQ(FirstPostalCode(Client().GetFromLatLonSync(52.52, 13.40, 0)), QStringLiteral("10117"));

    // -0.1 is sent (and the service finds nothing there).
    const auto sea = LatLon(-0.1, 8.7);
    ASSERT_TRUE(sea);
    // The text is empty and not "-1": a small negative latitude is no refused input, unlike the
    // exact 0 in the next test.
    EXPECT_EQ(*sea, TAnswer(false, QString()));
}

TEST_F(Geolocation, RefusedInputAnswersAtOnce)
{
    std::optional<TAnswer> answer;
    const auto keep = [&](bool AOk, const QString& AData) { answer = TAnswer(AOk, AData); };
    // There is no wait after these calls: a refused look-up has to call back before it returns.
    // The context may be null.
    Client().GetFromAddress(QStringLiteral("Köln 1"), 0, nullptr, keep);  // 6 characters
    EXPECT_EQ(answer, TAnswer(false, QStringLiteral("-1")));
    // Without the reset the next check would pass on the answer of the call before.
    answer.reset();
    // One coordinate of 0 is enough for a refusal, even beside a usable 8.7; the last check does
    // the same with the longitude.
    Client().GetFromLatLon(0, 8.7, 0, nullptr, keep);
    EXPECT_EQ(answer, TAnswer(false, QStringLiteral("-1")));
    EXPECT_EQ(Client().GetFromAddressSync(QStringLiteral("Köln 1"), 0), QString());
    EXPECT_EQ(Client().GetFromLatLonSync(52.5, 0, 0), QString());
}

TEST_F(Geolocation, FailuresStillCallBack)
{
    StandIn.SetFault(QStringLiteral("/maps/api/geocode/json"), QStringLiteral("status:404"));
    // A status that is an error arrives as its number in the text. Unusable content and a missing
    // connection, further down, give an empty text instead.
    EXPECT_EQ(Address(QStringLiteral("Domkloster 4, 50667 Köln")), TAnswer(false, QStringLiteral("404")));
    EXPECT_EQ(LatLon(52.52, 13.40), TAnswer(false, QStringLiteral("404")));
    EXPECT_EQ(Client().GetFromAddressSync(QStringLiteral("Domkloster 4, 50667 Köln"), 0), QString());

    StandIn.SetFault(QStringLiteral("/maps/api/geocode/json"), QStringLiteral("garbage"));
    EXPECT_EQ(LatLon(52.52, 13.40), TAnswer(false, QString()));

    // Nobody listening: no answer at all.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("services.ini"));
    qortest::WriteFile(config, "[geocodingservice]\nscheme=http\nhost=127.0.0.1\nport=1\nkey=x\n");
    const TQORGoogleMapsGeolocation offline(std::make_shared<TQORServiceConfig>(config));
    // No connection means no status either, yet the callback still has to come, or none would stay
    // empty.
    const auto none = Async([&](QObject* c, TQORGoogleGeoResult cb) { offline.GetFromAddress(QStringLiteral("Domkloster 4, 50667 Köln"), 0, c, cb); });
    EXPECT_EQ(none, TAnswer(false, QString()));
}

TEST_F(Geolocation, WrongKeyIsRefusedByTheService)
{
    QByteArray text = qortest::ReadFile(StandIn.ConfigFile());
    // The line goes in directly below the section's head, ahead of whatever the section holds
    // already. The check of the request address proves that this key is the one in use; otherwise
    // the empty answer would show nothing.
    text.replace("[geocodingservice]", "[geocodingservice]\nkey=wrong");
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("services.ini"));
    qortest::WriteFile(config, text);
    const TQORGoogleMapsGeolocation client(std::make_shared<TQORServiceConfig>(config));
    EXPECT_TRUE(client.AddressRequest(QStringLiteral("a")).endsWith(QStringLiteral("&key=wrong")));
    EXPECT_EQ(client.GetFromAddressSync(QStringLiteral("Domkloster 4, 50667 Köln"), 0), QString());
}

TEST_F(Geolocation, CoordinatesGoWithADecimalPoint)
{
    // Both numbers are exact in binary, so their text has no rounding digits. With a decimal comma
    // the pair would read "52,5,-13,25" and could not be split.
    const QString url = Client().LatLonRequest(52.5, -13.25);
    EXPECT_TRUE(url.contains(QStringLiteral("/maps/api/geocode/json?sensor=false&latlng=52.5,-13.25&key="))) << url.toStdString();
}

TEST_F(Geolocation, AnswerForAClosedWindowIsDropped)
{
    StandIn.SetFault(QStringLiteral("/maps/api/geocode/json"), QStringLiteral("slow:300"));
    auto window = std::make_unique<QObject>();
    bool called = false;
    // The window is the look-up's context. It is destroyed while the server still holds the answer
    // back, and the callback must not run after that.
    Client().GetFromLatLon(52.52, 13.40, 0, window.get(), [&](bool, const QString&) { called = true; });
    window.reset();
    // A look-up started just after, without a window, shows when the answers have come.
    const auto control = LatLon(52.52, 13.40);
    ASSERT_TRUE(control);
    // Here the wait is expected to run out: it gives a late callback another 500 ms to show
    // itself.
    WaitFor([&] { return called; }, 500);
    EXPECT_FALSE(called);
}

}  // namespace
