/*
 * Supplies the distance and the display texts that several parsers share, leaning on one geo
 * object per parser and on the field converters.
 */
#include "QOR.Data.Parser.Base.h"

#include "QOR.Net.JSON.h"

#include "QOR.Data.Parser.Convert.h"

#include <QStringBuilder>

TBASEParser::TBASEParser()
    : fGeoHandling(std::make_unique<TGeoHandling>(QStringLiteral("ReadOnly")))
{
}

TBASEParser::~TBASEParser() = default;

int TBASEParser::DistanceFromUser(double AUserLat, double AUserLon, double ALat, double ALon) const
{
    // Checked before the lookup, so 0 stands both for an unknown position and for one at the
    // user's own place.
    if (!IsKnownPosition(AUserLat, AUserLon) || !IsKnownPosition(ALat, ALon))
        return 0;
    // The arguments go latitude, latitude, longitude, longitude, not position by position.
    return fGeoHandling->GetDistance(AUserLat, ALat, AUserLon, ALon);
}

QString KilometerText(const QString& AText)
{
    return FormatKilometer(AText) % QLatin1String(" km");
}

QString PowerText(const QString& AText)
{
    return AText % QLatin1String(" (") % GetPSText(AText) % QLatin1String(" PS)");
}

QString JsonMemberText(const TOrderedJson& AObject, const char* AKey)
{
    const auto it = AObject.find(AKey);
    return it == AObject.end() ? QString() : JsonScalarText(*it);
}
