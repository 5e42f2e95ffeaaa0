// The companion phone app and the maker's relay of its calls.
//
// Phone: a TCP peer on a port of its own (--phone-port, 0 picks a free one;
// written to [standin-phone] port). It reads one call message, which has
// no line end, until it is a complete JSON object, keeps it as
// received/phone-<n>.json and answers one line: "OK" when its "pairingcode"
// is [standin-phone] pairingcode, else "11:Invalid pairing code".
// phone-fault.txt of the data folder changes that: "silent" reads the
// message and answers nothing, "hangup" closes without a word.
//
// Relay: HTTP(S) on a port of its own (--relay-port, 0 picks a free one;
// written to [relayservice]; the maker's is 444, which needs root here).
// POST /send takes a zlib-compressed {"code":..,"data":{..}} sent with
// "Content-Encoding: deflate" (415 without it, 400 when it is not that
// form) and keeps it as received/relay-<n>.json. GET /getip/<code>
// answers the text of relayip-<code>.txt of the data folder, and
// {"result":false} for a code without one.

#include "StandIn.h"

#include <QFile>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using json = nlohmann::ordered_json;

constexpr int MessageWaitMs = 3000;
constexpr int SilentHoldMs = 4000;

QString DataText(const TStandInContext& AContext, const QString& AName)
{
    QFile file(AContext.DataDir + QLatin1Char('/') + AName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// The message as far as it came within the wait; complete once it parses.
std::string ReadMessage(int ASocket)
{
    std::string message;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(MessageWaitMs);
    while (!json::accept(message)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd fd{ASocket, POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, int(left.count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = recv(ASocket, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        message.append(buffer, size_t(got));
    }
    return message;
}

void ServePhoneCall(const TStandInContext& AContext, int ASocket)
{
    const QString fault = DataText(AContext, QStringLiteral("phone-fault.txt"));
    if (fault != QLatin1String("hangup")) {
        const std::string message = ReadMessage(ASocket);
        KeepRequest(AContext, "phone", message);
        if (fault == QLatin1String("silent")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(SilentHoldMs));
        } else {
            const json call = json::parse(message, nullptr, false);
            const auto code = call.is_object() ? call.find("pairingcode") : call.end();
            const std::string expected = AContext.Config.Value(QStringLiteral("standin-phone"), QStringLiteral("pairingcode")).toStdString();
            const bool paired = code != call.end() && code->is_string() && code->get<std::string>() == expected;
            const std::string answer = paired ? "OK\n" : "11:Invalid pairing code\n";
            send(ASocket, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
    }
    close(ASocket);
}

// Listens on AHost:APort; the port bound, or -1.
int StartPhone(TStandInContext& AContext, const std::string& AHost, int APort)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(APort));
    inet_pton(AF_INET, AHost.c_str(), &address.sin_addr);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 16) != 0
        || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        return -1;
    }
    std::thread([&AContext, listener] {
        for (;;) {
            const int connection = accept(listener, nullptr, nullptr);
            if (connection >= 0)
                std::thread(ServePhoneCall, std::cref(AContext), connection).detach();
        }
    }).detach();
    return ntohs(address.sin_port);
}

void RegisterRelay(TStandInContext& AContext, httplib::Server& AServer)
{
    AServer.Post("/send", [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        if (ARequest.get_header_value("Content-Encoding") != "deflate") {
            AResponse.status = 415;
            return;
        }
        KeepRequest(AContext, "relay", ARequest.body);
        const json body = json::parse(ARequest.body, nullptr, false);
        const bool valid = body.is_object() && body.contains("code") && body["code"].is_string()
                           && body.contains("data") && body["data"].is_object();
        AResponse.status = valid ? 200 : 400;
        AResponse.set_content(json{{"result", valid}}.dump(), "application/json");
    });
    AServer.Get(R"(/getip/([A-Za-z0-9_-]+))", [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        const QString address = DataText(AContext, QStringLiteral("relayip-%1.txt").arg(QString::fromStdString(ARequest.matches[1])));
        if (address.isEmpty())
            AResponse.set_content(json{{"result", false}}.dump(), "application/json");
        else
            AResponse.set_content(address.toStdString(), "text/plain");
    });
}

std::string OptionOf(const TStandInContext& AContext, const char* AName, const char* ADefault)
{
    const auto found = AContext.Options.find(AName);
    return found == AContext.Options.end() ? ADefault : found->second;
}

}  // namespace

void RegisterRemoteDial(TStandInContext& AContext)
{
    const std::string host = OptionOf(AContext, "--host", "127.0.0.1");
    const int phonePort = StartPhone(AContext, host, std::stoi(OptionOf(AContext, "--phone-port", "0")));

    const std::string cert = OptionOf(AContext, "--cert", "");
    // Lives until the process ends, like the main server's listener.
    httplib::Server* relay = cert.empty() ? new httplib::Server()
                                          : new httplib::SSLServer(cert.c_str(), OptionOf(AContext, "--key", "").c_str());
    RegisterRelay(AContext, *relay);
    relay->set_pre_routing_handler([&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        return AnswerFault(AContext, ARequest, AResponse) ? httplib::Server::HandlerResponse::Handled
                                                          : httplib::Server::HandlerResponse::Unhandled;
    });
    relay->set_post_routing_handler([&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        PadAnswer(AContext, ARequest, AResponse);
    });
    const int wanted = std::stoi(OptionOf(AContext, "--relay-port", "0"));
    const int relayPort = wanted == 0 ? relay->bind_to_any_port(host) : (relay->bind_to_port(host, wanted) ? wanted : -1);
    if (relayPort > 0)
        std::thread([relay] { relay->listen_after_bind(); }).detach();

    AContext.ConfigWriters.push_back([phonePort, relayPort, https = !cert.empty()](qor::TMemIniFile& AIni) {
        const QString relaySection = QStringLiteral("relayservice");
        AIni.WriteString(relaySection, QStringLiteral("scheme"), https ? QStringLiteral("https") : QStringLiteral("http"));
        AIni.WriteInteger(relaySection, QStringLiteral("port"), relayPort);
        AIni.WriteInteger(QStringLiteral("standin-phone"), QStringLiteral("port"), phonePort);
    });
}
