// The updater's control server: ports and port file, the line protocol and
// its replies, the commands; the update events that lead to the updater.

#include "QOR.GUI.Translation.h"
#include "QOR.Hub.ControlServer.h"
#include "QOR.Hub.Update.h"
#include "QOR.Platform.IniFile.h"
#include "QOR.Platform.Process.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Update.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Runs the control server on the test's own thread and talks to it over loopback, from simple
// peers up to the built updater program. Since the server answers while the test's event loop
// turns, the tests wait with WaitFor, and clients that block get a thread or process of their own.
// A request is a line with key and command; its effect is read from the recorded actions and the
// server's state. The later tests put THubUpdate in front, which asks, shows a notice or starts
// the updater that then connects back to the server.
class TRecordingActions : public TControlServerActions {
public:
    // Counted rather than flagged, so that an action run twice for one command fails the
    // comparison too.
    int Shutdowns = 0;
    int Reminders = 0;
    void ShutdownApp() override { ++Shutdowns; }
    void RemindMeLater() override { ++Reminders; }
};

// Ports the test holds, so that the server cannot bind them.
struct TBusyPorts {
    // The listening sockets stay open as long as this object lives, and with them the ports stay
    // taken.
    std::vector<std::unique_ptr<QTcpServer>> Servers;
    int Take()
    {
        Servers.push_back(std::make_unique<QTcpServer>());
        // Port 0 lets the system pick a free port, which serverPort then reports.
        Servers.back()->listen(QHostAddress::LocalHost, 0);
        return Servers.back()->serverPort();
    }
};

// The probe closes on return, so the port is free again for the server under test.
int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A blocking loopback connection to APort; -1 when it cannot be made.
int ConnectTo(int APort)
{
    // Close-on-exec keeps the connection out of programs started meanwhile; an inherited copy
    // would hold it open after the test closed its own.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(APort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    // A socket that was made but could not connect is closed here, so that a caller who gets -1
    // has nothing to release.
    if (fd >= 0)
        ::close(fd);
    return -1;
}

QStringList UpdaterLog(const QString& AFile)
{
    // Empty arguments keep their lines; the last line end ends the list.
    QStringList lines = QString::fromUtf8(qortest::ReadFile(AFile)).split(QLatin1Char('\n'));
    // The text "a\n\nb\n" splits into a, an empty part, b and an empty part; dropping the last
    // leaves the three lines written. An empty text splits into one empty part and so gives no
    // lines.
    lines.removeLast();
    return lines;
}

QString PortFile()
{
    return QString::fromUtf8(qortest::ReadFile(TMiscUtils::GetQORPortFile()).trimmed());
}

// A peer of the server, driven from the test's event loop.
class TPeer {
public:
    // Connecting returns at once, so the constructor waits for the outcome. A refused connection
    // ends the wait as well; callers learn which it was from Connected.
    explicit TPeer(int APort)
    {
        FSocket.connectToHost(QHostAddress::LocalHost, quint16(APort));
        qortest::WaitFor([this] {
            return FSocket.state() == QAbstractSocket::ConnectedState || FSocket.state() == QAbstractSocket::UnconnectedState;
        });
    }
    bool Connected() const { return FSocket.state() == QAbstractSocket::ConnectedState; }
    // The flush hands the bytes to the system at once, so that a segment sent alone does not wait
    // in the socket's buffer for the next one.
    void Send(const QByteArray& AData)
    {
        FSocket.write(AData);
        FSocket.flush();
    }
    // The next reply line without its CR LF; empty when none came in time.
    QByteArray Reply(int ATimeoutMs = 5000)
    {
        if (!qortest::WaitFor([this] { return FSocket.canReadLine(); }, ATimeoutMs))
            return QByteArray();
        // Takes off the line end of two characters: "ok\r\n" becomes "ok". A reply ended by a line
        // feed alone would lose its last letter and fail the comparison.
        return FSocket.readLine().chopped(2);
    }
    // Waits for the end of the connection, so a false result costs the whole time limit. To show
    // that a connection still stands, the tests ask Connected instead.
    bool Closed()
    {
        return qortest::WaitFor([this] { return FSocket.state() == QAbstractSocket::UnconnectedState; });
    }

private:
    QTcpSocket FSocket;
};

class ControlServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the server goes on, so that no command can come in without a receiver.
        Server.Actions = &Actions;
        // A request without a line end is answered too, once no more of it comes. The test of the
        // replies adds 100 to this value and so watches 300 ms for a reply too many.
        Server.PauseMs = 200;
        Server.Prepare();
        Server.SetControlServerActive(true);
        ASSERT_TRUE(Server.GetControlServerActive());
    }
    // Builds the request without a line end, which callers add or leave out on purpose. Nothing is
    // escaped, so key and command must not hold quotes or backslashes.
    QByteArray Request(const QString& AKey, const char* ACommand) const
    {
        return "{\"authkey\":\"" + AKey.toUtf8() + "\",\"command\":\"" + ACommand + "\"}";
    }
    QByteArray Request(const char* ACommand) const { return Request(Server.ControlServerAuthKey(), ACommand); }

    // The order of the members matters: the data home is there before the server is built, and the
    // actions outlive the server that points to them.
    qortest::TScopedDataHome Home;
    TRecordingActions Actions;
    TQORControlServer Server{{FreePort()}};
};

