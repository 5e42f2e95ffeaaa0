/*
 * Runs each call to the phone on a detached thread of its own, from the first connection attempt
 * to the last report. MakeCall counts the call in and starts the thread; Execute then chooses
 * between the direct TCP exchange and the relay, and the outcome of the exchange decides whether
 * it stops, asks the relay for another address or falls back. Reports are queued to the main
 * thread and never run on the call's thread. The running count, guarded by one mutex, is the only
 * link back to a detached thread, so a shut-down has to go through WaitForCalls.
 */
#include "QOR.API.Telecommunication.QORRemote.h"

#include "CodeSiteLogging.h"
#include "QOR.Net.HTTP.Limits.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Services.Config.h"
#include "QOR.Threads.Misc.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace {

constexpr int ConnectTimeoutMs = 1200;
constexpr int ReadTimeoutMs = 2500;
constexpr qsizetype MaxAnswerLine = 786500;
constexpr int DefaultPhonePort = 40400;
const QString RelaySection = QStringLiteral("relayservice");

// Atomic because the hub can be registered or withdrawn while call threads run. The pointer is not
// owned here.
std::atomic<TQORRemoteDialEvents*> GEvents{nullptr};
std::mutex GRunningLock;
std::condition_variable GRunningDone;
// Read and written only under GRunningLock; the condition variable is notified after each call
// that ends.
int GRunning = 0;

// Reports go to whichever hub is registered when they run.
void Report(std::function<void(TQORRemoteDialEvents&)> AReport)
{
    qor::QueueMainThread([AReport = std::move(AReport)] {
        if (TQORRemoteDialEvents* events = GEvents.load())
            AReport(*events);
    });
}

QString RelayURL(const QString& APath)
{
    return TQORServiceConfig::Current()->BaseURL(RelaySection) + APath;
}

}  // namespace

TQORRemoteDialEvents* RemoteDialEvents()
{
    return GEvents.load();
}

void SetRemoteDialEvents(TQORRemoteDialEvents* AEvents)
{
    GEvents.store(AEvents);
}

// --- the thread ----------------------------------------------------------------

TQORRemoteDialThread::TExchange TQORRemoteDialThread::DirectExchange() const
{
    bool isNumber = false;
    int port = FCall.Port.toInt(&isNumber);
    // Text that is no number, or one outside 1 to 65535, gives the default: "", "abc", "0" and
    // "70000" all dial 40400. The check has to come before the cast to quint16, which would turn
    // 70000 into 4464.
    if (!isNumber || port <= 0 || port > 65535)
        port = DefaultPhonePort;
    QTcpSocket socket;
    socket.connectToHost(FCall.Host, quint16(port));
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return exFailed;
    socket.write(FCall.JSONData.toLatin1());
    if (!socket.waitForBytesWritten(ReadTimeoutMs))
        return exFailed;
    // One deadline covers the whole answer. Each wait below gets only the time left, so a phone
    // that sends a byte now and then cannot stretch the exchange.
    QDeadlineTimer deadline(ReadTimeoutMs);
    while (!socket.canReadLine()) {
        // Bounds the memory an answer can take while no line end has come.
        if (socket.bytesAvailable() > MaxAnswerLine)
            return exFailed;
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) {
            // No line in time counts as delivered; a phone that hung up
            // without a word did not take the call.
            if (socket.state() == QAbstractSocket::ConnectedState)
                return exDelivered;
            if (socket.bytesAvailable() == 0)
                return exFailed;
            // The phone closed the connection after sending something without a line end; readLine
            // below then returns those bytes, and they are judged like a full line.
            break;
        }
    }
    // Reads one byte more than allowed, so that a line of exactly MaxAnswerLine bytes passes and a
    // longer one shows itself by its size.
    const QByteArray answer = socket.readLine(MaxAnswerLine + 1);
    socket.disconnectFromHost();
    if (answer.size() > MaxAnswerLine)
        return exFailed;
    // The marker counts anywhere in the line. Any other answer, even a bare line end, means
    // delivered.
    return answer.contains("11:") ? exRefused : exDelivered;
}

QByteArray TQORRemoteDialThread::RelayBody(const QString& ACode, const QString& AJSONData)
{
    // The ordered variant keeps "code" ahead of "data"; plain json would sort the keys.
    nlohmann::ordered_json body;
    body["code"] = ACode.toStdString();
    // Parsing without exceptions marks bad input as discarded, and an empty object takes its
    // place: code A1 with broken data gives {"code":"A1","data":{}}.
    body["data"] = nlohmann::ordered_json::parse(AJSONData.toStdString(), nullptr, false);
    if (body["data"].is_discarded())
        body["data"] = nlohmann::ordered_json::object();
    return QByteArray::fromStdString(body.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace));
}

