/*
 * Looks up addresses and coordinates with GET requests to a geocoding service and picks single
 * fields out of its JSON answers. Each lookup first refuses unusable input, then builds the
 * request address from the configuration and sends it through Request. The Sync calls return the
 * text directly, while the others go through Run, which works in a pool thread and delivers on the
 * main thread. The functions at the end only parse an answer already received, without touching
 * the network.
 */
#include "QOR.API.Net.Geolocation.h"

#include "CodeSiteLogging.h"
#include "QOR.Defines.h"
#include "QOR.Net.HTTP.Limits.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.MainThread.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

namespace {

const QString Section = QStringLiteral("geocodingservice");
constexpr int MinAddressLength = 7;

// What one request brought back: the status (0 without an answer) and the text.
struct TGeoAnswer {
    int Status = 0;
    QString Text;

    // HTTP 200 alone is not enough: a body of {"status":"ZERO_RESULTS"} is not accepted, nor is
    // text that is not a JSON object.
    bool Accepted() const
    {
        if (Status != 200)
            return false;
        const QJsonDocument json = QJsonDocument::fromJson(Text.toUtf8());
        return json.isObject() && json.object().value(QStringLiteral("status")).toString() == QLatin1String("OK");
    }
};

// Encoding keeps "&" or "#" in a value from ending its parameter: "A & B" becomes "A%20%26%20B".
// The result is pure ASCII, so Latin-1 loses nothing.
QString Component(const QString& AValue)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(AValue));
}

// Fixed format settings are passed instead of the system's, because a comma separates the two
// numbers in the latlng parameter.
QString Coordinate(double AValue)
{
    return qor::FloatToStr(AValue, EnglishFormatSettings);
}

// Failures derived from std::exception do not leave this function; they are logged and turn into
// an answer with status 0.
TGeoAnswer Request(const QString& AURL, bool ARedirects)
{
    TGeoAnswer answer;
    try {
        TQORHTTP http;
        LimitAnswer(http, AnswerLimits::Geocoding);
        http.SetDoRedirect(ARedirects);
        if (ARedirects)
            http.SetMaxRedirects(5);
        if (http.HTTPMethod(QStringLiteral("GET"), AURL, false) && http.HasResponse()) {
            answer.Status = http.ResultCode();
            answer.Text = http.Text();
            // When Text() yields nothing although a response came, the body is read a second time
            // as UTF-8.
            if (answer.Text.isEmpty())
                answer.Text = http.GetText(QStringConverter::Utf8, true);
        }
    } catch (const std::exception& e) {
        CodeSite().Send(QStringLiteral("Geocoding request failed: ") + QString::fromUtf8(e.what()));
        // The exception may come after the status was stored, so both fields are cleared: status 0
        // has to mean no answer.
        answer = {};
    }
    return answer;
}

// The length is taken as given, blanks included: "Berlin" with six characters is refused,
// "Hamburg" with seven is sent.
bool Refused(const QString& AAdress) { return AAdress.length() < MinAddressLength; }
// One zero is enough: (48.1, 0) is refused just as (0, 0) is.
bool Refused(double ALat, double ALon) { return ALat == 0 || ALon == 0; }

}  // namespace

// The pool is not owned and must outlive the calls that start tasks in it; without one the global
// pool is used.
TQORGoogleMapsGeolocation::TQORGoogleMapsGeolocation(std::shared_ptr<const TQORServiceConfig> AConfig, QThreadPool* APool)
    : FConfig(std::move(AConfig)), FPool(APool ? APool : QThreadPool::globalInstance())
{
}

QString TQORGoogleMapsGeolocation::AddressRequest(const QString& AAdress) const
{
    return FConfig->BaseURL(Section) + QStringLiteral("/maps/api/geocode/json?sensor=false&address=") + Component(AAdress)
           + QStringLiteral("&key=") + Component(FConfig->Value(Section, QStringLiteral("key")));
}

QString TQORGoogleMapsGeolocation::LatLonRequest(double ALat, double ALon) const
{
    return FConfig->BaseURL(Section) + QStringLiteral("/maps/api/geocode/json?sensor=false&latlng=") + Coordinate(ALat)
           + QLatin1Char(',') + Coordinate(ALon) + QStringLiteral("&key=")
           + Component(FConfig->Value(Section, QStringLiteral("key")));
}

