// The price-data service: GET "/data" answers a JSON array with one element
// per passenger-car listing the feed served in the last 3 minutes,
// {"did": "<listing id>", "avg_price": "<average market price>"}, the price
// in German notation (decimal comma, no grouping). pricedata.json of the
// data folder, when present, is the answer instead. Each request is kept
// as received/pricedata-<n>.json (its user agent).

#include "FeedGenerator.h"
#include "ServedCars.h"
#include "StandIn.h"

#include <QString>

namespace {

constexpr int RecentSeconds = 180;
constexpr int MaxEntries = 2000;

// The market's average for a listing: its price, 15 % below to 25 % above,
// the same on every request.
std::string AveragePrice(const TFeedGenerator& AFeed, std::int64_t AN)
{
    const nlohmann::ordered_json item = AFeed.Item(1, AN, std::string());
    const double price = QString::fromStdString(item["price"].get<std::string>()).toDouble();
    const double share = 0.85 + 0.40 * double((AN * 2654435761ull) % 1000) / 1000.0;
    return QString::number(price * share, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')).toStdString();
}

std::string Answer(const TStandInContext& AContext)
{
    nlohmann::ordered_json answer = nlohmann::ordered_json::array();
    if (!AContext.Feed || !AContext.ServedCars)
        return answer.dump();
    for (const std::int64_t n : AContext.ServedCars->Recent(RecentSeconds)) {
        if (answer.size() >= MaxEntries)
            break;
        answer.push_back({{"did", std::to_string(AContext.Feed->IdOf(n))}, {"avg_price", AveragePrice(*AContext.Feed, n)}});
    }
    return answer.dump();
}

}  // namespace

void RegisterPriceData(TStandInContext& AContext)
{
    AContext.Server.Get("/data", [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        KeepRequest(AContext, "pricedata", nlohmann::json{{"useragent", ARequest.get_header_value("User-Agent")}}.dump());
        if (!AnswerDataFile(AContext, QStringLiteral("pricedata.json"), "application/json; charset=utf-8", AResponse))
            AResponse.set_content(Answer(AContext), "application/json; charset=utf-8");
    });
}
