// The desktop notifications over the freedesktop service, against a
// notification service of the test's own on a private bus.

#include "PrivateBus.h"
#include "QOR.OSX.System.Notifications.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStandardPaths>
#include <QVariantMap>

namespace {

class TNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList Shown;
    QList<uint> Closed;

public Q_SLOTS:
    uint Notify(const QString& AApp, uint AReplaces, const QString&, const QString& ASummary, const QString& ABody,
                const QStringList&, const QVariantMap& AHints, int)
    {
        Shown << QStringLiteral("%1|%2|%3|%4|%5").arg(AApp).arg(AReplaces).arg(ASummary, ABody)
                     .arg(AHints.value(QStringLiteral("suppress-sound")).toBool());
        return uint(Shown.size()) + 40;
    }
    void CloseNotification(uint AID) { Closed << AID; }
};

using hubtest::TPrivateBus;

TEST(DesktopNotifications, TheServiceShowsReplacesAndWithdraws)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    TPrivateBus bus;
    ASSERT_FALSE(bus.Address.isEmpty());
    QDBusConnection serviceBus = bus.Connect(QStringLiteral("service"));
    TNotificationService service;
    ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

    int failed = 0;
    {
        TDBusNotifier notifier(bus.Connect(QStringLiteral("client")));
        notifier.Present(QStringLiteral("0=1"), QStringLiteral("VW Golf"), QStringLiteral("Preis: 1 EUR"), [&] { ++failed; });
        ASSERT_TRUE(qortest::WaitFor([&] { return service.Shown.size() == 1; }));
        qortest::WaitFor([] { return false; }, 100);  // the service's answer comes back
        // The same offer again replaces its notification.
        notifier.Present(QStringLiteral("0=1"), QStringLiteral("VW Golf"), QStringLiteral("Preis: 2 EUR"), [&] { ++failed; });
        ASSERT_TRUE(qortest::WaitFor([&] { return service.Shown.size() == 2; }));
        qortest::WaitFor([] { return false; }, 100);
        notifier.WithdrawAll();
        ASSERT_TRUE(qortest::WaitFor([&] { return !service.Closed.isEmpty(); }));
    }
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(service.Shown[0].endsWith(QStringLiteral("|0|VW Golf|Preis: 1 EUR|1"))) << service.Shown[0].toStdString();
    EXPECT_TRUE(service.Shown[1].contains(QStringLiteral("|41|VW Golf|Preis: 2 EUR|"))) << service.Shown[1].toStdString();
    EXPECT_EQ(service.Closed, QList<uint>{42});
}

TEST(DesktopNotifications, NoServiceMeansTheFallback)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    TPrivateBus bus;
    ASSERT_FALSE(bus.Address.isEmpty());
    int failed = 0;
    TDBusNotifier notifier(bus.Connect(QStringLiteral("client")));
    notifier.Present(QStringLiteral("0=1"), QStringLiteral("VW Golf"), QString(), [&] { ++failed; });
    EXPECT_TRUE(qortest::WaitFor([&] { return failed == 1; }));
}

}  // namespace

#include "DesktopNotificationsTest.moc"
