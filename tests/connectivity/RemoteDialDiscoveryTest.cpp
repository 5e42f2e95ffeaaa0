// Finding and pairing the companion dial app against the stand-in's peer,
// and which phone addresses are taken.

#include "QOR.Net.JSON.h"
#include "QOR.Net.RemoteDial.Discovery.Network.h"
#include "QOR.Platform.IniFile.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using qortest::WaitFor;

// The rows cover IPv4, IPv6 and host names on the accepted side. On the refused side are empty
// text, trailing blanks, URL and path parts, shell characters, a label that starts or ends with a
// hyphen, and an empty label between two dots.
TEST(RemoteDialHost, OnlyAddressesAndNamesAreTaken)
{
    const struct {
        const char* Host;
        bool Valid;
    } cases[] = {
        {"192.168.178.20", true},   {"fe80::1", true},      {"pixel-7.fritz.box", true}, {"localhost", true},
        {"", false},                {"1.2.3.4; x", false},  {"1.2.3.4 ", false},         {"http://1.2.3.4", false},
        {"host/path", false},       {"-phone.lan", false},  {"phone-.lan", false},       {"a..b", false},
        {"$(reboot)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDialHostValid(QString::fromLatin1(c.Host)), c.Valid) << c.Host;
    // A single label may be 63 characters long. The same name with 64 is refused, so the bound is
    // tested from both sides.
    EXPECT_TRUE(IsDialHostValid(QString(63, QLatin1Char('a')) + QStringLiteral(".lan")));
    EXPECT_FALSE(IsDialHostValid(QString(64, QLatin1Char('a')) + QStringLiteral(".lan")));
    QString longName;
    // The loop adds nine characters at a time and stops at 29 * 9 = 261, enough to cut the two
    // names below from it. Their labels are short, so only the total length can decide.
    while (longName.size() < 254)
        longName += QStringLiteral("abcdefgh.");
    // 254 characters is one too many. The next line takes 252, which ends in a dot after 28 full
    // labels, and adds an x: 253 characters in total and no trailing dot, which is accepted.
    EXPECT_FALSE(IsDialHostValid(longName.left(254)));
    EXPECT_TRUE(IsDialHostValid(longName.left(252) + QLatin1Char('x')));
}

class RemoteDialDiscovery : public qortest::TStandInSuite<false> {
protected:
    void SetUp() override
    {
        // A code, a decline or a drop left by the test before would otherwise answer this test's
        // first pairing.
        WritePeer();
        // Lines the peer kept in earlier tests are not this test's.
        while (!StandIn->Received(QStringLiteral("pairing"), Heard + 1).isEmpty())
            ++Heard;
    }
    // The file is replaced as a whole, so a call without AMore also takes back an earlier code,
    // decline or drop. AMore must be complete lines, as it is appended inside the [peer] section.
    // The two names separated by the semicolon become two managers in a discovery.
    static void WritePeer(const QByteArray& AMore = QByteArray())
    {
        StandIn->WriteData(QStringLiteral("pairingpeer.ini"),
                           "[peer]\nnames=QOR Dial - Pixel;Fremdes Gerät\nhost=192.168.178.20\nappcode=ABC123\nanswer=4711\n" + AMore);
    }
    // What the user does on the phone: enter a code, or "decline".
    static void OnPhone(const QString& AEntry) { WritePeer("code=" + AEntry.toUtf8() + "\n"); }
    static TQORServiceConfig Config(const QString& APassword = QString())
    {
        qor::TMemIniFile ini(StandIn->ConfigFile());
        if (!APassword.isEmpty())
            ini.WriteString(QStringLiteral("dialpairing"), QStringLiteral("password"), APassword);
        ini.SetFileName(StandIn->DataDir() + QStringLiteral("/changed.ini"));
        ini.UpdateFile();
        return TQORServiceConfig(ini.FileName());
    }
    // Runs one scan to its end and returns what it listed. AWhileOpen is called after the scan has
    // started and before the wait, which is the time when DiscoveryPort gives a port that answers
    // can be sent to.
    static QList<TQORDialManagerInfo> Discover(TQORDialNetworkDiscovery& ADiscovery,
                                               const std::function<void()>& AWhileOpen = nullptr, int ATimeoutMs = 300)
    {
        // The spy has to exist before the scan starts, or an early end signal would be missed and
        // the wait below would run out.
        QSignalSpy ended(&ADiscovery, &TQORDialDiscovery::EndManagersDiscovery);
        ADiscovery.DiscoverManagers(ATimeoutMs);
        if (AWhileOpen)
            AWhileOpen();
        // The scan gets its own timeout plus three seconds of slack, so 3300 ms with the default
        // of 300.
        EXPECT_TRUE(ended.wait(ATimeoutMs + 3000));
        return ADiscovery.RemoteManagers();
    }
    // The lines the stand-in's phone got since the last call.
    QList<QByteArray> PeerHeard()
    {
        QList<QByteArray> lines;
        for (QByteArray line; !(line = StandIn->Received(QStringLiteral("pairing"), Heard + 1)).isEmpty(); ++Heard)
            lines << line;
        return lines;
    }
    // Compares UTF-8 bytes, the encoding in which the user name would stand in a JSON line.
    static bool HasUserName(const QList<QByteArray>& ALines)
    {
        const QByteArray name = TMiscUtils::GetUsername().toUtf8();
        return std::any_of(ALines.begin(), ALines.end(), [&](const QByteArray& ALine) { return ALine.contains(name); });
    }
    // A line without a type gives an empty string. A line that is not JSON throws, which fails the
    // test that asked.
    static std::string Type(const QByteArray& ALine) { return nlohmann::json::parse(ALine.toStdString()).value("type", ""); }

    int Heard = 0;
};

TEST_F(RemoteDialDiscovery, FindsPairsOnceTheUserConfirmedAndAsksForTheCode)
{
    TQORDialNetworkDiscovery discovery(Config());
    EXPECT_EQ(discovery.DiscoveryPort(), 0);
    quint16 open = 0;
    // The port is read in the callback because it is 0 both before the scan and after it.
    const QList<TQORDialManagerInfo> managers = Discover(discovery, [&] { open = discovery.DiscoveryPort(); });
    ASSERT_EQ(managers.size(), 2);
    EXPECT_EQ(managers[0].ManagerText, QStringLiteral("QOR Dial - Pixel"));
    EXPECT_EQ(managers[1].ManagerText, QStringLiteral("Fremdes Gerät"));
    EXPECT_EQ(managers[0].Address, QStringLiteral("127.0.0.1"));
    // Between discoveries the socket is closed: its port is free again.
    EXPECT_NE(open, 0);
    EXPECT_EQ(discovery.DiscoveryPort(), 0);
    QUdpSocket again;
    // Binding the same port works only once the discovery has released it.
    EXPECT_TRUE(again.bind(QHostAddress::LocalHost, open));

    QSignalSpy profiles(&discovery, &TQORDialDiscovery::EndProfilesDiscovery);
    QSignalSpy resources(&discovery, &TQORDialDiscovery::ResourceReceived);
    // True means that the pairing has begun. Its outcome comes later as EndProfilesDiscovery or
    // PairingFailed, so the spies are set up first.
    ASSERT_TRUE(discovery.PairManager(managers[0]));
    // The code is text with a fixed width of six digits, so leading zeros count.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(discovery.CheckCode()).hasMatch());
    QList<QByteArray> heard;
    // PeerHeard consumes what it returns, so the condition stores the lines in heard. A second
    // call after the wait would find nothing.
    ASSERT_TRUE(WaitFor([&] { return !(heard = PeerHeard()).isEmpty(); }));
    ASSERT_EQ(heard.size(), 1);  // the request alone: no password before the user confirmed
    EXPECT_EQ(Type(heard[0]), "pair");
    // The code must reach the phone through the user. If the request carried it, a phone could
    // confirm without anybody having compared the two devices.
    EXPECT_FALSE(heard[0].contains(discovery.CheckCode().toUtf8()));
    EXPECT_EQ(profiles.size(), 0);

    // Typing the code on the phone lets the pairing go on: the password is sent and the profiles
    // come back.
    OnPhone(discovery.CheckCode());
    ASSERT_TRUE(profiles.wait(5000));
    const auto found = profiles.first().first().value<QList<TQORDialProfileInfo>>();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].ProfileText, TQORDialDiscovery::AppProfileText());
    EXPECT_NE(found[0].ProfileIdentifier, discovery.OwnProfileIdentifier());
    EXPECT_FALSE(discovery.SendString(found[0], QStringLiteral("x"), QStringLiteral("GetConCode")));  // not connected yet
    ASSERT_TRUE(discovery.Connect(found[0]));
    // The value came with the profiles. Reading it sends no line to the phone, as the count of two
    // further down shows.
    EXPECT_EQ(discovery.ReadResource(found[0], QStringLiteral("AppCode")), QStringLiteral("ABC123"));

    ASSERT_TRUE(discovery.SendString(found[0], QStringLiteral("getconcode"), QStringLiteral("GetConCode")));
    // The answer arrives as a signal: argument 1 is the resource's name, 2 its value and 3 a flag
    // that is expected to be false here.
    ASSERT_TRUE(resources.wait(3000));
    EXPECT_EQ(resources.first().at(1).toString(), QStringLiteral("ConCode"));
    EXPECT_EQ(resources.first().at(2).toString(), QStringLiteral("4711"));
    EXPECT_FALSE(resources.first().at(3).toBool());
    heard = PeerHeard();
    // Since the request, the phone got the password and then the string. Connect and ReadResource
    // added nothing in between.
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(Type(heard[0]), "password");
    EXPECT_EQ(Type(heard[1]), "string");
    EXPECT_FALSE(HasUserName(heard));

    QSignalSpy gone(&discovery, &TQORDialDiscovery::ProfileDisconnected);
    EXPECT_TRUE(discovery.UnPairAll());
    // There is no wait here: the disconnect must have been signalled by the time UnPairAll
    // returns. After that the profile's resources read as empty.
    EXPECT_EQ(gone.size(), 1);
    EXPECT_TRUE(discovery.ReadResource(found[0], QStringLiteral("AppCode")).isEmpty());
}

