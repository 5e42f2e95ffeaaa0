// A companion dial app to pair with, on the loopback interface only. It
// answers the program's discovery datagram on a UDP port of its own (written
// into the service configuration) with one manager per name, and speaks the
// pairing exchange of QOR.Net.RemoteDial.Discovery.Network over TCP. What it
// says comes from pairingpeer.ini of the data folder, read anew for every
// datagram and connection, section [peer]:
//   names    ";"-separated manager texts announced (none: silent)
//   host     the "Host" resource      appcode  the "AppCode" resource
//   code     what the user entered on the phone for the check code: empty
//            while the user has not answered yet (the peer waits, reading
//            the file again), "decline" when the user declined
//   answer   the "ConCode" sent back: a code, "no", or empty for no answer
//   drop     "confirm": the phone closes the connection instead of
//            confirming; "concode": instead of the "ConCode"
// The password is [dialpairing] password of the service configuration; a
// wrong one is refused. Every line the program sends is kept as
// received/pairing-<n>.json.

#include "StandIn.h"

#include "QOR.Platform.IniFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace {

using json = nlohmann::ordered_json;

const char* const ProfileId = "standin-device-connection-info";

struct TPeerSettings {
    QStringList Names;
    QString Host, AppCode, Answer, Code, Drop;
};

TPeerSettings ReadSettings(const QString& ADataDir)
{
    const qor::TMemIniFile ini(ADataDir + QStringLiteral("/pairingpeer.ini"));
    const QString section = QStringLiteral("peer");
    return {ini.ReadString(section, QStringLiteral("names"), QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts),
            ini.ReadString(section, QStringLiteral("host"), QStringLiteral("127.0.0.1")),
            ini.ReadString(section, QStringLiteral("appcode"), QString()),
            ini.ReadString(section, QStringLiteral("answer"), QString()).trimmed(),
            ini.ReadString(section, QStringLiteral("code"), QString()).trimmed(),
            ini.ReadString(section, QStringLiteral("drop"), QString()).trimmed()};
}

void Keep(const QString& ADataDir, const std::string& ABody)
{
    static std::mutex lock;
    static int count = 0;
    std::lock_guard guard(lock);
    const QString dir = ADataDir + QStringLiteral("/received");
    QDir().mkpath(dir);
    QFile file(dir + QStringLiteral("/pairing-") + QString::number(++count) + QStringLiteral(".json"));
    if (file.open(QIODevice::WriteOnly))
        file.write(ABody.data(), qint64(ABody.size()));
}

sockaddr_in Loopback(int APort)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(APort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int Listen(int AType, int APort)
{
    const int fd = socket(AF_INET, AType, 0);
    sockaddr_in address = Loopback(APort);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || (AType == SOCK_STREAM && listen(fd, 8) != 0)) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    return fd;
}

