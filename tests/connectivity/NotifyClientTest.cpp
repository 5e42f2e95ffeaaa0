// The cloud notification client against the stand-in.

#include "ChildCase.h"
#include "QOR.Net.Notify.App.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using qortest::WaitFor;

class NotifyService : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StandIn.IsRunning()); }

    // Parsing without exceptions turns a missing or broken body into a discarded value, so a test
    // fails on its comparison. The ordered type keeps the members as they were sent, which lets a
    // dump() comparison check their order too.
    nlohmann::ordered_json Received(const char* AEndpoint, int AN = 1) const
    {
        return nlohmann::ordered_json::parse(StandIn.Received(QLatin1String(AEndpoint), AN).toStdString(), nullptr, false);
    }
    bool ReceivedAny(const char* AEndpoint) const { return !StandIn.Received(QLatin1String(AEndpoint)).isEmpty(); }

    // HadList keeps apart a null list and a list without entries, which would both leave Devices
    // empty.
    struct TDevicesAnswer {
        TQORNotifyResultType Result;
        std::vector<std::pair<QString, QString>> Devices;  // name, id
        bool HadList;
    };
    // Turns the callback into a return value: WaitFor runs the event loop until the callback has
    // filled the answer. No value means that the wait ran out.
    std::optional<TDevicesAnswer> GetDevices(const QString& AUser)
    {
        std::optional<TDevicesAnswer> answer;
        TQORNotifyServerAPI::GetDevices(AUser, [&](TQORNotifyResultType AResult, std::unique_ptr<TQORNotifyDeviceList> AList) {
            // The callback owns the list and destroys it on return, so names and ids are copied
            // out here.
            TDevicesAnswer got{AResult, {}, AList != nullptr};
            if (AList)
                for (const auto& device : *AList)
                    got.Devices.emplace_back(device->DeviceName(), device->DeviceID());
            answer = got;
        });
        WaitFor([&] { return answer.has_value(); });
        return answer;
    }

    using TMessage = std::pair<bool, QString>;
    // ACall gets the callback and passes it on to the API function under test, so a test writes
    // only the call and its arguments. As with GetDevices, no value means that no answer came in
    // time.
    template <class F>
    std::optional<TMessage> Message(F ACall)
    {
        std::optional<TMessage> answer;
        ACall([&](bool ASuccess, const QString& AMessage) { answer = TMessage(ASuccess, AMessage); });
        WaitFor([&] { return answer.has_value(); });
        return answer;
    }

    // Declared before StandIn, so the data home is set before the child starts and is put back
    // only after the child has ended.
    qortest::TScopedDataHome FHome;
    qortest::TStandIn StandIn;
};

TEST_F(NotifyService, DeviceListOutcomes)
{
    // Three kinds of user: "demo" has two devices, "kunde" is known but has none, and a name not
    // listed here is unknown to the service.
    StandIn.WriteData(QStringLiteral("notifydevices.json"),
                      R"({"demo": [{"devicename": "iPhone Anna", "datatoken": "tok-1"},
                                   {"devicename": "iPad", "datatoken": "tok-2"}],
                          "kunde": []})");
    auto two = GetDevices(QStringLiteral("demo"));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->Result, pnrtOk);
    const std::vector<std::pair<QString, QString>> expected = {{"iPhone Anna", "tok-1"}, {"iPad", "tok-2"}};
    EXPECT_EQ(two->Devices, expected);
    // Compares the whole body, so an additional member would fail as well.
    EXPECT_EQ(Received("getdevices").dump(), R"({"username":"demo"})");

    // A known user without devices is a success with a null list, not an empty one; callers have
    // to test the pointer even after pnrtOk.
    auto none = GetDevices(QStringLiteral("kunde"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Result, pnrtOk);
    EXPECT_FALSE(none->HadList);

    // The quote in the name would break a body put together without escaping. This is the third
    // request of the test, hence the 3 when it is read back.
    auto unknown = GetDevices(QStringLiteral("no\"body"));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->Result, pnrtNotFound);
    EXPECT_EQ(Received("getdevices", 3)["username"], "no\"body");

    // The user is one that worked above, so the error can come only from the unreadable answer.
    StandIn.SetFault(QStringLiteral("/getdevices"), QStringLiteral("garbage"));
    auto garbage = GetDevices(QStringLiteral("demo"));
    ASSERT_TRUE(garbage);
    EXPECT_EQ(garbage->Result, pnrtError);
    EXPECT_FALSE(garbage->HadList);
}

