/*
 * Asks the network for phone managers over UDP, pairs with one over TCP and then exchanges JSON
 * lines with it. The event loop drives it: a timer ends the discovery, and socket signals feed
 * ReadLines, whose lines HandleLine sorts by FStep from Confirm through Profiles to Paired.
 * FPaired marks the current connection, and handlers ignore a socket that is no longer it.
 * FProfiles and FConnected are filled after pairing and emptied together when the connection goes.
 * DiscoverManagers comes first, then PairManager with a found entry, then Connect before
 * SendString.
 */
#include "QOR.Net.RemoteDial.Discovery.Network.h"

#include "QOR.Net.JSON.h"
#include "QOR.Services.Config.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QHostAddress>
#include <QMessageAuthenticationCode>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QUuid>

#include <algorithm>

namespace {

using json = nlohmann::json;

// Longer lines come from no phone of ours; the connection is dropped.
constexpr qint64 MaxLineLength = 64 * 1024;

// A phone runs one manager per dial app, and a network holds a few phones:
// a flood of answers, from one sender or many, must not bury the real one.
constexpr qsizetype MaxManagersPerScan = 64;
constexpr qsizetype MaxManagersPerSender = 4;

const QString Section = QStringLiteral("dialpairing");

QString Text(const json& AObject, const char* AKey)
{
    // A missing key and a value of another type both read as an empty text, so callers test for
    // emptiness alone.
    const auto found = AObject.find(AKey);
    return found != AObject.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

qint64 Int(const json& AObject, const char* AKey)
{
    // 0 stands for absent or not an integer; ReadDatagrams relies on that, since it refuses port
    // 0.
    const auto found = AObject.find(AKey);
    return found != AObject.end() && found->is_number_integer() ? found->get<qint64>() : 0;
}

bool Bool(const json& AObject, const char* AKey)
{
    const auto found = AObject.find(AKey);
    return found != AObject.end() && found->is_boolean() && found->get<bool>();
}

// Nested no deeper than a service answer: the readers below copy values,
// which recurses. Moved out, never copied.
json Parse(const QByteArray& AText)
{
    json value = ParseServiceAnswer<json>(AText);
    // An array, a number or broken text turns into an empty object, so every field reads as absent
    // and the type matches no known message.
    if (!value.is_object())
        return json::object();
    return value;
}

std::string Utf8(const QString& AText)
{
    return AText.toStdString();
}

// Six digits: a peer that guesses has one try per pairing.
QString DrawCheckCode()
{
    // Draws 0 to 999999 and pads on the left: 42 becomes "000042", so the code has six digits
    // whatever was drawn.
    return QString::number(QRandomGenerator::system()->bounded(1000000)).rightJustified(6, QLatin1Char('0'));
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
    // The socket is closed before the signal, so a slot that starts the next discovery opens a
    // socket of its own instead of losing it here.
    connect(&FDiscoveryEnd, &QTimer::timeout, this, [this] {
        CloseDiscovery();
        Q_EMIT EndManagersDiscovery(FManagers);
    });
}

TQORDialNetworkDiscovery::~TQORDialNetworkDiscovery()
{
    if (FPaired)
        FPaired->abort();
}

QByteArray TQORDialNetworkDiscovery::ProofText(const QByteArray& AOurNonce, const QByteArray& APhoneNonce)
{
    // The order is part of the proof: nonces "a1" (ours) and "b2" (the phone's) give
    // "qor-dial-pairing|a1|b2", and swapping them gives another proof.
    return QByteArrayLiteral("qor-dial-pairing|") + AOurNonce + '|' + APhoneNonce;
}

QByteArray TQORDialNetworkDiscovery::Proof(const QString& ACheckCode, const QByteArray& AOurNonce, const QByteArray& APhoneNonce)
{
    // The text is the message and the check code the key; SHA-256 yields 32 bytes, so the result
    // is 64 hex digits.
    return QMessageAuthenticationCode::hash(ProofText(AOurNonce, APhoneNonce), ACheckCode.toUtf8(), QCryptographicHash::Sha256)
        .toHex();
}

quint16 TQORDialNetworkDiscovery::DiscoveryPort() const
{
    return FUdp ? FUdp->localPort() : 0;
}

void TQORDialNetworkDiscovery::DiscoverManagers(int ATimeoutMs)
{
    FManagers.clear();
    // Takes a literal IP address only: a host name gives a null address, and then nothing is sent.
    const QHostAddress target(FTarget);
    // A discovery started while one runs keeps its socket and port, so answers to the earlier
    // question still count. Port 0 means none is configured.
    if (!FUdp && !target.isNull() && FPort != 0) {
        FUdp = new QUdpSocket(this);
        // Asking on loopback needs no other interface to hear the answers.
        if (FUdp->bind(target.isLoopback() ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::AnyIPv4), 0))
            connect(FUdp, &QUdpSocket::readyRead, this, &TQORDialNetworkDiscovery::ReadDatagrams);
        else
            CloseDiscovery();
    }
    // CloseDiscovery has reset FUdp when the bind failed, hence the second test.
    if (FUdp)
        FUdp->writeDatagram(QByteArrayLiteral("{\"type\":\"discover\"}"), target, FPort);
    // Runs even when nothing could be sent: the caller still gets its end signal, with an empty
    // list. Starting a running timer begins the time anew.
    FDiscoveryEnd.start(ATimeoutMs);
}

void TQORDialNetworkDiscovery::CancelDiscoverManagers()
{
    // The timer must stop as well, or its timeout would still raise EndManagersDiscovery.
    FDiscoveryEnd.stop();
    CloseDiscovery();
}

// Between discoveries nobody can send us anything.
void TQORDialNetworkDiscovery::CloseDiscovery()
{
    if (!FUdp)
        return;
    // Our slots are cut off first, so closing cannot call back into this object. The socket itself
    // is deleted later by the event loop, while the null pointer makes DiscoveryPort report 0 at
    // once.
    FUdp->disconnect(this);
    FUdp->close();
    FUdp->deleteLater();
    FUdp = nullptr;
}

void TQORDialNetworkDiscovery::ReadDatagrams()
{
    // One readyRead may stand for several datagrams, so the queue is emptied here; refused ones
    // are taken off it too.
    while (FUdp && FUdp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FUdp->receiveDatagram(MaxLineLength);
        const json answer = Parse(datagram.data());
        // Kept in 64 bits for the range check below: 65537 cast to quint16 would be 1 and pass for
        // a real port.
        const qint64 port = Int(answer, "port");
        TQORDialManagerInfo manager{Text(answer, "id"), Text(answer, "text"), datagram.senderAddress().toString(),
                                    quint16(port)};
        if (!FDiscoveryEnd.isActive() || Text(answer, "type") != QLatin1String("manager") || manager.ManagerIdentifier.isEmpty()
            || port <= 0 || port > 65535 || datagram.senderAddress().isNull())
            continue;
        // Anyone may answer with another's name or id: each sender is a manager of its own.
        const bool known = std::any_of(FManagers.begin(), FManagers.end(), [&](const TQORDialManagerInfo& AKnown) {
            return AKnown.ManagerIdentifier == manager.ManagerIdentifier && AKnown.Address == manager.Address
                   && AKnown.Port == manager.Port;
        });
        // Counts by address alone, whatever id or port was named, so a sender cannot get more than
        // its 4 entries by changing them. A repeated answer is already known and uses up no entry.
        const auto fromSender = std::count_if(FManagers.begin(), FManagers.end(), [&](const TQORDialManagerInfo& AKnown) {
            return AKnown.Address == manager.Address;
        });
        if (!known && FManagers.size() < MaxManagersPerScan && fromSender < MaxManagersPerSender)
            FManagers.append(manager);
    }
}

bool TQORDialNetworkDiscovery::PairManager(const TQORDialManagerInfo& AManager)
{
    // Refused before any state is touched, so a false return leaves the present pairing and check
    // code as they were.
    if (AManager.Port == 0 || QHostAddress(AManager.Address).isNull())
        return false;
    auto* socket = new QTcpSocket(this);
    // Set before connecting, since the handlers below compare their socket with it. The step, code
    // and nonce are also fresh for each pairing.
    FPaired = socket;
    FPairedManager = AManager.ManagerIdentifier;
    FStep = TStep::Confirm;
    FCheckCode = DrawCheckCode();
    // Four 32-bit words are 16 random bytes, sent as 32 hex digits. The proof covers that hex
    // text, not the raw bytes.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    FNonce = QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
    connect(socket, &QTcpSocket::connected, this, [this, socket, id = AManager.ManagerIdentifier] {
        if (socket == FPaired)
            Write(QByteArray::fromStdString(json{{"type", "pair"}, {"id", Utf8(id)}, {"nonce", FNonce.toStdString()}}.dump()));
    });
    connect(socket, &QTcpSocket::readyRead, this, &TQORDialNetworkDiscovery::ReadLines);
    // Fail and UnPairAll reset FPaired before they abort, so for them this handler just frees the
    // socket and the loss is not reported twice.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (socket == FPaired)
            ConnectionLost();
        socket->deleteLater();
    });
    // A connection that was never made raises no disconnected signal, so it is reported here.
    // While the socket still counts as connected, the disconnected handler does the work instead.
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        if (socket == FPaired && socket->state() != QAbstractSocket::ConnectedState) {
            ConnectionLost();
            socket->deleteLater();
        }
    });
    socket->connectToHost(QHostAddress(AManager.Address), AManager.Port);
    // True says no more than that connecting has begun; the outcome arrives by signal.
    return true;
}

