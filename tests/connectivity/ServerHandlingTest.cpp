#include "QOR.Net.HTTP.h"
#include "QOR.Net.Server.Handling.h"
#include "QOR.Services.Config.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using qortest::WaitFor;

// One login answer. The case tables fill it by position, so the order of result, server, secret
// and own data must not change.
struct TLogin {
    QString Result, Server, SharedSecret, OwnData;
};

// Records every answer the client hands over.
class TRecorder : public TServerHandlingEvents {
public:
    // The time stamp is not kept, so no test here can compare it.
    void OnLogin(const QString& Result, const QString& Server, const QString& SharedSecret, const QString& AOwnData,
                 TDateTime) override
    {
        Logins.push_back({Result, Server, SharedSecret, AOwnData});
    }
    // Five of the callbacks put their text into the same list. A test that mixes them can tell
    // them apart by the text alone.
    void OnGetXMLCipher(const QString& Cipher) override { Texts.push_back(Cipher); }
    void OnGetUserData(const TUserData& UserData, TDateTime) override { UserDatas.push_back(UserData); }
    void OnGetUpdateInfo(const QString& Version) override { Texts.push_back(Version); }
    void OnGetUpdateInfoFile(const QString& Information) override { Texts.push_back(Information); }
    void OnGetDownloadURL(const QString& URL) override { Texts.push_back(URL); }
    void OnGetPasswordResult(const QString& Result) override { Texts.push_back(Result); }
    void OnGetServerMessagesResult(const QStringList& MSGIDs) override { MessageLists.push_back(MSGIDs); }
    void OnGetServerMSGResult(const TMessageEntry* MSG) override
    {
        // A null message becomes an empty optional, which keeps a refused message distinct from an
        // accepted one with blank fields. The entry is copied, so the record does not depend on
        // how long the pointer stays valid.
        Messages.push_back(MSG ? std::optional<TMessageEntry>(*MSG) : std::nullopt);
    }
    // The sum over the five lists. Tests use it to show that nothing arrived through any callback,
    // not just through the one they look at.
    size_t Count() const
    {
        return Logins.size() + Texts.size() + UserDatas.size() + MessageLists.size() + Messages.size();
    }

    std::vector<TLogin> Logins;
    std::vector<QString> Texts;
    std::vector<TUserData> UserDatas;
    std::vector<QStringList> MessageLists;
    std::vector<std::optional<TMessageEntry>> Messages;
};

// An answer as the data service sends it.
QString Answer(const QString& APlain)
{
    // Uses the key of the configuration current at this moment. The client can read the answer
    // only if it works with the same key.
    return TQORSecurity::EncryptString(TQORServiceConfig::Current()->AnswerKey(), APlain);
}

// Lower case on purpose of the cases below: an answer is accepted with [[ab12]] in front and
// refused with [[AB12]] or [[Ab12]].
const QString Token = QStringLiteral("ab12");

class AnswerHandler : public ::testing::Test {
protected:
    AnswerHandler() { Client.Events = &Recorder; }
    // Plays the part of the finished request. The tag and the time are fixed, so a login handed in
    // this way reports IsReCheck as its own data. The callback runs before this returns, which is
    // why the tests read the recorder without waiting.
    void Hand(TQORServerCmd ACommand, const QString& APlain, const QString& AToken = Token)
    {
        Client.OnDataEvent(ACommand, AToken, Answer(APlain), QStringLiteral("IsReCheck"), 46000.5);
    }

    // Declared before the client, so it is set up first and taken down after the client is gone.
    qortest::TScopedDataHome FHome;
    TServerHandling Client;
    TRecorder Recorder;
};

