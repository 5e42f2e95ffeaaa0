#pragma once
// Postal-code coordinates and the distance between two places, for the
// radius search. The coordinates come from the read-only geo.db of the
// resources folder (table "geodata": "postalcode", "lat", "lon").
//
// Every user owns its own instance, and so its own connection, and uses it
// on one thread. Nothing here throws: without a readable geo.db every
// look-up answers false, so a worker thread never stops over it.

#include "QOR.Data.Properties.h"
#include "QOR.Database.Helper.h"

#include <QString>

#include <memory>

class TGeoHandling : public TGeoLookup {
public:
    // The file is always opened read-only, so a missing geo.db is never
    // created; AEncoding is kept for the callers, which all pass "ReadOnly".
    explicit TGeoHandling(const QString& AEncoding = QStringLiteral("ReadOnly"));

    bool IsOpen() const { return FConnection->IsOpen(); }
    // Why the file could not be opened or the last look-up failed.
    const QString& LastError() const { return FConnection->LastError(); }

    // True, with Lat and Lon, when geo.db knows Postalcode exactly as given
    // (no trimming, no country prefix removed); otherwise Lat and Lon keep
    // their values.
    bool GetLatLonFromPLZ(const QString& Postalcode, double& Lat, double& Lon) override;

    // Whole kilometres between (LatA, LonA) and (LatB, LonB), in degrees: note
    // the order, both latitudes first. 0 when either latitude is 0, which is
    // how callers hold a position they could not resolve, and 0 when the
    // computation fails. Reads no database.
    static int GetDistance(double LatA, double LatB, double LonA, double LonB);

    // The path of geo.db in the resources folder.
    static QString FileName();

private:
    std::unique_ptr<TLiteDB> FConnection;
};

// Registers TGeoHandling as the settings' postal-code look-up (the hub does
// this once at start); the factory answers nullptr without a readable geo.db.
void RegisterGeoLookup();
