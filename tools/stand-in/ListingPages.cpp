// Listing pages: GET the path of a feed listing's link answers the page of
// that listing (every marketplace of the feed has its page), made from the same seed, written the way its marketplace
// writes the values the program reads (price, description, phone numbers).
// A link of another marketplace or of a listing that does not exist yet
// gets 404. Every request to a listing host, fault switches included, is
// noted; GET /listing-pages/requests lists them ("<host> <target>" lines).

#include "ListingPages.h"

#include <QStringList>

#include <cstdio>
#include <mutex>

#include <string>

namespace {

// The program reads Mobile's links under its mobile host.
const char* const ListingHosts[] = {"suchen.mobile.de", "m.mobile.de",  "www.autoscout24.de", "www.webmobil24.de",
                                    "www.quoka.de",     "www.ebay.de",  "www.auto.de",        "www.kleinanzeigen.de",
                                    "www.markt.de",     "www.truckscout24.de"};

// Path is a regular expression for the path alone, without host or query. Marketplace is the code
// an item carries as text under "platform", and it also chooses the case in Body.
struct TListingRoute {
    int Marketplace;
    const char* Path;  // the offer id is group 1, Mobile's the parameter "id"
};

// A new marketplace needs a line here, a case in Body and its host in ListingHosts. The id may be
// only a part of the number in the link: for marketplace 6, /itm/1123456789000 drops the leading 1
// and the last three digits and leaves 123456789.
const TListingRoute ListingRoutes[] = {
    {1, R"(/fahrzeuge/details\.html)"},
    {2, R"(/classified/(\d+)/?)"},
    {4, R"(/fahrzeug/[^/]+/(\d+))"},
    {5, R"(/fahrzeuge/[^/]+/a(\d+)\.html)"},
    {6, R"(/itm/1(\d{9})\d{3})"},
    {11, R"(/gebrauchtwagen/[^/]+/(\d+))"},
    {12, R"(/s-anzeige/[^/]+/(\d+)-216-\d+)"},
    {13, R"(/[^/]+/[^/]+/a/(\d+)/expose\.htm)"},
    {15, R"(/angebote/[^/]+/(\d+))"},
};

// A missing key and a value that is not a string both give an empty text, so callers need no check
// of their own and nothing is thrown.
std::string Value(const nlohmann::ordered_json& AItem, const char* AKey)
{
    const auto found = AItem.find(AKey);
    return found != AItem.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Keeps the order of the keys and skips gaps: with only the first and third number set, the list
// has two entries.
std::vector<std::string> Phones(const nlohmann::ordered_json& AItem)
{
    std::vector<std::string> phones;
    for (const char* key : {"telephone1", "telephone2", "telephone3"})
        if (!Value(AItem, key).empty())
            phones.push_back(Value(AItem, key));
    return phones;
}

// Drops the plus sign too: "+49 171 1234567" becomes "491711234567". Whoever needs the plus has to
// write it again.
std::string Digits(const std::string& APhone)
{
    std::string digits;
    for (const char c : APhone)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

// Escapes the title itself but inserts ABody as it is, so texts from the item must be escaped
// before they get here.
std::string Frame(const nlohmann::ordered_json& AItem, const std::string& ABody)
{
    const std::string title = EscapedHtml(Value(AItem, "carlabel"));
    return "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>" + title
           + "</title></head>\n<body>\n<h1>" + title + "</h1>\n" + ABody + "\n</body></html>\n";
}

// The values as each marketplace writes them into its page.
std::string Body(int AMarketplace, const nlohmann::ordered_json& AItem)
{
    // Goes into the pages unescaped, in cases 1 and 2 even as a bare JSON number without quotes.
    const std::string price = Value(AItem, "price");
    const std::vector<std::string> phones = Phones(AItem);
    // The item holds the listing's descriptive text under the key "address".
    const std::string description = EscapedHtml(Value(AItem, "address"));
    std::string body;
    // There is no default: a code without a case would give a page with a title and an empty body.
    switch (AMarketplace) {
    case 1:
        // This page says only that there is a phone; neither the numbers nor the description are
        // written into it.
        body = R"(<script>window.__INITIAL_STATE__={"ad":{"id":")" + Value(AItem, "intid") + R"(","price":{"grossAmount":)"
               + price + R"(,"currency":"EUR"},"contact":{"hasPhone":true}}};</script>)";
        break;
    case 2:
        body = R"(<script type="application/ld+json">{"@type":"Offer","price":)" + price
               + R"(,"priceCurrency":"EUR","seller":{"@type":"AutoDealer")";
        // Must run while the "seller" object is still open; the "}}" after it closes seller and
        // offer. Two numbers give the key "telephone" twice, so a reader has to search the text to
        // see both.
        for (const std::string& phone : phones)
            body += R"(,"telephone":")" + phone + "\"";
        body += "}}</script>\n<div data-type=\"description\">" + description + "<br />Probefahrt nach Absprache.</div>";
        break;
    case 4:
    case 6:
    case 11:
    case 13:
    case 15:
        // The program reads nothing of the last four: price and number as text.
        if (AMarketplace != 4)
            body = "<p class=\"price\">" + price + " EUR</p>\n";
        body += "<p>" + description + "</p>\n<div class=\"contact\">";
        for (const std::string& phone : phones)
            body += "<span>Tel.: " + phone + "</span><br>";
        body += "</div>";
        break;
    case 5:
        body = "<p>" + description + "</p>\n";
        // The number stands only in the link, not in the visible text.
        for (const std::string& phone : phones)
            body += "<a class=\"phone\" href=\"tel://+" + Digits(phone) + "\">Anrufen</a>\n";
        break;
    case 12:
        // Here the price is a quoted string, unlike in cases 1 and 2.
        body = R"(<script>var adData={"adId":")" + Value(AItem, "intid") + R"(","ExactPreis":")" + price
               + R"(","currency":"EUR"};</script>)" + "\n<p>" + description + "</p>";
        break;
    }
    return Frame(AItem, body);
}