TEST_F(NotifyService, MissingArgumentsAnswerAtOnce)
{
    // Checked right after the call with no event loop in between: the callback has to run before
    // GetDevices returns.
    bool called = false;
    TQORNotifyServerAPI::GetDevices(QString(), [&](TQORNotifyResultType AResult, std::unique_ptr<TQORNotifyDeviceList> AList) {
        called = true;
        EXPECT_EQ(AResult, pnrtError);
        EXPECT_EQ(AList, nullptr);
    });
    EXPECT_TRUE(called);

    const QString u = QStringLiteral("demo"), c = QStringLiteral("code");
    // The first missing argument decides the message. In the first row both are missing and the
    // user name is the one reported; the Unlink rows go on to the old code and then the new one.
    const struct {
        std::function<void(TQORNotifyServerResult)> Call;
        const char* Message;
    } cases[] = {
        {[](auto cb) { TQORNotifyServerAPI::SetUniqueCode(QString(), QString(), cb); }, "No Username"},
        {[&](auto cb) { TQORNotifyServerAPI::SetUniqueCode(u, QString(), cb); }, "No UniqueCode"},
        {[](auto cb) { TQORNotifyServerAPI::Unlink(QString(), QString(), QString(), cb); }, "No Username"},
        {[&](auto cb) { TQORNotifyServerAPI::Unlink(u, QString(), c, cb); }, "No Old Code"},
        {[&](auto cb) { TQORNotifyServerAPI::Unlink(u, c, QString(), cb); }, "No New Code"},
    };
    for (const auto& c : cases) {
        std::optional<TMessage> answer;
        // No wait here either, so an answer that came later through the event loop would fail the
        // test.
        c.Call([&](bool ASuccess, const QString& AMessage) { answer = TMessage(ASuccess, AMessage); });
        ASSERT_TRUE(answer) << c.Message;
        EXPECT_EQ(*answer, TMessage(false, QString::fromLatin1(c.Message)));
    }
    // The refusal happens in the client: neither endpoint has seen a request.
    EXPECT_FALSE(ReceivedAny("adduniqueid"));
    EXPECT_FALSE(ReceivedAny("unlink"));
}

TEST_F(NotifyService, UniqueCodeAndUnlink)
{
    // Also prepares the next step, since the service must know this code before Unlink can replace
    // it.
    auto added = Message([](auto cb) { TQORNotifyServerAPI::SetUniqueCode(QStringLiteral("demo"), QStringLiteral("A1B2C3D4"), cb); });
    ASSERT_TRUE(added);
    EXPECT_EQ(*added, TMessage(true, QStringLiteral("ok")));
    EXPECT_EQ(Received("adduniqueid").dump(), R"({"username":"demo","uniqueid":"A1B2C3D4"})");

    // The service accepts the code of origin the client makes.
    auto unlinked = Message([](auto cb) {
        TQORNotifyServerAPI::Unlink(QStringLiteral("demo"), QStringLiteral("A1B2C3D4"), QStringLiteral("E5F6A7B8"), cb);
    });
    ASSERT_TRUE(unlinked);
    EXPECT_EQ(*unlinked, TMessage(true, QStringLiteral("ok")));
    const auto body = Received("unlink");
    std::vector<std::string> keys;
    // Collecting the names in the order sent checks that there are exactly these four members and
    // how they are ordered.
    for (const auto& [key, value] : body.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"username", "oldcode", "newcode", "authcode"}));
    // Holds only while GenerateAuthCode gives the same result for the same user name in both
    // calls.
    EXPECT_EQ(body["authcode"], TMiscUtils::GenerateAuthCode(QStringLiteral("demo")).toStdString());
    EXPECT_EQ(body["authcode"].get<std::string>().size(), 32u);

    // The old code is gone now; the service says so in its answer.
    auto stale = Message([](auto cb) {
        TQORNotifyServerAPI::Unlink(QStringLiteral("demo"), QStringLiteral("A1B2C3D4"), QStringLiteral("0000"), cb);
    });
    ASSERT_TRUE(stale);
    // The first Unlink replaced A1B2C3D4 with E5F6A7B8, so this depends on the steps before. The
    // message is the service's own and carries no "HTTP Error" prefix.
    EXPECT_EQ(*stale, TMessage(false, QStringLiteral("old code not found")));
}