TEST_F(AnswerHandler, LoginFieldsAndRefusals)
{
    // After the token, the text is split at semicolons into result, server and secret. The server
    // loses its https scheme and a closing slash but keeps a port: data7.qorplus.example:8443/ is
    // reported without the slash. A refused server empties only that field, so result 1 and secret
    // S still come through. A refused token empties server and secret and turns the result into
    // ERROR.
    struct TCase {
        QString Plain;
        TLogin Expected;
    } cases[] = {
        {"[[ab12]]1", {"1", "", "", "IsReCheck"}},
        {"[[ab12]]1;https://data7.qorplus.example;S3cr", {"1", "data7.qorplus.example", "S3cr", "IsReCheck"}},
        {"[[ab12]]1;https://data7.qorplus.example:8443/", {"1", "data7.qorplus.example:8443", "", "IsReCheck"}},
        {"[[ab12]]2", {"2", "", "", "IsReCheck"}},
        // A server outside the allowed domains, or not over https, is not passed on.
        {"[[ab12]]1;http://data7.qorplus.example;S", {"1", "", "S", "IsReCheck"}},
        {"[[ab12]]1;data7.qorplus.example;S", {"1", "", "S", "IsReCheck"}},
        {"[[ab12]]1;https://qorplus.example.evil.net;S", {"1", "", "S", "IsReCheck"}},
        {"[[ab12]]1;https://evilqorplus.example;S", {"1", "", "S", "IsReCheck"}},
        {"[[ab12]]1;https://user@data7.qorplus.example;S", {"1", "", "S", "IsReCheck"}},
        {"[[ab12]]1;https://data7.qorplus.example/feed;S", {"1", "", "S", "IsReCheck"}},
        // Foreign, differently cased or missing tokens never log in.
        {"[[AB12]]1;https://data7.qorplus.example;S", {"ERROR", "", "", "IsReCheck"}},
        {"[[zz99]]1", {"ERROR", "", "", "IsReCheck"}},
        {"1", {"ERROR", "", "", "IsReCheck"}},
        {"", {"ERROR", "", "", "IsReCheck"}},
    };
    for (const TCase& c : cases) {
        // Cleared for each case, so a size of one proves exactly one callback per answer.
        Recorder.Logins.clear();
        Hand(psCHECKAUTH, c.Plain);
        // Must stop the test on failure, because front() on an empty list is undefined.
        ASSERT_EQ(Recorder.Logins.size(), 1u) << c.Plain.toStdString();
        const TLogin& got = Recorder.Logins.front();
        EXPECT_EQ(got.Result, c.Expected.Result) << c.Plain.toStdString();
        EXPECT_EQ(got.Server, c.Expected.Server) << c.Plain.toStdString();
        EXPECT_EQ(got.SharedSecret, c.Expected.SharedSecret) << c.Plain.toStdString();
        EXPECT_EQ(got.OwnData, c.Expected.OwnData);
    }
    // A request without token (no table configured) accepts no empty answer.
    Recorder.Logins.clear();
    // Here both the answer and the expected token are null, so there is nothing to tell apart. The
    // login has to fail all the same.
    Hand(psCHECKAUTH, QString(), QString());
    ASSERT_EQ(Recorder.Logins.size(), 1u);
    EXPECT_EQ(Recorder.Logins.front().Result, QStringLiteral("ERROR"));
}

TEST_F(AnswerHandler, AccountDataFields)
{
    // The name is field 0 and the secret field 10. In the third case the blank splits the first
    // part into max and mustermann, so b is field 2 and j lands on 10. Inside quotes a blank stays
    // and a doubled quote stands for one. An empty payload behind a good token is an accepted
    // answer with empty fields, hence the true status throughout.
    struct TCase {
        QString Payload;
        QString Name;
        QString SharedSecret;
    } cases[] = {
        {"max;\"Autohaus Demo\";;;;;;;;;Sec11", "max", "Sec11"},
        {"max", "max", ""},
        // Blanks outside quotes end a field as well.
        {"max mustermann;b;c;d;e;f;g;h;i;j", "max", "j"},
        {"\"Max \"\"M\"\"\";;;;;;;;;;\"S 1\";x", "Max \"M\"", "S 1"},
        {"", "", ""},
    };
    for (const TCase& c : cases) {
        Recorder.UserDatas.clear();
        Hand(psGETUSERDATA, QStringLiteral("[[ab12]]") + c.Payload);
        ASSERT_EQ(Recorder.UserDatas.size(), 1u);
        EXPECT_EQ(Recorder.UserDatas.front().Name, c.Name) << c.Payload.toStdString();
        EXPECT_EQ(Recorder.UserDatas.front().SharedSecret, c.SharedSecret) << c.Payload.toStdString();
        EXPECT_TRUE(Recorder.UserDatas.front().Status);
    }
}

