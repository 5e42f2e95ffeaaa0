// The cloud mail service and the cloud notification service.
//
// Mail: POST /send and /sendsysinfo take a zlib-compressed JSON body sent
// with "Content-Encoding: deflate" (415 without it, 400 when it cannot be
// read) and check its "secret" against [mailservice] salt and
// reportconstant (403 when wrong).
// Notifications: POST /postdata takes any JSON; /getdevices, /adduniqueid
// and /unlink answer for the accounts of [standin-accounts] (404 for
// others); /unlink checks "authcode" against [notifyservice]
// authcodeprefix (403 when wrong). The linked phones of an account come
// from notifydevices.json of the data folder ({"<name>": [{"devicename":
// ..., "datatoken": ...}]}); app-link codes are kept in memory.
//
// Every request that reaches these endpoints is kept as it was read (the
// mail bodies inflated) in received/<endpoint>-<n>.json of the data folder,
// n counting from 1 per endpoint, so that tests can read it back.

#include "StandIn.h"

#include "QOR.Utils.Misc.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>

namespace {

using json = nlohmann::ordered_json;

std::mutex& StateLock()
{
    static std::mutex lock;
    return lock;
}

void Answer(httplib::Response& AResponse, int AStatus, const json& ABody)
{
    AResponse.status = AStatus;
    AResponse.set_content(ABody.dump(), "application/json");
}

void Refuse(httplib::Response& AResponse, int AStatus, const char* AMessage)
{
    Answer(AResponse, AStatus, json{{"result", false}, {"msg", AMessage}});
}

QString Member(const json& ABody, const char* AKey)
{
    const auto found = ABody.find(AKey);
    return found != ABody.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

QString Md5(const QString& AText)
{
    return TMiscUtils::GetMD5(AText);
}

// The body as JSON; a discarded value when it is none.
json ReadBody(const httplib::Request& ARequest)
{
    json body = json::parse(ARequest.body, nullptr, false);
    return body.is_object() ? body : json(json::value_t::discarded);
}

bool KnownAccount(const TStandInContext& AContext, const QString& AName)
{
    return !AName.isEmpty() && AContext.Config.Ini().ValueExists(QStringLiteral("standin-accounts"), AName);
}

// The server has inflated the body by its Content-Encoding already.
void Mail(const TStandInContext& AContext, const httplib::Request& ARequest, httplib::Response& AResponse,
          const std::string& AEndpoint, bool AReport)
{
    if (ARequest.get_header_value("Content-Encoding") != "deflate")
        return Refuse(AResponse, 415, "not deflated");
    KeepRequest(AContext, AEndpoint, ARequest.body);
    const json body = ReadBody(ARequest);
    if (body.is_discarded())
        return Refuse(AResponse, 400, "unreadable");
    const QString section = QStringLiteral("mailservice");
    const QString secret = AReport ? Md5(AContext.Config.Value(section, QStringLiteral("reportconstant")))
                                   : Md5(AContext.Config.Value(section, QStringLiteral("salt")) + Member(body, "username"));
    if (Member(body, "secret") != secret)
        return Refuse(AResponse, 403, "wrong secret");
    Answer(AResponse, 200, json{{"result", true}, {"msg", "ok"}});
}

json Devices(const TStandInContext& AContext, const QString& AName)
{
    QFile file(AContext.DataDir + QStringLiteral("/notifydevices.json"));
    const json all = file.open(QIODevice::ReadOnly) ? json::parse(file.readAll().toStdString(), nullptr, false) : json();
    const auto found = all.is_object() ? all.find(AName.toStdString()) : all.end();
    return found != all.end() && found->is_array() ? *found : json::array();
}

std::map<QString, QString>& UniqueCodes()
{
    static std::map<QString, QString> codes;
    return codes;
}

// Runs AHandle for a readable body of a known account; refuses otherwise.
template <class H>
void ForAccount(const TStandInContext& AContext, const httplib::Request& ARequest, httplib::Response& AResponse,
                const std::string& AEndpoint, H AHandle)
{
    KeepRequest(AContext, AEndpoint, ARequest.body);
    const json body = ReadBody(ARequest);
    if (body.is_discarded())
        return Refuse(AResponse, 400, "unreadable");
    const QString name = Member(body, "username");
    if (!KnownAccount(AContext, name))
        return Refuse(AResponse, 404, "not found");
    AHandle(body, name);
}

void Unlink(const TStandInContext& AContext, const json& ABody, const QString& AName, httplib::Response& AResponse)
{
    if (Member(ABody, "authcode") != Md5(AContext.Config.Value(QStringLiteral("notifyservice"), QStringLiteral("authcodeprefix")) + AName))
        return Refuse(AResponse, 403, "wrong authcode");
    std::lock_guard guard(StateLock());
    auto& codes = UniqueCodes();
    const auto found = codes.find(AName);
    if (found != codes.end() && found->second != Member(ABody, "oldcode"))
        return Refuse(AResponse, 200, "old code not found");
    codes[AName] = Member(ABody, "newcode");
    Answer(AResponse, 200, json{{"result", true}, {"msg", "ok"}});
}

}  // namespace

void KeepRequest(const TStandInContext& AContext, const std::string& AEndpoint, const std::string& ABody)
{
    static std::map<std::string, int> counts;
    static std::mutex lock;
    std::lock_guard guard(lock);
    const QString dir = AContext.DataDir + QStringLiteral("/received");
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + QString::fromStdString(AEndpoint) + QLatin1Char('-')
               + QString::number(++counts[AEndpoint]) + QStringLiteral(".json"));
    if (file.open(QIODevice::WriteOnly))
        file.write(ABody.data(), qint64(ABody.size()));
}

void RegisterNotifyServices(TStandInContext& AContext)
{
    httplib::Server& server = AContext.Server;
    server.Post("/send", [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        Mail(AContext, ARequest, AResponse, "send", false);
    });
    server.Post("/sendsysinfo", [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        Mail(AContext, ARequest, AResponse, "sendsysinfo", true);
    });
    server.Post("/postdata", [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        KeepRequest(AContext, "postdata", ARequest.body);
        if (ReadBody(ARequest).is_discarded())
            return Refuse(AResponse, 400, "unreadable");
        Answer(AResponse, 200, json{{"result", true}});
    });
    server.Post("/getdevices", [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        ForAccount(AContext, ARequest, AResponse, "getdevices", [&](const json&, const QString& AName) {
            Answer(AResponse, 200, json{{"devices", Devices(AContext, AName)}});
        });
    });
    server.Post("/adduniqueid", [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        ForAccount(AContext, ARequest, AResponse, "adduniqueid", [&](const json& ABody, const QString& AName) {
            std::lock_guard guard(StateLock());
            UniqueCodes()[AName] = Member(ABody, "uniqueid");
            Answer(AResponse, 200, json{{"result", true}, {"msg", "ok"}});
        });
    });
    server.Post("/unlink", [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        ForAccount(AContext, ARequest, AResponse, "unlink", [&](const json& ABody, const QString& AName) {
            Unlink(AContext, ABody, AName, AResponse);
        });
    });
}
