// The top-offers service: GET "/data/?ts=<Unix seconds>" answers
// {"ts": <now, Unix seconds>, "items": [...]} with the bargains among the
// passenger-car listings that appeared after "ts" (every seventh listing,
// the newest 20 at most): the feed's item of the listing without the climate type,
// its price lowered by a fifth, and "avgp", the market's average (the
// feed's price), both in German notation. topoffers.json of the data
// folder, when present, is the answer instead. Each request is kept as
// received/topoffers-<n>.json ({"ts": ..., "useragent": ...}).

#include "FeedGenerator.h"
#include "StandIn.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int64_t BargainEvery = 7;
constexpr std::size_t MaxItems = 20;
constexpr std::int64_t MaxLookBack = 2000;

std::string German(double AValue)
{
    return QString::number(AValue, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')).toStdString();
}

// The Unix time at which the listing's item says it appeared.
std::int64_t AppearedAt(const nlohmann::ordered_json& AItem)
{
    const QString date = QString::fromStdString(AItem["date"].get<std::string>());
    return QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss")).toSecsSinceEpoch();
}

nlohmann::ordered_json Bargain(const TFeedGenerator& AFeed, std::int64_t AN, const std::string& APictures)
{
    nlohmann::ordered_json item = AFeed.Item(1, AN, APictures);
    item.erase("ctype");
    const double price = QString::fromStdString(item["price"].get<std::string>()).toDouble();
    item["price"] = German(std::round(price * 0.8));
    item["avgp"] = German(price);
    return item;
}

std::string Answer(const TStandInContext& AContext, const httplib::Request& ARequest)
{
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch()).count();
    nlohmann::ordered_json answer{{"ts", now}, {"items", nlohmann::ordered_json::array()}};
    bool ok = false;
    const std::int64_t since = QString::fromStdString(ARequest.get_param_value("ts")).toLongLong(&ok);
    if (!ok || !AContext.Feed)
        return answer.dump();
    const std::string host = ARequest.get_header_value("Host");
    const std::string pictures = (ARequest.ssl ? "https://" : "http://") + (host.empty() ? std::string("127.0.0.1") : host);
    const std::int64_t last = AContext.Feed->Count(1, TFeedGenerator::TClock::now());
    // The newest bargains, oldest first.
    std::vector<nlohmann::ordered_json> items;
    for (std::int64_t n = last; n >= std::max<std::int64_t>(1, last - MaxLookBack) && items.size() < MaxItems; --n) {
        if (n % BargainEvery != 0)
            continue;
        nlohmann::ordered_json item = Bargain(*AContext.Feed, n, pictures);
        if (AppearedAt(item) <= since)
            break;
        items.push_back(std::move(item));
    }
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        answer["items"].push_back(std::move(*item));
    return answer.dump();
}

}  // namespace

void RegisterTopOffers(TStandInContext& AContext)
{
    AContext.Server.Get("/data/", [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        KeepRequest(AContext, "topoffers",
                    nlohmann::json{{"ts", ARequest.get_param_value("ts")},
                                   {"useragent", ARequest.get_header_value("User-Agent")}}.dump());
        if (!AnswerDataFile(AContext, QStringLiteral("topoffers.json"), "application/json; charset=utf-8", AResponse))
            AResponse.set_content(Answer(AContext, ARequest), "application/json; charset=utf-8");
    });
}
