#pragma once
// A D-Bus daemon of the test's own, so that no desktop or system bus is
// needed; the connections made through it are closed with it.

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QStringList>

namespace hubtest {

class TPrivateBus {
public:
    TPrivateBus()
    {
        // No service folders: a name nobody owns must not start the
        // desktop's own daemon for it (a notification service in a desktop
        // session, for one).
        QFile config(FDir.filePath(QStringLiteral("bus.conf")));
        if (!FDir.isValid() || !config.open(QIODevice::WriteOnly))
            return;
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        config.close();
        FDaemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                                       QStringLiteral("--nofork"), QStringLiteral("--print-address")});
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
    QTemporaryDir FDir;
    QProcess FDaemon;
    QStringList FNames;
};

}  // namespace hubtest
