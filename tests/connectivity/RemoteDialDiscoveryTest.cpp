// Finding and pairing the companion dial app against the stand-in's peer,
// and which phone addresses are taken.

#include "QOR.Net.RemoteDial.Discovery.Network.h"
#include "QOR.Platform.IniFile.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>

#include <nlohmann/json.hpp>

namespace {

using qortest::WaitFor;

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
    EXPECT_TRUE(IsDialHostValid(QString(63, QLatin1Char('a')) + QStringLiteral(".lan")));
    EXPECT_FALSE(IsDialHostValid(QString(64, QLatin1Char('a')) + QStringLiteral(".lan")));
    QString longName;
    while (longName.size() < 254)
        longName += QStringLiteral("abcdefgh.");
    EXPECT_FALSE(IsDialHostValid(longName.left(254)));
    EXPECT_TRUE(IsDialHostValid(longName.left(252) + QLatin1Char('x')));
}

class RemoteDialDiscovery : public qortest::TStandInSuite<false> {
protected:
    void SetUp() override
    {
        StandIn->WriteData(QStringLiteral("pairingpeer.ini"),
                           "[peer]\nnames=QOR Dial - Pixel;Fremdes Gerät\nhost=192.168.178.20\nappcode=ABC123\nanswer=4711\n");
    }
    static TQORServiceConfig Config(const QString& APassword = QString())
    {
        qor::TMemIniFile ini(StandIn->ConfigFile());
        if (!APassword.isEmpty())
            ini.WriteString(QStringLiteral("dialpairing"), QStringLiteral("password"), APassword);
        ini.SetFileName(StandIn->DataDir() + QStringLiteral("/changed.ini"));
        ini.UpdateFile();
        return TQORServiceConfig(ini.FileName());
    }
    static QList<TQORDialManagerInfo> Discover(TQORDialNetworkDiscovery& ADiscovery)
    {
        QSignalSpy ended(&ADiscovery, &TQORDialDiscovery::EndManagersDiscovery);
        ADiscovery.DiscoverManagers(300);
        EXPECT_TRUE(ended.wait(3000));
        return ADiscovery.RemoteManagers();
    }
};

TEST_F(RemoteDialDiscovery, FindsPairsAndAsksForTheCode)
{
    TQORDialNetworkDiscovery discovery(Config());
    const QList<TQORDialManagerInfo> managers = Discover(discovery);
    ASSERT_EQ(managers.size(), 2);
    EXPECT_EQ(managers[0].ManagerText, QStringLiteral("QOR Dial - Pixel"));
    EXPECT_EQ(managers[1].ManagerText, QStringLiteral("Fremdes Gerät"));
    EXPECT_EQ(managers[0].Address, QStringLiteral("127.0.0.1"));

    QSignalSpy profiles(&discovery, &TQORDialDiscovery::EndProfilesDiscovery);
    QSignalSpy resources(&discovery, &TQORDialDiscovery::ResourceReceived);
    ASSERT_TRUE(discovery.PairManager(managers[0]));
    ASSERT_TRUE(profiles.wait(3000));
    const auto found = profiles.first().first().value<QList<TQORDialProfileInfo>>();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].ProfileText, TQORDialDiscovery::AppProfileText());
    EXPECT_NE(found[0].ProfileIdentifier, discovery.OwnProfileIdentifier());
    EXPECT_FALSE(discovery.SendString(found[0], QStringLiteral("x"), QStringLiteral("GetConCode")));  // not connected yet
    ASSERT_TRUE(discovery.Connect(found[0]));
    EXPECT_EQ(discovery.ReadResource(found[0], QStringLiteral("Host")), QStringLiteral("192.168.178.20"));
    EXPECT_EQ(discovery.ReadResource(found[0], QStringLiteral("AppCode")), QStringLiteral("ABC123"));

    const QString description = QStringLiteral("getconcode") + TMiscUtils::GetUsername();
    ASSERT_TRUE(discovery.SendString(found[0], description, QStringLiteral("GetConCode")));
    ASSERT_TRUE(resources.wait(3000));
    EXPECT_EQ(resources.first().at(1).toString(), QStringLiteral("ConCode"));
    EXPECT_EQ(resources.first().at(2).toString(), QStringLiteral("4711"));
    EXPECT_FALSE(resources.first().at(3).toBool());
    const auto sent = nlohmann::json::parse(StandIn->Received(QStringLiteral("pairing")).toStdString());
    EXPECT_EQ(sent["description"], description.toStdString());

    QSignalSpy gone(&discovery, &TQORDialDiscovery::ProfileDisconnected);
    EXPECT_TRUE(discovery.UnPairAll());
    EXPECT_EQ(gone.size(), 1);
    EXPECT_TRUE(discovery.ReadResource(found[0], QStringLiteral("Host")).isEmpty());
}

TEST_F(RemoteDialDiscovery, WrongPasswordOrNoPhoneFailsThePairing)
{
    TQORDialNetworkDiscovery discovery(Config(QStringLiteral("FALSCHX")));
    const QList<TQORDialManagerInfo> managers = Discover(discovery);
    ASSERT_FALSE(managers.isEmpty());
    QSignalSpy failed(&discovery, &TQORDialDiscovery::PairingFailed);
    QSignalSpy profiles(&discovery, &TQORDialDiscovery::EndProfilesDiscovery);
    ASSERT_TRUE(discovery.PairManager(managers[0]));
    EXPECT_TRUE(failed.wait(3000));
    EXPECT_EQ(profiles.size(), 0);

    // Nobody listens at that port any more: the pairing fails too.
    TQORDialManagerInfo other = managers[0];
    {
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
        other.Port = gone.serverPort();
    }
    ASSERT_TRUE(discovery.PairManager(other));
    EXPECT_TRUE(failed.wait(5000));
    EXPECT_EQ(profiles.size(), 0);
    EXPECT_FALSE(discovery.PairManager({QStringLiteral("m"), QStringLiteral("QOR Dial"), QStringLiteral("kein host"), 1}));

    StandIn->WriteData(QStringLiteral("pairingpeer.ini"), "[peer]\nnames=\n");
    EXPECT_TRUE(Discover(discovery).isEmpty());
}

}  // namespace