TEST_F(NotifyService, MessageCallFailures)
{
    // Makes the callable that Message expects. The user name is captured by value because the
    // inner lambda runs after add has returned.
    const auto add = [](const QString& AUser) {
        return [AUser](auto cb) { TQORNotifyServerAPI::SetUniqueCode(AUser, QStringLiteral("X"), cb); };
    };
    auto unknown = Message(add(QStringLiteral("nobody")));
    ASSERT_TRUE(unknown);
    // A failed status becomes "HTTP Error: " and the reason phrase, here that of a 404; the 500
    // below follows the same pattern.
    EXPECT_EQ(*unknown, TMessage(false, QStringLiteral("HTTP Error: Not Found")));

    StandIn.SetFault(QStringLiteral("/unlink"), QStringLiteral("status:500"));
    auto failed = Message([](auto cb) {
        TQORNotifyServerAPI::Unlink(QStringLiteral("demo"), QStringLiteral("a"), QStringLiteral("b"), cb);
    });
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed, TMessage(false, QStringLiteral("HTTP Error: Internal Server Error")));

    // This also ends the /unlink fault, since SetFault rewrites the one fault file. An answer that
    // cannot be read reports failure with an empty message.
    StandIn.SetFault(QStringLiteral("/adduniqueid"), QStringLiteral("garbage"));
    auto garbage = Message(add(QStringLiteral("demo")));
    ASSERT_TRUE(garbage);
    EXPECT_EQ(*garbage, TMessage(false, QString()));

    // An empty answer counts as an empty object: no result member.
    StandIn.SetFault(QStringLiteral("/adduniqueid"), QStringLiteral("empty"));
    auto empty = Message(add(QStringLiteral("demo")));
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, TMessage(false, QString()));
}

TEST_F(NotifyService, BatchPostedUnchanged)
{
    TQORNotifyClient client;
    // Escaped quotes, letters outside ASCII and the space after "data": show up a client that
    // parses the batch and writes it again instead of passing on its bytes.
    const QString batch = QStringLiteral(R"({"userid":"Straße \"1\"","data": [{"a":1},{"b":"ü"}]})");
    // SendData gives its result as a return value, so the request is already on record in the next
    // line.
    EXPECT_TRUE(client.SendData(batch));
    EXPECT_EQ(StandIn.Received(QStringLiteral("postdata")), batch.toUtf8());

    StandIn.SetFault(QStringLiteral("/postdata"), QStringLiteral("status:503"));
    EXPECT_FALSE(client.SendData(batch));
    // An empty fault clears the switch. The same client then succeeds, so one failed batch does
    // not block the next.
    StandIn.SetFault(QStringLiteral("/postdata"), QString());
    EXPECT_TRUE(client.SendData(QStringLiteral("{}")));
}