// A character the splitter neither takes nor skips would keep it in place for
// ever, growing its field list; the answer is split on a thread of its own so
// that such a fault fails the run instead of hanging it.
TEST_F(AnswerHandler, AccountDataWithZeroBytesIsSplitToTheEnd)
{
    const QChar zero(0);
    // Outside quotes a zero character works like a blank. Between max and moritz it separates two
    // fields, which moves j to field 10. Before a semicolon or at the start it adds no field, and
    // three of them alone give an empty name. Inside quotes it is kept as part of the text.
    struct TCase {
        QString Payload;
        QString Name;
        QString SharedSecret;
    } cases[] = {
        {QStringLiteral("max") + zero + QStringLiteral(";b;c;d;e;f;g;h;i;j;Sec11"), "max", "Sec11"},
        {zero + QStringLiteral("max"), "max", ""},
        {QStringLiteral("max") + zero + QStringLiteral("moritz;b;c;d;e;f;g;h;i;j"), "max", "j"},
        {QStringLiteral("\"a") + zero + QStringLiteral("b\";;;;;;;;;;S") + zero, QStringLiteral("a") + zero + "b", "S"},
        {QString(3, zero), "", ""},
    };
    for (const TCase& c : cases) {
        Recorder.UserDatas.clear();
        std::promise<void> done;
        // The lambda works on locals of this loop by reference. That holds because the loop goes
        // on only after the join, and the other way out ends the process.
        std::thread splitter([&] {
            Hand(psGETUSERDATA, QStringLiteral("[[ab12]]") + c.Payload);
            done.set_value();
        });
        if (done.get_future().wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
            ADD_FAILURE() << "the account-data answer was not split: " << c.Payload.toStdString();
            // _Exit runs no destructors and need not write out buffered output, so the failure
            // message is flushed by hand. Leaving the scope normally would destroy a thread that
            // is still joinable and end in std::terminate.
            std::fflush(nullptr);
            std::_Exit(1);  // the splitter cannot be stopped
        }
        // Joining before the recorder is read also makes the other thread's writes visible here.
        splitter.join();
        ASSERT_EQ(Recorder.UserDatas.size(), 1u);
        EXPECT_EQ(Recorder.UserDatas.front().Name, c.Name) << c.Payload.toStdString();
        EXPECT_EQ(Recorder.UserDatas.front().SharedSecret, c.SharedSecret) << c.Payload.toStdString();
    }
}

// A refused account-data answer raises a counter and calls nobody. The first 33 stay silent;
// number 34 reports an entry with a false status and sets the counter back to 0. A wrong token and
// plain garbage count alike.
TEST_F(AnswerHandler, RefusedAccountDataIsReportedOnlyEveryThirtyFourthTime)
{
    for (int n = 0; n < 33; ++n)
        Hand(psGETUSERDATA, QStringLiteral("[[AB12]]max"));
    EXPECT_TRUE(Recorder.UserDatas.empty());
    EXPECT_EQ(Client.HashErrorCount(), 33);
    Hand(psGETUSERDATA, QStringLiteral("garbage"));
    ASSERT_EQ(Recorder.UserDatas.size(), 1u);
    EXPECT_FALSE(Recorder.UserDatas.front().Status);
    EXPECT_TRUE(Recorder.UserDatas.front().Name.isEmpty());
    EXPECT_EQ(Client.HashErrorCount(), 0);
    // An accepted answer starts the count again.
    Hand(psGETUSERDATA, QStringLiteral("[[zz]]max"));
    // The refusal just before left the counter at 1, so the 0 below comes from this accepted
    // answer.
    Hand(psGETUSERDATA, QStringLiteral("[[ab12]]max"));
    EXPECT_EQ(Client.HashErrorCount(), 0);
}