// The server may run handlers on several threads, so both the writer and the reader of GRequests
// take this lock.
std::mutex GRequestsLock;
std::string GRequests;

bool IsListingHost(const std::string& AHost)
{
    // Cuts off the port: "m.mobile.de:8443" is compared as "m.mobile.de". Without a colon find
    // gives npos and substr keeps the whole name.
    const std::string name = AHost.substr(0, AHost.find(':'));
    for (const char* host : ListingHosts)
        if (name == host)
            return true;
    return false;
}

// Turns the offer id back into class and number, then generates the item anew; no page is stored.
// A listing becomes reachable only once the feed's count has got to its number.
void AnswerPage(const TFeedGenerator& AFeed, int AMarketplace, const std::string& AOffer, httplib::Response& AResponse)
{
    int vehicleClass = 0;
    std::int64_t n = 0;
    const std::int64_t offer = std::atoll(AOffer.c_str());
    // The order matters: Locate fills vehicleClass and n, which the call of Count needs.
    if (AOffer.empty() || !AFeed.Locate(offer, vehicleClass, n) || n > AFeed.Count(vehicleClass, TFeedGenerator::TClock::now())) {
        AResponse.status = 404;
        AResponse.set_content("Anzeige nicht gefunden\n", "text/plain");
        return;
    }
    // The picture address may be empty, as Body writes no pictures.
    const nlohmann::ordered_json item = AFeed.Item(vehicleClass, n, std::string());
    // The id alone finds the listing whatever path it came by, so the item's own marketplace must
    // be compared with that of the route.
    if (Value(item, "platform") != std::to_string(AMarketplace)) {
        AResponse.status = 404;
        AResponse.set_content("Anzeige nicht gefunden\n", "text/plain");
        return;
    }
    AResponse.set_content(Body(AMarketplace, item), "text/html; charset=utf-8");
}

}  // namespace

// Each route holds its own shared pointer to the feed, which keeps the feed alive as long as the
// server has the routes.
void RegisterListingPages(TStandInContext& AContext, std::shared_ptr<const TFeedGenerator> AFeed)
{
    // Before the fault switches, so that their answers are noted too.
    AContext.PreRouting.insert(AContext.PreRouting.begin(), [](const httplib::Request& ARequest, httplib::Response&) {
        const std::string host = ARequest.get_header_value("Host");
        if (IsListingHost(host)) {
            std::lock_guard guard(GRequestsLock);
            // Host as sent, port included, and the target with its query, so that Mobile's "id"
            // shows in the list.
            GRequests += host + " " + ARequest.target + "\n";
        }
        // False means not answered: the request goes on to the other handlers and routes.
        return false;
    });
    AContext.Server.Get("/listing-pages/requests", [](const httplib::Request&, httplib::Response& AResponse) {
        std::lock_guard guard(GRequestsLock);
        AResponse.set_content(GRequests, "text/plain");
    });
    for (const TListingRoute& route : ListingRoutes) {
        const int marketplace = route.Marketplace;
        AContext.Server.Get(route.Path, [AFeed, marketplace](const httplib::Request& ARequest, httplib::Response& AResponse) {
            // Mobile's pattern has no group, so its id comes from the query; without one the text
            // is empty and AnswerPage gives 404.
            const std::string offer = marketplace == 1 ? ARequest.get_param_value("id") : std::string(ARequest.matches[1]);
            AnswerPage(*AFeed, marketplace, offer, AResponse);
        });
    }
}

void PrintListingHosts()
{
    for (const char* host : ListingHosts)
        std::printf("%s\n", host);
}

void WriteListingHostMap(qor::TMemIniFile& AIni, const QString& AHost, int APort)
{
    for (const char* host : ListingHosts)
        AIni.WriteString(QStringLiteral("hostmap"), QString::fromLatin1(host), AHost + QLatin1Char(':') + QString::number(APort));
}

// Goes through the input once, so the ampersands it writes are not escaped again, but a second
// call on the result would do so. Bytes of UTF-8 letters pass unchanged. The single quote stays as
// it is, so an attribute holding such a text needs double quotes.
std::string EscapedHtml(const std::string& AText)
{
    std::string text;
    for (const char c : AText) {
        switch (c) {
        case '<': text += "&lt;"; break;
        case '>': text += "&gt;"; break;
        case '&': text += "&amp;"; break;
        case '"': text += "&quot;"; break;
        default: text += c;
        }
    }
    return text;
}
