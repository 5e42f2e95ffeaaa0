// qor_standin: the maker's services on a loopback port, for the tests and
// the demo. Usage:
//   qor_standin --port <n> [--host 127.0.0.1] [--config services.ini]
//               [--data <folder>] [--cert <pem> --key <pem>]
//               [--write-config <file>] [--feed-<option> <value>]...
// Port 0 picks a free port. The chosen port is printed as "port <n>".
// With --cert and --key it speaks HTTPS. --write-config writes the service
// configuration pointed at this stand-in (every section with a host, the
// certificate as the extra CA file, the listing hosts in [hostmap]) for the
// program to read. --listing-hosts prints the listing hosts, one a line,
// for the names of a certificate.

#include "ListingPages.h"
#include "StandIn.h"

#include "QOR.Platform.Paths.h"

#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

std::map<std::string, std::string> ParseArguments(int argc, char* argv[])
{
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2)
        options[argv[i]] = argv[i + 1];
    return options;
}

QString Option(const std::map<std::string, std::string>& AOptions, const char* AName, const QString& ADefault)
{
    const auto found = AOptions.find(AName);
    return found == AOptions.end() ? ADefault : QString::fromStdString(found->second);
}

bool WriteConfig(const TStandInContext& AContext, const QString& AFile, const QString& AHost, int APort,
                 const QString& ACert)
{
    qor::TMemIniFile ini;
    ini.SetText(AContext.Config.Ini().Text());
    ini.SetFileName(AFile);
    for (const QString& section : ini.ReadSections()) {
        if (!ini.ValueExists(section, QStringLiteral("host")))
            continue;
        ini.WriteString(section, QStringLiteral("scheme"), ACert.isEmpty() ? QStringLiteral("http") : QStringLiteral("https"));
        ini.WriteString(section, QStringLiteral("host"), AHost);
        ini.WriteInteger(section, QStringLiteral("port"), APort);
    }
    WriteListingHostMap(ini, AHost, APort);
    ini.WriteString(QStringLiteral("tls"), QStringLiteral("cafile"), ACert.isEmpty() ? QString() : QFileInfo(ACert).absoluteFilePath());
    for (const auto& writer : AContext.ConfigWriters)
        writer(ini);
    return ini.UpdateFile();
}

std::unique_ptr<httplib::Server> MakeServer(const QString& ACert, const QString& AKey)
{
    if (ACert.isEmpty())
        return std::make_unique<httplib::Server>();
    auto server = std::make_unique<httplib::SSLServer>(ACert.toLocal8Bit().constData(), AKey.toLocal8Bit().constData());
    if (!server->is_valid())
        return nullptr;
    return server;
}

// Clients keep their connections for as many requests as they like, and
// small answers leave at once instead of waiting for the client's delayed
// acknowledgement; every kept connection holds a thread of the pool.
void KeepConnections(httplib::Server& AServer)
{
    AServer.set_tcp_nodelay(true);
    AServer.set_keep_alive_max_count(std::numeric_limits<size_t>::max());
    AServer.set_keep_alive_timeout(30);
    AServer.new_task_queue = [] { return new httplib::ThreadPool(64); };
}

// The port of a TLS stand-in answers plain HTTP too, as the real data
// service does for its listing feed: the first byte of each connection
// tells a TLS handshake (0x16) from a plain request, and the connection is
// relayed to the TLS server or to the plain one behind it on loopback.
class TPortSplitter {
public:
    ~TPortSplitter() { Stop(); }

