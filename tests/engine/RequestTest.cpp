// What a worker sends: its requests against a small scripted server.

#include "EngineTestSupport.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

// What the tests tell requests apart by: LastID shows what the worker carried over from earlier
// answers, UserAgent which client sent the request, and Peer whether the connection was kept.
struct TRequest {
    std::string LastID, UserAgent, Query;  // Query: the parameters in order, decoded
    int Peer = 0;                          // the client's port: one per connection
};

// Answers request n with script entry n (the last one repeats).
class TScriptedFeed {
public:
    struct TAnswer {
        int Status;
        std::string Body;
    };
    // The script needs at least one entry, because the handler always picks one.
    explicit TScriptedFeed(std::vector<TAnswer> AScript) : FScript(std::move(AScript))
    {
        FServer.Get("/", [this](const httplib::Request& ARequest, httplib::Response& AResponse) {
            // The handler runs on the server's threads while the test reads the list through
            // Requests(), so both take the lock.
            std::lock_guard lock(FLock);
            std::string query = ARequest.path + "?";
            // The keys are read in this fixed order, so the text does not depend on the order in
            // which they were sent. A missing parameter shows up with an empty value.
            for (const char* key : {"cmd", "lid", "dt", "p", "cvt", "of"})
                query += std::string(key) + "=" + ARequest.get_param_value(key) + "&";
            FRequests.push_back({ARequest.get_param_value("lid"), ARequest.get_header_value("User-Agent"), query,
                                 ARequest.remote_port});
            // The request has already been added, so the count is at least 1. With six entries,
            // request 7 gives min(7, 6) - 1 = 5, the last entry again.
            const TAnswer& answer = FScript[std::min(FRequests.size(), FScript.size()) - 1];
            AResponse.status = answer.Status;
            AResponse.set_content(answer.Body, "application/json");
        });
        // Keeps the server from closing a connection after a few requests, which would change the
        // port the tests compare.
        FServer.set_keep_alive_max_count(1000);
        // Binding comes before the thread starts, so Port is known when the constructor returns.
        Port = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
    }
    ~TScriptedFeed()
    {
        FServer.stop();
        // Stopping makes the listen call return; a thread that was still joinable on destruction
        // would end the program.
        FThread.join();
    }
    std::vector<TRequest> Requests()
    {
        std::lock_guard lock(FLock);
        return FRequests;
    }

    int Port = 0;

private:
    std::vector<TAnswer> FScript;
    httplib::Server FServer;
    std::thread FThread;
    std::mutex FLock;
    std::vector<TRequest> FRequests;
};

// Registers itself for its lifetime. The fixed hash makes the agent text predictable, so tests
// create it before the worker runs.
class TFixedKey : public TRequestKeyProvider {
public:
    TFixedKey() { SetRequestKeyProvider(this); }
    ~TFixedKey() override { SetRequestKeyProvider(nullptr); }
    QString GetCurHash() override { return QStringLiteral("AB12CD34"); }
};

// Runs a car worker with one mask until the server has seen ACount requests.
std::vector<TRequest> PollFeed(TScriptedFeed& AFeed, int ACount, int ARenewEvery = 100)
{
    TSearchQueryAll query;
    query.Server = QStringLiteral("127.0.0.1:%1").arg(AFeed.Port);
    // The tests find these settings again in the query: the platforms as "p", the view type 1 as
    // "cvt=new" and the car class as "dt=1".
    query.Platforms = QStringLiteral("1|10|");
    query.CarViewType = 1;
    TSearchEntryList masks;
    masks.push_back(enginetest::CarMask());
    auto worker = TBaseResultThreadAll::Create(ResultClasses()[sePKW], masks, query, TProperties());
    worker->Timing.SleepTime = 5;
    worker->Timing.NoJsonOkWait = worker->Timing.Status403Wait = worker->Timing.Renew403Wait = 1;
    worker->Timing.RenewPause = worker->Timing.RenewWait = 1;
    // The default of 100 lies far above the number of requests the tests wait for, so a client is
    // renewed by count only where a test asks for it.
    worker->Timing.RenewEvery = ARenewEvery;
    worker->Start();
    const bool done = qortest::WaitFor([&] { return int(AFeed.Requests().size()) >= ACount; }, 10000);
    worker->Terminate();
    EXPECT_TRUE(worker->WaitFor(5000));
    EXPECT_TRUE(done);
    // Read after the worker has ended, so the list no longer grows. It may hold more than ACount
    // requests, as the worker goes on until it is told to stop.
    return AFeed.Requests();
}

