/*
 * Looks up the coordinates of postal codes in geo.db and computes great-circle distances by the
 * spherical law of cosines. The constructor leaves a connection object in place even when opening
 * fails, so the other methods need no null test and a look-up simply fails.
 */
#include "QOR.Database.Geo.h"

#include "QOR.Platform.Format.h"
#include "QOR.Utils.Misc.h"

#include <cmath>
#include <numbers>

namespace {

// The sphere the program has always measured on; not the common 6371 km.
constexpr double EarthRadiusKm = 6380.0;

double Radians(double ADegrees)
{
    return ADegrees * std::numbers::pi / 180.0;
}

}  // namespace

TGeoHandling::TGeoHandling(const QString& AEncoding)
{
    Q_UNUSED(AEncoding);
    QString error;
    FConnection = TLiteDB::Create(FileName(), QStringLiteral("ReadOnly"), &error);
    if (!FConnection)
        FConnection = TLiteDB::Unopened(QStringLiteral("%1: %2").arg(FileName(), error));
}

QString TGeoHandling::FileName()
{
    return TMiscUtils::GetResourcesDir() + QStringLiteral("geo.db");
}

bool TGeoHandling::GetLatLonFromPLZ(const QString& Postalcode, double& Lat, double& Lon)
{
    TResultSet rows;
    if (!FConnection->GetResult(
            QStringLiteral(R"(SELECT "lat", "lon" FROM "geodata" WHERE "postalcode" = ?;)"), rows,
            {Postalcode}))
        return false;
    rows.First();
    // An unknown code and a row without coordinates count the same. If several rows match, the
    // first is used.
    if (rows.Eof() || rows.FieldIsNull(0) || rows.FieldIsNull(1))
        return false;
    Lat = rows.FieldAsDouble(0);
    Lon = rows.FieldAsDouble(1);
    return true;
}

int TGeoHandling::GetDistance(double LatA, double LatB, double LonA, double LonB)
{
    // Only latitudes are tested: longitude 0 runs through inhabited places and is a real value.
    if (LatA == 0 || LatB == 0)
        return 0;
    // From latitude 50 to 51 on one meridian c is cos(1°), acos gives 0.017453, and times 6380
    // that is 111.35, so 111 km.
    const double latA = Radians(LatA), latB = Radians(LatB);
    const double c = std::sin(latB) * std::sin(latA)
                     + std::cos(latB) * std::cos(latA) * std::cos(Radians(LonB) - Radians(LonA));
    // Two equal points can give c a hair above 1; acos then answers NaN.
    const double d = std::acos(c) * EarthRadiusKm;
    if (!std::isfinite(d))
        return 0;
    return int(qor::RoundHalfEven(d));
}

void RegisterGeoLookup()
{
    SetGeoLookupFactory([]() -> std::unique_ptr<TGeoLookup> {
        auto geo = std::make_unique<TGeoHandling>();
        if (!geo->IsOpen())
            return nullptr;
        return geo;
    });
}
