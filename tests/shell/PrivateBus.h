#pragma once
// A D-Bus daemon of the test's own, so that no desktop or system bus is
// needed; the connections made through it are closed with it.

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>

namespace hubtest {

class TPrivateBus {
public:
    TPrivateBus()
    {
        FDaemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                       QStringLiteral("--print-address")});
        if (!FDaemon.waitForStarted(3000) || !FDaemon.waitForReadyRead(3000))
            return;
        Address = QString::fromUtf8(FDaemon.readLine()).trimmed();
    }
    ~TPrivateBus()
    {
        for (const QString& name : FNames)
            QDBusConnection::disconnectFromBus(name);
        FDaemon.kill();
        FDaemon.waitForFinished(2000);
    }
    TPrivateBus(const TPrivateBus&) = delete;
    TPrivateBus& operator=(const TPrivateBus&) = delete;

    QDBusConnection Connect(const QString& AName)
    {
        FNames << AName;
        return QDBusConnection::connectToBus(Address, AName);
    }

    QString Address;  // empty when the daemon did not start

private:
    QProcess FDaemon;
    QStringList FNames;
};

}  // namespace hubtest