bool TQORRemoteDialThread::SendRelay() const
{
    const QByteArray body = ZlibCompress(RelayBody(FCall.Code, FCall.JSONData), 5);
    if (body.isEmpty())
        return false;
    TQORHTTP http;
    LimitAnswer(http, AnswerLimits::Relay);
    http.SetUserAgent(QStringLiteral("QOR Plus"));
    SetRequestBody(http, body);
    http.Headers().Add(QStringLiteral("Content-Type: application/json"));
    http.Headers().Add(QStringLiteral("Content-Encoding: deflate"));
    http.SetMimeType(QStringLiteral("application/json"));
    return http.HTTPMethod(QStringLiteral("POST"), RelayURL(QStringLiteral("/send")), false)
           && http.ResultCode() == 200;
}

bool TQORRemoteDialThread::IsAddress(const QString& AText)
{
    // The lookahead caps the whole name at 253 characters; each label has 1 to 63 and neither
    // starts nor ends with a hyphen. "my-phone.local" passes, "-phone" and "my_phone" do not. IPv6
    // addresses contain colons and pass through QHostAddress instead.
    static const QRegularExpression hostName(
        QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return !QHostAddress(AText).isNull() || hostName.match(AText).hasMatch();
}

// The code is percent-encoded, so a slash or question mark in it stays part of the last path
// segment. Every failure returns the empty string, which ends the retries in Execute.
QString TQORRemoteDialThread::QueryAddress() const
{
    // A new address redirects the call, so only a relay that proved who it
    // is may name one.
    const QString url = RelayURL(QStringLiteral("/getip/")
                                 + QString::fromLatin1(QUrl::toPercentEncoding(FCall.Code)));
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return {};
    TQORHTTP http;
    LimitAnswer(http, AnswerLimits::Relay);
    http.SetUserAgent(QStringLiteral("QOR Plus"));
    if (!http.HTTPMethod(QStringLiteral("GET"), url, true) || http.ResultCode() != 200)
        return {};
    const QString address = http.Text().trimmed();
    if (address.contains(QLatin1Char('{')) || !IsAddress(address))
        return {};
    return address;
}

void TQORRemoteDialThread::Execute()
{
    if (FCall.Mode != 0 && FCall.Mode != 1) {
        SendRelay();
        return;
    }
    // Each address is tried once, so a relay that keeps naming new ones
    // cannot hold the call for ever.
    std::set<QString> tried;
    for (;;) {
        tried.insert(FCall.Host);
        const TExchange exchange = DirectExchange();
        if (exchange == exRefused)
            Report([](TQORRemoteDialEvents& AEvents) { AEvents.WM_QORDIAL_INVALID_PAIRINGCODE(); });
        // A refusal ends the call just as a delivery does: neither a new address nor the relay is
        // tried after it.
        if (exchange != exFailed)
            return;
        const QString address = FCall.ReSyncIP && FCall.Port == QLatin1String("40400") ? QueryAddress() : QString();
        // If A fails and the relay names B, B is tried; if B fails too and the relay names A
        // again, the loop ends here.
        if (address.isEmpty() || address == FCall.Host || tried.count(address))
            break;
        FCall.Host = address;
        // Address and index are captured by value because the report may run after this thread and
        // its FCall are gone.
        Report([address, index = FCall.ProfileIndex](TQORRemoteDialEvents& AEvents) {
            AEvents.WM_QORDIAL_GOT_NEW_IP(address, index);
        });
    }
    // Reached only when no direct attempt got through. Automatic mode hands the call to the relay,
    // direct-only mode tells the hub.
    if (FCall.Mode == 0)
        SendRelay();
    else
        Report([](TQORRemoteDialEvents& AEvents) { AEvents.WM_QORDIAL_COULD_NOT_CONNECT(); });
}

// --- the handling ----------------------------------------------------------------

void TQORRemoteDialHandling::MakeCall(const QString& Host, const QString& Port, const QString& ConCode,
                                      const QString& JSONData, int Mode, int AProfileIndex, bool AReSyncIP)
{
    try {
        {
            // Counted before the thread exists, so WaitForCalls cannot see zero between this
            // call's return and the thread's first step.
            std::lock_guard lock(GRunningLock);
            ++GRunning;
        }
        TQORRemoteDialCall call{Host, Port, ConCode, JSONData, Mode, AProfileIndex, AReSyncIP};
        std::thread([call = std::move(call)] {
            // An exception leaving a thread function would end the program; caught here, it also
            // lets the count below go down.
            try {
                TQORRemoteDialThread(call).Execute();
            } catch (...) {
                LogCaughtException("remote call");
            }
            std::lock_guard lock(GRunningLock);
            --GRunning;
            GRunningDone.notify_all();
        }).detach();
    } catch (...) {
        // When the thread could not be started, nothing else would take the count back and
        // WaitForCalls would run to its time-out.
        std::lock_guard lock(GRunningLock);
        --GRunning;
    }
}

int TQORRemoteDialHandling::RunningCalls()
{
    std::lock_guard lock(GRunningLock);
    return GRunning;
}

bool TQORRemoteDialHandling::WaitForCalls(int ATimeoutMs)
{
    std::unique_lock lock(GRunningLock);
    // Returns true at once when nothing runs, and false if calls are still running when the time
    // is up. The predicate also covers spurious wake-ups.
    return GRunningDone.wait_for(lock, std::chrono::milliseconds(ATimeoutMs), [] { return GRunning == 0; });
}