// The key counts only as a whole and in its own case: lower case, the first 31 digits alone or a
// 33rd digit added are all refused. A second server must have drawn another key.
TEST_F(ControlServer, KeyIsThirtyTwoHexDigitsDrawnPerRun)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(Server.ControlServerAuthKey()).hasMatch());
    EXPECT_NE(TQORControlServer().ControlServerAuthKey(), Server.ControlServerAuthKey());
    EXPECT_TRUE(Server.IsAuthKey(Server.ControlServerAuthKey()));
    EXPECT_FALSE(Server.IsAuthKey(Server.ControlServerAuthKey().toLower()));
    EXPECT_FALSE(Server.IsAuthKey(Server.ControlServerAuthKey().left(31)));
    EXPECT_FALSE(Server.IsAuthKey(Server.ControlServerAuthKey() + QLatin1Char('0')));
}

TEST_F(ControlServer, RepliesOverOneConnection)
{
    // It has the form of a real key, 32 upper-case hex digits, so it is refused for its value and
    // not for its shape.
    const QByteArray wrongKey = Request(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), "shutdown");
    // The cases share one connection and run in order, so none of them may close it, not even a
    // wrong key. The greeting is found anywhere in the line and in any case. With the right key an
    // unlisted command is still answered with "10: ok", so that reply does not say that anything
    // was done.
    const struct {
        const char* Name;
        std::vector<QByteArray> Segments;
        std::vector<QByteArray> Replies;
    } cases[] = {
        {"greeting", {"hello controlserver\r\n"}, {"ok"}},
        {"greeting in any case", {"Hello ControlServer\n"}, {"ok"}},
        {"greeting inside other text", {"xxHELLO CONTROLSERVER, yy\r\n"}, {"ok"}},
        {"no JSON", {"{\"authkey\": \r\n"}, {"12: API error"}},
        {"JSON that is no object", {"[1, 2]\r\n"}, {"11: Invalid Request"}},
        {"wrong key", {wrongKey + "\r\n"}, {"11: Invalid Auth Key"}},
        {"no key", {"{\"command\":\"shutdown\"}\r\n"}, {"11: Invalid Auth Key"}},
        {"unlisted command", {Request("install") + "\r\n"}, {"10: ok"}},
        {"a line in two segments", {Request("x").left(20), Request("x").mid(20) + "\r\n"}, {"10: ok"}},
        {"two lines in one segment", {"hello controlserver\r\n" + wrongKey + "\n"}, {"ok", "11: Invalid Auth Key"}},
        {"no line end", {Request("x")}, {"10: ok"}},
        {"empty lines", {"\r\n\n"}, {}},
    };
    Server.IdleMs = 60000;  // the cases take longer than a peer may stay idle
    TPeer peer(Server.GetControlServerPort());
    ASSERT_TRUE(peer.Connected());
    // The server's end of the connection: each segment is read apart.
    QTcpSocket* serverEnd = nullptr;
    // The server's sockets are its children; exactly one child means that it has taken this peer's
    // connection and no other.
    ASSERT_TRUE(qortest::WaitFor([&] {
        const auto ends = Server.findChildren<QTcpSocket*>();
        serverEnd = ends.size() == 1 ? ends.first() : nullptr;
        return serverEnd != nullptr;
    }));
    int reads = 0;
    QObject::connect(serverEnd, &QTcpSocket::readyRead, [&reads] { ++reads; });
    for (const auto& c : cases) {
        for (const QByteArray& segment : c.Segments) {
            // Noted before sending, and the next segment waits until the count has risen.
            // Otherwise both halves of a divided line could arrive in one read and the case would
            // test nothing.
            const int before = reads;
            peer.Send(segment);
            ASSERT_TRUE(qortest::WaitFor([&] { return reads > before; })) << c.Name;
        }
        for (const QByteArray& reply : c.Replies)
            EXPECT_EQ(peer.Reply(), reply) << c.Name;
        // Waits longer than the server's pause, so that a late answer to an unfinished line would
        // still be caught here and not be taken for the next case's reply.
        EXPECT_EQ(peer.Reply(Server.PauseMs + 100), QByteArray()) << c.Name << ": one reply too many";
    }
    EXPECT_TRUE(peer.Connected());
    EXPECT_TRUE(Server.GetControlServerActive());
    EXPECT_EQ(Actions.Shutdowns, 0);
}

// Commands are matched in any case. An empty command stops the server without an action, while an
// unlisted one such as update gets the same reply and changes nothing.
TEST_F(ControlServer, ListedCommandsRunAndStopTheServer)
{
    const struct {
        const char* Command;
        int Shutdowns;
        int Reminders;
        bool Stops;
    } cases[] = {
        {"ShutDown", 1, 0, true}, {"remindMeLater", 0, 1, true}, {"quit", 0, 0, true},
        {"", 0, 0, true},         {"update", 0, 0, false},
    };
    for (const auto& c : cases) {
        // Puts the counters back to zero in place, so the pointer the server holds stays valid.
        Actions = TRecordingActions();
        // The case before may have stopped the server, and its port is 0 then; so the port too is
        // read anew for the peer below.
        Server.SetControlServerActive(true);
        TPeer peer(Server.GetControlServerPort());
        peer.Send(Request(c.Command) + "\r\n");
        EXPECT_EQ(peer.Reply(), "10: ok") << c.Command;
        // What a command brings comes within the generous limit; a second
        // shows that a command bringing nothing brings nothing.
        const bool brings = c.Shutdowns + c.Reminders > 0 || c.Stops;
        // The wait ends at the first effect seen, and the checks below expect the others by then:
        // an action and the stop that goes with it must come in the same turn of the event loop.
        qortest::WaitFor([&] { return Actions.Shutdowns + Actions.Reminders > 0 || !Server.GetControlServerActive(); },
                         brings ? qortest::WaitLimitMs : 1000);
        EXPECT_EQ(Actions.Shutdowns, c.Shutdowns) << c.Command;
        EXPECT_EQ(Actions.Reminders, c.Reminders) << c.Command;
        EXPECT_EQ(!Server.GetControlServerActive(), c.Stops) << c.Command;
        if (c.Stops) {
            EXPECT_TRUE(peer.Closed()) << c.Command;
            EXPECT_EQ(Server.GetControlServerPort(), 0);
        }
    }
}

