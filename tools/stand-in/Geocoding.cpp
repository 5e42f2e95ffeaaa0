// The geocoding web service: GET /maps/api/geocode/json with "address=" or
// "latlng=<lat>,<lng>" (decimal points) and "key=" ([geocodingservice]
// key). Answers 200 with {"results": [...], "status": ...}: "OK" with one
// result per place found, "ZERO_RESULTS", "INVALID_REQUEST" for a query it
// cannot read, "REQUEST_DENIED" for a wrong key.
//
// Every request's address or position is kept as received "geocode-<n>".
// The places are a few built-in ones. An address finds every place whose
// postal code or city it names; a position finds the places within 50 km,
// nearest first, and a position elsewhere in Germany a result that names
// only the country.

#include "StandIn.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

// Plain pointers to the string literals of the table in Places(). The texts are UTF-8, so a name
// with an umlaut has to be read with fromUtf8.
struct TPlace {
    const char* Street;
    const char* PostalCode;
    const char* City;
    const char* Country;
    double Lat, Lng;
};

// Built at the first call and never changed afterwards, so pointers into the table, as ByPosition
// collects them, stay valid.
const std::vector<TPlace>& Places()
{
    static const std::vector<TPlace> places = {
        {"Unter den Linden 1", "10117", "Berlin", "Deutschland", 52.5170, 13.3889},
        {"Friedrich-Ebert-Straße 1", "14467", "Potsdam", "Deutschland", 52.3989, 13.0657},
        {"Domkloster 4", "50667", "Köln", "Deutschland", 50.9413, 6.9583},
        {"Marienplatz 1", "80331", "München", "Deutschland", 48.1374, 11.5755},
        {"Zeil 1", "60313", "Frankfurt am Main", "Deutschland", 50.1234, 8.6789},
        {"Stephansplatz 1", "1010", "Wien", "Österreich", 48.2085, 16.3721},
    };
    return places;
}

// One entry of "address_components". Long and short name are the same text, so a country appears
// as "Deutschland" in both and not as a two-letter code.
json Component(const std::string& AName, std::initializer_list<const char*> ATypes)
{
    json types = json::array();
    for (const char* type : ATypes)
        types.push_back(type);
    return json{{"long_name", AName}, {"short_name", AName}, {"types", types}};
}

json Result(const TPlace& APlace)
{
    const std::string city = APlace.City;
    json components = json::array({Component(APlace.Street, {"route"}), Component(city, {"locality", "political"}),
                                    Component(APlace.Country, {"country", "political"}),
                                    Component(APlace.PostalCode, {"postal_code"})});
    return json{{"address_components", components},
                {"formatted_address", std::string(APlace.Street) + ", " + APlace.PostalCode + " " + city + ", " + APlace.Country},
                {"geometry", {{"location", {{"lat", APlace.Lat}, {"lng", APlace.Lng}}}, {"location_type", "ROOFTOP"}}},
                {"types", {"street_address"}}};
}

// Has the same keys as Result but a single component, so a reader that looks for a city or postal
// code finds none. The position is one fixed point, not the one asked for.
json CountryOnly()
{
    return json{{"address_components", json::array({Component("Deutschland", {"country", "political"})})},
                {"formatted_address", "Deutschland"},
                {"geometry", {{"location", {{"lat", 51.1657}, {"lng", 10.4515}}}}},
                {"types", {"country", "political"}}};
}

// The HTTP status is 200 whatever the outcome; a caller learns of success or failure from "status"
// in the body alone.
void Answer(httplib::Response& AResponse, const json& AResults, const char* AStatus)
{
    AResponse.status = 200;
    AResponse.set_content(json{{"results", AResults}, {"status", AStatus}}.dump(), "application/json");
}

// Looks for the table's texts inside the address, not the other way round, so street and word
// order don't matter. "10117 Potsdam" gives two results, Berlin by its code and Potsdam by its
// name, in table order.
json ByAddress(const std::string& AAddress)
{
    const QString address = QString::fromStdString(AAddress);
    json results = json::array();
    for (const TPlace& place : Places())
        if (address.contains(QLatin1String(place.PostalCode)) || address.contains(QString::fromUtf8(place.City), Qt::CaseInsensitive))
            results.push_back(Result(place));
    return results;
}