// A phone on which the user did not confirm with our code gets no password.
TEST_F(RemoteDialDiscovery, NoPasswordWithoutTheUsersConfirmation)
{
    // Each action gets the code on display and changes the peer file accordingly. In all three
    // cases the phone must have received the pairing request and nothing after it.
    const struct {
        const char* Name;
        std::function<void(const QString& ACode)> OnThePhone;
    } cases[] = {
        {"user declines", [](const QString&) { OnPhone(QStringLiteral("decline")); }},
        {"another code entered",
         [](const QString& ACode) { OnPhone(ACode == QLatin1String("000000") ? QStringLiteral("000001") : QStringLiteral("000000")); }},
        {"phone drops the connection", [](const QString&) { WritePeer("drop=confirm\n"); }},
    };
    // One discovery and one list of managers serve all cases, so this also shows that a failed
    // pairing does not block the next one.
    TQORDialNetworkDiscovery discovery(Config());
    const QList<TQORDialManagerInfo> managers = Discover(discovery);
    ASSERT_FALSE(managers.isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Takes back what the case before wrote, so that the phone waits for the user again.
        WritePeer();
        QSignalSpy failed(&discovery, &TQORDialDiscovery::PairingFailed);
        QSignalSpy profiles(&discovery, &TQORDialDiscovery::EndProfilesDiscovery);
        ASSERT_TRUE(discovery.PairManager(managers[0]));
        // This looks at the next line without advancing Heard. PeerHeard below can then still
        // return the request together with whatever wrongly followed it.
        ASSERT_TRUE(WaitFor([&] { return StandIn->Received(QStringLiteral("pairing"), Heard + 1).size() > 0; }));
        c.OnThePhone(discovery.CheckCode());
        EXPECT_TRUE(failed.wait(5000));
        EXPECT_EQ(profiles.size(), 0);
        const QList<QByteArray> heard = PeerHeard();
        ASSERT_EQ(heard.size(), 1);
        EXPECT_EQ(Type(heard[0]), "pair");
    }
}