const std::string Agent = "QOR Plus OSX " QOR_VERSION " - AB12CD34";
// Without "OSX", which is how the tests recognise a client that has replaced the first one.
const std::string RenewedAgent = "QOR Plus " QOR_VERSION " - AB12CD34";

TEST(FeedRequest, CarriesTheLastListingIdBack)
{
    TFixedKey key;
    TScriptedFeed feed({{200, R"({"lid": "12345", "items": []})"},
                        {200, R"({"lid": 12346})"},
                        {200, R"({"items": []})"},
                        {200, R"({"lid": "2147483648"})"},
                        {200, "{ no json"},
                        {200, R"({"lid": 7})"}});
    const auto requests = PollFeed(feed, 7);
    // Answer n decides the id of request n + 1. Text and number are both taken, an answer without
    // "lid" sets it back to 0, 2147483648 shows that the id may exceed a signed 32-bit value, and
    // unreadable JSON leaves the id as it was.
    const std::vector<std::string> expected = {"0", "12345", "12346", "0", "2147483648", "2147483648", "7"};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(requests[i].LastID, expected[i]) << i;
    EXPECT_EQ(requests[0].Query, "/?cmd=GETDATA&lid=0&dt=1&p=1|10|&cvt=new&of=json&");
    EXPECT_EQ(requests[0].UserAgent, Agent);
}

TEST(FeedRequest, FifthForbiddenAnswerRenewsTheClient)
{
    TFixedKey key;
    // Counted from 0, the 403 answers are 1, 2, 4, 5 and 6. The fifth one is answer 6, so requests
    // 0 to 6 carry the first agent and request 7 is the first of the new client.
    TScriptedFeed feed({{200, R"({"lid": 5})"}, {403, ""}, {403, ""}, {500, ""}, {403, ""}, {403, ""}, {403, ""},
                        {200, R"({"lid": 6})"}});
    const auto requests = PollFeed(feed, 9);
    // Six requests with the first client; the 500 between neither counts nor resets.
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(requests[i].UserAgent, Agent) << i;
    EXPECT_EQ(requests[7].UserAgent, RenewedAgent);
    // The listing id belongs to the worker's progress and has to survive the change of client.
    EXPECT_EQ(requests[7].LastID, "5");
}

TEST(FeedRequest, ClientIsRenewedAfterItsCycles)
{
    TFixedKey key;
    TScriptedFeed feed({{200, R"({"lid": 1})"}});
    // With a renewal after every 2 cycles, requests 0 and 1 belong to the first client and request
    // 2 to its successor.
    const auto requests = PollFeed(feed, 4, 2);
    EXPECT_EQ(requests[0].UserAgent, Agent);
    EXPECT_EQ(requests[1].UserAgent, Agent);
    EXPECT_EQ(requests[2].UserAgent, RenewedAgent);
    // The new client comes on a new connection.
    EXPECT_EQ(requests[1].Peer, requests[0].Peer);
    EXPECT_NE(requests[2].Peer, requests[1].Peer);
}

TEST(FeedRequest, OneConnectionForEveryCycleOfAClient)
{
    TFixedKey key;
    TScriptedFeed feed({{200, R"({"lid": 1})"}});
    const auto requests = PollFeed(feed, 12);
    // A new connection would normally bring a new client port, so equal ports over all requests
    // show that the connection is reused.
    for (size_t i = 1; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].Peer, requests[0].Peer) << i;
}

}  // namespace