TEST_F(AnswerHandler, TextAnswersAndTheirRefusal)
{
    // The same payload can be good for one command and bad for another: 2211 is refused as a
    // cipher but passed on as update information. A wrong token gives the text ERROR instead of
    // silence.
    struct TCase {
        TQORServerCmd Command;
        QString Plain;
        QString Expected;
    } cases[] = {
        {psGETCIPHER, "[[ab12]]C1PH3R", "C1PH3R"},
        {psGETCIPHER, "[[ab12]]2211", "ERROR"},
        {psGETCIPHER, "[[ab13]]C1PH3R", "ERROR"},
        {psGETUPDATEINFO, "[[ab12]]4.2.0", "4.2.0"},
        {psGETUPDATEINFO, "[[ab12]]2211", "2211"},
        {psGETUPDATEINFOFILE, "[[ab12]]info", "info"},
        {psGETDOWNLOADURL, "[[ab12]]https://dl.qorplus.example/x", "https://dl.qorplus.example/x"},
        {psGETDOWNLOADURL, "no token", "ERROR"},
        {psGETPASSWORD, "[[ab12]]1", "1"},
        {psGETPASSWORD, "[[Ab12]]1", "ERROR"},
    };
    for (const TCase& c : cases) {
        Recorder.Texts.clear();
        Hand(c.Command, c.Plain);
        ASSERT_EQ(Recorder.Texts.size(), 1u) << c.Plain.toStdString();
        EXPECT_EQ(Recorder.Texts.front(), c.Expected) << c.Plain.toStdString();
    }
    // These commands only tell the service something, so even a well-formed answer reaches no
    // callback. The count of 1 is the text left over from the last case above.
    for (TQORServerCmd command : {psSETSTILLLOGGED, psSETLOGGEDOUT, psSETUSERVERSION, psSETUSERLANG, psSETUSERPLATFORMSCOUNT})
        Hand(command, QStringLiteral("[[ab12]]1"));
    EXPECT_EQ(Recorder.Count(), 1u);
}

TEST_F(AnswerHandler, ServerMessages)
{
    // The list is split at the bars. An empty item in the middle is kept, while the bar at the end
    // adds none, so 11||12| gives three items. An empty payload gives an empty list, and a refused
    // answer a list with the single item ERROR.
    Hand(psGETSERVERMESSAGES, QStringLiteral("[[ab12]]11||12|"));
    Hand(psGETSERVERMESSAGES, QStringLiteral("[[ab12]]"));
    Hand(psGETSERVERMESSAGES, QStringLiteral("[[xx12]]11"));
    ASSERT_EQ(Recorder.MessageLists.size(), 3u);
    EXPECT_EQ(Recorder.MessageLists[0], (QStringList{"11", "", "12"}));
    EXPECT_EQ(Recorder.MessageLists[1], QStringList());
    EXPECT_EQ(Recorder.MessageLists[2], QStringList{"ERROR"});

    // The doubled backslashes put a backslash and an n into the answer as two characters. Each
    // such pair becomes a line feed followed by a carriage return, even inside C:\neu. The match
    // is case-sensitive, so \N stays, and \t is not converted.
    Hand(psGETSERVERMSG, QStringLiteral("[[ab12]]12|Wartung\\nheute|Ab 18 Uhr\\nbis 19 Uhr\\N C:\\neu\\t"));
    Hand(psGETSERVERMSG, QStringLiteral("[[ab12]]13"));
    Hand(psGETSERVERMSG, QStringLiteral("[[ab1]]12|x|y"));
    ASSERT_EQ(Recorder.Messages.size(), 3u);
    ASSERT_TRUE(Recorder.Messages[0].has_value());
    const TMessageEntry& message = *Recorder.Messages[0];
    EXPECT_EQ(message.MSGID, QStringLiteral("12"));
    EXPECT_EQ(message.Subject, QStringLiteral("Wartung\n\rheute"));
    EXPECT_EQ(message.UserMessage, QStringLiteral("Ab 18 Uhr\n\rbis 19 Uhr\\N C:\n\reu\\t"));
    EXPECT_EQ(message.ID, 0);
    EXPECT_GT(message.Date, 0);
    // An answer with only an id is still a message, just with an empty subject. A wrong token is
    // what leads to the null pointer.
    ASSERT_TRUE(Recorder.Messages[1].has_value());
    EXPECT_EQ(Recorder.Messages[1]->MSGID, QStringLiteral("13"));
    EXPECT_TRUE(Recorder.Messages[1]->Subject.isEmpty());
    EXPECT_FALSE(Recorder.Messages[2].has_value());
}