TEST_F(RemoteDialDiscovery, WrongPasswordOrNoPhoneFailsThePairing)
{
    // The user confirms with the right code here, so it is the password from the changed
    // configuration that makes the pairing fail.
    TQORDialNetworkDiscovery discovery(Config(QStringLiteral("FALSCHX")));
    const QList<TQORDialManagerInfo> managers = Discover(discovery);
    ASSERT_FALSE(managers.isEmpty());
    QSignalSpy failed(&discovery, &TQORDialDiscovery::PairingFailed);
    QSignalSpy profiles(&discovery, &TQORDialDiscovery::EndProfilesDiscovery);
    ASSERT_TRUE(discovery.PairManager(managers[0]));
    OnPhone(discovery.CheckCode());
    EXPECT_TRUE(failed.wait(5000));
    EXPECT_EQ(profiles.size(), 0);

    // Nobody listens at that port any more: the pairing fails too.
    TQORDialManagerInfo other = managers[0];
    {
        // Listening briefly obtains a free port from the system. The server is destroyed at the
        // end of the block, before the pairing tries to connect.
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
        other.Port = gone.serverPort();
    }
    ASSERT_TRUE(discovery.PairManager(other));
    // The same spy serves both failures. The wait needs a new signal, so the one from the wrong
    // password does not satisfy it.
    EXPECT_TRUE(failed.wait(5000));
    EXPECT_EQ(profiles.size(), 0);
    // A host with a blank in it is refused at once through the return value, without an attempt
    // that would have to be waited for.
    EXPECT_FALSE(discovery.PairManager({QStringLiteral("m"), QStringLiteral("QOR Dial"), QStringLiteral("kein host"), 1}));

    WritePeer();
    // With no names the peer adds no manager. The scan must still end with its signal, which
    // Discover checks, and give an empty list.
    StandIn->WriteData(QStringLiteral("pairingpeer.ini"), "[peer]\nnames=\n");
    EXPECT_TRUE(Discover(discovery).isEmpty());
}