// A command left out counts like an empty one, not like an unlisted one: it is answered and the
// server stops. The key is checked all the same.
TEST_F(ControlServer, MissingCommandStopsToo)
{
    TPeer peer(Server.GetControlServerPort());
    peer.Send("{\"authkey\":\"" + Server.ControlServerAuthKey().toUtf8() + "\"}\n");
    EXPECT_EQ(peer.Reply(), "10: ok");
    EXPECT_TRUE(peer.Closed());
    EXPECT_FALSE(Server.GetControlServerActive());
}

// The hub may free the server inside the shut-down the command started.
TEST(ControlServerCommand, ServerFreedInsideTheCommand)
{
    qortest::TScopedDataHome home;
    auto server = std::make_unique<TQORControlServer>(QList<int>{FreePort()});
    struct TFreeing : TControlServerActions {
        // Points to the test's own owner, so resetting it destroys the server while the server's
        // code is still calling the action. After that call the server must not touch its members
        // any more.
        std::unique_ptr<TQORControlServer>* Server;
        void ShutdownApp() override { Server->reset(); }
        void RemindMeLater() override {}
    } actions;
    actions.Server = &server;
    server->Actions = &actions;
    server->SetControlServerActive(true);
    TPeer peer(server->GetControlServerPort());
    peer.Send("{\"authkey\":\"" + server->ControlServerAuthKey().toUtf8() + "\",\"command\":\"shutdown\"}\n");
    EXPECT_EQ(peer.Reply(), "10: ok");
    // The reply above comes before the command runs, so the end of the server has to be waited
    // for.
    EXPECT_TRUE(qortest::WaitFor([&] { return server == nullptr; }));
    EXPECT_TRUE(peer.Closed());
}

TEST(ControlServerCommand, ANewcomerTakesThePlaceOfTheOldestWithoutTheKey)
{
    qortest::TScopedDataHome home;
    TQORControlServer server({FreePort()});
    server.IdleMs = 600000;  // only newcomers push anyone out here
    // No grace: a place can be taken from its holder as soon as another connection comes.
    server.GraceMs = 0;
    server.SetControlServerActive(true);
    // The command x is unlisted, so this line shows the key without stopping the server.
    const QByteArray keyed = "{\"authkey\":\"" + server.ControlServerAuthKey().toUtf8() + "\",\"command\":\"x\"}\n";
    // Each is answered, so the server has taken it before the next comes.
    const auto connect = [&](const QByteArray& ASay, const QByteArray& AReply) {
        auto peer = std::make_unique<TPeer>(server.GetControlServerPort());
        peer->Send(ASay);
        EXPECT_EQ(peer->Reply(), AReply);
        return peer;
    };
    std::vector<std::unique_ptr<TPeer>> peers;
    // The oldest connection is the one with the key. If age alone decided, it would be the first
    // to go.
    peers.push_back(connect(keyed, "10: ok"));
    for (int i = 1; i < TQORControlServer::MaxConnections; ++i)
        peers.push_back(connect("hello controlserver\n", "ok"));
    // Full: the oldest that never showed the key goes, not the keyed one.
    peers.push_back(connect("hello controlserver\n", "ok"));
    EXPECT_TRUE(peers[1]->Closed());
    // The numbers fit four places: peers 0 to 3 filled them and 4 is the newcomer. Peer 1 was the
    // oldest without the key, so 0, 2, 3 and 4 remain.
    for (const int i : {0, 2, 3, 4})
        EXPECT_TRUE(peers[i]->Connected()) << i;
    peers[0]->Send(keyed);
    EXPECT_EQ(peers[0]->Reply(), "10: ok");

    // When every place has shown the key, the newcomer is the one refused.
    for (const int i : {2, 3, 4}) {
        // A connection that began with the greeting counts as keyed from its first request with
        // the right key.
        peers[i]->Send(keyed);
        EXPECT_EQ(peers[i]->Reply(), "10: ok") << i;
    }
    TPeer late(server.GetControlServerPort());
    late.Send("hello controlserver\n");
    // The refused newcomer is closed rather than left waiting, so a client notices at once that it
    // has to try again.
    EXPECT_TRUE(late.Closed());
    for (const int i : {0, 2, 3, 4})
        EXPECT_TRUE(peers[i]->Connected()) << i;
}

TEST(ControlServerCommand, AConnectionJustLetInKeepsItsPlace)
{
    qortest::TScopedDataHome home;
    TQORControlServer server({FreePort()});
    // Ten minutes of grace, far longer than the test runs, so none of the places can be taken here
    // although no peer shows the key.
    server.GraceMs = 600000;
    server.SetControlServerActive(true);
    std::vector<std::unique_ptr<TPeer>> peers;
    for (int i = 0; i < TQORControlServer::MaxConnections + 1; ++i) {
        peers.push_back(std::make_unique<TPeer>(server.GetControlServerPort()));
        peers.back()->Send("hello controlserver\n");
        // The last peer is one too many and gets no answer, so waiting for its reply would only
        // use up the time limit.
        if (i < TQORControlServer::MaxConnections) {
            EXPECT_EQ(peers.back()->Reply(), "ok") << i;
        }
    }
    EXPECT_TRUE(peers.back()->Closed());
    for (int i = 0; i < TQORControlServer::MaxConnections; ++i)
        EXPECT_TRUE(peers[size_t(i)]->Connected()) << i;
}

