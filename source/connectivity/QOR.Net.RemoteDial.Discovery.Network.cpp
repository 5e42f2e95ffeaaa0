#include "QOR.Net.RemoteDial.Discovery.Network.h"

#include "QOR.Services.Config.h"

#include <nlohmann/json.hpp>

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QUuid>

namespace {

using json = nlohmann::json;

// Longer lines come from no phone of ours; the connection is dropped.
constexpr qint64 MaxLineLength = 64 * 1024;

const QString Section = QStringLiteral("dialpairing");

QString Text(const json& AObject, const char* AKey)
{
    const auto found = AObject.find(AKey);
    return found != AObject.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

qint64 Int(const json& AObject, const char* AKey)
{
    const auto found = AObject.find(AKey);
    return found != AObject.end() && found->is_number_integer() ? found->get<qint64>() : 0;
}

bool Bool(const json& AObject, const char* AKey)
{
    const auto found = AObject.find(AKey);
    return found != AObject.end() && found->is_boolean() && found->get<bool>();
}

json Parse(const QByteArray& AText)
{
    json value = json::parse(AText.constData(), AText.constData() + AText.size(), nullptr, false);
    return value.is_object() ? value : json::object();
}

std::string Utf8(const QString& AText)
{
    return AText.toStdString();
}

}  // namespace

TQORDialNetworkDiscovery::TQORDialNetworkDiscovery(const TQORServiceConfig& AConfig, QObject* AParent)
    : TQORDialDiscovery(AParent),
      FTarget(AConfig.Host(Section)),
      FPort(quint16(AConfig.Port(Section, 0))),
      FPassword(AConfig.Value(Section, QStringLiteral("password"))),
      FOwnIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    FDiscoveryEnd.setSingleShot(true);
    connect(&FDiscoveryEnd, &QTimer::timeout, this, [this] { Q_EMIT EndManagersDiscovery(FManagers); });
}

TQORDialNetworkDiscovery::~TQORDialNetworkDiscovery()
{
    if (FPaired)
        FPaired->abort();
}

void TQORDialNetworkDiscovery::DiscoverManagers(int ATimeoutMs)
{
    if (!FUdp) {
        FUdp = new QUdpSocket(this);
        if (!FUdp->bind(QHostAddress::AnyIPv4, 0))
            return;
        connect(FUdp, &QUdpSocket::readyRead, this, &TQORDialNetworkDiscovery::ReadDatagrams);
    }
    FManagers.clear();
    const QHostAddress target(FTarget);
    if (!target.isNull() && FPort != 0)
        FUdp->writeDatagram(QByteArrayLiteral("{\"type\":\"discover\"}"), target, FPort);
    FDiscoveryEnd.start(ATimeoutMs);
}

void TQORDialNetworkDiscovery::CancelDiscoverManagers()
{
    FDiscoveryEnd.stop();
}

void TQORDialNetworkDiscovery::ReadDatagrams()
{
    while (FUdp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FUdp->receiveDatagram(MaxLineLength);
        const json answer = Parse(datagram.data());
        const qint64 port = Int(answer, "port");
        TQORDialManagerInfo manager{Text(answer, "id"), Text(answer, "text"), datagram.senderAddress().toString(),
                                    quint16(port)};
        if (!FDiscoveryEnd.isActive() || Text(answer, "type") != QLatin1String("manager") || manager.ManagerIdentifier.isEmpty()
            || port <= 0 || port > 65535)
            continue;
        const bool known = std::any_of(FManagers.begin(), FManagers.end(), [&](const TQORDialManagerInfo& AKnown) {
            return AKnown.ManagerIdentifier == manager.ManagerIdentifier;
        });
        if (!known)
            FManagers.append(manager);
    }
}

bool TQORDialNetworkDiscovery::PairManager(const TQORDialManagerInfo& AManager)
{
    if (AManager.Port == 0 || QHostAddress(AManager.Address).isNull())
        return false;
    auto* socket = new QTcpSocket(this);
    FPaired = socket;
    FPairedManager = AManager.ManagerIdentifier;
    FProfilesReceived = false;
    connect(socket, &QTcpSocket::connected, this, [this, id = AManager.ManagerIdentifier] {
        Write(QByteArray::fromStdString(json{{"type", "pair"}, {"id", Utf8(id)}}.dump()));
    });
    connect(socket, &QTcpSocket::readyRead, this, &TQORDialNetworkDiscovery::ReadLines);
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (socket == FPaired)
            ConnectionLost();
        socket->deleteLater();
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        if (socket == FPaired && socket->state() != QAbstractSocket::ConnectedState) {
            ConnectionLost();
            socket->deleteLater();
        }
    });
    socket->connectToHost(QHostAddress(AManager.Address), AManager.Port);
    return true;
}

