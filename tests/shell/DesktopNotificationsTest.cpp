// The desktop notifications over the freedesktop service, against a
// notification service of the test's own on a private bus.

#include "PrivateBus.h"
#include "QOR.OSX.System.Notifications.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStandardPaths>
#include <QVariantMap>

namespace {

// Checks the notifier by playing the notification service itself: this fake records each incoming
// call in lists, and the tests compare those lists with what they asked the notifier to present.
// Most service tests start a private bus, register the fake there, connect the notifier as a
// second client, then wait for a record before reading it. Two tests need no bus and cover only
// the text conversion and the markup decision. One runs against a real session daemon and reads a
// log of the bus traffic instead, and the last leaves the service out to reach the failure
// callback.
class TNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One line per Notify call: application, replaced id, title, body and the sound hint, joined
    // by bars. The hint is a bool, so it ends the line as 1 or 0.
    QStringList Shown;
    QList<uint> Closed;
    QStringList Capabilities{QStringLiteral("body"), QStringLiteral("actions")};
    QStringList Icons, DesktopEntries;
    QList<QStringList> Actions;

public Q_SLOTS:
    // The parameter types and their order form the D-Bus signature that callers must match, so the
    // unused last int has to stay.
    uint Notify(const QString& AApp, uint AReplaces, const QString& AIcon, const QString& ASummary,
                const QString& ABody, const QStringList& AActions, const QVariantMap& AHints, int)
    {
        Shown << QStringLiteral("%1|%2|%3|%4|%5").arg(AApp).arg(AReplaces).arg(ASummary, ABody)
                     .arg(AHints.value(QStringLiteral("suppress-sound")).toBool());
        Icons << AIcon;
        DesktopEntries << AHints.value(QStringLiteral("desktop-entry")).toString();
        Actions << AActions;
        // Taken after the append, so the first call answers 41 and the second 42. The tests rely
        // on these numbers, and no id is ever 0, which in a request means that nothing is
        // replaced.
        return uint(Shown.size()) + 40;
    }
    void CloseNotification(uint AID) { Closed << AID; }
    QStringList GetCapabilities() { return Capabilities; }
};

// The service's side on a private bus; skipped without a D-Bus daemon.
class TServedBus {
public:
    // The name prefixes both connection names. Qt looks connections up by name across the process,
    // so two buses alive in one test need different names.
    explicit TServedBus(const QString& AName = QStringLiteral("served")) : Name(AName) {}
    // Returns false without the daemon program or a bus address, which callers turn into a skip.
    // The object is registered before the service name, so whoever sees the name can already reach
    // the object.
    bool Start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() || Bus.Address.isEmpty())
            return false;
        QDBusConnection serviceBus = Bus.Connect(Name + QStringLiteral("-service"));
        return serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &Service,
                                         QDBusConnection::ExportAllSlots)
               && serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    void Invoke(uint AID, const QString& AKey)
    {
        // The signal is built by hand because the fake class declares none. It goes out on the
        // service's own connection, found again by the name that Start used.
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << AID << AKey;
        QDBusConnection(Name + QStringLiteral("-service")).send(signal);
    }
    QDBusConnection Client() { return Bus.Connect(Name + QStringLiteral("-client")); }
    QString Name;
    hubtest::TPrivateBus Bus;
    TNotificationService Service;
};

// A markup body has &, < and > escaped while quotes and line breaks stay; text that already holds
// &amp; is escaped once more, so it shows as written. A title is never escaped, but each line
// break or tab becomes one space: \r\n gives two.
TEST(NotificationTexts, PlainTextForTheService)
{
    struct TCase {
        const char* Text;
        const char* Markup;  // the body where the service reads markup
        const char* Title;   // as the title
    };
    const TCase cases[] = {
        {"VW Golf", "VW Golf", "VW Golf"},
        {"Golf <b>GTI</b>", "Golf &lt;b&gt;GTI&lt;/b&gt;", "Golf <b>GTI</b>"},
        {"A & B &amp; C", "A &amp; B &amp;amp; C", "A & B &amp; C"},
        {"Golf\n<a href=\"https://evil.example\">hier</a>", "Golf\n&lt;a href=\"https://evil.example\"&gt;hier&lt;/a&gt;",
         "Golf <a href=\"https://evil.example\">hier</a>"},
        {"Zeile\r\nzwei\u2028drei\tvier", "Zeile\r\nzwei\u2028drei\tvier", "Zeile  zwei drei vier"},
    };
    for (const TCase& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(NotificationBodyText(text, true), QString::fromUtf8(c.Markup)) << c.Text;
        EXPECT_EQ(NotificationBodyText(text, false), text) << c.Text;
        EXPECT_EQ(NotificationTitleText(text), QString::fromUtf8(c.Title)) << c.Text;
    }
}