bool TQORDialNetworkDiscovery::UnPairAll()
{
    QTcpSocket* socket = FPaired;
    // Reset before the abort: otherwise the disconnected handler would take this for a lost
    // connection, and a pairing still under way would raise PairingFailed.
    FPaired = nullptr;
    FCheckCode.clear();
    if (socket) {
        socket->abort();
        socket->deleteLater();
    }
    // The signals go out from a copy after the members are empty, so a slot that calls Connect or
    // ReadResource finds no stale profile, and the loop does not depend on what slots do to the
    // list.
    const QList<TRemoteProfile> profiles = FProfiles;
    FProfiles.clear();
    FConnected.clear();
    for (const TRemoteProfile& profile : profiles)
        Q_EMIT ProfileDisconnected(profile.Info);
    return true;
}

// A peer that breaks the exchange gets nothing more.
void TQORDialNetworkDiscovery::Fail()
{
    // With FPaired reset first, the abort's disconnected signal is ignored and the one report is
    // the ConnectionLost call below.
    QTcpSocket* socket = FPaired;
    FPaired = nullptr;
    if (socket) {
        socket->abort();
        socket->deleteLater();
    }
    ConnectionLost();
}

// A pairing that never reached the phone's profiles failed; one that did
// loses its profiles.
void TQORDialNetworkDiscovery::ConnectionLost()
{
    // Decides which signal the caller gets: before the profiles have arrived PairingFailed,
    // afterwards one ProfileDisconnected per profile, connected or not.
    const bool paired = FStep == TStep::Paired;
    FPaired = nullptr;
    FCheckCode.clear();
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
    // FPaired is tested again for each line, because handling one may end the pairing or a slot
    // may unpair; lines left in the buffer are then ignored. An incomplete line waits for the next
    // readyRead.
    while (socket && socket == FPaired && socket->canReadLine())
        HandleLine(socket->readLine(MaxLineLength).trimmed());
    // What remains here has no line end yet; past 64 KiB the wait is given up, so the buffer
    // cannot grow without bound.
    if (socket && socket == FPaired && socket->bytesAvailable() > MaxLineLength)
        Fail();
}

