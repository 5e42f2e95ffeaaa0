// The hub's e-mail and app batch timers, flushed by hand against the
// stand-in's mail and notification services.

#include "QOR.Data.Properties.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Hub.NotifyTimers.h"
#include "QOR.Net.Notify.App.h"
#include "QOR.Platform.Clock.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <nlohmann/json.hpp>

#include <atomic>

namespace {

using json = nlohmann::ordered_json;
using qortest::WaitFor;

// Builds an equal offer for an equal label on each call, so a test can rebuild the expected mail
// text or JSON later instead of keeping the offer it queued. The label goes into the id, the title
// and the end of the link, which keeps the texts of "A" and "B" apart.
std::unique_ptr<TKFZDataEntry> Offer(const QString& ALabel)
{
    auto car = std::make_unique<TKFZDataEntry>();
    car->IntID = ALabel;
    car->CarLabel = QStringLiteral("Auto ") + ALabel;
    car->Costs = 10000;
    car->SetURL(QStringLiteral("https://example.org/") + ALabel);
    return car;
}

class NotifyTimers : public ::testing::Test {
protected:
    NotifyTimers()
    {
        // Needed before mails can be switched on: with an empty receiver SetMailStatus(true)
        // returns false.
        Settings.MailNotifyReciever = QStringLiteral("haendler@example.org");
        // Installed before the timers are built, so that they do not see the real time first. It
        // moves only when a test advances it.
        qor::SetClock(Clock);
        // Settings are handed out by reference, so a change a test makes later is seen at the next
        // call. The user id carries an ß and two quotation marks to exercise UTF-8 and JSON
        // escaping in the app batch.
        Timers = std::make_unique<THubNotifyTimers>(
            MailQueue, AppQueue, *Client,
            THubNotifyTimers::TServices{
                [this]() -> const TProperties& { return Settings; },
                [] { return QStringLiteral("Straße \"7\""); },
                [] { return QStringLiteral("demo"); },
                [] { return QStringLiteral("demo"); },
                [this] { return ShuttingDown.load(); },
                [this](std::function<void()> AWork) { Pool.start(std::move(AWork)); }});
    }
    ~NotifyTimers() override
    {
        // Work handed to Pool may still be running when a test ends early. It has to finish before
        // the timers go, and before the client and the queues, which are destroyed after this
        // body.
        Pool.waitForDone();
        Timers.reset();
        // The clock is set for the whole process; without this the next test would inherit it.
        qor::SetClock(nullptr);
    }
    // A failed ASSERT here skips the test body. It cannot stand in the constructor, because the
    // macro returns from the function it is used in.
    void SetUp() override { ASSERT_TRUE(StandIn.IsRunning()); }

    void AddMail(const QString& ALabel)
    {
        const auto offer = Offer(ALabel);
        // The offer dies at the end of this method while the record stays in the queue, so the
        // record has to take what it needs when it is built.
        Timers->UMEMAIL_NOTIFY_ADD(std::make_unique<TEMailNotifyDataset>(offer.get()));
    }
    void AddApp(const QString& ALabel)
    {
        Timers->UMAPP_NOTIFY_ADD(std::make_unique<TQORAppNotifyDataset>(Offer(ALabel)->AsQORNotifyJSON(), sePKW));
    }
    static QString MailText(const QString& ALabel) { return TEMailNotifyDataset(Offer(ALabel).get()).Text(); }
    // Each text is followed by three newlines, the last one included: {"B", "A"} gives B, three
    // newlines, A, three newlines. The order is taken as given, so callers list the newest first.
    static QString Content(std::initializer_list<const char*> ALabels)
    {
        QString content;
        for (const char* label : ALabels)
            content += MailText(QLatin1String(label)) + QStringLiteral("\n\n\n");
        return content;
    }
    // Runs from front to back, the oldest first, which is the reverse of the order in a sent mail.
    QStringList QueuedMails() const
    {
        QStringList texts;
        for (const auto& record : MailQueue)
            texts << record->Text();
        return texts;
    }
    // AN counts the accepted bodies from 1; a batch answered with an error status does not count.
    // The last argument of parse turns exceptions off, so an empty or broken body yields a value
    // for which is_object() is false.
    json Received(const char* AEndpoint, int AN = 1) const
    {
        return json::parse(StandIn.Received(QLatin1String(AEndpoint), AN).toStdString(), nullptr, false);
    }
    // Calls the tick directly and returns once no send is under way, after 20 seconds at the
    // latest. When the tick decides not to send, the flag is already down and it returns at once.
    void FlushMail()
    {
        Timers->tmrMailNotifyTimer();
        EXPECT_TRUE(WaitFor([this] { return !Timers->MailSending(); }, 20000));
    }
    void FlushApp()
    {
        Timers->tmrAppNotifyTimer();
        EXPECT_TRUE(WaitFor([this] { return !Timers->AppSending(); }, 20000));
    }