// Another local process: it holds every place of the server and opens a
// new connection the moment one of them is dropped.
class TReconnectingHolder {
public:
    TReconnectingHolder(int APort, int AConnections) : FPort(APort)
    {
        // Started in the body, when all members are set up, since Run reads them at once from the
        // other thread.
        FThread = std::thread([this, AConnections] { Run(AConnections); });
    }
    // The poll in Run lasts 20 ms at most, so the thread soon sees the flag. Joining it here keeps
    // it from using members that are gone.
    ~TReconnectingHolder()
    {
        FStop = true;
        FThread.join();
    }
    int Reconnects() const { return FReconnects; }

private:
    void Run(int AConnections)
    {
        // A descriptor of -1 marks a place without a connection. poll skips such entries, and the
        // loop below tries to connect them in each round.
        std::vector<pollfd> held(size_t(AConnections), pollfd{-1, POLLIN, 0});
        while (!FStop) {
            for (pollfd& connection : held) {
                // The last poll reported nothing for this connection, so it still stands.
                if (connection.fd >= 0 && connection.revents == 0)
                    continue;
                if (connection.fd >= 0) {
                    char buffer[256];
                    // Readable means either an answer or the end, and the read tells them apart:
                    // more than 0 bytes or EAGAIN keeps the connection, while 0 or another error
                    // gives the place up.
                    const ssize_t got = ::recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                    if (got > 0 || (got < 0 && errno == EAGAIN))
                        continue;  // an answer, not the end
                    ::close(connection.fd);
                    // Counts places lost, not the first connections, for which the descriptor was
                    // still -1.
                    ++FReconnects;
                }
                // If this fails the entry stays at -1 and is tried again in the next round, 20 ms
                // later at most.
                connection.fd = ConnectTo(FPort);
                if (connection.fd >= 0)
                    ::send(connection.fd, "hello controlserver\n", 20, MSG_NOSIGNAL);
            }
            ::poll(held.data(), held.size(), 20);
        }
        for (const pollfd& connection : held)
            if (connection.fd >= 0)
                ::close(connection.fd);
    }

    int FPort;
    // Written by the test's thread and read by the holder's; the count goes the other way. Both
    // are atomic for that reason.
    std::atomic_bool FStop{false};
    std::atomic_int FReconnects{0};
    std::thread FThread;
};

// The requests over a connection of their own, each sent once the reply to
// the one before came, as the updater's blocking client does; the replies,
// as far as they came before the connection was dropped.
QByteArrayList Exchange(int APort, const QByteArrayList& ARequests)
{
    // The list stays shorter than the requests when the connection is dropped, so comparing it
    // with the full list of replies shows success or failure without an error code.
    QByteArrayList replies;
    const int fd = ConnectTo(APort);
    if (fd < 0)
        return replies;
    // Ends a read after five seconds without data, so a server that falls silent cannot hold the
    // calling thread for good.
    const timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    for (const QByteArray& request : ARequests) {
        // Without MSG_NOSIGNAL, sending on a connection the server has dropped would raise SIGPIPE
        // and end the test program.
        if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
            break;
        QByteArray reply;
        char c = 0;
        // Reading byte by byte takes nothing beyond this reply. The loop ends at the line end, at
        // the end of the connection or at the time limit.
        while (!reply.endsWith("\r\n") && ::recv(fd, &c, 1, 0) == 1)
            reply += c;
        // A reply cut off before its line end does not count as received.
        if (!reply.endsWith("\r\n"))
            break;
        replies << reply.chopped(2);
    }
    ::close(fd);
    return replies;
}

// The holder fights for all places without ever showing the key. A request gets through if the
// updater's connection keeps its place long enough to send the key, which then protects it from
// newcomers.
TEST(ControlServerCommand, APeerThatReconnectsAtOnceDoesNotKeepTheUpdaterOut)
{
    qortest::TScopedDataHome home;
    TQORControlServer server({FreePort()});
    server.IdleMs = 600000;  // the places are lost only to newcomers
    server.GraceMs = 100;     // each request waits for the holder's places to age that long
    server.SetControlServerActive(true);
    const int port = server.GetControlServerPort();
    TReconnectingHolder holder(port, TQORControlServer::MaxConnections);
    // The holder must fill the server first, or the updater's first requests would meet free
    // places and prove little.
    ASSERT_TRUE(qortest::WaitFor([&] { return server.findChildren<QTcpSocket*>().size() >= TQORControlServer::MaxConnections; }));

    // The updater's requests, each on a connection of its own, from a
    // thread of their own while this one runs the server.
    constexpr int Requests = 20;
    // The command status is unlisted, so it can be repeated without stopping the server.
    const QByteArrayList requests{"hello controlserver\r\n", "{\"authkey\":\"" + server.ControlServerAuthKey().toUtf8()
                                                               + "\",\"command\":\"status\"}\r\n"};
    std::atomic_int through{0}, attempts{0};
    std::atomic_bool done{false};
    // This client blocks while it waits for replies. On the test's own thread it would hold up the
    // very event loop from which the server has to answer.
    std::thread updater([&] {
        // Greeting, then the key, as the updater does; a connection dropped
        // before it showed the key is tried again.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (through < Requests && std::chrono::steady_clock::now() < deadline) {
            ++attempts;
            // Both replies must have come: a connection dropped after the greeting counts as an
            // attempt but not as a success.
            if (Exchange(port, requests) == QByteArrayList{"ok", "10: ok"})
                ++through;
        }
        done = true;
    });
    // Waiting here is what runs the server. The limit is above the 30 seconds after which the
    // other thread stops trying, so the join below does not wait long.
    EXPECT_TRUE(qortest::WaitFor([&] { return done.load(); }, 60000));
    updater.join();
    EXPECT_EQ(through, Requests) << attempts << " attempts; the holder reconnected " << holder.Reconnects() << " times";
    EXPECT_TRUE(server.GetControlServerActive());
}

