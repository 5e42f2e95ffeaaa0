/*
 * Turns parked offers into signed JSON requests and sends them to the parking service. Each record
 * becomes one ASCII JSON text, and these texts are joined into a single body or into batches
 * limited by count and bytes. ExecuteCheck and ExecuteUpdate each post one finished body through
 * ExecuteRequest, which adds the API key and folds every outcome into a TQORParkingAPIResult.
 * Building and sending are separate steps, so a caller with several batches makes one call for
 * each.
 */
#include "QOR.Net.Parking.Update.API.h"

#include "QOR.Net.HTTP.Limits.h"
#include "QOR.Services.Config.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using json = nlohmann::ordered_json;

const QString ParkingService = QStringLiteral("parkingservice");
constexpr int DefaultMaxItems = 200;
constexpr int DefaultMaxBytes = 61440;

// Whole prices go out as integers ("12500", not "12500.0").
json Price(double AValue)
{
    double whole = 0;
    // 12500.0 goes out as 12500 and 12499.5 as it is. The bound stays below 2^53, up to which a
    // double holds every whole number exactly, and keeps the cast within range. Infinity and NaN
    // fall through to the double, which the JSON library writes as null.
    if (std::modf(AValue, &whole) == 0 && std::fabs(whole) < 9e15)
        return json(static_cast<qint64>(whole));
    return json(AValue);
}

// Compact, with everything outside ASCII as \u escapes.
std::string Ascii(const json& AValue)
{
    // Invalid UTF-8 is replaced rather than thrown on, so one bad text cannot stop a whole batch.
    return AValue.dump(-1, ' ', true, json::error_handler_t::replace);
}

std::string Item(const TQORParkingUpdateVehicle& AVehicle)
{
    // The ordered JSON type keeps the fields in the order written here.
    return Ascii(json{{"srcid", AVehicle.SrcID.toStdString()}, {"price", Price(AVehicle.Price)},
                      {"ts", AVehicle.Timestamp}});
}

std::string Item(const TQORParkingBrowserUpdate& AUpdate)
{
    json item{{"srcid", AUpdate.SrcID.toStdString()}, {"source", "browser"}, {"status", AUpdate.Status.toStdString()}};
    // A price of 0 means none was seen; the field is then left out instead of telling the service
    // that the offer costs nothing.
    if (AUpdate.Price > 0)
        item["price"] = Price(AUpdate.Price);
    item["ts"] = AUpdate.Timestamp;
    item["isdeleted"] = AUpdate.IsDeleted;
    return Ascii(item);
}

const std::string BodyHead = "{\"ids\":[";
const std::string BodyTail = "]}";

QString Body(const std::vector<std::string>& AItems, std::size_t AFirst, std::size_t AEnd)
{
    std::string body = BodyHead;
    for (std::size_t i = AFirst; i < AEnd; ++i) {
        if (i > AFirst)
            body += ',';
        body += AItems[i];
    }
    body += BodyTail;
    // Latin-1 maps each ASCII byte to one character, so the string is as long as the byte count
    // Batches works with.
    return QString::fromLatin1(body);
}

// The items are ASCII, so a batch's size in bytes is the sum of its parts.
QStringList Batches(const std::vector<std::string>& AItems, int AMaxItems, int AMaxBytes)
{
    const std::size_t maxItems = AMaxItems < 1 ? DefaultMaxItems : std::size_t(AMaxItems);
    const std::size_t maxBytes = AMaxBytes < 1 ? DefaultMaxBytes : std::size_t(AMaxBytes);
    QStringList bodies;
    std::size_t first = 0;
    std::size_t bytes = BodyHead.size() + BodyTail.size();
    for (std::size_t i = 0; i < AItems.size(); ++i) {
        const std::size_t count = i - first + 1;
        // The extra byte is the comma before every item but the batch's first.
        const std::size_t grown = bytes + AItems[i].size() + (count > 1 ? 1 : 0);
        // With a limit of 100 bytes and items of 40, the empty body takes 10, one item makes 50
        // and two make 91; a third would make 132, so the two are sent off and the third starts
        // anew at 50. The test needs at least two items, which is why an oversized one is kept and
        // goes out alone.
        if (count >= 2 && (count > maxItems || grown > maxBytes)) {
            bodies.append(Body(AItems, first, i));
            first = i;
            bytes = BodyHead.size() + BodyTail.size() + AItems[i].size();
        } else {
            bytes = grown;
        }
        // A batch that reaches the item limit is closed at once, and the next starts empty.
        if (i - first + 1 == maxItems) {
            bodies.append(Body(AItems, first, i + 1));
            first = i + 1;
            bytes = BodyHead.size() + BodyTail.size();
        }
    }
    // Nothing is left when the last item filled its batch, and then no empty body is added. An
    // empty list thus gives no bodies, whereas the unbatched functions give {"ids":[]}.
    if (first < AItems.size())
        bodies.append(Body(AItems, first, AItems.size()));
    return bodies;
}

