/*
 * Lets one copy per user and key run, and lets a later copy call the first to the front. The lock
 * file alone decides who owns the key; the local socket only carries the request. Acquire takes
 * the lock and then listens, while a copy that was refused calls ActivateOther, which sends one
 * line and waits for the reply. Both copies derive the lock path and socket name from the
 * constructor's arguments, so these must match.
 */
#include "QOR.Platform.SingleInstance.h"

#include "QOR.Platform.Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace qor {
namespace {

const QByteArray ActivateCommand = "activate\n";

}  // namespace

TSingleInstance::TSingleInstance(const QString& ALockFolder, const QString& AKey, QObject* AParent)
    : QObject(AParent)
{
    ForceDirectories(ALockFolder);
    const QString lockPath = QDir(ALockFolder).filePath(AKey + QStringLiteral(".lock"));
    FLock = std::make_unique<QLockFile>(lockPath);
    FLock->setStaleLockTime(0);  // a crashed copy's lock is recognised by its dead process
    // The socket name is unique per user and lock file, short enough for sun_path.
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(lockPath), QCryptographicHash::Sha1).toHex().left(16);
    FServerName = AKey + QLatin1Char('-') + QString::number(::getuid()) + QLatin1Char('-') + QString::fromLatin1(hash);
}

TSingleInstance::~TSingleInstance()
{
    if (FServer != nullptr)
        FServer->close();
}

bool TSingleInstance::IsTaken() const
{
    // One QLockFile must not be locked twice without an unlock between, so the owner returns
    // before the probe.
    if (FOwner)
        return false;
    if (!FLock->tryLock(0))
        return true;
    FLock->unlock();
    return false;
}

bool TSingleInstance::Acquire()
{
    if (FOwner)
        return true;
    if (!FLock->tryLock(0))
        return false;
    FOwner = true;
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    // This is done only with the lock held; earlier it could take the socket name from a running
    // owner.
    QLocalServer::removeServer(FServerName);  // left over by a copy that crashed
    connect(FServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = FServer->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // A line may arrive in pieces; the next readyRead tries again.
                if (!socket->canReadLine())
                    return;
                const QByteArray line = socket->readLine();
                // The reply goes out before the signal, so slow handlers do not keep the other
                // copy waiting. Any full line is answered, but only the exact command raises the
                // signal.
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
                if (line == ActivateCommand)
                    Q_EMIT ActivationRequested();
            });
        }
    });
    FServer->listen(FServerName);
    return true;
}

bool TSingleInstance::ActivateOther(int ATimeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(FServerName);
    if (!socket.waitForConnected(ATimeoutMs))
        return false;
    socket.write(ActivateCommand);
    if (!socket.waitForBytesWritten(ATimeoutMs))
        return false;
    // The timeout holds for each wait, not for the whole call: with 2000, connecting, writing and
    // one read may together take about 6 seconds.
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(ATimeoutMs))
            return false;
    return socket.readLine() == "ok\n";
}

}  // namespace qor
