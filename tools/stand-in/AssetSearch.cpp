// The data service's one-off stock search: POST "/search" with a JSON
// search definition. Its section [searchservice] names where it is (the
// maker's port 93 needs root, so the written configuration points it here).
//
// The request needs the content type "application/json; charset=utf-8"
// (else 415) and the program's user agent "QOR Plus OSX <version> - <eight
// hexadecimal digits>" (else 403 with the text "HTTP 403"); an unreadable
// body gets 400 with "error". Every body is kept as received/search-<n>.json.
//
// The answer: search-answer.json of the data folder as it stands when that
// file exists; otherwise [search] listings of search.ini (default 12) car
// listings of the body's make and first model, or "no-data" for 0.

#include "StandIn.h"

#include "QOR.Platform.IniFile.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QFile>

#include <regex>

namespace {

using nlohmann::json;

struct TPlace {
    const char* PostalCode;
    const char* City;
    const char* Lat;
    const char* Lon;
};

const TPlace Places[] = {
    {"10115", "Berlin", "52.5323", "13.3846"},  {"20095", "Hamburg", "53.5511", "10.0006"},
    {"80331", "München", "48.1372", "11.5755"}, {"50667", "Köln", "50.9381", "6.9569"},
    {"60311", "Frankfurt am Main", "50.1106", "8.6821"},
};

const int Platforms[] = {1, 2, 4, 5, 6, 10};

std::string Text(int AValue)
{
    return std::to_string(AValue);
}

std::string FirstModel(const json& ABody)
{
    const auto it = ABody.find("model");
    if (it == ABody.end())
        return std::string();
    const json& model = it->is_array() && !it->empty() ? it->front() : *it;
    return model.is_string() ? model.get<std::string>() : std::string();
}

json Listing(const std::string& AMake, const std::string& AModel, int AN, const std::string& AHost)
{
    const TPlace& place = Places[AN % std::size(Places)];
    const int platform = Platforms[AN % std::size(Platforms)];
    const QDateTime date = QDateTime::currentDateTimeUtc().addSecs(-600 * AN);
    const std::string label = AModel.empty() ? AMake : AMake + " " + AModel;
    // Built by appending: GCC 12 at -O3 reports a false overlap for "x" + std::string.
    std::string intid = "S";
    intid += Text(700000 + AN);
    std::string month = AN % 12 < 9 ? "0" : "";
    month += Text(1 + AN % 12);
    return {{"intid", intid},
            {"platform", Text(platform)},
            {"date", date.toString(Qt::ISODate).toStdString()},
            {"url", "https://" + AHost + "/stock/" + Text(platform) + "/" + Text(4711000 + AN) + ".html"},
            {"picurl", "https://" + AHost + "/feed/pictures/1/" + Text(AN + 1) + ".png"},
            {"postalcode", place.PostalCode},
            {"city", place.City},
            {"telephone1", "+49 171 55" + Text(10000 + AN)},
            {"telephone2", ""},
            {"telephone3", ""},
            {"price", Text(4900 + 750 * AN)},
            {"carlabel", label},
            {"fuel", Text(1 + AN % 2)},
            {"build", Text(1 + AN % 7)},
            {"offeror", Text(1 + AN % 2)},
            {"kilometer", Text(15000 + 9000 * AN)},
            {"constructionyear", month + "/" + Text(2012 + AN % 10)},
            {"power", Text(55 + 10 * (AN % 9))},
            {"color", Text(1 + AN % 12)},
            {"gear", Text(1 + AN % 2)},
            {"usagestate", AN % 9 == 8 ? "3" : "1"},
            {"isvat", AN % 3 == 0 ? "1" : "0"},
            {"hasabs", "1"},
            {"hasesp", "1"},
            {"hasnavigation", AN % 2 ? "1" : "0"},
            {"hasaircondition", "1"},
            {"lat", place.Lat},
            {"lon", place.Lon}};
}

std::string Answer(const TStandInContext& AContext, const json& ABody, const std::string& AHost)
{
    QFile fixed(AContext.DataDir + QStringLiteral("/search-answer.json"));
    if (fixed.open(QIODevice::ReadOnly))
        return fixed.readAll().toStdString();
    const qor::TMemIniFile settings(AContext.DataDir + QStringLiteral("/search.ini"));
    const int count = settings.ReadInteger(QStringLiteral("search"), QStringLiteral("listings"), 12);
    const std::string make = ABody.value("brand", std::string());
    if (count <= 0 || make.empty())
        return "no-data";
    json listings = json::array();
    for (int n = 0; n < count; ++n)
        listings.push_back(Listing(make, FirstModel(ABody), n, AHost));
    return listings.dump();
}

}  // namespace

void RegisterAssetSearch(TStandInContext& AContext)
{
    AContext.Server.Post("/search", [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        static const std::regex agent(R"(^QOR Plus OSX \S+ - [0-9A-Fa-f]{8}$)");
        KeepRequest(AContext, "search", ARequest.body);
        if (ARequest.get_header_value("Content-Type") != "application/json; charset=utf-8") {
            AResponse.status = 415;
            AResponse.set_content("error: unsupported content type\n", "text/plain");
            return;
        }
        if (!std::regex_match(ARequest.get_header_value("User-Agent"), agent)) {
            AResponse.status = 403;
            AResponse.set_content("HTTP 403", "text/plain");
            return;
        }
        const json body = json::parse(ARequest.body, nullptr, false);
        if (!body.is_object()) {
            AResponse.status = 400;
            AResponse.set_content("error: unreadable search\n", "text/plain");
            return;
        }
        AResponse.set_content(Answer(AContext, body, ARequest.get_header_value("Host")),
                              "application/json; charset=utf-8");
    });
}