TEST_F(AnswerHandler, WithoutReceiverAnswersAreDropped)
{
    // The recorder is still there but no longer attached, so a count of 0 shows that the client
    // checks for a receiver before it calls one.
    Client.Events = nullptr;
    Hand(psCHECKAUTH, QStringLiteral("[[ab12]]1"));
    Hand(psGETSERVERMSG, QStringLiteral("[[ab12]]1|a|b"));
    EXPECT_EQ(Recorder.Count(), 0u);
}

// --- against the stand-in over HTTPS ----------------------------------------

class DataService : public qortest::TStandInSuite<true> {
protected:
    // The configuration is read again before the client is created, and the empty fault removes
    // one that an earlier test may have set. Each test then starts with a new client that has no
    // connection open.
    void SetUp() override
    {
        ASSERT_TRUE(StandIn->IsRunning());
        TQORServiceConfig::Reload();
        StandIn->SetFault(QStringLiteral("/"), QString());
        Client = std::make_unique<TServerHandling>();
        Client->Events = &Recorder;
        // Generous, so that a loaded machine never turns a good answer into
        // a time-out; the slow-answer cases set their own short one.
        Client->Timing.Timeout = 10;
        Client->Timing.RetryDelayMs = 10;
    }

    // Sends one login and waits for its callback. A function with a return value cannot use
    // ASSERT, so a time-out is recorded as a failure and an empty login is returned, whose result
    // matches none of the expected ones.
    TLogin Login(const QString& AUser, const QString& APass)
    {
        Recorder.Logins.clear();
        Client->CheckAuth(AUser, APass, QStringLiteral("4.2.0"), false);
        EXPECT_TRUE(WaitFor([this] { return !Recorder.Logins.empty(); }));
        return Recorder.Logins.empty() ? TLogin{} : Recorder.Logins.front();
    }

    qortest::TScopedDataHome FHome;
    TRecorder Recorder;
    // Declared last and so destroyed first, while the recorder its Events pointer refers to still
    // exists.
    std::unique_ptr<TServerHandling> Client;
};

TEST_F(DataService, LoginResults)
{
    const QString self = QStringLiteral("127.0.0.1:") + QString::number(StandIn->Port());
    struct TCase {
        QString User, Pass, Fault;
        TLogin Expected;
    } cases[] = {
        {"demo", "demo", "", {"1", self, "D3m0Shared", ""}},
        // Base64 of this password holds "+" and "/".
        {"kunde", QStringLiteral("Straße>>?"), "", {"1", self, "K7Secret", ""}},
        {"demo", "falsch", "", {"2", "", "", ""}},
        {"niemand", "demo", "", {"2", "", "", ""}},
        {"gesperrt", "gesperrt", "", {"3", "", "", ""}},
        {"ruhend", "ruhend", "", {"4", "", "", ""}},
        {"demo", "demo", "wrongtoken", {"ERROR", "", "", ""}},
        {"demo", "demo", "status:500", {"ERROR", "", "", ""}},
        {"demo", "demo", "garbage", {"ERROR", "", "", ""}},
        {"demo", "demo", "slow:3000", {"ERROR", "", "", ""}},
    };
    for (const TCase& c : cases) {
        StandIn->SetFault(QStringLiteral("/"), c.Fault);
        // The client is reused for the whole table, so the time-out is set for each case. With 1
        // the client gives up before the slow:3000 answer comes; 10 would let that answer through.
        Client->Timing.Timeout = c.Fault.startsWith(QLatin1String("slow")) ? 1 : 10;
        const TLogin got = Login(c.User, c.Pass);
        EXPECT_EQ(got.Result, c.Expected.Result) << c.User.toStdString() << " " << c.Fault.toStdString();
        EXPECT_EQ(got.Server, c.Expected.Server) << c.User.toStdString();
        EXPECT_EQ(got.SharedSecret, c.Expected.SharedSecret) << c.User.toStdString();
    }
}

// The flag passed to CheckAuth travels with the request and comes back as own data. It is the same
// tag that Hand passes in directly.
TEST_F(DataService, ReCheckCarriesItsTag)
{
    Client->CheckAuth(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("4.2.0"), true);
    ASSERT_TRUE(WaitFor([this] { return !Recorder.Logins.empty(); }));
    EXPECT_EQ(Recorder.Logins.front().Result, QStringLiteral("1"));
    EXPECT_EQ(Recorder.Logins.front().OwnData, QStringLiteral("IsReCheck"));
}