// A second phone on the network answers with the real one's id and name.
// It is listed apart; picked, it gets nothing but the request, whatever it
// answers; not picked, it is never spoken to.
TEST_F(RemoteDialDiscovery, HostilePeerGetsNothing)
{
    QTcpServer hostile;
    ASSERT_TRUE(hostile.listen(QHostAddress::LocalHost));
    QUdpSocket hostileUdp;
    ASSERT_TRUE(hostileUdp.bind(QHostAddress::LocalHost, 0));
    TQORDialNetworkDiscovery discovery(Config());
    const QList<TQORDialManagerInfo> managers = Discover(discovery, [&] {
        const QByteArray answer = QByteArray::fromStdString(
            nlohmann::json{{"type", "manager"}, {"id", "manager-1"}, {"text", "QOR Dial - Pixel"}, {"port", hostile.serverPort()}}.dump());
        hostileUdp.writeDatagram(answer, QHostAddress::LocalHost, discovery.DiscoveryPort());
    });
    ASSERT_EQ(managers.size(), 3);
    // Identifier and text are the same for both phones, so the port has to tell them apart. The
    // result of the search is dereferenced directly, so the entry must be in the list.
    const auto peer = [&](bool AHostile) {
        return *std::find_if(managers.begin(), managers.end(), [&](const TQORDialManagerInfo& A) {
            return A.ManagerText == QLatin1String("QOR Dial - Pixel") && (A.Port == hostile.serverPort()) == AHostile;
        });
    };
    // Equal identifiers did not merge the two entries, so the forged answer could not replace the
    // real phone.
    EXPECT_EQ(peer(true).ManagerIdentifier, peer(false).ManagerIdentifier);

    // The message has the right form, but its proof was not computed from the check code and the
    // nonces as Proof does it.
    const QByteArray fakeProof = QByteArray::fromStdString(
        nlohmann::json{{"type", "confirmed"}, {"nonce", "n"}, {"proof", std::string(64, '0')}}.dump());
    const QByteArray profiles = R"({"type":"profiles","profiles":[{"id":"p","text":"Device Connection Info","resources":{"AppCode":"X"}}]})";
    // The peer tries three shortcuts: asking for the password, confirming without knowing the
    // code, and sending profiles as if the pairing were done. Each must end in PairingFailed.
    for (const QByteArray& answer : {QByteArray(R"({"type":"password"})"), fakeProof, profiles}) {
        SCOPED_TRACE(answer.toStdString());
        QSignalSpy failed(&discovery, &TQORDialDiscovery::PairingFailed);
        QSignalSpy found(&discovery, &TQORDialDiscovery::EndProfilesDiscovery);
        ASSERT_TRUE(discovery.PairManager(peer(true)));
        ASSERT_TRUE(WaitFor([&] { return hostile.hasPendingConnections(); }));
        // The test owns the connection and drops it with each round. The server is left with no
        // pending connection, which the last check of this test relies on.
        std::unique_ptr<QTcpSocket> connection(hostile.nextPendingConnection());
        ASSERT_TRUE(WaitFor([&] { return connection->canReadLine(); }));
        const QByteArray request = connection->readLine();
        EXPECT_EQ(Type(request.trimmed()), "pair");
        EXPECT_FALSE(request.contains(discovery.CheckCode().toUtf8()));
        connection->write(answer + "\n");
        EXPECT_TRUE(failed.wait(3000));
        // Waiting for the disconnect first means that nothing more can arrive, so an empty readAll
        // proves that nothing followed the request.
        EXPECT_TRUE(WaitFor([&] { return connection->state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(connection->readAll(), QByteArray());  // neither password nor anything else
        EXPECT_EQ(found.size(), 0);
    }

    // The real phone picked: the other hears nothing.
    QSignalSpy found(&discovery, &TQORDialDiscovery::EndProfilesDiscovery);
    ASSERT_TRUE(discovery.PairManager(peer(false)));
    OnPhone(discovery.CheckCode());
    ASSERT_TRUE(found.wait(5000));
    // The real phone is fully paired by now, so a connection to the other one would already be
    // waiting here.
    EXPECT_FALSE(hostile.hasPendingConnections());
    discovery.UnPairAll();
}

// A flood of answers buries nobody: a sender gets a few entries and a scan
// a bounded number, and the real phone is listed beside one sender's flood.
TEST_F(RemoteDialDiscovery, AFloodOfAnswersIsCapped)
{
    const struct {
        const char* Name;
        int Senders, Each;
        qsizetype Listed;
    } cases[] = {
        {"one sender", 1, 50, 2 + 4},  // the stand-in's two and four of the flood
        {"many senders", 30, 4, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TQORDialNetworkDiscovery discovery(Config());
        const QList<TQORDialManagerInfo> managers = Discover(discovery, [&] {
            for (int s = 1; s <= c.Senders; ++s) {
                QUdpSocket sender;
                ASSERT_TRUE(sender.bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(s)), 0));
                for (int i = 0; i < c.Each; ++i) {
                    // The identifiers differ within one sender, so its answers are dropped by the
                    // limit and not as repetitions.
                    const QByteArray answer = QByteArray::fromStdString(nlohmann::json{
                        {"type", "manager"}, {"id", "fake-" + std::to_string(i)}, {"text", "QOR Dial - Pixel"}, {"port", 40400}}
                                                                            .dump());
                    sender.writeDatagram(answer, QHostAddress::LocalHost, discovery.DiscoveryPort());
                }
            }
        }, 1500);  // time for the stand-in's phone to answer beside the flood
        EXPECT_EQ(managers.size(), c.Listed);
        for (const TQORDialManagerInfo& manager : managers) {
            EXPECT_LE(std::count_if(managers.begin(), managers.end(),
                                    [&](const TQORDialManagerInfo& A) { return A.Address == manager.Address; }),
                      4)
                << manager.Address.toStdString();
        }
        if (c.Senders == 1) {
            EXPECT_TRUE(std::any_of(managers.begin(), managers.end(), [](const TQORDialManagerInfo& A) {
                return A.Address == QLatin1String("127.0.0.1") && A.ManagerText == QLatin1String("QOR Dial - Pixel");
            }));
        }
    }
}

// A phone's line nested deeper than a service answer is refused like any
// broken line, up to the longest line taken: the pairing fails, nothing
// crashes.
TEST_F(RemoteDialDiscovery, DeeplyNestedLinesAreRefused)
{
    QTcpServer phone;
    ASSERT_TRUE(phone.listen(QHostAddress::LocalHost));
    TQORDialNetworkDiscovery discovery(Config());
    // The manager is put together by hand, with no scan before it. The test plays the phone itself
    // because it needs full control over the line it sends.
    const TQORDialManagerInfo manager{QStringLiteral("m"), QStringLiteral("QOR Dial - Pixel"), QStringLiteral("127.0.0.1"),
                                      phone.serverPort()};
    // The text stops after the key "x", whose value is added for each case. The part before it is
    // a usable profile list, so the nesting alone decides whether the line is taken.
    const std::string profiles =
        R"({"type":"profiles","profiles":[{"id":"p","text":"Device Connection Info","resources":{"AppCode":"X"}}],"x":)";
    // The line's own object counts as one level. ServiceAnswerMaxDepth - 1 arrays inside it reach
    // the limit exactly, and one array more exceeds it. In the last case each array takes two
    // characters, so prefix and brackets together come to at most 60000.
    const struct {
        const char* Name;
        int Arrays;  // nested in the line's object
        bool Taken;
    } cases[] = {
        {"at the limit", ServiceAnswerMaxDepth - 1, true},
        {"one level deeper", ServiceAnswerMaxDepth, false},
        {"as deep as the longest line", (60000 - int(profiles.size())) / 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QSignalSpy failed(&discovery, &TQORDialDiscovery::PairingFailed);
        QSignalSpy found(&discovery, &TQORDialDiscovery::EndProfilesDiscovery);
        ASSERT_TRUE(discovery.PairManager(manager));
        ASSERT_TRUE(WaitFor([&] { return phone.hasPendingConnections(); }));
        std::unique_ptr<QTcpSocket> connection(phone.nextPendingConnection());
        ASSERT_TRUE(WaitFor([&] { return connection->canReadLine(); }));
        const nlohmann::json pair = nlohmann::json::parse(connection->readLine().trimmed().toStdString());
        // A real confirmation joins the code on display, the nonce from the request and the
        // phone's own nonce. The same phone nonce must be sent along in the message below.
        const QByteArray proof = TQORDialNetworkDiscovery::Proof(
            discovery.CheckCode(), QByteArray::fromStdString(pair.value("nonce", "")), QByteArrayLiteral("phone-nonce"));
        connection->write(QByteArray::fromStdString(
            nlohmann::json{{"type", "confirmed"}, {"nonce", "phone-nonce"}, {"proof", proof.toStdString()}}.dump() + "\n"));
        // The password comes once the proof has been accepted. From here on the discovery waits
        // for the profiles.
        ASSERT_TRUE(WaitFor([&] { return connection->canReadLine(); }));
        EXPECT_EQ(Type(connection->readLine().trimmed()), "password");
        // With two arrays the line ends in "x":[[]]}. The brackets are balanced, so it is valid
        // JSON at any depth.
        const std::string line = profiles + std::string(size_t(c.Arrays), '[') + std::string(size_t(c.Arrays), ']') + "}\n";
        connection->write(line.data(), qint64(line.size()));
        if (c.Taken) {
            EXPECT_TRUE(found.wait(5000));
            EXPECT_EQ(failed.size(), 0);
            // The accepted case leaves a live pairing behind, which is ended before the next case
            // pairs again.
            discovery.UnPairAll();
        } else {
            EXPECT_TRUE(failed.wait(5000));
            EXPECT_EQ(found.size(), 0);
        }
    }
}

}  // namespace
