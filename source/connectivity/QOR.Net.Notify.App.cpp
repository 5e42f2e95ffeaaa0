#include "QOR.Net.Notify.App.h"

#include "QOR.Defines.Data.Base.h"
#include "QOR.Net.HTTP.Limits.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"

#include <QThreadPool>

#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace {

const QString NotifyService = QStringLiteral("notifyservice");

QString ServiceURL(const char* APath)
{
    return TQORServiceConfig::Current()->BaseURL(NotifyService) + QLatin1String(APath);
}

// One POST of a JSON body; the answer's text, or nothing when the request
// failed (no answer, or a status other than 2xx). AStatusText gets the
// answer's status text, empty when none came.
std::optional<QString> Post(TQORHTTPSecureBridge& AHTTP, const std::string& ABody, const char* APath,
                            QString* AStatusText = nullptr)
{
    SetRequestBody(AHTTP, QByteArray::fromStdString(ABody));
    AHTTP.SetMimeType(QStringLiteral("application/json"));
    const bool sent = AHTTP.HTTPMethod(QStringLiteral("POST"), ServiceURL(APath), false);
    if (AStatusText)
        *AStatusText = AHTTP.ResultString();
    if (!sent || AHTTP.ResultCode() != 200)
        return std::nullopt;
    // An answer the client does not take for text waits in Document.
    const QString text = AHTTP.Text();
    return text.isEmpty() ? AHTTP.GetText(QStringConverter::Utf8, true) : text;
}

// A fresh client for one request of the settings dialog.
std::unique_ptr<TQORHTTPSecureBridge> RequestClient(bool AJsonHeader)
{
    auto http = std::make_unique<TQORHTTPSecureBridge>();
    LimitAnswer(*http, AnswerLimits::Notification);
    http->SetDoRedirect(true);
    http->SetMaxRedirects(2);
    if (AJsonHeader)
        http->Headers().Add(QStringLiteral("Content-Type: application/json"));
    return http;
}

// The answer as JSON; an empty answer is an empty object.
std::optional<TOrderedJson> ReadAnswer(const QString& AText)
{
    if (AText.trimmed().isEmpty())
        return TOrderedJson::object();
    TOrderedJson json = TOrderedJson::parse(AText.toStdString(), nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return json;
}

std::unique_ptr<TQORNotifyDeviceList> DeviceList(const TOrderedJson& AAnswer)
{
    auto devices = std::make_unique<TQORNotifyDeviceList>();
    const auto found = AAnswer.is_object() ? AAnswer.find("devices") : AAnswer.end();
    if (found != AAnswer.end() && found->is_array())
        for (const TOrderedJson& device : *found)
            devices->push_back(std::make_unique<TQORNotifyDevice>(JsonStr(device, "devicename"), JsonStr(device, "datatoken")));
    if (devices->empty())
        devices.reset();
    return devices;
}

// The clients of the requests in flight. The quit aborts them, so that the
// pool they run on, which the application waits for at its end, empties at
// once instead of after the requests' time-out.
class TOpenRequests {
public:
    static TOpenRequests& Instance()
    {
        static TOpenRequests requests;
        return requests;
    }
    void Add(TQORHTTPSecureBridge* AClient)
    {
        std::lock_guard lock(FLock);
        FClients.insert(AClient);
        if (FHandler == 0)
            FHandler = qor::AddQuitHandler([this] { AbortAll(); });
    }
    void Remove(TQORHTTPSecureBridge* AClient)
    {
        std::lock_guard lock(FLock);
        FClients.erase(AClient);
    }
    void AbortAll()
    {
        std::lock_guard lock(FLock);
        for (TQORHTTPSecureBridge* client : FClients)
            client->Abort();
    }

private:
    std::mutex FLock;
    std::set<TQORHTTPSecureBridge*> FClients;
    int FHandler = 0;
};

// A request's client, known to the quit while it lives. A client made after
// the quit began is aborted before its first request.
class TOpenRequest {
public:
    explicit TOpenRequest(std::unique_ptr<TQORHTTPSecureBridge> AClient) : FClient(std::move(AClient))
    {
        TOpenRequests::Instance().Add(FClient.get());
        if (qor::IsQuitting())
            FClient->Abort();
    }
    ~TOpenRequest() { TOpenRequests::Instance().Remove(FClient.get()); }
    TOpenRequest(const TOpenRequest&) = delete;
    TOpenRequest& operator=(const TOpenRequest&) = delete;
    TQORHTTPSecureBridge& operator*() const { return *FClient; }

private:
    std::unique_ptr<TQORHTTPSecureBridge> FClient;
};

void RunRequest(std::function<void()> ARequest)
{
    if (qor::IsQuitting())
        return;  // nobody is left to hear the answer
    qor::StartInPool(*QThreadPool::globalInstance(), std::move(ARequest));
}

// The message calls' request: (result, msg) of the answer.
void MessageRequest(const char* APath, std::string ABody, TQORNotifyServerResult ACallback)
{
    RunRequest([APath, body = std::move(ABody), callback = std::move(ACallback)] {
        const TOpenRequest http(RequestClient(true));
        QString status;
        const std::optional<QString> text = Post(*http, body, APath, &status);
        bool success = false;
        QString message;
        if (!text) {
            message = QStringLiteral("HTTP Error: ") + status;
        } else if (const auto answer = ReadAnswer(*text)) {
            success = JsonBool(*answer, "result");
            message = JsonStr(*answer, "msg");
        }
        // At the quit the main thread hears no answer: the request ends
        // failed, without its callback.
        qor::SynchronizeMainThread([&] { callback(success, message); });
    });
}

}  // namespace

