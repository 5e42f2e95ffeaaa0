#pragma once
// One item of a top-offers answer read into a passenger-car offer, with the
// top offers' three filters (price class, kind of seller, distance from the
// user) applied while it is read. Touches nothing but its arguments, so it
// runs on any thread.

#include "QOR.Defines.Data.Base.h"

class TKFZDataEntry;

// The filter values of the top offers.
struct TTopOfferFilters {
    double UserLat = 0, UserLon = 0;
    int Distance = 100;  // km
    TOfferors OfferorType = ofAll;
    int PriceRangeType = 0;  // the position in the page's price choice, 0 to 9
};

// Fills AEntry from AItem; true when every value could be read and the
// item passes the three filters. Decimals are German notation; a key the
// item lacks reads as the empty text.
bool ReadTopOfferItem(const TTopOfferFilters& AFilters, const TOrderedJson& AItem, TKFZDataEntry& AEntry);

// The price filter: class 0 takes any price, 1 to 8 prices up to 1500,
// 3000, 5000, 8000, 12000, 15000, 20000, 30000, 9 prices above 30000; a
// price of 0 only class 0.
bool MatchesPriceRange(int APriceRangeType, double ACosts);

// Whole km between the user's and the offer's position on a sphere of
// 6380 km; 0 when the offer has no position or the arithmetic fails.
int DistanceKm(double AUserLat, double AOfferLat, double AUserLon, double AOfferLon);
