// Every client of the maker's services takes its answers up to its limit:
// a longer answer, otherwise as the service sends it, is a failed request
// and a log line names the client and the limit.

#include "EngineMasks.h"
#include "QOR.API.Net.Geolocation.h"
#include "QOR.API.Telecommunication.QORRemote.h"
#include "QOR.Data.Properties.h"
#include "QOR.Net.HTTP.Limits.h"
#include "QOR.Net.Notify.App.h"
#include "QOR.Net.Parking.Update.API.h"
#include "QOR.Net.Server.Handling.h"
#include "QOR.Services.Config.h"
#include "QOR.Threads.Data.h"
#include "QOR.Threads.Misc.h"
#include "QOR.Utils.Update.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>

namespace {

using qortest::WaitFor;

// The warnings logged while it lives, from any thread.
class TWarnings {
public:
    // The former handler is kept so that the destructor can put it back; the lines are static and
    // outlast the object, hence Clear.
    TWarnings() { FPrevious = qInstallMessageHandler(Record); }
    ~TWarnings() { qInstallMessageHandler(FPrevious); }
    // Returns a copy made under the lock, so a caller can walk through it while other threads go
    // on logging.
    static QStringList Lines()
    {
        std::lock_guard lock(FLock);
        return FLines;
    }
    static void Clear()
    {
        std::lock_guard lock(FLock);
        FLines.clear();
    }

private:
    // Qt takes a plain function as its handler, so this one is static and so is all it writes to.
    // Messages of other types are dropped, not passed on to the former handler.
    static void Record(QtMsgType AType, const QMessageLogContext&, const QString& AText)
    {
        if (AType != QtWarningMsg)
            return;
        std::lock_guard lock(FLock);
        FLines << AText;
    }
    static inline std::mutex FLock;
    static inline QStringList FLines;
    QtMessageHandler FPrevious = nullptr;
};

// Keeps the first value of every login report; AccountTaken reads the first of them.
class TLoginOnly : public TServerHandlingEvents {
public:
    void OnLogin(const QString& Result, const QString&, const QString&, const QString&, TDateTime) override
    {
        Results << Result;
    }
    QStringList Results;
};

class AnswerLimit : public qortest::TStandInSuite<true> {
protected:
    // Writes what the checks below look for in a normal answer: a version above the installed one,
    // one device for the user demo and the relay address 127.0.0.9.
    void SetUp() override
    {
        ASSERT_TRUE(StandIn->IsRunning());
        TQORServiceConfig::Reload();
        StandIn->WriteData(QStringLiteral("qorplus_osx_ver.ini"), "[versionsinfo]\nversion=99.0\n");
        StandIn->WriteData(QStringLiteral("notifydevices.json"), R"({"demo": [{"devicename": "iPad", "datatoken": "t"}]})");
        StandIn->WriteData(QStringLiteral("relayip-PHONE7.txt"), "127.0.0.9");
    }