TQORNotifyClient::TQORNotifyClient()
{
    LimitAnswer(FHTTP, AnswerLimits::Notification);
    FHTTP.SetDoRedirect(true);
    FHTTP.SetMaxRedirects(2);
}

bool TQORNotifyClient::SendData(const QString& AData)
{
    try {
        FHTTP.ReInitClient();
        return Post(FHTTP, AData.toStdString(), "/postdata").has_value();
    } catch (...) {
        return false;
    }
}

void TQORNotifyServerAPI::GetDevices(const QString& AUserName, TQORNotifyServerDevicesResult ACallback)
{
    if (AUserName.isEmpty()) {
        ACallback(pnrtError, nullptr);
        return;
    }
    TOrderedJson body;
    body["username"] = AUserName.toStdString();
    RunRequest([body = body.dump(), callback = std::move(ACallback)] {
        const TOpenRequest http(RequestClient(false));
        const std::optional<QString> text = Post(*http, body, "/getdevices");
        TQORNotifyResultType result = pnrtNotFound;
        std::unique_ptr<TQORNotifyDeviceList> devices;
        if (text) {
            const auto answer = ReadAnswer(*text);
            result = answer ? pnrtOk : pnrtError;
            if (answer)
                devices = DeviceList(*answer);
        }
        qor::SynchronizeMainThread([&] { callback(result, std::move(devices)); });
    });
}

void TQORNotifyServerAPI::SetUniqueCode(const QString& AUserName, const QString& AUniqueCode,
                                        TQORNotifyServerResult ACallback)
{
    if (AUserName.isEmpty())
        return ACallback(false, QStringLiteral("No Username"));
    if (AUniqueCode.isEmpty())
        return ACallback(false, QStringLiteral("No UniqueCode"));
    TOrderedJson body;
    body["username"] = AUserName.toStdString();
    body["uniqueid"] = AUniqueCode.toStdString();
    MessageRequest("/adduniqueid", body.dump(), std::move(ACallback));
}

void TQORNotifyServerAPI::Unlink(const QString& AUserName, const QString& AOldCode, const QString& ANewCode,
                                 TQORNotifyServerResult ACallback)
{
    if (AUserName.isEmpty())
        return ACallback(false, QStringLiteral("No Username"));
    if (AOldCode.isEmpty())
        return ACallback(false, QStringLiteral("No Old Code"));
    if (ANewCode.isEmpty())
        return ACallback(false, QStringLiteral("No New Code"));
    TOrderedJson body;
    body["username"] = AUserName.toStdString();
    body["oldcode"] = AOldCode.toStdString();
    body["newcode"] = ANewCode.toStdString();
    body["authcode"] = TMiscUtils::GenerateAuthCode(AUserName).toStdString();
    MessageRequest("/unlink", body.dump(), std::move(ACallback));
}