QString TQORGoogleMapsGeolocation::GetFromAddressSync(const QString& AAdress, int ADelay) const
{
    if (Refused(AAdress))
        return QString();
    const TGeoAnswer answer = Request(AddressRequest(AAdress), true);
    // The pause also follows a failed request, but not refused input. A negative delay counts as
    // 0.
    QThread::msleep(ulong(std::max(ADelay, 0)));
    return answer.Accepted() ? answer.Text : QString();
}

QString TQORGoogleMapsGeolocation::GetFromLatLonSync(double ALat, double ALon, int) const
{
    if (Refused(ALat, ALon))
        return QString();
    // Redirects are not followed here, unlike in GetFromLatLon, so a 302 gives an empty result.
    const TGeoAnswer answer = Request(LatLonRequest(ALat, ALon), false);
    return answer.Accepted() ? answer.Text : QString();
}

void TQORGoogleMapsGeolocation::GetFromAddress(const QString& AAdress, int ADelay, QObject* AContext,
                                               TQORGoogleGeoResult ACallback) const
{
    // The callback runs before this call returns and without a look at AContext, so the caller
    // must be ready for it by then.
    if (Refused(AAdress))
        return ACallback(false, QStringLiteral("-1"));
    Run(AddressRequest(AAdress), true, ADelay, AContext, std::move(ACallback));
}

void TQORGoogleMapsGeolocation::GetFromLatLon(double ALat, double ALon, int ADelay, QObject* AContext,
                                              TQORGoogleGeoResult ACallback) const
{
    if (Refused(ALat, ALon))
        return ACallback(false, QStringLiteral("-1"));
    Run(LatLonRequest(ALat, ALon), true, ADelay, AContext, std::move(ACallback));
}

void TQORGoogleMapsGeolocation::Run(const QString& AURL, bool ARedirects, int ADelay, QObject* AContext,
                                    TQORGoogleGeoResult ACallback) const
{
    // The context is checked on the main thread, where it lives and dies.
    QPointer<QObject> context(AContext);
    // A QPointer whose object has died looks the same as one that never had an object; this flag
    // tells the two apart.
    const bool guarded = AContext != nullptr;
    // The task captures copies and not this object, so the geolocation object may be destroyed
    // while the request is under way.
    qor::StartInPool(*FPool, [AURL, ARedirects, ADelay, context, guarded, callback = std::move(ACallback)]() mutable {
        const TGeoAnswer answer = Request(AURL, ARedirects);
        QThread::msleep(ulong(std::max(ADelay, 0)));
        const bool ok = answer.Accepted();
        // Accepted gives the JSON text; status 200 with an unusable body, or status 0, gives an
        // empty text; a 403 gives "403".
        const QString data = ok || answer.Status == 200 || answer.Status == 0 ? (ok ? answer.Text : QString())
                                                                              : QString::number(answer.Status);
        qor::QueueMainThread([context, guarded, callback = std::move(callback), ok, data] {
            if (!guarded || context)
                callback(ok, data);
        });
    });
}

namespace {

// Text that is not JSON, or has no "results", ends as an empty array, so both readers below simply
// find nothing.
QJsonArray Results(const QString& AAnswer)
{
    return QJsonDocument::fromJson(AAnswer.toUtf8()).object().value(QStringLiteral("results")).toArray();
}

}  // namespace

QList<TGeoAddress> GeoAddresses(const QString& AAnswer)
{
    QList<TGeoAddress> addresses;
    for (const QJsonValue& result : Results(AAnswer)) {
        // Missing fields do not drop a result: it is still listed, with an empty address or with 0
        // as coordinate.
        const QJsonObject location = result[QStringLiteral("geometry")][QStringLiteral("location")].toObject();
        addresses.append({result[QStringLiteral("formatted_address")].toString(),
                          location.value(QStringLiteral("lat")).toDouble(), location.value(QStringLiteral("lng")).toDouble()});
    }
    return addresses;
}

QString GeoFirstPostalCode(const QString& AAnswer)
{
    // Only the first entry of "types" counts: a component typed ["political", "postal_code"] is
    // passed over.
    for (const QJsonValue& result : Results(AAnswer))
        for (const QJsonValue& component : result[QStringLiteral("address_components")].toArray())
            if (component[QStringLiteral("types")][0].toString() == QLatin1String("postal_code"))
                return component[QStringLiteral("long_name")].toString();
    return QString();
}
