#pragma once
// Address to coordinates and back through the geocoding web service. The
// caller gets the service's whole JSON answer and reads what it needs. The
// service's place and key come from the service configuration
// ([geocodingservice] scheme, host, port, key).

#include "QOR.Services.Config.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QObject;
class QThreadPool;

// Success, and on success the service's whole JSON answer. A failure
// carries "-1" (input refused), the HTTP status as text (any status other
// than 200) or an empty text (no answer, or a "status" other than "OK").
using TQORGoogleGeoResult = std::function<void(bool ASuccess, const QString& AData)>;

class TQORGoogleMapsGeolocation {
public:
    explicit TQORGoogleMapsGeolocation(std::shared_ptr<const TQORServiceConfig> AConfig = TQORServiceConfig::Current(),
                                       QThreadPool* APool = nullptr);

    // Blocking: the JSON answer, or empty. The address call sleeps ADelay
    // ms after its request; the coordinate call does not wait.
    QString GetFromAddressSync(const QString& AAdress, int ADelay) const;
    QString GetFromLatLonSync(double ALat, double ALon, int ADelay) const;

    // Run in a pool task and answer on the main thread after ADelay ms;
    // always once, also on failure, unless AContext (when given) is gone
    // by then. Input that is refused (an address shorter than 7
    // characters, a coordinate of exactly 0) is answered at once on the
    // calling thread.
    void GetFromAddress(const QString& AAdress, int ADelay, QObject* AContext, TQORGoogleGeoResult ACallback) const;
    void GetFromLatLon(double ALat, double ALon, int ADelay, QObject* AContext, TQORGoogleGeoResult ACallback) const;

    // The request address; the key is part of it, so it is never logged.
    QString AddressRequest(const QString& AAdress) const;
    QString LatLonRequest(double ALat, double ALon) const;

private:
    void Run(const QString& AURL, bool ARedirects, int ADelay, QObject* AContext, TQORGoogleGeoResult ACallback) const;

    std::shared_ptr<const TQORServiceConfig> FConfig;
    QThreadPool* FPool;
};

// What the windows read from an answer.
struct TGeoAddress {
    QString Address;  // "formatted_address"
    double Lat = 0, Lon = 0;
};
// Every result, in order.
QList<TGeoAddress> GeoAddresses(const QString& AAnswer);
// The "long_name" of the first component whose first type is
// "postal_code", results and components in order; empty without one.
QString GeoFirstPostalCode(const QString& AAnswer);