TEST(ControlServerPorts, BusyPortPassesOnToTheNext)
{
    EXPECT_EQ(TQORControlServer::DefaultPorts(), (QList<int>{40240, 40241, 40242, 40250, 40251}));
    qortest::TScopedDataHome home;
    TBusyPorts busy;
    const int first = busy.Take();
    const int second = FreePort();
    // Apart from the second, all ports are taken, so success can only come from passing on by one.
    TQORControlServer server({first, second, busy.Take(), busy.Take(), busy.Take()});
    // Writes the first port to the port file without binding it, so an updater finds a number
    // there before the server runs.
    server.Prepare();
    EXPECT_EQ(PortFile(), QString::number(first));
    EXPECT_FALSE(server.GetControlServerActive());
    EXPECT_EQ(server.GetControlServerPort(), 0);

    server.SetControlServerActive(true);
    EXPECT_TRUE(server.GetControlServerActive());
    EXPECT_EQ(server.GetControlServerPort(), second);
    // The file must follow the port really bound, since the first one belongs to somebody else.
    EXPECT_EQ(PortFile(), QString::number(second));
    TPeer peer(second);
    peer.Send("hello controlserver\r\n");
    EXPECT_EQ(peer.Reply(), "ok");
}

TEST(ControlServerPorts, AllBusyLeavesTheServerOffAndTheUpdaterGetsPortZero)
{
    qortest::TScopedDataHome home;
    TBusyPorts busy;
    QList<int> ports;
    for (int i = 0; i < 5; ++i)
        ports << busy.Take();
    TQORControlServer server(ports);
    server.Prepare();

    const QString config = home.Path() + QStringLiteral("/services.ini");
    qortest::WriteFile(config, "[updater]\nprogram=" + qortest::BuiltProgram(QStringLiteral("qor_test_updater")).toUtf8() + "\n");
    qortest::TScopedEnv services("QOR_SERVICES_CONFIG", config);
    QStringList arguments;
    // Catches the start of the updater, so that no program runs and the arguments can be looked
    // at.
    qor::SetProgramStarter([&](const QString&, const QStringList& AArguments) {
        arguments = AArguments;
        return true;
    });
    TTranslationHandling translation{QString()};
    THubUpdate update(server, translation);
    update.UpdateFound(TUpdateInfo{});
    // Taken out again before the test ends, since it refers to the local argument list.
    qor::SetProgramStarter({});

    EXPECT_FALSE(server.GetControlServerActive());
    EXPECT_EQ(server.GetControlServerPort(), 0);
    // Each try writes its port, so after five failures the file holds the last one. The updater is
    // told 0 instead, which no server listens on.
    EXPECT_EQ(PortFile(), QString::number(ports.last()));
    ASSERT_EQ(arguments.size(), 10);
    // The argument is the path of a file that holds the key, not the key itself.
    EXPECT_EQ(qortest::ReadFile(arguments[5]), server.ControlServerAuthKey().toUtf8());
    EXPECT_EQ(arguments[6], QStringLiteral("0"));
}

// With no updater to steer the program, an update offer binds no port, not
// even for a moment: the first port is taken, so a try would pass on to the
// second and write it to the port file.
TEST(ControlServerPorts, WithoutAnUpdaterNoPortIsTried)
{
    qortest::TScopedDataHome home;
    const QString config = home.Path() + QStringLiteral("/services.ini");
    qortest::TScopedEnv services("QOR_SERVICES_CONFIG", config);
    // Once no updater is named at all, once an existing file that is no program: the configuration
    // itself. Neither may lead to a bound port.
    for (const QByteArray& program : {QByteArray(), QFile::encodeName(config)}) {
        qortest::WriteFile(config, "[updater]\nprogram=" + program + "\n");
        TBusyPorts busy;
        const int first = busy.Take();
        TQORControlServer server({first, FreePort()});
        server.Prepare();
        TTranslationHandling translation{QString()};
        THubUpdate update(server, translation);
        update.UpdateFound(TUpdateInfo{});
        // The file still holds what Prepare wrote; any try would have moved on from the taken
        // first port.
        EXPECT_EQ(PortFile(), QString::number(first)) << "a port was bound; updater: " << program.constData();
        EXPECT_FALSE(server.GetControlServerActive());
    }
}

// Answers inside the call, so the effect of the answer is there as soon as the update event
// returns and the tests need not wait.
class TAnsweringPrompt : public TUpdatePrompt {
public:
    bool Answer = true;
    QStringList Asked;
    QStringList Noticed;  // the versions the notices told of
    void AskUpdate(const QString& AText, std::function<void(bool)> AAnswer) override
    {
        Asked << AText;
        AAnswer(Answer);
    }
    void ShowUpdateNotice(const TUpdateInfo& AInfo) override { Noticed << AInfo.NewVersion; }
};

