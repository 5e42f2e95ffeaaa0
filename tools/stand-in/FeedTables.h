#pragma once
// The data the feed's listings are drawn from: one profile per vehicle
// class and the tables the profiles share.

#include <cstdint>
#include <vector>

// Groups of keys a class writes besides the common ones.
enum TFeedPart : unsigned {
    fpEngine = 1u << 0,     // fuel, kilometer, power, color, gear
    fpWeight = 1u << 1,     // overallweight
    fpAxes = 1u << 2,       // axes
    fpCab = 1u << 3,        // drivingcab
    fpEmission = 1u << 4,   // emissionclass
    fpCarExtras = 1u << 5,  // doors, cubiccapacity, generalinspection, previousowners, ctype
    fpCargo = 1u << 6,      // cargo
    fpCamperAP = 1u << 7,   // isap
    fpBikeCcm = 1u << 8,    // ccm
};

struct TFeedWeighted {
    int Value;
    int Weight;
};

struct TFeedFlag {
    const char* Key;
    int Percent;  // share of listings that have it
};

struct TFeedRange {
    int Min;
    int Max;
};

struct TFeedClassProfile {
    unsigned Parts;
    TFeedRange Price;       // whole euros
    TFeedRange Year;        // first registration
    int KilometersPerYear;  // average use
    TFeedRange PowerKW;
    TFeedRange WeightKg;
    TFeedRange Axes;
    std::vector<TFeedWeighted> Fuels;
    std::vector<TFeedWeighted> Marketplaces;
    std::vector<TFeedFlag> Flags;
    std::vector<const char*> Descriptions;
    // Catalogue tables of the makes and the body types; empty: none.
    const char* MakeTable;
    const char* BuildTable;
    // Makes when the catalogue is missing, and what stands after the make.
    std::vector<const char*> FallbackMakes;
    std::vector<const char*> Types;
};

// By class number - 1.
const TFeedClassProfile& FeedClassProfile(int AClass);

// Car makes that appear more often than the rest, with their weight.
struct TFeedMakeWeight {
    const char* Name;
    int Weight;
};
const std::vector<TFeedMakeWeight>& PopularCarMakes();

// Trim texts after a car's model.
const std::vector<const char*>& CarTrims();

// Colour codes of the feed with their weight.
const std::vector<TFeedWeighted>& FeedColors();

struct TFeedBuiltinPlace {
    const char* PostalCode;
    const char* City;
    double Lat;
    double Lon;
};
// Places when no postal-code file is found.
const std::vector<TFeedBuiltinPlace>& BuiltinPlaces();

// Telephone area codes of German cities and mobile prefixes.
const std::vector<const char*>& AreaCodes();
const std::vector<const char*>& MobilePrefixes();