TEST_F(DataService, AChangedAnswerKeyFailsTheLogin)
{
    // The file's bytes are kept so that it can be put back exactly, not merely with the old key
    // written into it.
    const QByteArray shared = qortest::ReadFile(StandIn->ConfigFile());
    qor::TMemIniFile ini(StandIn->ConfigFile());
    ini.WriteString(QStringLiteral("dataservice"), QStringLiteral("answerkey"), QStringLiteral("0BADC0DE"));
    ASSERT_TRUE(ini.UpdateFile());
    TQORServiceConfig::Reload();
    const TLogin got = Login(QStringLiteral("demo"), QStringLiteral("demo"));
    // Restored before the last login, which then succeeds. That shows the changed key, and nothing
    // else, caused the ERROR.
    qortest::WriteFile(StandIn->ConfigFile(), shared);
    TQORServiceConfig::Reload();
    EXPECT_EQ(got.Result, QStringLiteral("ERROR"));
    EXPECT_EQ(Login(QStringLiteral("demo"), QStringLiteral("demo")).Result, QStringLiteral("1"));
}

TEST_F(DataService, AccountDataIsTriedFiveTimes)
{
    // The fault hits four requests and then stops, so only a fifth try can succeed. With five
    // faults the tries are used up.
    StandIn->SetFault(QStringLiteral("/"), QStringLiteral("status:500:4"));
    Client->GetUserData(QStringLiteral("demo"), QStringLiteral("demo"));
    ASSERT_TRUE(WaitFor([this] { return !Recorder.UserDatas.empty(); }));
    EXPECT_TRUE(Recorder.UserDatas.front().Status);
    EXPECT_EQ(Recorder.UserDatas.front().Name, QStringLiteral("demo"));
    EXPECT_EQ(Recorder.UserDatas.front().SharedSecret, QStringLiteral("D3m0Shared"));

    // Five failures in a row: the answer is refused and counted silently.
    StandIn->SetFault(QStringLiteral("/"), QStringLiteral("status:503:5"));
    Client->GetUserData(QStringLiteral("demo"), QStringLiteral("demo"));
    // A silent refusal calls nobody, so the test waits on the counter. It can expect exactly 1
    // because the accepted answer before set the counter to 0.
    ASSERT_TRUE(WaitFor([this] { return Client->HashErrorCount() == 1; }));
    EXPECT_EQ(Recorder.UserDatas.size(), 1u);
}

TEST_F(DataService, EveryCommandIsAnswered)
{
    // Each section holds the payload for one command; the last one is looked up by message id, so
    // asking for 12 finds its line.
    StandIn->WriteData(QStringLiteral("dataservice.ini"),
                       "[GETXMLCIPHERCODE]\npayload=XC1\n[GETUPDATEINFO]\npayload=4.3.0\n"
                       "[GETUPDATEINFOFILE]\npayload=[4.3.0]\n[GETDOWNLOADURL]\npayload=https://dl.qorplus.example/qor\n"
                       "[GETPASSWORDRESULT]\npayload=1\n[GETSERVERMESSAGESRESULT]\npayload=11|12\n"
                       "[GETSERVERMSGRESULT]\n12=Wartung|Heute\\nab 18 Uhr\n");
    const QString demo = QStringLiteral("demo");
    Client->GetXMLCipherCode(demo, demo);
    Client->GetXMLCipherCode(demo, QStringLiteral("falsch"));
    Client->GetUpdateInfo(demo, demo);
    Client->GetUpdateInfoFile();
    Client->GetDownloadURL(true);
    Client->GetDownloadURL(false);
    Client->GetPasswordResult(QStringLiteral("max@example.net"), QStringLiteral("Deutsch"));
    Client->GetServerMessagesResult(demo);
    Client->GetServerMSGResult(demo, QStringLiteral("12"));
    // Nine requests went out: seven with a text answer, one list and one message.
    ASSERT_TRUE(WaitFor([this] { return Recorder.Count() == 9; }));
    // Sorted because the order of arrival is not what is tested. The expected list is in the order
    // of the character codes: digits, capitals, the bracket, then small letters.
    std::sort(Recorder.Texts.begin(), Recorder.Texts.end());
    EXPECT_EQ(Recorder.Texts, (std::vector<QString>{"1", "4.3.0", "ERROR", "XC1", "[4.3.0]", "https://dl.qorplus.example/qor",
                                                    "https://dl.qorplus.example/qor.zip"}));
    EXPECT_EQ(Recorder.MessageLists.front(), (QStringList{"11", "12"}));
    ASSERT_TRUE(Recorder.Messages.front().has_value());
    EXPECT_EQ(Recorder.Messages.front()->Subject, QStringLiteral("Wartung"));
    EXPECT_EQ(Recorder.Messages.front()->UserMessage, QStringLiteral("Heute\n\rab 18 Uhr"));
}

