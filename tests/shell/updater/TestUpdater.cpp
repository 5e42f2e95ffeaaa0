// Stands in for the updater: reads the port file, its ten arguments and the
// key from the file its sixth argument names (deleting that file, as the
// real one does), greets the program's control server and sends one command
// (the environment's QOR_TEST_UPDATER_COMMAND). What it was given and what
// it was answered goes, one item a line, to the file QOR_TEST_UPDATER_LOG.

#include "QOR.Utils.Misc.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTcpSocket>

namespace {

QByteArray ReadLine(QTcpSocket& ASocket)
{
    while (!ASocket.canReadLine())
        if (!ASocket.waitForReadyRead(10000))
            return "(no answer)";
    return ASocket.readLine().trimmed();
}

QString ReadKey(const QString& AFileName)
{
    QFile file(AFileName);
    if (AFileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no key file)");
    const QString key = QString::fromUtf8(file.readAll());
    file.remove();
    return key;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList log = QCoreApplication::arguments().mid(1);
    QFile portFile(TMiscUtils::GetQORPortFile());
    const int port = portFile.open(QIODevice::ReadOnly) ? portFile.readAll().trimmed().toInt() : 0;
    log << QStringLiteral("port file %1").arg(port);
    const QString key = ReadKey(log.value(5));
    log << QStringLiteral("key ") + key;

    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (socket.waitForConnected(5000)) {
        socket.write("hello controlserver\r\n");
        log << QString::fromUtf8(ReadLine(socket));
        const QByteArray command = qgetenv("QOR_TEST_UPDATER_COMMAND");
        socket.write("{\"authkey\":\"" + key.toUtf8() + "\",\"command\":\"" + command + "\"}\r\n");
        log << QString::fromUtf8(ReadLine(socket));
    } else {
        log << QStringLiteral("no connection");
    }
    QFile out(qEnvironmentVariable("QOR_TEST_UPDATER_LOG"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    out.write(log.join(QLatin1Char('\n')).toUtf8() + "\n");
    return 0;
}
