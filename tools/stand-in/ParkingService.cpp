// The parked-offer data service, the pages of the hidden page check and
// the listing pages of the parked-listing re-check.
//
// Service: POST /check-vehicles and /update-vehicles need the header
// "x-api-key" = "<user in lower case>:<hex HMAC-SHA256 of it keyed with
// [parkingservice] signingkey>" (403 otherwise) and a JSON object with an
// array "ids" (400 otherwise). Both keep the body as received/<path>-<n>.json.
// /check-vehicles answers {"results": [...]} from parkingservice.json of the
// data folder ({"<srcid>": {"price": .., "isdeleted": .., "pending": ..}});
// an id the table lacks comes back pending. /update-vehicles answers
// {"result":true}.
//
// Check pages: GET /fahrzeuge/details.html?id=<name> answers
// parkcheck/<name>.html of the data folder, else of the stand-in's own
// answers (standin-data beside it: available,
// deleted, block, consent, empty, late, forged-frame, whose advertisement
// frame is /parkcheck-ad-frame.html); other ids go on to the listing pages.
//
// Re-check pages: GET /recheck-page?status=<code>&phrase=<text>&price=<n>&mp=<code>
// answers with that status a page holding the phrase and, for the
// marketplaces 2 and 12, the price the way they write it.

#include "StandIn.h"

#include "QOR.Platform.Paths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

bool KeyValid(const TStandInContext& AContext, const std::string& AKey)
{
    const QString key = QString::fromStdString(AKey);
    const qsizetype colon = key.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const QString user = key.left(colon);
    const QString secret = AContext.Config.Value(QStringLiteral("parkingservice"), QStringLiteral("signingkey"));
    const QByteArray digest =
        QMessageAuthenticationCode::hash(user.toUtf8(), secret.toUtf8(), QCryptographicHash::Sha256).toHex();
    return user == user.toLower() && key.mid(colon + 1) == QString::fromLatin1(digest);
}

json Table(const TStandInContext& AContext)
{
    QFile file(AContext.DataDir + QStringLiteral("/parkingservice.json"));
    if (!file.open(QIODevice::ReadOnly))
        return json::object();
    json table = json::parse(file.readAll().toStdString(), nullptr, false);
    return table.is_object() ? table : json::object();
}

json Results(const TStandInContext& AContext, const json& AIds)
{
    const json table = Table(AContext);
    json results = json::array();
    for (const json& item : AIds) {
        const std::string id = item.is_object() && item.contains("srcid") && item["srcid"].is_string()
                                   ? item["srcid"].get<std::string>()
                                   : std::string();
        json result = table.contains(id) ? table[id] : json{{"pending", true}};
        result["srcid"] = id;
        results.push_back(result);
    }
    return json{{"results", results}};
}

void Service(TStandInContext& AContext, const std::string& APath, bool ACheck)
{
    AContext.Server.Post(APath, [&AContext, APath, ACheck](const httplib::Request& ARequest, httplib::Response& AResponse) {
        if (!KeyValid(AContext, ARequest.get_header_value("x-api-key"))) {
            AResponse.status = 403;
            AResponse.set_content(R"({"error":"invalid api key"})", "application/json");
            return;
        }
        const json body = json::parse(ARequest.body, nullptr, false);
        if (!body.is_object() || !body.contains("ids") || !body["ids"].is_array()) {
            AResponse.status = 400;
            AResponse.set_content(R"({"error":"bad body"})", "application/json");
            return;
        }
        KeepRequest(AContext, APath.substr(1), ARequest.body);
        const json answer = ACheck ? Results(AContext, body["ids"]) : json{{"result", true}};
        AResponse.set_content(answer.dump(), "application/json");
    });
}

bool PlainName(const std::string& AName)
{
    if (AName.empty())
        return false;
    for (const char c : AName)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-')
            return false;
    return true;
}

// A page of the data folder, else of the stand-in's own answers beside it.
bool ServeFixture(const TStandInContext& AContext, const QString& AName, httplib::Response& AResponse)
{
    for (const QString& dir : {AContext.DataDir, qor::ExecutableDir() + QStringLiteral("standin-data")}) {
        QFile file(dir + QLatin1Char('/') + AName);
        if (file.open(QIODevice::ReadOnly)) {
            AResponse.set_content(file.readAll().toStdString(), "text/html; charset=utf-8");
            return true;
        }
    }
    return false;
}

// Before the listing pages, which own the same path.
bool CheckPage(const TStandInContext& AContext, const httplib::Request& ARequest, httplib::Response& AResponse)
{
    if (ARequest.method != "GET" || ARequest.path != "/fahrzeuge/details.html")
        return false;
    const std::string name = ARequest.get_param_value("id");
    if (!PlainName(name))
        return false;
    return ServeFixture(AContext, QStringLiteral("parkcheck/") + QString::fromStdString(name) + QStringLiteral(".html"),
                        AResponse);
}

std::string PricePart(const std::string& AMarketplace, const std::string& APrice)
{
    if (APrice.empty())
        return std::string();
    if (AMarketplace == "2")
        return R"(<script type="application/ld+json">{"@type":"Offer","price":)" + APrice
               + R"(,"priceCurrency":"EUR"}</script>)";
    if (AMarketplace == "12")
        return R"(<script>var adData={"adId":"1","ExactPreis":")" + APrice + R"(","currency":"EUR"};</script>)";
    return std::string();
}

void RecheckPage(const httplib::Request& ARequest, httplib::Response& AResponse)
{
    const int status = std::atoi(ARequest.get_param_value("status").c_str());
    AResponse.status = status > 0 ? status : 200;
    const std::string body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Anzeige</title></head><body>\n"
                             + PricePart(ARequest.get_param_value("mp"), ARequest.get_param_value("price")) + "\n<p>"
                             + ARequest.get_param_value("phrase") + "</p>\n</body></html>\n";
    AResponse.set_content(body, "text/html; charset=utf-8");
}

}  // namespace

void RegisterParkingService(TStandInContext& AContext)
{
    Service(AContext, "/check-vehicles", true);
    Service(AContext, "/update-vehicles", false);
    AContext.PreRouting.push_back([&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        return CheckPage(AContext, ARequest, AResponse);
    });
    AContext.Server.Get("/parkcheck-ad-frame.html", [&AContext](const httplib::Request&, httplib::Response& AResponse) {
        if (!ServeFixture(AContext, QStringLiteral("parkcheck-ad-frame.html"), AResponse))
            AResponse.status = 404;
    });
    AContext.Server.Get("/recheck-page", RecheckPage);
}