void TQORDialNetworkDiscovery::HandleLine(const QByteArray& ALine)
{
    const json message = Parse(ALine);
    const QString type = Text(message, "type");
    // Until the pairing is complete exactly one type fits each step, so "refused" needs no case of
    // its own and ends in Fail like any other message. Once paired, unknown types are ignored.
    if (FStep == TStep::Confirm) {
        if (type == QLatin1String("confirmed"))
            Confirmed(ALine);
        else
            Fail();
    } else if (FStep == TStep::Profiles) {
        if (type == QLatin1String("profiles"))
            ReadProfiles(ALine);
        else
            Fail();
    } else if (type == QLatin1String("resource")) {
        const QString id = Text(message, "profile");
        // Passed on with our stored profile info, and only for a profile that Connect has
        // accepted; other resources are dropped.
        for (const TRemoteProfile& profile : FProfiles)
            if (profile.Info.ProfileIdentifier == id && FConnected.contains(id))
                Q_EMIT ResourceReceived(profile.Info, Text(message, "description"), Text(message, "value"),
                                        Bool(message, "stream"));
    }
}

// The password goes out only once the phone has shown that the user
// entered our check code on it.
void TQORDialNetworkDiscovery::Confirmed(const QByteArray& ALine)
{
    const json message = Parse(ALine);
    const QByteArray phoneNonce = Text(message, "nonce").toUtf8();
    // Lowered so that a proof in upper-case hex compares equal to ours.
    const QByteArray given = Text(message, "proof").toLower().toUtf8();
    const QByteArray wanted = Proof(FCheckCode, FNonce, phoneNonce);
    // Collects the differences of all bytes instead of stopping at the first, so the time taken
    // does not tell how much of the proof was right. '3' against '5' leaves 0x33 ^ 0x35 = 6, which
    // later equal bytes cannot clear; a wrong length starts it at 1.
    unsigned difference = given.size() == wanted.size() ? 0 : 1;
    for (qsizetype i = 0; i < wanted.size(); ++i)
        difference |= uchar(wanted[i]) ^ uchar(i < given.size() ? given[i] : 0);
    if (phoneNonce.isEmpty() || FCheckCode.isEmpty() || difference != 0) {
        Fail();
        return;
    }
    // The step moves on before the password is written, so the answer is met by the case for
    // profiles.
    FStep = TStep::Profiles;
    Write(QByteArray::fromStdString(json{{"type", "password"}, {"password", Utf8(FPassword)}}.dump()));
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
            // The manager is the one we chose to pair with; the message has no say in it.
            TRemoteProfile profile{{Text(item, "id"), FPairedManager, Text(item, "text")}, {}};
            const auto resources = item.find("resources");
            if (resources != item.end() && resources->is_object())
                for (const auto& [key, value] : resources->items())
                    if (value.is_string())
                        profile.Resources.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
            // Connect and SendString find a profile by its id, so one without an id could not be
            // used.
            if (!profile.Info.ProfileIdentifier.isEmpty())
                FProfiles.append(profile);
        }
    // Set before the signal, so a connection lost from inside a slot already counts as a paired
    // one. An empty list of profiles completes the pairing too.
    FStep = TStep::Paired;
    QList<TQORDialProfileInfo> found;
    for (const TRemoteProfile& profile : FProfiles)
        found.append(profile.Info);
    Q_EMIT EndProfilesDiscovery(found);
}

bool TQORDialNetworkDiscovery::Connect(const TQORDialProfileInfo& AProfile)
{
    // Nothing goes to the phone: connecting opens the way for SendString and for incoming
    // resources. A repeated call adds no second entry and returns true again.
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
    // Answers from the values that came with the profiles and needs no Connect. Later "resource"
    // messages do not change these values.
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
    // True means the line was handed to the socket, not that the phone has received it.
    Write(QByteArray::fromStdString(json{{"type", "string"},
                                         {"profile", Utf8(AProfile.ProfileIdentifier)},
                                         {"description", Utf8(ADescription)},
                                         {"value", Utf8(AValue)}}
                                        .dump()));
    return true;
}

void TQORDialNetworkDiscovery::Write(const QByteArray& AJsonLine)
{
    // The line end is the message boundary. dump() without indentation writes one line and escapes
    // line breaks inside strings, so a value with several lines cannot split a message.
    if (FPaired)
        FPaired->write(AJsonLine + '\n');
}
