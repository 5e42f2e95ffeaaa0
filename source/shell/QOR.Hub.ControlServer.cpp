#include "QOR.Hub.ControlServer.h"

#include "QOR.Platform.Log.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Utils.Misc.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// A peer that never ends a line cannot make the buffer grow without bound.
constexpr qsizetype MaxRequestSize = 64 * 1024;

QString DrawAuthKey()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray bytes(reinterpret_cast<const char*>(words), sizeof words);
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Missing or null: empty; a string: its text; anything else: its JSON text,
// which names no command.
QString CommandText(const nlohmann::json& ARequest)
{
    const auto command = ARequest.find("command");
    if (command == ARequest.end() || command->is_null())
        return QString();
    if (command->is_string())
        return QString::fromStdString(command->get<std::string>());
    return QString::fromStdString(command->dump());
}

// One peer. Lines are handled in order; while a command waits for the main
// loop, the lines after it wait too.
class TControlConnection : public QObject {
public:
    TControlConnection(QTcpSocket* ASocket, TQORControlServer* AServer, QObject* AParent)
        : QObject(AParent), FServer(AServer), FSocket(ASocket)
    {
        FAge.start();
        FSocket->setParent(this);
        FPause.setSingleShot(true);
        FIdle.setSingleShot(true);
        connect(&FIdle, &QTimer::timeout, this, [this] { DropIdle(); });
        FIdle.start(FServer->IdleMs);
        connect(FSocket, &QTcpSocket::readyRead, this, [this] {
            FBuffer += FSocket->readAll();
            Process();
        });
        connect(FSocket, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
        connect(&FPause, &QTimer::timeout, this, [this] { TakeUnterminated(); });
    }

    // Whether it still holds a place, and whether it has shown the key.
    bool Open() const { return !FClosed; }
    bool Keyed() const { return FKeyed; }
    qint64 AgeMs() const { return FAge.elapsed(); }

    // Sends what is still pending, then closes.
    void Close()
    {
        FClosed = true;
        FPause.stop();
        FIdle.stop();
        FSocket->disconnectFromHost();
        if (FSocket->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
    }

    // Dropped at once: a peer that reads no replies must not hold its
    // place while they wait to be sent.
    void Drop()
    {
        FClosed = true;
        FPause.stop();
        FIdle.stop();
        FSocket->abort();
        deleteLater();
    }

private:
    void DropIdle()
    {
        if (FBusy)
            FIdle.start(FServer->IdleMs);
        else
            Drop();
    }

    void Process()
    {
        while (!FBusy && !FClosed) {
            const qsizetype end = FBuffer.indexOf('\n');
            if (end < 0)
                break;
            QByteArray line = FBuffer.left(end);
            FBuffer.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            Handle(line);
        }
        if (FBusy || FClosed || FBuffer.isEmpty())
            FPause.stop();
        else if (FBuffer.size() >= MaxRequestSize)
            TakeUnterminated();
        else
            FPause.start(FServer->PauseMs);
    }

    // The peer paused after text without a line end: that text is a request.
    void TakeUnterminated()
    {
        if (FBusy || FClosed || FBuffer.isEmpty())
            return;
        Handle(std::exchange(FBuffer, QByteArray()));
    }

    void Handle(const QByteArray& AText)
    {
        if (AText.isEmpty())
            return;
        if (QString::fromUtf8(AText).toLower().contains(QLatin1String("hello controlserver"))) {
            Reply("ok");
            return;
        }
        const nlohmann::json request = nlohmann::json::parse(AText.begin(), AText.end(), nullptr, false);
        if (request.is_discarded()) {
            Reply("12: API error");
            return;
        }
        if (!request.is_object()) {
            Reply("11: Invalid Request");
            return;
        }
        const auto key = request.find("authkey");
        if (key == request.end() || !key->is_string()
            || !FServer->IsAuthKey(QString::fromStdString(key->get<std::string>()))) {
            Reply("11: Invalid Auth Key");
            return;
        }
        Reply("10: ok");
        FKeyed = true;
        FIdle.start(FServer->IdleMs);
        RunLater(CommandText(request));
    }

    // The command runs from the main loop, never inside this socket's
    // signal, so that it may close the program and free the server; the
    // server stops only after the command has returned.
    void RunLater(const QString& ACommand)
    {
        FBusy = true;
        qor::QueueMainThread(this, [this, ACommand] {
            const QPointer<TQORControlServer> server = FServer;
            bool stop = false;
            bool failed = false;
            try {
                stop = FServer->RunCommand(ACommand);
            } catch (...) {
                failed = true;
            }
            if (server.isNull())
                return;  // the program went away inside the command, this connection with it
            if (failed)
                Reply("11: Invalid Request");
            FBusy = false;
            if (stop)
                server->SetControlServerActive(false);
            else
                Process();
        });
    }

    void Reply(const char* AText)
    {
        if (FSocket->state() != QAbstractSocket::ConnectedState)
            return;
        FSocket->write(QByteArray(AText) + "\r\n");
        FSocket->flush();
    }

    TQORControlServer* FServer;
    QTcpSocket* FSocket;
    QTimer FPause;
    QTimer FIdle;
    QElapsedTimer FAge;
    QByteArray FBuffer;
    bool FBusy = false;
    bool FClosed = false;
    bool FKeyed = false;
};

// The connections that still hold a place, oldest first.
QList<TControlConnection*> OpenConnections(const QObject& AParent)
{
    QList<TControlConnection*> open;
    for (QObject* child : AParent.children())
        if (auto* connection = static_cast<TControlConnection*>(child); connection->Open())
            open << connection;
    return open;
}

}  // namespace

QList<int> TQORControlServer::DefaultPorts()
{
    return {40240, 40241, 40242, 40250, 40251};
}

TQORControlServer::TQORControlServer(const QList<int>& APorts)
    : FPorts(APorts), FPort(APorts.value(0)), FAuthKey(DrawAuthKey()), FServer(new QTcpServer(this)),
      FConnections(new QObject(this))
{
    connect(FServer, &QTcpServer::newConnection, this, [this] { AcceptConnections(); });
}

TQORControlServer::~TQORControlServer() = default;

void TQORControlServer::Prepare()
{
    FPort = FPorts.value(0);
    TMiscUtils::UpdatePortFile(FPort);
}

bool TQORControlServer::GetControlServerActive() const
{
    return FServer->isListening();
}

void TQORControlServer::SetControlServerActive(bool AValue)
{
    if (AValue == GetControlServerActive())
        return;
    if (AValue)
        StartControlServer();
    else
        StopControlServer();
}

int TQORControlServer::GetControlServerPort() const
{
    return FServer->isListening() ? FServer->serverPort() : 0;
}

bool TQORControlServer::IsAuthKey(const QString& AGiven) const
{
    const QByteArray given = AGiven.toUtf8();
    const QByteArray key = FAuthKey.toUtf8();
    unsigned difference = given.size() == key.size() ? 0 : 1;
    for (qsizetype i = 0; i < key.size(); ++i)
        difference |= uchar(key[i]) ^ uchar(i < given.size() ? given[i] : 0);
    return difference == 0;
}

bool TQORControlServer::RunCommand(const QString& ACommand)
{
    const QString command = ACommand.toLower();
    if (command == QLatin1String("shutdown")) {
        qCInfo(lcApp) << "control server: shut-down requested (the updater)";
        if (Actions != nullptr)
            Actions->ShutdownApp();
    } else if (command == QLatin1String("remindmelater")) {
        if (Actions != nullptr)
            Actions->RemindMeLater();
    } else if (!command.isEmpty() && command != QLatin1String("quit")) {
        return false;
    }
    return true;
}

// A port that cannot be bound passes on to the next of the list, which
// goes to the port file; after the last the server stays off.
void TQORControlServer::StartControlServer()
{
    while (!FServer->isListening() && !FServer->listen(QHostAddress::LocalHost, quint16(FPort))) {
        const qsizetype index = FPorts.indexOf(FPort);
        if (index < 0 || index + 1 >= FPorts.size())
            return;
        FPort = FPorts[index + 1];
        TMiscUtils::UpdatePortFile(FPort);
    }
}

void TQORControlServer::StopControlServer()
{
    FServer->close();
    for (QObject* connection : FConnections->children())
        static_cast<TControlConnection*>(connection)->Close();
}

void TQORControlServer::AcceptConnections()
{
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
        const QList<TControlConnection*> open = OpenConnections(*FConnections);
        if (open.size() >= MaxConnections) {
            const auto keyless = std::find_if(open.cbegin(), open.cend(), [this](auto* AOpen) {
                return !AOpen->Keyed() && AOpen->AgeMs() >= GraceMs;
            });
            if (keyless == open.cend()) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            (*keyless)->Drop();
        }
        new TControlConnection(socket, this, FConnections);
    }
}