// Treats the small piece of the globe as flat: a degree of longitude is shortened by the cosine of
// the mean latitude, and the length in radians is multiplied by the earth's radius in km. Berlin
// to Potsdam: 0.118 degrees north-south and 0.323 * 0.609 = 0.197 east-west make 0.230 degrees,
// about 25.5 km.
double DistanceKm(double ALat1, double ALng1, double ALat2, double ALng2)
{
    constexpr double rad = 3.14159265358979323846 / 180;
    const double x = (ALng2 - ALng1) * rad * std::cos((ALat1 + ALat2) / 2 * rad);
    const double y = (ALat2 - ALat1) * rad;
    return std::sqrt(x * x + y * y) * 6371;
}

json ByPosition(double ALat, double ALng)
{
    std::vector<std::pair<double, const TPlace*>> near;
    for (const TPlace& place : Places())
        if (const double km = DistanceKm(ALat, ALng, place.Lat, place.Lng); km <= 50)
            near.emplace_back(km, &place);
    // Compares the distance only; the table order of the places has no meaning here. A position in
    // Berlin gives Berlin first and then Potsdam, which is within the 50 km too.
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    json results = json::array();
    for (const auto& [km, place] : near)
        results.push_back(Result(*place));
    // A rough box around Germany, tried only when no place was near. 53.55,10.0 lies inside it and
    // far from every place, so it gives the country; 40,10 gives an empty array and thus
    // "ZERO_RESULTS".
    if (results.empty() && ALat > 47 && ALat < 55.1 && ALng > 5.8 && ALng < 15.1)
        results.push_back(CountryOnly());
    return results;
}

// "lat,lng" with decimal points; false for anything else.
bool ReadPosition(const std::string& AText, double& ALat, double& ALng)
{
    // Empty parts are kept, so "52.5," has two parts and fails at the second number. Decimal
    // commas fail by the count: "52,5,13,4" has four parts.
    const QStringList parts = QString::fromStdString(AText).split(QLatin1Char(','));
    bool latOk = false, lngOk = false;
    if (parts.size() == 2) {
        ALat = parts[0].toDouble(&latOk);
        ALng = parts[1].toDouble(&lngOk);
    }
    return latOk && lngOk;
}

// The key is checked before anything else, so a refused request leaves no "geocode" file and
// doesn't raise the count. Past that point exactly one Answer is sent.
void Geocode(const TStandInContext& AContext, const httplib::Request& ARequest, httplib::Response& AResponse)
{
    const QString key = AContext.Config.Value(QStringLiteral("geocodingservice"), QStringLiteral("key"));
    // Without the test for an empty setting, a request that has no key would equal a missing
    // setting and be let in.
    if (key.isEmpty() || ARequest.get_param_value("key") != key.toStdString()) {
        AResponse.status = 200;
        AResponse.set_content(json{{"error_message", "The provided API key is invalid."}, {"results", json::array()},
                                   {"status", "REQUEST_DENIED"}}.dump(), "application/json");
        return;
    }
    // Kept before the query is read, so that one answered with "INVALID_REQUEST" can be read back
    // as well.
    KeepRequest(AContext, "geocode", ARequest.has_param("address") ? "address=" + ARequest.get_param_value("address")
                                                                    : "latlng=" + ARequest.get_param_value("latlng"));
    json results;
    double lat = 0, lng = 0;
    // A filled address wins over a position; an empty one counts as not given and leaves the
    // choice to "latlng".
    if (ARequest.has_param("address") && !ARequest.get_param_value("address").empty())
        results = ByAddress(ARequest.get_param_value("address"));
    else if (ARequest.has_param("latlng") && ReadPosition(ARequest.get_param_value("latlng"), lat, lng))
        results = ByPosition(lat, lng);
    else
        return Answer(AResponse, json::array(), "INVALID_REQUEST");
    Answer(AResponse, results, results.empty() ? "ZERO_RESULTS" : "OK");
}

}  // namespace

// The handler holds AContext by reference, so the context must live as long as its server answers
// requests.
void RegisterGeocoding(TStandInContext& AContext)
{
    AContext.Server.Get("/maps/api/geocode/json", [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        Geocode(AContext, ARequest, AResponse);
    });
}