// Any one of body-markup, body-hyperlinks or body-images is enough for markup. Names must match
// whole and in case, and an empty list means plain text.
TEST(NotificationTexts, TheBodyIsMarkupWhereTheServiceParsesIt)
{
    const struct {
        QStringList Capabilities;
        bool Markup;
    } cases[] = {
        {{}, false},
        {{"actions", "body", "icon-static", "persistence", "sound"}, false},
        {{"body", "body-markup"}, true},
        {{"actions", "body", "body-hyperlinks", "icon-static", "x-dunst-stack-tag"}, true},  // dunst's defaults
        {{"body", "body-images"}, true},
        {{"body", "body-markup", "body-hyperlinks", "body-images"}, true},
        {{"Body-Markup", "body-markup-x"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotificationBodyIsMarkup(c.Capabilities), c.Markup) << c.Capabilities.join(QLatin1Char(',')).toStdString();
}

TEST(DesktopNotifications, MarkupOfAListingArrivesAsText)
{
    TServedBus served;
    if (!served.Start())
        GTEST_SKIP() << "no dbus-daemon";
    // Added before the notifier exists, so it sees the capability whenever it asks.
    served.Service.Capabilities << QStringLiteral("body-markup");
    TDBusNotifier notifier(served.Client());
    notifier.Present(QStringLiteral("0=7"), QStringLiteral("Golf\n<a href=\"https://evil.example\">x</a>"),
                     QStringLiteral("<b>2019</b>, 10 km\nPreis: 1 EUR"), [] {});
    ASSERT_TRUE(qortest::WaitFor([&] { return served.Service.Shown.size() == 1; }));
    // The comparison starts at the bar before the title, leaving out the application and the
    // replaced id. The title keeps its tags and loses its line break, the body is the other way
    // round.
    EXPECT_TRUE(served.Service.Shown[0].endsWith(
        QStringLiteral("|Golf <a href=\"https://evil.example\">x</a>|&lt;b&gt;2019&lt;/b&gt;, 10 km\nPreis: 1 EUR|1")))
        << served.Service.Shown[0].toStdString();

    // A service that shows the body as it stands gets it unchanged.
    TServedBus plain(QStringLiteral("plain"));
    // An assertion rather than a skip, since the first bus has already shown that the daemon is
    // there.
    ASSERT_TRUE(plain.Start());
    TDBusNotifier plainNotifier(plain.Client());
    plainNotifier.Present(QStringLiteral("0=7"), QStringLiteral("Golf"), QStringLiteral("<b>2019</b>"), [] {});
    ASSERT_TRUE(qortest::WaitFor([&] { return plain.Service.Shown.size() == 1; }));
    EXPECT_TRUE(plain.Service.Shown[0].endsWith(QStringLiteral("|Golf|<b>2019</b>|1"))) << plain.Service.Shown[0].toStdString();
}

TEST(DesktopNotifications, TheProgramsIconEntryAndDefaultAction)
{
    TServedBus served;
    if (!served.Start())
        GTEST_SKIP() << "no dbus-daemon";
    TDBusNotifier notifier(served.Client());
    QStringList activated;
    notifier.OnActivated = [&](const QString& AName) { activated << AName; };
    // The order matters: this first notification gets id 41, which the clicks below refer to, and
    // the second gets 42.
    notifier.Present(QStringLiteral("3=abc"), QStringLiteral("MAN TGX"), QStringLiteral("Preis: 1 EUR"), [] {});
    notifier.Present(QStringLiteral("0=def"), QStringLiteral("VW Golf"), QStringLiteral("Preis: 2 EUR"), [] {});
    ASSERT_TRUE(qortest::WaitFor([&] { return served.Service.Shown.size() == 2; }));
    EXPECT_EQ(served.Service.DesktopEntries, QStringList(2, QStringLiteral("com.brenholt.qorplus")));
    // The name and the theme icon the desktop entry shows, never a file of the build.
    EXPECT_EQ(served.Service.Icons, QStringList(2, QStringLiteral("com.brenholt.qorplus")));
    EXPECT_TRUE(served.Service.Shown[0].startsWith(QStringLiteral("QOR Plus|"))) << served.Service.Shown[0].toStdString();
    // Actions arrive as a flat list of key and label in turn, so one action takes two entries. The
    // size is asserted before the first key is read.
    ASSERT_GE(served.Service.Actions[0].size(), 2);
    EXPECT_EQ(served.Service.Actions[0][0], QStringLiteral("default"));

    // Only a click on one of ours counts, the other program's id 99 not.
    served.Invoke(99, QStringLiteral("default"));
    served.Invoke(41, QStringLiteral("other"));
    // Signals from one sender arrive in order. Once this click is seen, the two before it have
    // been handled too, so a list with just one name proves that they were ignored.
    served.Invoke(41, QStringLiteral("default"));
    ASSERT_TRUE(qortest::WaitFor([&] { return !activated.isEmpty(); }));
    EXPECT_EQ(activated, QStringList{QStringLiteral("3=abc")});
}

using hubtest::TPrivateBus;

// In the desktop session: its notification daemon (dunst with the
// session's own configuration, which announces links but not markup and
// parses the body all the same) gets the listing's title as one line and
// the body escaped, with the program's name, theme icon and entry.
TEST(DesktopNotifications, TheSessionsDaemonGetsPlainText)
{
    const QString log = qEnvironmentVariable("QOR_DESKTOP_NOTIFY_LOG");
    if (log.isEmpty())
        GTEST_SKIP() << "not in the desktop session";
    // The answer only has to be valid; its content serves the failure message below.
    const QDBusReply<QStringList> capabilities = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities")));
    ASSERT_TRUE(capabilities.isValid());
    const std::string announced = capabilities.value().join(QLatin1Char(',')).toStdString();
    TDBusNotifier notifier;
    int failed = 0;
    notifier.Present(QStringLiteral("0=session"), QStringLiteral("Golf\n<a href=\"https://evil.example\">Link</a>"),
                     QStringLiteral("<b>2019</b>, 10.000 km\n<a href=\"file:///etc/passwd\">Details</a> & mehr"),
                     [&] { ++failed; });
    const QByteArray body =
        "string \"&lt;b&gt;2019&lt;/b&gt;, 10.000 km\n&lt;a href=\"file:///etc/passwd\"&gt;Details&lt;/a&gt; &amp; mehr\"";
    // The monitor writes a message in parts: wait for its hints, after the body.
    const QByteArray entry = "string \"com.brenholt.qorplus\"";
    // The entry string is also sent as the icon, ahead of the body. Searching from the body's
    // position finds the later one among the hints, so the message is known to be written that
    // far.
    const auto written = [&] {
        const QByteArray record = qortest::ReadFile(log);
        const qsizetype at = record.indexOf(body);
        return at >= 0 && record.indexOf(entry, at) >= 0;
    };
    EXPECT_TRUE(qortest::WaitFor(written, 10000)) << "announced " << announced << ": " << qortest::ReadFile(log).toStdString();
    const QByteArray record = qortest::ReadFile(log);
    // The call's first arguments in their order: name, replaced id, icon, title.
    EXPECT_TRUE(record.contains("string \"QOR Plus\"\n   uint32 0\n   string \"com.brenholt.qorplus\"\n"
                                "   string \"Golf <a href=\"https://evil.example\">Link</a>\""))
        << record.toStdString();
    EXPECT_EQ(failed, 0);
}

TEST(DesktopNotifications, TheServiceShowsReplacesAndWithdraws)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    TPrivateBus bus;
    // With the daemon present, a missing address is a failure here and not a skip.
    ASSERT_FALSE(bus.Address.isEmpty());
    QDBusConnection serviceBus = bus.Connect(QStringLiteral("service"));
    TNotificationService service;
    ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

    // Declared outside the block because the callbacks hold a reference to it, and checked after
    // the notifier is gone.
    int failed = 0;
    {
        TDBusNotifier notifier(bus.Connect(QStringLiteral("client")));
        notifier.Present(QStringLiteral("0=1"), QStringLiteral("VW Golf"), QStringLiteral("Preis: 1 EUR"), [&] { ++failed; });
        ASSERT_TRUE(qortest::WaitFor([&] { return service.Shown.size() == 1; }));
        // The service's answer names the notification that the next one replaces.
        ASSERT_TRUE(qortest::WaitFor([&] { return notifier.ShownID(QStringLiteral("0=1")) != 0; }));
        // The same offer again replaces its notification.
        notifier.Present(QStringLiteral("0=1"), QStringLiteral("VW Golf"), QStringLiteral("Preis: 2 EUR"), [&] { ++failed; });
        ASSERT_TRUE(qortest::WaitFor([&] { return service.Shown.size() == 2; }));
        // Waits for the second answer, 2 + 40, so that the withdrawal below works with the new id
        // and not with 41.
        ASSERT_TRUE(qortest::WaitFor([&] { return notifier.ShownID(QStringLiteral("0=1")) == 42; }));
        notifier.WithdrawAll();
        ASSERT_TRUE(qortest::WaitFor([&] { return !service.Closed.isEmpty(); }));
    }
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(service.Shown[0].endsWith(QStringLiteral("|0|VW Golf|Preis: 1 EUR|1"))) << service.Shown[0].toStdString();
    // The replaced id is the 41 that the first call returned, where the first call itself carried
    // 0.
    EXPECT_TRUE(service.Shown[1].contains(QStringLiteral("|41|VW Golf|Preis: 2 EUR|"))) << service.Shown[1].toStdString();
    // Exactly one close: the replaced notification is not closed separately.
    EXPECT_EQ(service.Closed, QList<uint>{42});
}

// The bus runs but nobody owns the service name, so the call cannot be delivered and the callback
// passed to Present has to run.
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
