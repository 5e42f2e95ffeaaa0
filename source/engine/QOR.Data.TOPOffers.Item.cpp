/*
 * Turns one JSON item into a filled passenger-car offer or rejects it. ReadTopOfferItem takes the
 * head first, then prices, kind of seller, features and position, and applies each filter as soon
 * as its value is known. A rejected item therefore leaves AEntry partly filled, and the caller has
 * to discard it. Exceptions on the way end as a rejection too.
 */
#include "QOR.Data.TOPOffers.Item.h"

#include "QOR.Data.Convert.h"
#include "QOR.Data.Parser.Answer.h"
#include "QOR.Data.Parser.Base.h"
#include "QOR.Data.Parser.Convert.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Platform.Format.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace {

// TDateTime counts in days, hence the division by the 86400 seconds of a day.
constexpr TDateTime SixSeconds = 6.0 / 86400.0;
constexpr double EarthRadiusKm = 6380;

// The marketplaces the top offers name; any other code is 1.
TMarketPlaces TopOfferMarketplace(int APlatform)
{
    // Codes between the listed ones, such as 3 or 7, fall through to 1, and so does the -1 that
    // ReadHead passes for a platform it cannot read.
    for (int code : {2, 4, 5, 6, 10, 11, 12, 13, 14})
        if (APlatform == code)
            return TMarketPlaces(code);
    return 1;
}

// An empty result keeps unreadable text apart from a real 0, which the price filter treats as a
// case of its own. "12,5" gives 12.5.
std::optional<double> GermanDecimal(const QString& AText)
{
    double value = 0;
    if (!qor::TryStrToFloat(AText, value, GermanFormatSettings))
        return std::nullopt;
    return value;
}

int JsonInteger(const TOrderedJson& AItem, const char* AKey)
{
    const auto it = AItem.find(AKey);
    // Only a JSON integer is taken directly; a string, a fraction or a missing key goes through
    // its text and FieldToInt.
    if (it != AItem.end() && it->is_number_integer())
        return it->get<int>();
    return FieldToInt(JsonMemberText(AItem, AKey));
}

void ReadPhones(const TOrderedJson& AItem, TKFZDataEntry& AEntry)
{
    if (const QString first = JsonMemberText(AItem, "telephone1"); !first.isEmpty()) {
        AEntry.Telephone << CutCountryCode(first);
        // The first number must carry the prefix 49 here. It is put in front unconditionally and a
        // doubling is then folded: "30123" becomes "4930123", while "4930123" becomes "494930123"
        // and then "4930123" again.
        if (AEntry.fMarketplace == 13) {
            QString& line = AEntry.Telephone.first();
            line = QStringLiteral("49") + line;
            if (const qsizetype at = line.indexOf(QLatin1String("4949")); at >= 0)
                line.replace(at, 4, QStringLiteral("49"));
        }
    }
    // Empty numbers are skipped so that the list gets no blank entries. The prefix for marketplace
    // 13 is not applied to these two.
    for (const char* key : {"telephone2", "telephone3"})
        if (const QString phone = JsonMemberText(AItem, key); !phone.isEmpty())
            AEntry.Telephone << CutCountryCode(phone);
}

// Identity, place and seller's numbers, in the item's order; false when
// the date cannot be read.
bool ReadHead(const TOrderedJson& AItem, TKFZDataEntry& AEntry)
{
    const auto text = [&AItem](const char* AKey) { return JsonMemberText(AItem, AKey); };
    AEntry.ID = JsonInteger(AItem, "id");
    AEntry.IntID = text("intid");
    // Has to be set before ReadPhones and the body type conversion, which both depend on the
    // marketplace.
    AEntry.fMarketplace = TopOfferMarketplace(FieldToWhole(text("platform")).value_or(-1));
    const std::optional<TDateTime> date = ParseItemDate(text("date"));
    if (!date)
        return false;
    AEntry.Date = *date - SixSeconds;
    AEntry.SetURL(text("url"));
    AEntry.PicURL = text("picurl");
    AEntry.Address.clear();
    // The item's address text goes into the description; Address itself stays empty.
    AEntry.Description = text("address");
    AEntry.Postalcode = text("postalcode");
    AEntry.City = text("city");
    ReadPhones(AItem, AEntry);
    AEntry.Fax = text("fax");
    return true;
}

