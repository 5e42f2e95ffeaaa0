// Calls handed to the companion phone app, against the stand-in's phone
// and relay: the direct exchange, the refused pairing code, the relay as
// fallback and the phone's new address from the relay.

#include "QOR.API.Telecommunication.QORRemote.h"
#include "QOR.Services.Config.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>

#include <nlohmann/json.hpp>

namespace {

const QString Message = QStringLiteral(R"({"intid":"42","carlabel":"Gr\u00fcn","phone":"491701234567","pairingcode":"%1"})");

// Turns each report into a line of text, so that a test can compare kind, values and order in one
// step. An empty list means that the call reported nothing.
class TRecordedEvents : public TQORRemoteDialEvents {
public:
    void WM_QORDIAL_INVALID_PAIRINGCODE() override { Events << QStringLiteral("invalid pairing code"); }
    void WM_QORDIAL_COULD_NOT_CONNECT() override { Events << QStringLiteral("could not connect"); }
    void WM_QORDIAL_GOT_NEW_IP(const QString& ANewIP, int AIndex) override
    {
        Events << QStringLiteral("new ip %1 for %2").arg(ANewIP).arg(AIndex);
    }
    QStringList Events;
};

// A port on which nothing listens: the phone is switched off.
QString ClosedPort()
{
    // The system picks a free port, and the server gives it up again when the function returns.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QString::number(server.serverPort());
}

class RemoteDial : public qortest::TStandInSuite<true> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StandIn->IsRunning());
        SetRemoteDialEvents(&Events);
        PhonePort = QString::number(TQORServiceConfig(StandIn->ConfigFile()).IntValue(QStringLiteral("standin-phone"), QStringLiteral("port"), 0));
        // An empty fault file makes the phone answer normally again after a test that silenced it.
        StandIn->WriteData(QStringLiteral("phone-fault.txt"), QByteArray());
    }
    // The events object is a member of the fixture and dies with it, so the pointer must be
    // withdrawn first.
    void TearDown() override { SetRemoteDialEvents(nullptr); }

    // Runs one call to its end and delivers its reports.
    void Dial(TQORRemoteDialCall ACall)
    {
        // Execute is called directly and not through a started thread, so the call is over when it
        // returns. The event loop then has to run once for the reports to reach Events.
        TQORRemoteDialThread(std::move(ACall)).Execute();
        QCoreApplication::processEvents();
    }
    TQORRemoteDialCall Call(const QString& APort, int AMode, const QString& APairingCode = QStringLiteral("4711"))
    {
        return TQORRemoteDialCall{QStringLiteral("127.0.0.1"), APort, QStringLiteral("PHONE7"), Message.arg(APairingCode),
                                  AMode, 3, false};
    }
    // Requests a stand-in endpoint received from now on, counted from its last.
    int Count(const QString& AEndpoint) const
    {
        int n = 0;
        // Asks for request 1, 2 and so on until one is missing. With none received the result is
        // 0.
        while (!StandIn->Received(AEndpoint, n + 1).isEmpty())
            ++n;
        return n;
    }

    TRecordedEvents Events;
    QString PhonePort;
};

TEST_F(RemoteDial, ThePhoneGetsTheCallMessageExactlyAsHandedOver)
{
    const int phone = Count(QStringLiteral("phone"));
    const int relay = Count(QStringLiteral("relay"));
    Dial(Call(PhonePort, 0));
    // The request after the old count must equal the message byte for byte, so it may not be
    // parsed and written anew on its way.
    EXPECT_EQ(StandIn->Received(QStringLiteral("phone"), phone + 1), Message.arg(QStringLiteral("4711")).toLatin1());
    EXPECT_EQ(Count(QStringLiteral("relay")), relay);
    EXPECT_TRUE(Events.Events.isEmpty());
}

TEST_F(RemoteDial, ARefusedPairingCodeIsReportedAndNotSentOn)
{
    const int relay = Count(QStringLiteral("relay"));
    // The phone is reachable but refuses 9999. That is a final answer, so even mode 0, which
    // otherwise falls back to the relay, must not use it.
    Dial(Call(PhonePort, 0, QStringLiteral("9999")));
    EXPECT_EQ(Events.Events, QStringList{QStringLiteral("invalid pairing code")});
    EXPECT_EQ(Count(QStringLiteral("relay")), relay);
}