// A copy the user unpacked himself: the service configuration names an updater.
class TScopedUpdater {
public:
    // The path is a member declared before the environment entry that uses it. The configuration
    // is reloaded last, when the file is written and the variable points to it.
    explicit TScopedUpdater(const qortest::TScopedDataHome& AHome)
        : FConfig(AHome.Path() + QStringLiteral("/services.ini")), FEnv("QOR_SERVICES_CONFIG", FConfig)
    {
        qortest::WriteFile(FConfig, "[updater]\nprogram=" + qortest::BuiltProgram(QStringLiteral("qor_test_updater")).toUtf8() + "\n");
        TQORServiceConfig::Reload();
    }

private:
    QString FConfig;
    qortest::TScopedEnv FEnv;
};

// The parts are compared as numbers from the left: 3.6.10 is newer than 3.6.2, and 3.7.0 than
// 3.6.99. A major version of 0 on either side means no update, so 0.9 is not newer than 0.1 and
// 4.0 not newer than 0.0.
TEST(HubUpdate, VersionComparison)
{
    const struct {
        TQORVersion Offered;
        TQORVersion Local;
        bool Newer;
    } cases[] = {
        {{3, 6, 10, 0}, {3, 6, 2, 0}, true},  {{3, 6, 2, 0}, {3, 6, 2, 0}, false}, {{3, 6, 2, 1}, {3, 6, 2, 0}, true},
        {{4, 0, 0, 0}, {3, 9, 9, 9}, true},   {{3, 5, 9, 9}, {3, 6, 0, 0}, false}, {{3, 7, 0, 0}, {3, 6, 99, 0}, true},
        {{0, 9, 0, 0}, {0, 1, 0, 0}, false},  {{0, 9, 0, 0}, {3, 0, 0, 0}, false}, {{4, 0, 0, 0}, {0, 0, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(THubUpdate::IsNewerVersion(c.Offered, c.Local), c.Newer)
            << c.Offered.Major << "." << c.Offered.Minor << "." << c.Offered.Patch << "." << c.Offered.Build << " vs "
            << c.Local.Major << "." << c.Local.Minor << "." << c.Local.Patch << "." << c.Local.Build;
}

// The hub with its prompt, told of versions that are no offer.
struct THubWithPrompt {
    // If one of these were taken for an offer, the tests using this hub would find a question or a
    // notice before they sent one.
    THubWithPrompt()
    {
        Update.Prompt = &Prompt;
        for (const QString& notOffered : {QStringLiteral("2211"), QStringLiteral("0.9"), TMiscUtils::GetLocalVersion(true)})
            Update.OnGetUpdateInfo(notOffered);
    }
    // Update is declared last because it refers to the server and the translation and is given the
    // prompt; so it is the first to be destroyed.
    TQORControlServer Server{{FreePort()}};
    TTranslationHandling Translation{TTranslationHandling::LanguageFile(QStringLiteral("Deutsch"))};
    TAnsweringPrompt Prompt;
    THubUpdate Update{Server, Translation};
};

TEST(HubUpdate, QuestionOncePerRun)
{
    qortest::TScopedDataHome home;
    // Without an updater the hub would show a notice instead of asking.
    const TScopedUpdater updater(home);
    THubWithPrompt hub;
    TAnsweringPrompt& prompt = hub.Prompt;
    THubUpdate& update = hub.Update;
    EXPECT_TRUE(prompt.Asked.isEmpty());
    EXPECT_FALSE(update.UpdateShowed);

    prompt.Answer = false;
    update.OnGetUpdateInfo(QStringLiteral("99.0"));
    ASSERT_EQ(prompt.Asked.size(), 1);
    EXPECT_EQ(prompt.Asked.first(), hub.Translation.GetMSG(45));
    // Two missing texts would be equal as well, so the comparison above needs this check.
    EXPECT_FALSE(prompt.Asked.first().isEmpty());
    EXPECT_TRUE(update.UpdateShowed);
    EXPECT_FALSE(update.WinEnd);

    // The answer is now yes, so a second question would show not only in the count but also by
    // setting WinEnd.
    prompt.Answer = true;
    update.OnGetUpdateInfo(QStringLiteral("99.1"));
    EXPECT_EQ(prompt.Asked.size(), 1);
    EXPECT_FALSE(update.WinEnd);
    EXPECT_TRUE(prompt.Noticed.isEmpty());
}

// A packaged copy cannot install an update itself: whichever event tells of
// a newer version, it shows the notice, once per version, and never asks.
TEST(HubUpdate, APackagedCopyShowsTheNoticeOncePerVersionAndNeverAsks)
{
    qortest::TScopedDataHome home;
    // With no updater configured the test counts as a packaged copy, and the whole test rests on
    // that.
    ASSERT_TRUE(TMiscUtils::IsPackagedCopy());
    THubWithPrompt hub;
    TAnsweringPrompt& prompt = hub.Prompt;
    THubUpdate& update = hub.Update;
    EXPECT_TRUE(prompt.Noticed.isEmpty());

    TUpdateInfo found;
    found.NewVersion = QStringLiteral("99.0");
    // Both events tell of the same version and give one notice between them. The next version,
    // told twice, gives one more.
    update.OnGetUpdateInfo(QStringLiteral("99.0"));
    update.UpdateFound(found);
    found.NewVersion = QStringLiteral("99.1");
    update.UpdateFound(found);
    update.UpdateFound(found);
    EXPECT_EQ(prompt.Noticed, QStringList({QStringLiteral("99.0"), QStringLiteral("99.1")}));
    EXPECT_TRUE(prompt.Asked.isEmpty());
    EXPECT_FALSE(update.WinEnd);
    EXPECT_FALSE(hub.Server.GetControlServerActive());
    EXPECT_EQ(update.UpdaterPid(), 0);
}

// The yes only sets WinEnd. The server stays off, as it is switched on when the update itself is
// reported through UpdateFound.
TEST(HubUpdate, YesIsRecorded)
{
    qortest::TScopedDataHome home;
    const TScopedUpdater updater(home);
    TQORControlServer server({FreePort()});
    TTranslationHandling translation{QString()};
    TAnsweringPrompt prompt;
    THubUpdate update(server, translation);
    update.Prompt = &prompt;
    update.OnGetUpdateInfo(QStringLiteral("99.0"));
    EXPECT_TRUE(update.WinEnd);
    EXPECT_FALSE(server.GetControlServerActive());
}

// From the version file to the updater that shuts the program down.
TEST(HubUpdate, NewerVersionStartsTheUpdaterWhichShutsTheProgramDown)
{
    qortest::TScopedDataHome home;
    qortest::TStandIn standIn;
    ASSERT_TRUE(standIn.IsRunning());
    standIn.WriteData(QStringLiteral("qorplus_osx_ver.ini"),
                      "[versionsinfo]\nversion=99.2\nurl=https://dl.example/q.zip\n[changes]\nurl_de=https://dl.example/c.html\n"
                      "[versionsinfoex]\nminversion=3.0\nurl_intel=https://dl.example/i.zip\nurl_arm=https://dl.example/a.zip\n");
    qor::TMemIniFile config(standIn.ConfigFile());
    config.WriteString(QStringLiteral("updater"), QStringLiteral("program"),
                       qortest::BuiltProgram(QStringLiteral("qor_test_updater")));
    ASSERT_TRUE(config.UpdateFile());
    TQORServiceConfig::Reload();
    const QString log = home.Path() + QStringLiteral("/updater.log");
    // The updater inherits both variables: where to write its log and which command to send.
    qortest::TScopedEnv logEnv("QOR_TEST_UPDATER_LOG", log);
    qortest::TScopedEnv commandEnv("QOR_TEST_UPDATER_COMMAND", QStringLiteral("shutdown"));

    TQORControlServer server({FreePort(), FreePort()});
    server.Prepare();
    TRecordingActions actions;
    server.Actions = &actions;
    TTranslationHandling translation{QString()};
    THubUpdate update(server, translation);
    TQORUpdateHandler handler;
    // Joins the two halves: the handler reads the version file, and the hub acts on what it found.
    handler.OnUpdateFound = [&update](const TUpdateInfo& AInfo) { update.UpdateFound(AInfo); };
    handler.DoCheck();

    QStringList lines;
    ASSERT_TRUE(qortest::WaitFor(
        [&] {
            lines = UpdaterLog(log);
            // Fourteen lines are the ten arguments, the port file, the key and two replies. The
            // shut-down and the stop may come a little before or after the last line, so all three
            // are awaited together.
            return lines.size() == 14 && actions.Shutdowns == 1 && !server.GetControlServerActive();
        },
        15000))
        << update.UpdaterPid() << " " << server.GetControlServerActive() << " " << actions.Shutdowns << " "
        << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("99.2"));
    EXPECT_EQ(lines[1], TMiscUtils::GetLocalVersion(true));
    EXPECT_EQ(lines[6], PortFile());
    EXPECT_EQ(lines[8], QStringLiteral("3.0"));
    EXPECT_EQ(lines[10], QStringLiteral("port file ") + lines[6]);
    EXPECT_EQ(lines[11], QStringLiteral("key ") + server.ControlServerAuthKey());
    // Argument 5 is the path of the key file. The updater has read the key by now, and the file
    // must not stay behind.
    EXPECT_FALSE(QFileInfo::exists(lines[5]));
    EXPECT_EQ(lines[12], QStringLiteral("ok"));
    EXPECT_EQ(lines[13], QStringLiteral("10: ok"));
}

// The real updater program, started by the hub with the given command.
class UpdaterRun : public ::testing::Test {
protected:
    // Writes the configuration here and not in a constructor, so that NoUpdater can clear the
    // program first.
    void SetUp() override
    {
        qortest::WriteFile(Config, Program.isEmpty() ? QByteArray("[updater]\nprogram=\n") : "[updater]\nprogram=" + Program.toUtf8() + "\n");
        Server.Actions = &Actions;
        Server.Prepare();
        // The hub looks every 50 ms whether the updater still runs, which keeps the wait for its
        // end short.
        Update.WatchMs = 50;
    }
    QStringList Log() const { return UpdaterLog(LogFile); }
    // Waits until the updater has written its log.
    bool Finished(int ALines = 14)
    {
        // The file is read anew at each try while the updater is still writing it, so the number
        // of lines tells when it is complete.
        return qortest::WaitFor([&] { return Log().size() == ALines; }, 15000);
    }

    QString Program = qortest::BuiltProgram(QStringLiteral("qor_test_updater"));
    // The members below build on each other in this order: the paths lie in the data home, and
    // each variable takes its path from the member before it.
    qortest::TScopedDataHome Home;
    QTemporaryDir Temp;
    qortest::TScopedEnv TempEnv{"TMP", Temp.path()};
    QString Config = Home.Path() + QStringLiteral("/services.ini");
    qortest::TScopedEnv Services{"QOR_SERVICES_CONFIG", Config};
    QString LogFile = Home.Path() + QStringLiteral("/updater.log");
    qortest::TScopedEnv LogEnv{"QOR_TEST_UPDATER_LOG", LogFile};
    qortest::TScopedEnv CommandEnv{"QOR_TEST_UPDATER_COMMAND", QStringLiteral("shutdown")};
    TRecordingActions Actions;
    TQORControlServer Server{{FreePort()}};
    TTranslationHandling Translation{QString()};
    THubUpdate Update{Server, Translation};
};

class NoUpdater : public UpdaterRun {
protected:
    // Runs after the base class has set the path and before SetUp writes it to the configuration.
    NoUpdater() { Program.clear(); }
};

TEST_F(NoUpdater, ServerDoesNotListen)
{
    Update.UpdateFound(TUpdateInfo{});
    EXPECT_FALSE(Server.GetControlServerActive());
    // The port file holds a number from Prepare although nothing listens there, so the connection
    // must be refused.
    TPeer peer(PortFile().toInt());
    EXPECT_FALSE(peer.Connected());
    EXPECT_TRUE(QDir(TMiscUtils::GetQORTempDir()).isEmpty());
}

TEST_F(UpdaterRun, ServerStopsWhenTheUpdaterEndsWithoutAFinalCommand)
{
    // Replaces the fixture's shutdown for this test; the updater takes over the value when it is
    // started.
    const qortest::TScopedEnv command("QOR_TEST_UPDATER_COMMAND", QStringLiteral("install"));
    Update.UpdateFound(TUpdateInfo{});
    EXPECT_TRUE(Server.GetControlServerActive());
    EXPECT_GT(Update.UpdaterPid(), 0);
    ASSERT_TRUE(Finished()) << Log().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Log()[13], QStringLiteral("10: ok"));  // an unlisted command keeps the server up...
    EXPECT_TRUE(qortest::WaitFor([&] { return !Server.GetControlServerActive(); }));  // ...until the updater is gone
    EXPECT_EQ(Update.UpdaterPid(), 0);
    // The key file was written there for the updater and must be gone once the updater has ended.
    EXPECT_TRUE(QDir(TMiscUtils::GetQORTempDir()).isEmpty());
}

TEST_F(UpdaterRun, KeyIsNotOnTheUpdatersCommandLine)
{
    Update.UpdateFound(TUpdateInfo{});
    const qint64 pid = Update.UpdaterPid();
    ASSERT_GT(pid, 0);
    // No event loop runs here, so the updater waits for the greeting's answer
    // meanwhile; until its exec the process still shows this test's line.
    QByteArray commandLine;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        commandLine = qortest::ReadFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // Between fork and exec the process still shows the test's own command line; a check made
        // then would find no key and prove nothing.
        if (commandLine.contains("qor_test_updater"))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(commandLine.contains("qor_test_updater")) << commandLine.toStdString();
    EXPECT_FALSE(commandLine.contains(Server.ControlServerAuthKey().toUtf8()));

    // Waiting now runs the event loop, so the server answers the greeting and the updater can go
    // on.
    ASSERT_TRUE(Finished()) << Log().join(QLatin1Char('|')).toStdString();
    // The updater did get the key, so its absence from the command line does not come from a key
    // that was never passed.
    EXPECT_EQ(Log()[11], QStringLiteral("key ") + Server.ControlServerAuthKey());
    EXPECT_EQ(Log()[13], QStringLiteral("10: ok"));
    EXPECT_TRUE(qortest::WaitFor([&] { return Actions.Shutdowns == 1; }));
}

// Another local process takes every place of the server and says nothing
// (or only greets); it loses them, and the updater gets in.
TEST_F(UpdaterRun, IdlePeersAreDroppedAndTheUpdaterGetsIn)
{
    Server.IdleMs = 1000;
    // Switched on before any update is found, so that the holder can take the places first.
    Server.SetControlServerActive(true);
    const QString port = QString::number(Server.GetControlServerPort());
    QProcess holder;
    // The shell opens four connections and greets over the first alone. Each cat runs until the
    // server closes its connection, so "dropped" is printed after all four have ended, the one
    // that greeted included.
    holder.start(QStringLiteral("bash"),
                 {QStringLiteral("-c"),
                  QStringLiteral("for fd in 3 4 5 6; do eval \"exec $fd<>/dev/tcp/127.0.0.1/$1\"; done; "
                                 "echo 'hello controlserver' >&3; echo held; "
                                 "for fd in 3 4 5 6; do cat <&$fd >/dev/null 2>&1; done; echo dropped"),
                  QStringLiteral("holder"), port});
    QByteArray said;
    // Also ends the wait when the shell has ended, for instance because it could not connect; the
    // text is therefore checked again after each wait.
    const auto says = [&](const char* AText) {
        said += holder.readAllStandardOutput();
        return said.contains(AText) || holder.state() == QProcess::NotRunning;
    };
    ASSERT_TRUE(qortest::WaitFor([&] { return says("held"); }));
    ASSERT_TRUE(said.contains("held")) << holder.readAllStandardError().toStdString();
    ASSERT_TRUE(qortest::WaitFor([&] { return says("dropped"); }, 10000));
    said += holder.readAllStandardOutput();
    EXPECT_TRUE(said.contains("dropped")) << "the places are still held";

    // The server is on already, so the updater is sent to the same port the holder had filled.
    Update.UpdateFound(TUpdateInfo{});
    ASSERT_TRUE(Finished()) << Log().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Log()[12], QStringLiteral("ok"));
    EXPECT_EQ(Log()[13], QStringLiteral("10: ok"));
    EXPECT_TRUE(qortest::WaitFor([&] { return Actions.Shutdowns == 1; }));
}

}  // namespace