// A service that takes requests and never answers them: each connection
// is held until the client closes it.
class TSilentService {
public:
    // The port listened on; 0 when none could be bound.
    int Listen()
    {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0 from the zero initialisation, which lets the system choose a free one;
        // getsockname then puts the chosen port into the same structure.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || listen(listener, 8) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return 0;
        // The threads hold the state: they may outlive the test's frame.
        std::thread([listener, received = FReceived] {
            // Each connection gets a thread of its own. A single thread would hang in the first
            // silent connection and never take the second.
            for (int client; (client = accept(listener, nullptr, nullptr)) >= 0;)
                std::thread([client, received] {
                    char buffer[4096];
                    bool counted = false;
                    // Reading goes on until the client closes or the connection fails. Only the
                    // first piece read counts, so a request that arrives in several pieces is
                    // still one.
                    while (recv(client, buffer, sizeof buffer, 0) > 0)
                        if (!std::exchange(counted, true))
                            ++*received;
                    close(client);
                }).detach();
        }).detach();
        return ntohs(address.sin_port);
    }
    // How many requests have arrived.
    int Received() const { return *FReceived; }

private:
    // Shared with the detached threads, which keep the counter alive after this object is gone.
    std::shared_ptr<std::atomic<int>> FReceived = std::make_shared<std::atomic<int>>(0);
};

// The quit cannot be taken back, so a quit while requests wait for their
// answers runs in a process of its own.
constexpr char QuitChildVariable[] = "QOR_NOTIFY_QUIT_CASE";

TEST(NotifyQuitChild, QuitWhileRequestsWait)
{
    // In an ordinary run of the test program this case only skips; the work is done when
    // RequestsTheQuitAbortsRunNoCallback starts it as a child.
    if (!qortest::InChildCase(QuitChildVariable))
        GTEST_SKIP() << "runs in a child process";
    TSilentService service;
    const int port = service.Listen();
    ASSERT_GT(port, 0);
    const QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("services.ini"));
    // Sends the notification calls to the silent service instead of a real one.
    qortest::WriteFile(config, "[notifyservice]\nscheme=http\nhost=127.0.0.1\nport=" + QByteArray::number(port) + "\n");
    const qortest::TScopedEnv services("QOR_SERVICES_CONFIG", config);
    // Whatever runs of a callback says so; none may run after the quit.
    const auto said = [](const char* AWhat) {
        std::printf("callback of %s ran\n", AWhat);
        // Flushed at once so that the line is out even if the process ends abruptly right after.
        std::fflush(stdout);
    };
    TQORNotifyServerAPI::SetUniqueCode(QStringLiteral("demo"), QStringLiteral("A1B2"),
                                       [said](bool, const QString&) { said("the unique code"); });
    TQORNotifyServerAPI::GetDevices(QStringLiteral("demo"), [said](TQORNotifyResultType, std::unique_ptr<TQORNotifyDeviceList>) {
        said("the device list");
    });
    // Two calls give two requests. Without this wait the quit could come before they are under
    // way, and the case would show nothing.
    ASSERT_TRUE(qortest::WaitFor([&] { return service.Received() == 2; }, 30000));
    std::puts("requests waiting");
    // The case ends, and with it the program: the application object's end
    // aborts the requests, and their callbacks never run.
}

// Each run is one quit while the requests wait; a callback that slipped
// through shows in most runs, in every run of several.
TEST(NotifyQuit, RequestsTheQuitAbortsRunNoCallback)
{
    // Keeps a child from starting children of its own.
    if (qortest::InChildCase(QuitChildVariable))
        GTEST_SKIP();
    // The child ends while its request threads still hold OpenSSL's state of
    // each thread, which the leak checker cannot see through: the leak at
    // that exit is the point of the case, not a fault.
    const qortest::TScopedEnv leaks("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0"));
    for (int run = 0; run < 5; ++run) {
        const QString output = qortest::RunChildCase(QuitChildVariable, QStringLiteral("NotifyQuitChild.QuitWhileRequestsWait"));
        // This and the next check give the last one its meaning: a child that crashed early or
        // skipped its case would print no callback line either. A skipped case does not count as
        // passed, so "1 test" would be missing.
        EXPECT_TRUE(output.contains(QStringLiteral("requests waiting"))) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("callback"))) << "run " << run << ":\n" << output.toStdString();
    }
}

}  // namespace