TEST_F(RemoteDial, ThePushModeSendsOnlyToTheRelay)
{
    const int phone = Count(QStringLiteral("phone"));
    const int relay = Count(QStringLiteral("relay"));
    // Mode 2 leaves the phone out although it is reachable at this port.
    Dial(Call(PhonePort, 2));
    EXPECT_EQ(Count(QStringLiteral("phone")), phone);
    ASSERT_EQ(Count(QStringLiteral("relay")), relay + 1);
    const auto body = nlohmann::ordered_json::parse(StandIn->Received(QStringLiteral("relay"), relay + 1).toStdString());
    EXPECT_EQ(body["code"], "PHONE7");
    // The message is embedded as a JSON object and not as quoted text. Its escaped umlaut
    // therefore reads as a real one after parsing.
    EXPECT_TRUE(body["data"].is_object());
    EXPECT_EQ(body["data"]["carlabel"], "Grün");
}

TEST_F(RemoteDial, AnUnreachablePhoneFallsBackByDialMode)
{
    const int relay = Count(QStringLiteral("relay"));
    // In mode 0 the relay takes over and the failed direct attempt is not reported.
    Dial(Call(ClosedPort(), 0));
    EXPECT_EQ(Count(QStringLiteral("relay")), relay + 1);
    EXPECT_TRUE(Events.Events.isEmpty());

    // Mode 1 has no fallback: the relay's count stays where the first call left it, and the
    // failure is reported.
    Dial(Call(ClosedPort(), 1));
    EXPECT_EQ(Count(QStringLiteral("relay")), relay + 1);
    EXPECT_EQ(Events.Events, QStringList{QStringLiteral("could not connect")});
}

TEST_F(RemoteDial, APhoneThatAnswersNothingTookTheCall)
{
    // The phone accepts the request but sends no reply. Passing the call to the relay as well
    // could make it dial twice.
    StandIn->WriteData(QStringLiteral("phone-fault.txt"), "silent");
    const int relay = Count(QStringLiteral("relay"));
    Dial(Call(PhonePort, 0));
    EXPECT_EQ(Count(QStringLiteral("relay")), relay);
    EXPECT_TRUE(Events.Events.isEmpty());
}

TEST_F(RemoteDial, TheRelayNamesTheNewAddressOfThePhone)
{
    // Only the app's own port asks the relay; nothing answers there on the
    // loopback addresses used here, so the call ends at the relay.
    TQORRemoteDialCall call = Call(QStringLiteral("40400"), 0);
    call.ReSyncIP = true;
    StandIn->WriteData(QStringLiteral("relayip-PHONE7.txt"), "127.0.0.9");
    const int relay = Count(QStringLiteral("relay"));
    Dial(call);
    EXPECT_EQ(Events.Events, QStringList{QStringLiteral("new ip 127.0.0.9 for 3")});
    // One request in total: asking for the address does not count here, the message passed on
    // does.
    EXPECT_EQ(Count(QStringLiteral("relay")), relay + 1);

    Events.Events.clear();
    // The relay's answer is an error text and not an address, so it must not be reported as the
    // new one.
    StandIn->WriteData(QStringLiteral("relayip-PHONE7.txt"), "{\"error\":\"unknown\"}");
    Dial(call);
    EXPECT_TRUE(Events.Events.isEmpty());
    // The relay has a usable address again, but with another port than the app's it is not asked
    // and nothing is reported.
    call.Port = QStringLiteral("40500");
    StandIn->WriteData(QStringLiteral("relayip-PHONE7.txt"), "127.0.0.9");
    Dial(call);
    EXPECT_TRUE(Events.Events.isEmpty());
}

TEST(RemoteDialAddress, OnlyAddressesAndHostNames)
{
    // Besides addresses, a plain name without a dot is taken. The second list has JSON, blanks,
    // separators, a leading hyphen and a URL, as a relay's answer might contain them.
    for (const char* good : {"192.168.1.20", "::1", "phone.local", "my-phone"})
        EXPECT_TRUE(TQORRemoteDialThread::IsAddress(QLatin1String(good))) << good;
    for (const char* bad : {"", "{\"ip\":1}", "a b", "host;rm", "-phone", "x/../y", "http://evil"})
        EXPECT_FALSE(TQORRemoteDialThread::IsAddress(QLatin1String(bad))) << bad;
}

}  // namespace