bool TQORDialNetworkDiscovery::UnPairAll()
{
    QTcpSocket* socket = FPaired;
    FPaired = nullptr;
    if (socket) {
        socket->abort();
        socket->deleteLater();
    }
    const QList<TRemoteProfile> profiles = FProfiles;
    FProfiles.clear();
    FConnected.clear();
    for (const TRemoteProfile& profile : profiles)
        Q_EMIT ProfileDisconnected(profile.Info);
    return true;
}

// A pairing that never reached the phone's profiles failed; one that did
// loses its profiles.
void TQORDialNetworkDiscovery::ConnectionLost()
{
    const bool paired = FProfilesReceived;
    FPaired = nullptr;
    const QList<TRemoteProfile> profiles = FProfiles;
    FProfiles.clear();
    FConnected.clear();
    if (!paired) {
        Q_EMIT PairingFailed();
        return;
    }
    for (const TRemoteProfile& profile : profiles)
        Q_EMIT ProfileDisconnected(profile.Info);
}

void TQORDialNetworkDiscovery::ReadLines()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    while (socket && socket == FPaired && socket->canReadLine())
        HandleLine(socket->readLine(MaxLineLength).trimmed());
    if (socket && socket == FPaired && socket->bytesAvailable() > MaxLineLength)
        socket->abort();
}

void TQORDialNetworkDiscovery::HandleLine(const QByteArray& ALine)
{
    const json message = Parse(ALine);
    const QString type = Text(message, "type");
    if (type == QLatin1String("password")) {
        Write(QByteArray::fromStdString(json{{"type", "password"}, {"password", Utf8(FPassword)}}.dump()));
    } else if (type == QLatin1String("refused")) {
        FPaired->abort();
    } else if (type == QLatin1String("profiles")) {
        ReadProfiles(ALine);
    } else if (type == QLatin1String("resource")) {
        const QString id = Text(message, "profile");
        for (const TRemoteProfile& profile : FProfiles)
            if (profile.Info.ProfileIdentifier == id && FConnected.contains(id))
                Q_EMIT ResourceReceived(profile.Info, Text(message, "description"), Text(message, "value"),
                                        Bool(message, "stream"));
    }
}

void TQORDialNetworkDiscovery::ReadProfiles(const QByteArray& ALine)
{
    const json message = Parse(ALine);
    FProfiles.clear();
    const auto list = message.find("profiles");
    if (list != message.end() && list->is_array())
        for (const json& item : *list) {
            if (!item.is_object())
                continue;
            TRemoteProfile profile{{Text(item, "id"), FPairedManager, Text(item, "text")}, {}};
            const auto resources = item.find("resources");
            if (resources != item.end() && resources->is_object())
                for (const auto& [key, value] : resources->items())
                    if (value.is_string())
                        profile.Resources.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
            if (!profile.Info.ProfileIdentifier.isEmpty())
                FProfiles.append(profile);
        }
    FProfilesReceived = true;
    QList<TQORDialProfileInfo> found;
    for (const TRemoteProfile& profile : FProfiles)
        found.append(profile.Info);
    Q_EMIT EndProfilesDiscovery(found);
}

bool TQORDialNetworkDiscovery::Connect(const TQORDialProfileInfo& AProfile)
{
    for (const TRemoteProfile& profile : FProfiles)
        if (profile.Info.ProfileIdentifier == AProfile.ProfileIdentifier) {
            if (!FConnected.contains(AProfile.ProfileIdentifier))
                FConnected.append(AProfile.ProfileIdentifier);
            return true;
        }
    return false;
}

QString TQORDialNetworkDiscovery::ReadResource(const TQORDialProfileInfo& AProfile, const QString& AName) const
{
    for (const TRemoteProfile& profile : FProfiles)
        if (profile.Info.ProfileIdentifier == AProfile.ProfileIdentifier)
            return profile.Resources.value(AName);
    return QString();
}

bool TQORDialNetworkDiscovery::SendString(const TQORDialProfileInfo& AProfile, const QString& ADescription,
                                          const QString& AValue)
{
    if (!FPaired || !FConnected.contains(AProfile.ProfileIdentifier))
        return false;
    Write(QByteArray::fromStdString(json{{"type", "string"},
                                         {"profile", Utf8(AProfile.ProfileIdentifier)},
                                         {"description", Utf8(ADescription)},
                                         {"value", Utf8(AValue)}}
                                        .dump()));
    return true;
}

void TQORDialNetworkDiscovery::Write(const QByteArray& AJsonLine)
{
    if (FPaired)
        FPaired->write(AJsonLine + '\n');
}