    // The port bound (APort, or a free one for 0); -1 when it cannot be bound.
    int Listen(const std::string& AHost, int APort)
    {
        FSocket = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(FSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(APort));
        socklen_t length = sizeof address;
        if (FSocket < 0 || inet_pton(AF_INET, AHost.c_str(), &address.sin_addr) != 1
            || bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(FSocket, 128) != 0
            || getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return -1;
        return ntohs(address.sin_port);
    }

    void Run(int ATlsPort, int APlainPort)
    {
        FThread = std::thread([this, ATlsPort, APlainPort] {
            for (;;) {
                const int client = accept(FSocket, nullptr, nullptr);
                if (client < 0) {
                    if (FStopping)
                        return;
                    continue;
                }
                std::thread([client, ATlsPort, APlainPort] { Serve(client, ATlsPort, APlainPort); }).detach();
            }
        });
    }

    void Stop()
    {
        if (FSocket < 0)
            return;
        FStopping = true;
        shutdown(FSocket, SHUT_RDWR);
        if (FThread.joinable())
            FThread.join();
        close(FSocket);
        FSocket = -1;
    }

private:
    static int ConnectLocal(int APort)
    {
        const int target = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(APort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (target >= 0 && connect(target, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
            return target;
        if (target >= 0)
            close(target);
        return -1;
    }

    static void Serve(int AClient, int ATlsPort, int APlainPort)
    {
        pollfd first{AClient, POLLIN, 0};
        unsigned char byte = 0;
        const int target = poll(&first, 1, 30000) == 1 && recv(AClient, &byte, 1, MSG_PEEK) == 1
                               ? ConnectLocal(byte == 0x16 ? ATlsPort : APlainPort)
                               : -1;
        if (target >= 0)
            Relay(AClient, target);
        close(AClient);
        if (target >= 0)
            close(target);
    }

    // Copies both ways until one side closes.
    static void Relay(int AOne, int AOther)
    {
        pollfd ends[2] = {{AOne, POLLIN, 0}, {AOther, POLLIN, 0}};
        char buffer[16384];
        for (;;) {
            if (poll(ends, 2, -1) < 0)
                return;
            for (int i = 0; i < 2; ++i) {
                if (!(ends[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t got = recv(ends[i].fd, buffer, sizeof buffer, 0);
                if (got <= 0)
                    return;
                for (ssize_t sent = 0; sent < got;) {
                    const ssize_t n = send(ends[1 - i].fd, buffer + sent, size_t(got - sent), MSG_NOSIGNAL);
                    if (n <= 0)
                        return;
                    sent += n;
                }
            }
        }
    }

    int FSocket = -1;
    std::atomic<bool> FStopping{false};
    std::thread FThread;
};

// Every answer carries its date, as real servers' answers do.
std::string HTTPDate()
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

}  // namespace

int main(int argc, char* argv[])
{
    // End with the process that started us, and stop on these signals only
    // in the waiting thread below.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (argc == 2 && std::string(argv[1]) == "--listing-hosts") {
        PrintListingHosts();
        return 0;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&stopSignals, sig);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const auto options = ParseArguments(argc, argv);
    const QString host = Option(options, "--host", QStringLiteral("127.0.0.1"));
    const int port = Option(options, "--port", QStringLiteral("0")).toInt();
    const QString cert = Option(options, "--cert", QString());
    const TQORServiceConfig config(Option(options, "--config", TQORServiceConfig::DefaultFileName()));

    auto server = MakeServer(cert, Option(options, "--key", QString()));
    if (!server) {
        std::cerr << "qor_standin: certificate or key not usable\n";
        return 2;
    }
    KeepConnections(*server);
    TStandInContext context{*server, config, Option(options, "--data", qor::ExecutableDir() + QStringLiteral("standin-data")), {}, options, {}, {}, {}, {}, {}};
    RegisterFaults(context);
    for (TServiceRegistration registration : StandInServices())
        registration(context);
    // Every connection is noted, then the handlers run before routing.
    const auto preRouting = [](const auto& AHandlers) {
        return [&AHandlers](const httplib::Request& ARequest, httplib::Response& AResponse) {
            NoteConnection(ARequest);
            for (const auto& handler : AHandlers)
                if (handler(ARequest, AResponse))
                    return httplib::Server::HandlerResponse::Handled;
            return httplib::Server::HandlerResponse::Unhandled;
        };
    };
    server->set_pre_routing_handler(preRouting(context.PreRouting));

    const auto dated = [&context](const httplib::Request& ARequest, httplib::Response& AResponse) {
        PadAnswer(context, ARequest, AResponse);
        if (!AResponse.has_header("Date"))
            AResponse.set_header("Date", HTTPDate());
    };
    server->set_post_routing_handler(dated);

    const std::string bindHost = host.toStdString();
    std::unique_ptr<httplib::Server> plain;
    TPortSplitter splitter;
    int bound = -1;
    if (cert.isEmpty()) {
        bound = port == 0 ? server->bind_to_any_port(bindHost) : (server->bind_to_port(bindHost, port) ? port : -1);
    } else {
        plain = std::make_unique<httplib::Server>();
        KeepConnections(*plain);
        plain->set_pre_routing_handler(preRouting(context.PlainPreRouting));
        plain->set_post_routing_handler(dated);
        for (const auto& routes : context.PlainRoutes)
            routes(*plain);
        const int tlsPort = server->bind_to_any_port("127.0.0.1");
        const int plainPort = plain->bind_to_any_port("127.0.0.1");
        bound = tlsPort > 0 && plainPort > 0 ? splitter.Listen(bindHost, port) : -1;
        if (bound > 0)
            splitter.Run(tlsPort, plainPort);
    }
    if (bound <= 0) {
        std::cerr << "qor_standin: cannot listen on " << bindHost << ":" << port << "\n";
        return 1;
    }
    const QString configOut = Option(options, "--write-config", QString());
    if (!configOut.isEmpty() && !WriteConfig(context, configOut, host, bound, cert)) {
        std::cerr << "qor_standin: cannot write " << configOut.toStdString() << "\n";
        return 1;
    }
    std::cout << "port " << bound << std::endl;

    std::thread listener([&server] { server->listen_after_bind(); });
    std::thread plainListener;
    if (plain)
        plainListener = std::thread([&plain] { plain->listen_after_bind(); });
    int received = 0;
    sigwait(&stopSignals, &received);
    splitter.Stop();
    server->stop();
    if (plain)
        plain->stop();
    listener.join();
    if (plainListener.joinable())
        plainListener.join();
    // The services on ports of their own (phone, relay, pairing peer) serve
    // on detached threads to the end of the process, with the context and
    // the services' shared state: the process ends here, without destroying
    // what they may still be using. The leak check that the exit would run
    // runs first.
#ifdef __SANITIZE_ADDRESS__
    __lsan_do_leak_check();
#endif
    std::fflush(nullptr);
    std::_Exit(0);
}