TEST_F(DataService, RequestsInARowShareOneConnection)
{
    // Asks on a kept connection of its own, counted once.
    TQORHTTP counter;
    counter.SetKeepAlive(true);
    const auto connections = [&counter] {
        counter.HTTPMethod(QStringLiteral("GET"), StandIn->BaseURL() + QStringLiteral("/connections"), true);
        return counter.Text().toInt();
    };
    // Taken before the client's first request. The counter's own connection is already included
    // here and stays open, so it cancels out and the difference of 1 is the one connection the
    // four logins share.
    const int before = connections();
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(Login(QStringLiteral("demo"), QStringLiteral("demo")).Result, QStringLiteral("1")) << i;
    EXPECT_EQ(connections() - before, 1);
}

TEST_F(DataService, LogOutWaitsWhenAsked)
{
    StandIn->SetFault(QStringLiteral("/"), QStringLiteral("slow:300"));
    // As the shut-down does it: from a task, while the main thread serves the hand-over.
    std::atomic<bool> loggedOut = false;
    std::thread task([this, &loggedOut] {
        Client->SetLoggedOut(QStringLiteral("demo"), true);
        loggedOut = true;
    });
    EXPECT_TRUE(WaitFor([&loggedOut] { return loggedOut.load(); }));
    task.join();
    Client->SetStillLogged(QStringLiteral("demo"));
    // The waiting form is called once more, now from the main thread itself, and has to return
    // there too.
    Client->SetLoggedOut(QStringLiteral("demo"), true);
    Client->SetUserVersion(QStringLiteral("demo"), QStringLiteral("4.2.0 (OSX64, Intel)"));
    Client->SetUserLang(QStringLiteral("demo"), QStringLiteral("Deutsch"));
    Client->SetUserPlatformsCount(QStringLiteral("demo"), QStringLiteral("1:5;2:7"));
    Client.reset();  // waits for the rest
    // Delivers whatever is still queued for this thread. Without it the count of 0 could just mean
    // that nothing had been delivered yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(Recorder.Count(), 0u);
}

TEST_F(DataService, ALateAnswerToAFreedClientIsDropped)
{
    StandIn->SetFault(QStringLiteral("/"), QStringLiteral("slow:300"));
    Client->CheckAuth(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("4.2.0"), false);
    Client.reset();  // ends the request's thread; whatever it handed over is queued by then
    // Runs the queued calls, so an answer handed over before the client was freed gets its chance
    // to arrive. Only then does the empty list prove that it was dropped.
    ASSERT_TRUE(qortest::WaitForQueuedCalls());
    EXPECT_TRUE(Recorder.Logins.empty());
}

// A receiver that frees its client while handling the answer.
class TClosingWindow : public TServerHandlingEvents {
public:
    // The client is destroyed while its own call to this method is still running, so it must not
    // touch its members after the callback returns. The result is stored first.
    void OnLogin(const QString& Result, const QString&, const QString&, const QString&, TDateTime) override
    {
        Seen = Result;
        Owner.reset();
    }
    std::unique_ptr<TServerHandling> Owner;
    QString Seen;
};

TEST_F(DataService, AReceiverMayFreeItsClient)
{
    TClosingWindow window;
    // The window takes the client over from the fixture. Its receiver must be switched before the
    // request, or the answer would go to the recorder and the client would never be freed.
    window.Owner = std::move(Client);
    window.Owner->Events = &window;
    window.Owner->CheckAuth(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("4.2.0"), false);
    ASSERT_TRUE(WaitFor([&window] { return !window.Owner; }));
    EXPECT_EQ(window.Seen, QStringLiteral("1"));
}

}  // namespace