    // A car worker's first answers: true when the listing id moved on. The
    // worker searches on either way.
    static bool FeedTaken()
    {
        TSearchQueryAll query;
        query.Server = QStringLiteral("127.0.0.1:%1").arg(StandIn->Port());
        query.Platforms = QStringLiteral("1|2|4|5|12|");
        TSearchEntryList masks;
        masks.push_back(enginemasks::ClassMask(sePKW, QStringLiteral("1")));  // takes no listing
        auto worker = TBaseResultThreadAll::Create(ResultClasses()[sePKW], masks, query, TProperties());
        worker->Timing.SleepTime = 5;
        worker->Timing.OtherStatusWait = 5;
        worker->Start();
        // Two full rounds give the worker the chance to take an answer. Refused answers must count
        // as rounds too, or this wait would fail in the padded case.
        EXPECT_TRUE(WaitFor([&] { return worker->CompletedCycles() >= 2; }, 30000));
        // A listing id of 0 in the request means that no answer was taken so far.
        const bool moved = !worker->RequestURL().contains(QLatin1String("lid=0&"));
        EXPECT_FALSE(worker->Terminated());
        // The worker is stopped and waited for before the function returns, and a refused answer
        // must not have ended it by an error.
        worker->Terminate();
        EXPECT_TRUE(worker->WaitFor(10000));
        EXPECT_FALSE(worker->EndedByError());
        return moved;
    }
    static bool ParkedOffersTaken()
    {
        // One parked offer gives one request body; value(0) would yield an empty text instead of
        // failing if there were none.
        const QStringList bodies = BuildCheckVehiclesRequest({{QStringLiteral("2_12345678"), 9500, 1700000000}}, 200, 61440);
        return TQORParkingUpdateAPI().ExecuteCheck(bodies.value(0), QStringLiteral("Demo")).Ok;
    }
    static bool UpdateCheckTaken()
    {
        // The thread is not started: FetchUpdate runs right here, so its result is at hand without
        // waiting.
        auto* thread = new TUpdateCheckThread();
        thread->OnUpdateFound = [](const TUpdateInfo&) {};
        TUpdateInfo info;
        const bool found = thread->FetchUpdate(info);
        delete thread;
        return found;
    }
    static bool AccountTaken()
    {
        // Declared before the client, which holds a pointer to it, so that it is destroyed after
        // the client.
        TLoginOnly events;
        TServerHandling client;
        client.Events = &events;
        client.Timing.Timeout = 10;
        client.CheckAuth(QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("4.2.0"), false);
        EXPECT_TRUE(WaitFor([&] { return !events.Results.isEmpty(); }, 15000));
        return events.Results.value(0) == QLatin1String("1");
    }
    static bool GeocodingTaken()
    {
        const TQORGoogleMapsGeolocation client(TQORServiceConfig::Current());
        return !client.GetFromAddressSync(QStringLiteral("Domkloster 4, 50667 Köln"), 0).isEmpty();
    }
    static bool NotificationTaken()
    {
        // Stays empty until the callback ran, which tells an answer still to come from one that
        // was refused.
        std::optional<bool> listed;
        TQORNotifyServerAPI::GetDevices(QStringLiteral("demo"), [&](TQORNotifyResultType AResult, std::unique_ptr<TQORNotifyDeviceList> AList) {
            listed = AResult == pnrtOk && AList && AList->size() == 1;
        });
        EXPECT_TRUE(WaitFor([&] { return listed.has_value(); }, 15000));
        return listed.value_or(false);
    }
    static bool RelayTaken()
    {
        // The call is not started as a thread; the address query alone goes to the relay and
        // returns its answer.
        const TQORRemoteDialThread call(TQORRemoteDialCall{QStringLiteral("127.0.0.1"), QStringLiteral("40400"),
                                                           QStringLiteral("PHONE7"), QStringLiteral("{}"), 2, 0, true});
        return call.QueryAddress() == QLatin1String("127.0.0.9");
    }
    static bool MailTaken() { return TSysInfoMail(QStringLiteral("demo"), QStringLiteral("x")).Execute(); }

    qortest::TScopedDataHome FHome;
};

// Each client is asked three times: with a normal answer, with one a byte above the limit and with
// one exactly at it. The first shows that the client works at all, so the refusal that follows can
// be put down to the length.
TEST_F(AnswerLimit, EachClientRefusesAnAnswerAboveItsLimitAndTakesANormalOne)
{
    // The fault is set by path, so Path must be the one the function in Taken makes its client ask
    // for.
    const struct {
        TQORAnswerLimit Limit;
        const char* Path;  // where the stand-in answers it
        bool (*Taken)();
    } cases[] = {
        {AnswerLimits::Feed, "/?cmd=GETDATA", FeedTaken},
        {AnswerLimits::ParkedOffers, "/check-vehicles", ParkedOffersTaken},
        {AnswerLimits::UpdateCheck, "/data/qorplus_osx_ver.ini", UpdateCheckTaken},
        {AnswerLimits::Account, "/?cmd=CHECKAUTH", AccountTaken},
        {AnswerLimits::Geocoding, "/maps/api/geocode/json", GeocodingTaken},
        {AnswerLimits::Notification, "/getdevices", NotificationTaken},
        {AnswerLimits::Relay, "/getip/PHONE7", RelayTaken},
        {AnswerLimits::Mail, "/sendsysinfo", MailTaken},
    };
    TWarnings warnings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Limit.Client);
        const QString path = QString::fromLatin1(c.Path);
        StandIn->SetFault(path, QString());
        EXPECT_TRUE(c.Taken());

        // Drops the lines of earlier requests, so that the refusal found below belongs to this
        // one.
        TWarnings::Clear();
        StandIn->SetFault(path, QStringLiteral("pad:%1").arg(c.Limit.MaxBytes + 1));
        EXPECT_FALSE(c.Taken());
        const QString line = QStringLiteral("Answer refused by the %1 client: larger than its limit of ").arg(QLatin1String(c.Limit.Client));
        const QStringList lines = TWarnings::Lines();
        // Other warnings may come in between, so one matching start among the lines is enough.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& A) { return A.startsWith(line); }))
            << lines.join(QLatin1Char('\n')).toStdString();

        // Up to the limit it is the service's answer as ever.
        StandIn->SetFault(path, QStringLiteral("pad:%1").arg(c.Limit.MaxBytes));
        EXPECT_TRUE(c.Taken());
        StandIn->SetFault(path, QString());
    }
}

}  // namespace