int BoundPort(int AFd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(AFd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

bool SendLine(int AFd, const json& AMessage)
{
    const std::string line = AMessage.dump() + "\n";
    return send(AFd, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size());
}

// One line without its end; false when the program closed the connection.
bool ReadLine(int AFd, std::string& ABuffer, std::string& ALine)
{
    for (;;) {
        const auto end = ABuffer.find('\n');
        if (end != std::string::npos) {
            ALine = ABuffer.substr(0, end);
            ABuffer.erase(0, end + 1);
            return true;
        }
        char chunk[4096];
        const ssize_t got = recv(AFd, chunk, sizeof chunk, 0);
        if (got <= 0 || ABuffer.size() > 65536)
            return false;
        ABuffer.append(chunk, size_t(got));
    }
}

json Parse(const std::string& ALine)
{
    json value = json::parse(ALine, nullptr, false);
    return value.is_object() ? value : json::object();
}

std::string Member(const json& AObject, const char* AKey)
{
    const auto found = AObject.find(AKey);
    return found != AObject.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The phone asks its user; true once the user entered a code (in ACode),
// false when the user declined, the program went away or nobody answered.
bool AskUser(int AFd, const TStandInContext& AContext, QString& ACode)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const TPeerSettings settings = ReadSettings(AContext.DataDir);
        if (settings.Drop == QLatin1String("confirm") || settings.Code == QLatin1String("decline"))
            return false;
        if (!settings.Code.isEmpty()) {
            ACode = settings.Code;
            return true;
        }
        pollfd wait{AFd, POLLIN, 0};
        char probe;
        if (poll(&wait, 1, 25) > 0 && recv(AFd, &probe, 1, MSG_PEEK | MSG_DONTWAIT) <= 0)
            return false;
    }
    return false;
}

std::string Hex(const QByteArray& ABytes)
{
    return ABytes.toHex().toStdString();
}

void Converse(int AFd, const TStandInContext& AContext)
{
    const std::string password = AContext.Config.Value(QStringLiteral("dialpairing"), QStringLiteral("password")).toStdString();
    std::string buffer, line;
    if (!ReadLine(AFd, buffer, line))
        return;
    Keep(AContext.DataDir, line);
    const json pair = Parse(line);
    QString code;
    if (Member(pair, "type") != "pair")
        return;
    if (!AskUser(AFd, AContext, code)) {
        if (ReadSettings(AContext.DataDir).Code == QLatin1String("decline"))
            SendLine(AFd, {{"type", "refused"}});
        return;
    }
    // Proves that the code was entered here, without sending it.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray nonce = QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
    const QByteArray text = "qor-dial-pairing|" + QByteArray::fromStdString(Member(pair, "nonce")) + "|" + nonce;
    const QByteArray proof = QMessageAuthenticationCode::hash(text, code.toUtf8(), QCryptographicHash::Sha256);
    if (!SendLine(AFd, {{"type", "confirmed"}, {"nonce", nonce.toStdString()}, {"proof", Hex(proof)}})
        || !ReadLine(AFd, buffer, line))
        return;
    Keep(AContext.DataDir, line);
    if (password.empty() || Member(Parse(line), "password") != password) {
        SendLine(AFd, {{"type", "refused"}});
        return;
    }
    const TPeerSettings settings = ReadSettings(AContext.DataDir);
    const json resources = {{"Host", settings.Host.toStdString()}, {"AppCode", settings.AppCode.toStdString()}};
    SendLine(AFd, {{"type", "profiles"},
                   {"profiles", json::array({{{"id", ProfileId}, {"text", "Device Connection Info"}, {"resources", resources}}})}});
    while (ReadLine(AFd, buffer, line)) {
        Keep(AContext.DataDir, line);
        const json message = Parse(line);
        if (Member(message, "type") != "string" || Member(message, "value") != "GetConCode")
            continue;
        if (settings.Drop == QLatin1String("concode"))
            return;
        if (!settings.Answer.isEmpty())
            SendLine(AFd, {{"type", "resource"}, {"profile", ProfileId}, {"description", "ConCode"},
                           {"value", settings.Answer.toStdString()}, {"stream", false}});
    }
}

void Announce(int AUdp, int ATcpPort, const TStandInContext& AContext)
{
    for (;;) {
        char datagram[2048];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t got = recvfrom(AUdp, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (got <= 0 || Member(Parse(std::string(datagram, size_t(got))), "type") != "discover")
            continue;
        const QStringList names = ReadSettings(AContext.DataDir).Names;
        for (int i = 0; i < names.size(); ++i) {
            const std::string answer =
                json{{"type", "manager"}, {"id", "manager-" + std::to_string(i + 1)}, {"text", names[i].toStdString()}, {"port", ATcpPort}}
                    .dump();
            sendto(AUdp, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
        }
    }
}

// The UDP port the peer listens on; 0 when it could not start.
int Start(const TStandInContext& AContext)
{
    const int udp = Listen(SOCK_DGRAM, 0);
    const int tcp = Listen(SOCK_STREAM, 0);
    if (udp < 0 || tcp < 0) {
        std::fprintf(stderr, "qor_standin: pairing peer cannot listen\n");
        return 0;
    }
    std::thread([udp, port = BoundPort(tcp), &AContext] { Announce(udp, port, AContext); }).detach();
    std::thread([tcp, &AContext] {
        for (;;) {
            const int connection = accept(tcp, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::thread([connection, &AContext] {
                Converse(connection, AContext);
                close(connection);
            }).detach();
        }
    }).detach();
    return BoundPort(udp);
}

}  // namespace

void RegisterPairingPeer(TStandInContext& AContext)
{
    const int port = Start(AContext);
    AContext.ConfigWriters.push_back([port](qor::TMemIniFile& AIni) {
        AIni.WriteInteger(QStringLiteral("dialpairing"), QStringLiteral("port"), port);
    });
}