template <class T>
std::vector<std::string> Items(const std::vector<T>& ARecords)
{
    std::vector<std::string> items;
    items.reserve(ARecords.size());
    for (const T& record : ARecords)
        items.push_back(Item(record));
    return items;
}

}  // namespace

QString CheckVehiclesToJSON(const std::vector<TQORParkingUpdateVehicle>& AVehicles)
{
    const std::vector<std::string> items = Items(AVehicles);
    return Body(items, 0, items.size());
}

QString BrowserUpdatesToJSON(const std::vector<TQORParkingBrowserUpdate>& AUpdates)
{
    const std::vector<std::string> items = Items(AUpdates);
    return Body(items, 0, items.size());
}

QStringList BuildCheckVehiclesRequest(const std::vector<TQORParkingUpdateVehicle>& AVehicles, int AMaxItems,
                                      int AMaxBytes)
{
    return Batches(Items(AVehicles), AMaxItems, AMaxBytes);
}

QStringList BuildUpdateVehiclesRequest(const std::vector<TQORParkingBrowserUpdate>& AUpdates, int AMaxItems,
                                       int AMaxBytes)
{
    return Batches(Items(AUpdates), AMaxItems, AMaxBytes);
}

qsizetype UTF8ByteCount(const QString& AText)
{
    // Differs from the text's length as soon as it holds anything outside ASCII: "ü" is one
    // character but two bytes.
    return AText.toUtf8().size();
}

QString HMACSHA256Hex(const QString& AData, const QString& AKey)
{
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(AData.toUtf8(), AKey.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString BuildApiKey(const QString& AUsername)
{
    // The lower-case name is used both as the prefix and as the signed text, so "Max" and "max"
    // give the same key.
    const QString user = AUsername.toLower();
    return user + QLatin1Char(':') + HMACSHA256Hex(user, TQORParkingUpdateAPI::SigningKey());
}

QString TQORParkingUpdateAPI::BaseURL()
{
    return TQORServiceConfig::Current()->BaseURL(ParkingService);
}

QString TQORParkingUpdateAPI::SigningKey()
{
    return TQORServiceConfig::Current()->Value(ParkingService, QStringLiteral("signingkey"));
}

TQORParkingAPIResult TQORParkingUpdateAPI::ExecuteCheck(const QString& AJsonData, const QString& AUsername) const
{
    return ExecuteRequest(QStringLiteral("/check-vehicles"), AJsonData, AUsername);
}

TQORParkingAPIResult TQORParkingUpdateAPI::ExecuteUpdate(const QString& AJsonData, const QString& AUsername) const
{
    return ExecuteRequest(QStringLiteral("/update-vehicles"), AJsonData, AUsername);
}

// No answer, a time-out and any status but 200 fail alike, so that callers
// keep what they meant to send.
TQORParkingAPIResult TQORParkingUpdateAPI::ExecuteRequest(const QString& APath, const QString& AJsonData,
                                                          const QString& AUsername) const
{
    TQORHTTPSecureBridge http;
    LimitAnswer(http, AnswerLimits::ParkedOffers);
    http.Headers().Add(QStringLiteral("x-api-key: ") + BuildApiKey(AUsername));
    http.SetMimeType(QStringLiteral("application/json"));
    SetRequestBody(http, AJsonData.toUtf8());
    TQORParkingAPIResult result;
    // The path brings its own leading slash; address and path are joined as they are.
    const bool sent = http.HTTPMethod(QStringLiteral("POST"), BaseURL() + APath, false);
    const TQORHTTPResponse* answer = http.Response();
    // The answer is checked for null before its status is read, and a 200 counts only if the call
    // itself succeeded.
    if (sent && answer && answer->Status == 200) {
        result.Ok = true;
        result.Text = http.Text();
        return result;
    }
    // Without an answer the text reads "API Request fehlgeschlagen: (0): keine Antwort"; Ok keeps
    // its default of false.
    result.Error = QStringLiteral("API Request fehlgeschlagen: (%1): %2")
                       .arg(answer ? answer->Status : 0)
                       .arg(answer ? answer->StatusText : QStringLiteral("keine Antwort"));
    return result;
}