// The car's features after its prices and seller.
bool ReadFeatures(const TOrderedJson& AItem, TKFZDataEntry& AEntry)
{
    const auto text = [&AItem](const char* AKey) { return JsonMemberText(AItem, AKey); };
    AEntry.Kilometer = KilometerText(text("kilometer"));
    AEntry.ConstructionYear = text("constructionyear");
    AEntry.Power = PowerText(text("power"));
    const TIConvertHandling convert;
    AEntry.Color = convert.ConvertBodyColor(text("color"));
    AEntry.Gear = convert.ConvertGearingType(text("gear"));
    AEntry.IsCrashCar = text("usagestate") == QLatin1String("3");
    AEntry.Doors = FieldToInt(text("doors"));
    // Unlike the whole-number fields around it, a capacity that cannot be read rejects the entire
    // item.
    const std::optional<double> capacity = GermanDecimal(text("cubiccapacity"));
    if (!capacity)
        return false;
    AEntry.CubicCapacity = *capacity;
    AEntry.GeneralInspection = text("generalinspection");
    AEntry.EmissionClass = FieldToInt(text("emissionclass"));
    AEntry.PreviousOwners = FieldToInt(text("previousowners"));
    AEntry.IsMwSt = FieldToBool(text("isvat"));
    ReadCarFlags(AItem, AEntry);
    return true;
}

}  // namespace

bool MatchesPriceRange(int APriceRangeType, double ACosts)
{
    // Indexed by the class itself, so slot 0 is only a filler and is never read. The classes have
    // no lower bound: class 3 takes 5000 and also 1200, but not 5001.
    static constexpr double upTo[] = {0, 1500, 3000, 5000, 8000, 12000, 15000, 20000, 30000};
    // Must come first, because 0 lies below every limit and would otherwise pass classes 1 to 8.
    if (ACosts == 0)
        return APriceRangeType == 0;
    if (APriceRangeType >= 1 && APriceRangeType <= 8)
        return ACosts <= upTo[APriceRangeType];
    // Starts where class 8 ends: 30000 still belongs to class 8, anything above it to class 9.
    if (APriceRangeType == 9)
        return ACosts > upTo[8];
    return true;
}

int DistanceKm(double AUserLat, double AOfferLat, double AUserLon, double AOfferLon)
{
    // Both coordinates at 0 stand for a missing position. The resulting 0 km lets such an offer
    // pass any distance limit that is not negative.
    if (AOfferLat == 0 && AOfferLon == 0)
        return 0;
    constexpr double toRadians = std::numbers::pi / 180;
    const double userLat = AUserLat * toRadians, offerLat = AOfferLat * toRadians;
    // Spherical law of cosines, giving the angle between the two points in radians. One degree of
    // latitude apart is about 0.01745, times 6380 about 111 km.
    const double arc = std::acos(std::sin(userLat) * std::sin(offerLat)
                                 + std::cos(userLat) * std::cos(offerLat) * std::cos((AOfferLon - AUserLon) * toRadians));
    const double km = EarthRadiusKm * arc;
    // For nearly equal points rounding can push the cosine just above 1, where acos yields NaN.
    // Converting that to int would be undefined, so it counts as 0 km.
    if (!std::isfinite(km))
        return 0;
    return int(qor::RoundHalfEven(km));
}

bool ReadTopOfferItem(const TTopOfferFilters& AFilters, const TOrderedJson& AItem, TKFZDataEntry& AEntry)
{
    try {
        const auto text = [&AItem](const char* AKey) { return JsonMemberText(AItem, AKey); };
        if (!ReadHead(AItem, AEntry))
            return false;
        const std::optional<double> costs = GermanDecimal(text("price"));
        if (!costs || !MatchesPriceRange(AFilters.PriceRangeType, *costs))
            return false;
        AEntry.Costs = *costs;
        // No filter looks at the average, yet an item without a readable one is rejected, since
        // the ranked price depends on it.
        const std::optional<double> average = GermanDecimal(text("avgp"));
        if (!average)
            return false;
        AEntry.SetRankedCosts(*average);
        AEntry.CarLabel = text("carlabel");
        const TIConvertHandling convert;
        AEntry.Fuel = convert.ConvertFuel(text("fuel"));
        AEntry.Build = convert.ConvertBodyType(text("build"), AEntry.fMarketplace == 1);
        // Only the value 1 means a private seller; any other value, or one that cannot be read,
        // counts as a dealer.
        AEntry.Offeror = FieldToWhole(text("offeror")).value_or(-1) == 1 ? ofPrivate : ofDealer;
        if (AFilters.OfferorType != ofAll && AFilters.OfferorType != AEntry.Offeror)
            return false;
        if (!ReadFeatures(AItem, AEntry))
            return false;
        AEntry.Lat = FieldToCoordinate(text("lat"));
        AEntry.Lon = FieldToCoordinate(text("lon"));
        AEntry.Distance = DistanceKm(AFilters.UserLat, AEntry.Lat, AFilters.UserLon, AEntry.Lon);
        // The limit is inclusive and compares rounded km: with 100 set, 100 passes and 101 does
        // not.
        if (AFilters.Distance < AEntry.Distance)
            return false;
        AEntry.HasChanged = FieldToBool(text("haschanged"));
        AEntry.SEID = -1;
        AEntry.HighlightVehicle = false;
        AEntry.HighlightColor = 0;
        AEntry.IsRankedArea = true;
        return true;
    } catch (...) {
        // An exception costs only this item; the pass goes on with the next one.
        return false;
    }
}