    // Members are built from top to bottom and destroyed in reverse. Timers refers to the queues,
    // the client and, through its lambdas, to the settings and the pool, so it has to stay last.
    qortest::TScopedDataHome FHome;
    qortest::TStandIn StandIn;
    std::shared_ptr<qor::TFixedClock> Clock =
        std::make_shared<qor::TFixedClock>(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    TProperties Settings;
    std::atomic<bool> ShuttingDown = false;
    TEMailNotifyList MailQueue;
    TQORAppNotifyList AppQueue;
    std::unique_ptr<TQORNotifyClient> Client = std::make_unique<TQORNotifyClient>();
    QThreadPool Pool;
    std::unique_ptr<THubNotifyTimers> Timers;
};

TEST_F(NotifyTimers, MailBatchGoesNewestFirst)
{
    ASSERT_TRUE(Timers->SetMailStatus(true));
    EXPECT_TRUE(Timers->tmrMailNotify.isActive());
    for (const char* label : {"A", "B", "C"})
        AddMail(QLatin1String(label));
    FlushMail();
    const json body = Received("send");
    ASSERT_TRUE(body.is_object());
    EXPECT_EQ(body["username"], "demo");
    EXPECT_EQ(body["reciever"], "haendler@example.org");
    EXPECT_EQ(QString::fromStdString(body["mailcontent"]), Content({"C", "B", "A"}));
    // Content() uses the same Text() as the sender and would follow any change of format; this
    // literal pins it. 10000 becomes "10.000 EUR", empty fields leave their commas, and of the
    // four closing newlines one belongs to the text and three to the separator.
    EXPECT_TRUE(QString::fromStdString(body["mailcontent"]).endsWith(QStringLiteral(
        "Auto A\n10.000 EUR\n\n, , , , , \n\n\nStandort:\n \n\nLink:\nhttps://example.org/A\n\n\n\n")));
    EXPECT_TRUE(MailQueue.empty());
    EXPECT_TRUE(Timers->tmrMailNotify.isActive());
}

TEST_F(NotifyTimers, AppBatchIsTheExactText)
{
    Timers->SetAppNotifyStatus(true);
    for (const char* label : {"A", "B", "C"})
        AddApp(QLatin1String(label));
    FlushApp();
    const auto data = [](const char* ALabel) { return Offer(QLatin1String(ALabel))->AsQORNotifyJSON(); };
    // Inside the raw string the backslashes are real characters, so the user id is expected in
    // escaped form. The newest record again comes first.
    const QString expected = QStringLiteral(R"({"userid":"Straße \"7\"","data": [)") + data("C") + QLatin1Char(',')
                             + data("B") + QLatin1Char(',') + data("A") + QStringLiteral("]}");
    // Compares the bytes, because parsing would hide a change in spacing or key order, such as the
    // missing blank before "data".
    EXPECT_EQ(QString::fromUtf8(StandIn.Received(QStringLiteral("postdata"))), expected);
    const json batch = Received("postdata");
    ASSERT_TRUE(batch.is_object());
    EXPECT_EQ(batch["userid"], "Straße \"7\"");
    ASSERT_EQ(batch["data"].size(), 3u);
    EXPECT_EQ(batch["data"][0], json::parse(data("C").toStdString()));
    EXPECT_TRUE(AppQueue.empty());
    EXPECT_TRUE(Timers->tmrAppNotify.isActive());
}

TEST_F(NotifyTimers, FailedMailIsKeptAndGoesOnceWithTheNext)
{
    ASSERT_TRUE(Timers->SetMailStatus(true));
    AddMail(QStringLiteral("A"));
    AddMail(QStringLiteral("B"));
    StandIn.SetFault(QStringLiteral("/send"), QStringLiteral("status:500"));
    // Called directly instead of through FlushMail, since C has to arrive before the send is over.
    Timers->tmrMailNotifyTimer();
    EXPECT_TRUE(Timers->MailSending());
    // The timer rests during a send and runs again afterwards, whether the send succeeded or
    // failed.
    EXPECT_FALSE(Timers->tmrMailNotify.isActive());
    // Arrives while the send is under way.
    AddMail(QStringLiteral("C"));
    ASSERT_TRUE(WaitFor([this] { return !Timers->MailSending(); }, 20000));
    // The refused batch returns in front of C, so the queue is still ordered from oldest to
    // newest.
    EXPECT_EQ(QueuedMails(), (QStringList{MailText("A"), MailText("B"), MailText("C")}));
    EXPECT_TRUE(Timers->tmrMailNotify.isActive());

    StandIn.SetFault(QStringLiteral("/send"), QString());
    FlushMail();
    EXPECT_EQ(QString::fromStdString(Received("send")["mailcontent"]), Content({"C", "B", "A"}));
    // No second accepted body: A and B went out once, together with C.
    EXPECT_TRUE(StandIn.Received(QStringLiteral("send"), 2).isEmpty());
    EXPECT_TRUE(MailQueue.empty());
}

TEST_F(NotifyTimers, RecordsQueuedDuringASendWaitForTheNext)
{
    Timers->SetAppNotifyStatus(true);
    AddApp(QStringLiteral("A"));
    // Holds the answer back, so that B is queued while the batch with A is still on its way.
    StandIn.SetFault(QStringLiteral("/postdata"), QStringLiteral("slow:300"));
    Timers->tmrAppNotifyTimer();
    AddApp(QStringLiteral("B"));
    ASSERT_TRUE(WaitFor([this] { return !Timers->AppSending(); }, 20000));
    // Only B is left: success removes the records that were sent, not those added meanwhile.
    ASSERT_EQ(AppQueue.size(), 1u);
    EXPECT_EQ(Received("postdata")["data"].size(), 1u);

    StandIn.SetFault(QStringLiteral("/postdata"), QString());
    FlushApp();
    const json second = Received("postdata", 2);
    ASSERT_EQ(second["data"].size(), 1u);
    EXPECT_EQ(second["data"][0], json::parse(Offer(QStringLiteral("B"))->AsQORNotifyJSON().toStdString()));
    EXPECT_TRUE(AppQueue.empty());
}

TEST_F(NotifyTimers, FailedAppBatchIsKept)
{
    Timers->SetAppNotifyStatus(true);
    AddApp(QStringLiteral("A"));
    StandIn.SetFault(QStringLiteral("/postdata"), QStringLiteral("status:502"));
    FlushApp();
    ASSERT_EQ(AppQueue.size(), 1u);
    StandIn.SetFault(QStringLiteral("/postdata"), QString());
    FlushApp();
    // The first accepted batch is the retry, and its size of 1 shows that A was neither lost nor
    // doubled.
    EXPECT_EQ(Received("postdata")["data"].size(), 1u);
    EXPECT_TRUE(AppQueue.empty());
}

// The warnings written while it lives.
class TWarnings {
public:
    // The handler belongs to the whole process, so the previous one is kept and put back by the
    // destructor. Two objects may only be nested, not overlap in another order.
    TWarnings() { FPrevious = qInstallMessageHandler(Record); }
    ~TWarnings() { qInstallMessageHandler(FPrevious); }
    // Static because a Qt message handler is a plain function without an object. The lines outlive
    // the object, so a test clears them before it starts.
    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    // Messages of other types are discarded while it is installed; nothing is passed on to the
    // previous handler.
    static void Record(QtMsgType AType, const QMessageLogContext&, const QString& AText)
    {
        if (AType == QtWarningMsg)
            Lines() << AText;
    }
    QtMessageHandler FPrevious;
};

// A service that refuses every batch: each queue keeps the newest records
// up to its bound and says how many of the oldest it dropped.
TEST_F(NotifyTimers, WhileTheServiceRefusesTheOldestBeyondTheBoundAreDropped)
{
    const size_t bound = THubNotifyTimers::MaxQueuedNotifications;
    const auto appData = [](const QString& ALabel) { return Offer(ALabel)->AsQORNotifyJSON(); };
    TWarnings warnings;
    TWarnings::Lines().clear();
    ASSERT_TRUE(Timers->SetMailStatus(true));
    Timers->SetAppNotifyStatus(true);
    // Fills both queues with "0" up to bound - 1. Exactly the bound is still allowed: nothing is
    // dropped and no warning appears.
    for (size_t i = 0; i < bound; ++i) {
        AddMail(QString::number(i));
        AddApp(QString::number(i));
    }
    EXPECT_EQ(MailQueue.size(), bound);
    EXPECT_TRUE(TWarnings::Lines().isEmpty()) << TWarnings::Lines().join(QLatin1Char('|')).toStdString();

    // A refused flush of each queue, and three hits while it runs.
    const QStringList during{QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n3")};
    StandIn.SetFault(QStringLiteral("/send"), QStringLiteral("status:500"));
    Timers->tmrMailNotifyTimer();
    ASSERT_TRUE(Timers->MailSending());
    for (const QString& label : during)
        AddMail(label);
    ASSERT_TRUE(WaitFor([this] { return !Timers->MailSending(); }, 20000));
    StandIn.SetFault(QStringLiteral("/postdata"), QStringLiteral("status:503"));
    Timers->tmrAppNotifyTimer();
    ASSERT_TRUE(Timers->AppSending());
    for (const QString& label : during)
        AddApp(label);
    ASSERT_TRUE(WaitFor([this] { return !Timers->AppSending(); }, 20000));
    // The refused batch of bound records and the three new ones make bound + 3, so "0", "1" and
    // "2" go. "3" is now at the front and "n3" at the back.
    ASSERT_EQ(MailQueue.size(), bound);
    ASSERT_EQ(AppQueue.size(), bound);
    EXPECT_EQ(MailQueue.front()->Text(), MailText(QStringLiteral("3")));
    EXPECT_EQ(MailQueue.back()->Text(), MailText(QStringLiteral("n3")));
    EXPECT_EQ(AppQueue.front()->Data, appData(QStringLiteral("3")));
    EXPECT_EQ(AppQueue.back()->Data, appData(QStringLiteral("n3")));
    // One line states the count for the whole drop, instead of one line for each record.
    const QString dropped = QStringLiteral(" notifications: queue full, the 3 oldest dropped, %1 wait").arg(bound);
    EXPECT_TRUE(TWarnings::Lines().contains(QStringLiteral("e-mail") + dropped))
        << TWarnings::Lines().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(TWarnings::Lines().contains(QStringLiteral("app") + dropped))
        << TWarnings::Lines().join(QLatin1Char('|')).toStdString();

    // A hit on a full queue pushes the oldest out at once.
    AddApp(QStringLiteral("n4"));
    ASSERT_EQ(AppQueue.size(), bound);
    EXPECT_EQ(AppQueue.front()->Data, appData(QStringLiteral("4")));

    // Once the service takes them again, everything kept goes out.
    StandIn.SetFault(QStringLiteral("/postdata"), QString());
    FlushApp();
    const json batch = Received("postdata");
    ASSERT_TRUE(batch.is_object());
    // A single batch carries the full queue, with the newest record, "n4", at index 0.
    ASSERT_EQ(batch["data"].size(), bound);
    EXPECT_EQ(batch["data"][0], json::parse(appData(QStringLiteral("n4")).toStdString()));
    EXPECT_TRUE(AppQueue.empty());
}

TEST_F(NotifyTimers, AutomaticIntervalWaitsThirtyOneSeconds)
{
    // With interval 6 a tick sends only when more than 30 seconds have passed since the last mail:
    // 30 still waits, 31 sends. With 0 and 3 the tick sends regardless of that time, even after 1
    // second.
    const struct {
        int Interval;
        qint64 SecsSinceLast;
        bool Sends;
    } cases[] = {{6, 20, false}, {6, 30, false}, {6, 31, true}, {0, 20, true}, {3, 1, true}};
    for (const auto& c : cases) {
        Settings.MailNotifyInterval = c.Interval;
        ASSERT_TRUE(Timers->SetMailStatus(true));
        // Puts X beyond the wait whatever the previous case left behind, so its flush always sets
        // the time of the last mail.
        Clock->AdvanceSecs(100);
        AddMail(QStringLiteral("X"));
        FlushMail();
        MailQueue.clear();
        ASSERT_EQ(Timers->LastMailNotify(), Clock->Now());

        Clock->AdvanceSecs(c.SecsSinceLast);
        AddMail(QStringLiteral("Y"));
        Timers->tmrMailNotifyTimer();
        EXPECT_EQ(Timers->MailSending(), c.Sends) << c.Interval << " " << c.SecsSinceLast;
        // Waits for Y if it is being sent. If it was held back it stays queued, and the clear
        // below keeps it out of the next case.
        FlushMail();
        MailQueue.clear();
    }
}

TEST_F(NotifyTimers, SwitchesAndShutdown)
{
    // Switched off, records are dropped.
    AddMail(QStringLiteral("A"));
    AddApp(QStringLiteral("A"));
    EXPECT_TRUE(MailQueue.empty());
    EXPECT_TRUE(AppQueue.empty());

    Settings.MailNotifyReciever.clear();
    // The refused switch leaves mails disabled and the timer stopped.
    EXPECT_FALSE(Timers->SetMailStatus(true));
    EXPECT_FALSE(Timers->EnableMails());
    EXPECT_FALSE(Timers->tmrMailNotify.isActive());

    // Switched off during a send: what waits goes with the next tick.
    Settings.MailNotifyReciever = QStringLiteral("a@b.de");
    ASSERT_TRUE(Timers->SetMailStatus(true));
    AddMail(QStringLiteral("A"));
    Timers->tmrMailNotifyTimer();
    Timers->SetMailStatus(false);
    ASSERT_TRUE(WaitFor([this] { return !Timers->MailSending(); }, 20000));
    EXPECT_TRUE(Timers->tmrMailNotify.isActive());

    Timers->SetAppNotifyStatus(true);
    AddApp(QStringLiteral("B"));
    ShuttingDown = true;
    Timers->tmrAppNotifyTimer();
    // During shutdown a tick starts no send and does not restart the timer, but the record stays
    // in the queue.
    EXPECT_FALSE(Timers->AppSending());
    EXPECT_FALSE(Timers->tmrAppNotify.isActive());
    EXPECT_EQ(AppQueue.size(), 1u);
    // The mail timer was left running by the send above, so this tick shows that shutdown stops it
    // too.
    Timers->tmrMailNotifyTimer();
    EXPECT_FALSE(Timers->tmrMailNotify.isActive());
}

}  // namespace
