/*
 * Describes the tables of the main database as data and turns that data into SQL text and column
 * lists; nothing here runs a statement. A whole table comes from MainTables through
 * CreateTableStatement, while MigrationColumns lists the single columns to add where a table lacks
 * them. Both describe the same layout, so a column in an addition list also stands in MainTables,
 * with the same type and default. OfferTable and MaskTable build the table names of a vehicle
 * class from one suffix list, and the migration list and the index statement take their names from
 * them. The data is constant, so the calls need no order.
 */
#include "QOR.Database.Schema.h"

#include <span>

// Vans and trucks share one mask layout.
constexpr const char* TruckMaskColumns =
    R"("name" TEXT; "carlabel" TEXT; "model" TEXT; "category" TEXT; "fuel" TEXT; )"
    R"("costsfrom" TEXT; "coststo" TEXT; "IsMwSt" BOOLEAN DEFAULT 0; "IsVB" BOOLEAN DEFAULT 0; )"
    R"("kilometerfrom" TEXT; "kilometerto" TEXT; "totalweightfrom" TEXT; "totalweightto" TEXT; )"
    R"("constructionyearfrom" TEXT; "constructionyearto" TEXT; "powerfrom" TEXT; )"
    R"("powerto" TEXT; "offeror" INTEGER; "emissionclass" TEXT; "gear" TEXT; "axes" TEXT; )"
    R"("CrashCars" INTEGER DEFAULT 0; "HasHitch" BOOLEAN DEFAULT 0; )"
    R"("HasABS" BOOLEAN DEFAULT 0; "HasLiftgate" BOOLEAN DEFAULT 0; )"
    R"("HasCrane" BOOLEAN DEFAULT 0; "HasAirCondition" BOOLEAN DEFAULT 0; )"
    R"("HasAllWheel" BOOLEAN DEFAULT 0; "TextSearch" TEXT; "PostalRadius" TEXT; )"
    R"("PostalCode" TEXT; "Country" TEXT; "DoDirectCall" BOOLEAN DEFAULT 0; )"
    R"("DoEMailNotify" BOOLEAN DEFAULT 0; "DoAppNotify" BOOLEAN DEFAULT 0; )"
    R"("IsActive" BOOLEAN DEFAULT 0; "IsInit" BOOLEAN DEFAULT 0; )"
    R"("DoHighlightVehicles" BOOLEAN DEFAULT 0; "HighlightColor" INTEGER DEFAULT 10996977)";

// Each layout is one string of column definitions separated by a semicolon and one blank, exactly
// what CreateTableStatement splits at. A fragment that is not the last must therefore end in that
// separator, and the last must not, or an empty column would follow. The "id" column and the
// closing NULL are added there and are not written here. Amounts such as "costs" and "kilometer"
// are TEXT, so SQLite compares them as text and puts '900' after '10000'. A DATE column left out
// of an insert gets CURRENT_DATE, the UTC day without a time. "messages" must stay second, because
// MessagesTable fetches it by position.
const std::array<TTableLayout, 17> MainTables = {{
    {"qordata",
     R"("IntID" TEXT; "date" DATE DEFAULT CURRENT_DATE; "picture" BLOB; "marketplace" INTEGER; )"
     R"("url" TEXT; "address" TEXT; "postalcode" TEXT; "country" TEXT; "city" TEXT; )"
     R"("telephone" TEXT; "mobile" TEXT; "description" TEXT; "costs" TEXT; "carlabel" TEXT; )"
     R"("fuel" TEXT; "build" TEXT; "offeror" TEXT; "kilometer" TEXT; "constructionyear" TEXT; )"
     R"("power" TEXT; "color" TEXT; "gear" TEXT; "IsMwSt" BOOLEAN DEFAULT 0; )"
     R"("IsAP" BOOLEAN DEFAULT 0; "IsCrashCar" BOOLEAN DEFAULT 0; "HasABS" BOOLEAN DEFAULT 0; )"
     R"("HasESP" BOOLEAN DEFAULT 0; "HasNavigation" BOOLEAN DEFAULT 0; )"
     R"("HasElectricWindowLift" BOOLEAN DEFAULT 0; "HasAirCondition" BOOLEAN DEFAULT 0; )"
     R"("HasAluminiumWheels" BOOLEAN DEFAULT 0; "HasSunroof" BOOLEAN DEFAULT 0; )"
     R"("HasXenon" BOOLEAN DEFAULT 0; "HasLeather" BOOLEAN DEFAULT 0; )"
     R"("HasAllWheel" BOOLEAN DEFAULT 0; "HasEPC" BOOLEAN DEFAULT 0; )"
     R"("lastupdate" DATE DEFAULT CURRENT_DATE; "IsParked" BOOLEAN DEFAULT 0; )"
     R"("IsDeleted" BOOLEAN DEFAULT 0; "PicURL" TEXT; "lat" FLOAT DEFAULT 0; )"
     R"("lon" FLOAT DEFAULT 0; "distance" INTEGER DEFAULT 0; "seid" INTEGER DEFAULT 0; )"
     R"("comments" TEXT; "commentflags" INTEGER DEFAULT 0; "haschanged" BOOLEAN DEFAULT 0; )"
     R"("pricehistory" TEXT; "cmtreminder" TEXT; "emissionclass" TEXT; "doors" TEXT; )"
     R"("cubiccapacity" TEXT)"
    },
    {"messages",
     R"("msgid" TEXT; "msgdate" DATE DEFAULT CURRENT_DATE; "subject" TEXT; "message" TEXT)"
    },
    {"qorsearches",
     R"("name" TEXT; "carlabel" TEXT; "model" TEXT; "build" TEXT; "fuel" TEXT; )"
     R"("costsfrom" TEXT; "coststo" TEXT; "IsMwSt" BOOLEAN DEFAULT 0; "IsVB" BOOLEAN DEFAULT 0; )"
     R"("kilometerfrom" TEXT; "kilometerto" TEXT; "constructionyearfrom" TEXT; )"
     R"("constructionyearto" TEXT; "powerfrom" TEXT; "powerto" TEXT; "offeror" INTEGER; )"
     R"("color" TEXT; "gear" TEXT; "IsMetallic" BOOLEAN DEFAULT 0; )"
     R"("CrashCars" INTEGER DEFAULT 0; "HasAirCondition" BOOLEAN DEFAULT 0; )"
     R"("HasNavigation" BOOLEAN DEFAULT 0; "HasLeather" BOOLEAN DEFAULT 0; )"
     R"("HasXenon" BOOLEAN DEFAULT 0; "HasParkAssistance" BOOLEAN DEFAULT 0; )"
     R"("HasSunroof" BOOLEAN DEFAULT 0; "HasAluminiumWheels" BOOLEAN DEFAULT 0; )"
     R"("HasSeatHeating" BOOLEAN DEFAULT 0; "HasHitch" BOOLEAN DEFAULT 0; )"
     R"("HasESP" BOOLEAN DEFAULT 0; "HasABS" BOOLEAN DEFAULT 0; )"
     R"("HasSpeedControl" BOOLEAN DEFAULT 0; "HasATD" BOOLEAN DEFAULT 0; )"
     R"("HasCentralLocking" BOOLEAN DEFAULT 0; "HasParticleFilter" BOOLEAN DEFAULT 0; )"
     R"("HasAllWheel" BOOLEAN DEFAULT 0; "IsHA" BOOLEAN DEFAULT 0; )"
     R"("IsNewCar" BOOLEAN DEFAULT 0; "TextSearch" TEXT; "PostalRadius" TEXT; )"
     R"("PostalCode" TEXT; "Country" TEXT; "DoDirectCall" BOOLEAN DEFAULT 0; )"
     R"("DoEMailNotify" BOOLEAN DEFAULT 0; "DoAppNotify" BOOLEAN DEFAULT 0; )"
     R"("IsActive" BOOLEAN DEFAULT 0; "IsInit" BOOLEAN DEFAULT 0; )"
     R"("DoHighlightVehicles" BOOLEAN DEFAULT 0; "HighlightColor" INTEGER DEFAULT 10996977; )"
     R"("EmissionClass" TEXT; "HasSportPackage" BOOLEAN DEFAULT 0; "ClimateType" TEXT)"
    },
    {"qorsearches_tumbril",
     R"("name" TEXT; "carlabel" TEXT; "model" TEXT; "category" TEXT; "costsfrom" TEXT; )"
     R"("coststo" TEXT; "IsMwSt" BOOLEAN DEFAULT 0; "IsVB" BOOLEAN DEFAULT 0; )"
     R"("constructionyearfrom" TEXT; "constructionyearto" TEXT; "totalweightfrom" TEXT; )"
     R"("totalweightto" TEXT; "offeror" INTEGER; "CrashCars" INTEGER DEFAULT 0; )"
     R"("HasABS" BOOLEAN DEFAULT 0; "HasCrane" BOOLEAN DEFAULT 0; )"
     R"("HasLiftgate" BOOLEAN DEFAULT 0; "TextSearch" TEXT; "PostalRadius" TEXT; )"
     R"("PostalCode" TEXT; "Country" TEXT; "DoDirectCall" BOOLEAN DEFAULT 0; )"
     R"("DoEMailNotify" BOOLEAN DEFAULT 0; "DoAppNotify" BOOLEAN DEFAULT 0; )"
     R"("IsActive" BOOLEAN DEFAULT 0; "IsInit" BOOLEAN DEFAULT 0; )"
     R"("DoHighlightVehicles" BOOLEAN DEFAULT 0; "HighlightColor" INTEGER DEFAULT 10996977; )"
     R"("axes" TEXT)"
    },
    {"qorsearches_trucksmall", TruckMaskColumns},
    {"qorsearches_truckbig", TruckMaskColumns},
    {"qorsearches_trailer",
     R"("name" TEXT; "carlabel" TEXT; "model" TEXT; "category" TEXT; "costsfrom" TEXT; )"
     R"("coststo" TEXT; "IsMwSt" BOOLEAN DEFAULT 0; "IsVB" BOOLEAN DEFAULT 0; )"
     R"("constructionyearfrom" TEXT; "constructionyearto" TEXT; "totalweightfrom" TEXT; )"
     R"("totalweightto" TEXT; "offeror" INTEGER; "CrashCars" INTEGER DEFAULT 0; )"
     R"("HasABS" BOOLEAN DEFAULT 0; "TextSearch" TEXT; "PostalRadius" TEXT; "PostalCode" TEXT; )"
     R"("Country" TEXT; "DoDirectCall" BOOLEAN DEFAULT 0; "DoEMailNotify" BOOLEAN DEFAULT 0; )"
     R"("DoAppNotify" BOOLEAN DEFAULT 0; "IsActive" BOOLEAN DEFAULT 0; )"
     R"("IsInit" BOOLEAN DEFAULT 0; "DoHighlightVehicles" BOOLEAN DEFAULT 0; )"
     R"("HighlightColor" INTEGER DEFAULT 10996977)"
    },
    {"qorsearches_tractor",
     R"("name" TEXT; "carlabel" TEXT; "model" TEXT; "category" TEXT; "fuel" TEXT; )"
     R"("costsfrom" TEXT; "coststo" TEXT; "IsMwSt" BOOLEAN DEFAULT 0; "IsVB" BOOLEAN DEFAULT 0; )"
     R"("kilometerfrom" TEXT; "kilometerto" TEXT; "constructionyearfrom" TEXT; )"
     R"("constructionyearto" TEXT; "powerfrom" TEXT; "powerto" TEXT; "totalweightfrom" TEXT; )"
     R"("totalweightto" TEXT; "axes" TEXT; "emissionclass" TEXT; "offeror" INTEGER; )"
     R"("gear" TEXT; "CrashCars" INTEGER DEFAULT 0; "HasAirCondition" BOOLEAN DEFAULT 0; )"
     R"("HasABS" BOOLEAN DEFAULT 0; "HasAllWheel" BOOLEAN DEFAULT 0; )"
     R"("HasHydraulic" BOOLEAN DEFAULT 0; "HasCompressor" BOOLEAN DEFAULT 0; "TextSearch" TEXT; )"
     R"("PostalRadius" TEXT; "PostalCode" TEXT; "Country" TEXT; )"
     R"("DoDirectCall" BOOLEAN DEFAULT 0; "DoEMailNotify" BOOLEAN DEFAULT 0; )"
     R"("DoAppNotify" BOOLEAN DEFAULT 0; "IsActive" BOOLEAN DEFAULT 0; )"
     R"("IsInit" BOOLEAN DEFAULT 0; "DoHighlightVehicles" BOOLEAN DEFAULT 0; )"
     R"("HighlightColor" INTEGER DEFAULT 10996977)"
    },
    {"qorsearches_camper",
     R"("name" TEXT; "carlabel" TEXT; "model" TEXT; "category" TEXT; "fuel" TEXT; )"
     R"("costsfrom" TEXT; "coststo" TEXT; "IsMwSt" BOOLEAN DEFAULT 0; "IsVB" BOOLEAN DEFAULT 0; )"
     R"("kilometerfrom" TEXT; "kilometerto" TEXT; "constructionyearfrom" TEXT; )"
     R"("constructionyearto" TEXT; "powerfrom" TEXT; "powerto" TEXT; "offeror" INTEGER; )"
     R"("color" TEXT; "IsMetallic" BOOLEAN DEFAULT 0; "CrashCars" INTEGER DEFAULT 0; )"
     R"("HasAirCondition" BOOLEAN DEFAULT 0; "HasSeatHeating" BOOLEAN DEFAULT 0; )"
     R"("HasHitch" BOOLEAN DEFAULT 0; "HasABS" BOOLEAN DEFAULT 0; )"
     R"("HasSpeedControl" BOOLEAN DEFAULT 0; "TextSearch" TEXT; "PostalRadius" TEXT; )"
     R"("PostalCode" TEXT; "Country" TEXT; "DoDirectCall" BOOLEAN DEFAULT 0; )"
     R"("DoEMailNotify" BOOLEAN DEFAULT 0; "DoAppNotify" BOOLEAN DEFAULT 0; )"
     R"("IsActive" BOOLEAN DEFAULT 0; "IsInit" BOOLEAN DEFAULT 0; )"
     R"("DoHighlightVehicles" BOOLEAN DEFAULT 0; "HighlightColor" INTEGER DEFAULT 10996977)"
    },
    {"qorsearches_bike",
     R"("name" TEXT; "carlabel" TEXT; "model" TEXT; "category" TEXT; "fuel" TEXT; )"
     R"("costsfrom" TEXT; "coststo" TEXT; "IsMwSt" BOOLEAN DEFAULT 0; "IsVB" BOOLEAN DEFAULT 0; )"
     R"("kilometerfrom" TEXT; "kilometerto" TEXT; "constructionyearfrom" TEXT; )"
     R"("constructionyearto" TEXT; "powerfrom" TEXT; "powerto" TEXT; "capacityfrom" TEXT; )"
     R"("capacityto" TEXT; "offeror" INTEGER; "color" TEXT; "gear" TEXT; )"
     R"("IsMetallic" BOOLEAN DEFAULT 0; "CrashCars" INTEGER DEFAULT 0; )"
     R"("HasABS" BOOLEAN DEFAULT 0; "HasCatalyser" BOOLEAN DEFAULT 0; )"
     R"("HasKickStarter" BOOLEAN DEFAULT 0; "HasElectroStarter" BOOLEAN DEFAULT 0; )"
     R"("TextSearch" TEXT; "PostalRadius" TEXT; "PostalCode" TEXT; "Country" TEXT; )"
     R"("DoDirectCall" BOOLEAN DEFAULT 0; "DoEMailNotify" BOOLEAN DEFAULT 0; )"
     R"("DoAppNotify" BOOLEAN DEFAULT 0; "IsActive" BOOLEAN DEFAULT 0; )"
     R"("IsInit" BOOLEAN DEFAULT 0; "DoHighlightVehicles" BOOLEAN DEFAULT 0; )"
     R"("HighlightColor" INTEGER DEFAULT 10996977)"
    },
    {"qordata_tumbril",
     R"("IntID" TEXT; "date" DATE DEFAULT CURRENT_DATE; "picture" BLOB; "marketplace" INTEGER; )"
     R"("url" TEXT; "address" TEXT; "postalcode" TEXT; "city" TEXT; "country" TEXT; )"
     R"("telephone" TEXT; "mobile" TEXT; "description" TEXT; "costs" TEXT; "carlabel" TEXT; )"
     R"("offeror" TEXT; "constructionyear" TEXT; "axes" TEXT; "totalweight" TEXT; "cargo" TEXT; )"
     R"("IsMwSt" BOOLEAN DEFAULT 0; "IsVB" BOOLEAN DEFAULT 0; "IsCrashCar" BOOLEAN DEFAULT 0; )"
     R"("HasABS" BOOLEAN DEFAULT 0; "HasEBS" BOOLEAN DEFAULT 0; "HasCrane" BOOLEAN DEFAULT 0; )"
     R"("HasLiftgate" BOOLEAN DEFAULT 0; "HasSuspension" BOOLEAN DEFAULT 0; )"
     R"("HasDiscBrake" BOOLEAN DEFAULT 0; "lastupdate" DATE DEFAULT CURRENT_DATE; )"
     R"("IsParked" BOOLEAN DEFAULT 0; "IsDeleted" BOOLEAN DEFAULT 0; "PicURL" TEXT; )"
     R"("lat" FLOAT DEFAULT 0; "lon" FLOAT DEFAULT 0; "distance" INTEGER DEFAULT 0; )"
     R"("seid" INTEGER DEFAULT 0; "comments" TEXT; "commentflags" INTEGER DEFAULT 0; )"
     R"("haschanged" BOOLEAN DEFAULT 0; "pricehistory" TEXT; "cmtreminder" TEXT)"
    },
    {"qordata_trucksmall",
     R"("IntID" TEXT; "date" DATE DEFAULT CURRENT_DATE; "picture" BLOB; "marketplace" INTEGER; )"
     R"("url" TEXT; "address" TEXT; "postalcode" TEXT; "city" TEXT; "country" TEXT; )"
     R"("telephone" TEXT; "mobile" TEXT; "description" TEXT; "costs" TEXT; "carlabel" TEXT; )"
     R"("fuel" TEXT; "build" TEXT; "offeror" TEXT; "kilometer" TEXT; "constructionyear" TEXT; )"
     R"("power" TEXT; "color" TEXT; "gear" TEXT; "totalweight" TEXT; )"
     R"("IsMwSt" BOOLEAN DEFAULT 0; "IsVB" BOOLEAN DEFAULT 0; "IsAP" BOOLEAN DEFAULT 0; )"
     R"("IsCrashCar" BOOLEAN DEFAULT 0; "IsCommunalCar" BOOLEAN DEFAULT 0; )"
     R"("HasABS" BOOLEAN DEFAULT 0; "HasNavigation" BOOLEAN DEFAULT 0; )"
     R"("HasAirCondition" BOOLEAN DEFAULT 0; "HasAllWheel" BOOLEAN DEFAULT 0; )"
     R"("HasHitch" BOOLEAN DEFAULT 0; "HasAuxiliaryHeating" BOOLEAN DEFAULT 0; )"
     R"("HasSlidingDoor" BOOLEAN DEFAULT 0; "HasDivider" BOOLEAN DEFAULT 0; )"
     R"("HasCentralLocking" BOOLEAN DEFAULT 0; "lastupdate" DATE DEFAULT CURRENT_DATE; )"
     R"("IsParked" BOOLEAN DEFAULT 0; "IsDeleted" BOOLEAN DEFAULT 0; "PicURL" TEXT; )"
     R"("lat" FLOAT DEFAULT 0; "lon" FLOAT DEFAULT 0; "distance" INTEGER DEFAULT 0; )"
     R"("seid" INTEGER DEFAULT 0; "comments" TEXT; "commentflags" INTEGER DEFAULT 0; )"
     R"("haschanged" BOOLEAN DEFAULT 0; "pricehistory" TEXT; "cmtreminder" TEXT)"
    },
    {"qordata_truckbig",
     R"("IntID" TEXT; "date" DATE DEFAULT CURRENT_DATE; "picture" BLOB; "marketplace" INTEGER; )"
     R"("url" TEXT; "address" TEXT; "postalcode" TEXT; "city" TEXT; "country" TEXT; )"
     R"("telephone" TEXT; "mobile" TEXT; "description" TEXT; "costs" TEXT; "carlabel" TEXT; )"
     R"("fuel" TEXT; "build" TEXT; "offeror" TEXT; "kilometer" TEXT; "constructionyear" TEXT; )"
     R"("power" TEXT; "color" TEXT; "gear" TEXT; "drivingcab" TEXT; "emissionclass" TEXT; )"
     R"("axes" TEXT; "totalweight" TEXT; "IsMwSt" BOOLEAN DEFAULT 0; "IsVB" BOOLEAN DEFAULT 0; )"
     R"("IsAP" BOOLEAN DEFAULT 0; "IsCrashCar" BOOLEAN DEFAULT 0; )"
     R"("IsCommunalCar" BOOLEAN DEFAULT 0; "HasABS" BOOLEAN DEFAULT 0; )"
     R"("HasNavigation" BOOLEAN DEFAULT 0; "HasAirCondition" BOOLEAN DEFAULT 0; )"
     R"("HasAllWheel" BOOLEAN DEFAULT 0; "HasHitch" BOOLEAN DEFAULT 0; )"
     R"("HasAuxiliaryHeating" BOOLEAN DEFAULT 0; "HasEBS" BOOLEAN DEFAULT 0; )"
     R"("HasHydraulics" BOOLEAN DEFAULT 0; "HasIntarder" BOOLEAN DEFAULT 0; )"
     R"("HasCompressor" BOOLEAN DEFAULT 0; "HasCrane" BOOLEAN DEFAULT 0; )"
     R"("HasLiftgate" BOOLEAN DEFAULT 0; "HasRetarder" BOOLEAN DEFAULT 0; )"
     R"("lastupdate" DATE DEFAULT CURRENT_DATE; "IsParked" BOOLEAN DEFAULT 0; )"
     R"("IsDeleted" BOOLEAN DEFAULT 0; "PicURL" TEXT; "lat" FLOAT DEFAULT 0; )"
     R"("lon" FLOAT DEFAULT 0; "distance" INTEGER DEFAULT 0; "seid" INTEGER DEFAULT 0; )"
     R"("comments" TEXT; "commentflags" INTEGER DEFAULT 0; "haschanged" BOOLEAN DEFAULT 0; )"
     R"("pricehistory" TEXT; "cmtreminder" TEXT)"
    },
    {"qordata_trailer",
     R"("IntID" TEXT; "date" DATE DEFAULT CURRENT_DATE; "picture" BLOB; "marketplace" INTEGER; )"
     R"("url" TEXT; "address" TEXT; "postalcode" TEXT; "city" TEXT; "country" TEXT; )"
     R"("telephone" TEXT; "mobile" TEXT; "description" TEXT; "costs" TEXT; "carlabel" TEXT; )"
     R"("offeror" TEXT; "constructionyear" TEXT; "axes" TEXT; "totalweight" TEXT; "cargo" TEXT; )"
     R"("IsMwSt" BOOLEAN DEFAULT 0; "IsVB" BOOLEAN DEFAULT 0; "IsCrashCar" BOOLEAN DEFAULT 0; )"
     R"("HasABS" BOOLEAN DEFAULT 0; "HasEBS" BOOLEAN DEFAULT 0; )"
     R"("HasSuspension" BOOLEAN DEFAULT 0; "HasDiscBrake" BOOLEAN DEFAULT 0; )"
     R"("lastupdate" DATE DEFAULT CURRENT_DATE; "IsParked" BOOLEAN DEFAULT 0; )"
     R"("IsDeleted" BOOLEAN DEFAULT 0; "PicURL" TEXT; "lat" FLOAT DEFAULT 0; )"
     R"("lon" FLOAT DEFAULT 0; "distance" INTEGER DEFAULT 0; "seid" INTEGER DEFAULT 0; )"
     R"("comments" TEXT; "commentflags" INTEGER DEFAULT 0; "haschanged" BOOLEAN DEFAULT 0; )"
     R"("pricehistory" TEXT; "cmtreminder" TEXT)"
    },
    {"qordata_tractor",
     R"("IntID" TEXT; "date" DATE DEFAULT CURRENT_DATE; "picture" BLOB; "marketplace" INTEGER; )"
     R"("url" TEXT; "address" TEXT; "postalcode" TEXT; "city" TEXT; "country" TEXT; )"
     R"("telephone" TEXT; "mobile" TEXT; "description" TEXT; "costs" TEXT; "carlabel" TEXT; )"
     R"("fuel" TEXT; "build" TEXT; "offeror" TEXT; "kilometer" TEXT; "constructionyear" TEXT; )"
     R"("power" TEXT; "color" TEXT; "gear" TEXT; "emissionclass" TEXT; "drivingcab" TEXT; )"
     R"("axes" TEXT; "IsMwSt" BOOLEAN DEFAULT 0; "IsVB" BOOLEAN DEFAULT 0; )"
     R"("IsCrashCar" BOOLEAN DEFAULT 0; "HasABS" BOOLEAN DEFAULT 0; "HasESP" BOOLEAN DEFAULT 0; )"
     R"("HasNavigation" BOOLEAN DEFAULT 0; "HasAirCondition" BOOLEAN DEFAULT 0; )"
     R"("HasAllWheel" BOOLEAN DEFAULT 0; "HasAuxiliaryHeating" BOOLEAN DEFAULT 0; )"
     R"("HasEBS" BOOLEAN DEFAULT 0; "HasHydraulics" BOOLEAN DEFAULT 0; )"
     R"("HasIntarder" BOOLEAN DEFAULT 0; "HasCompressor" BOOLEAN DEFAULT 0; )"
     R"("HasRetarder" BOOLEAN DEFAULT 0; "HasFullCasing" BOOLEAN DEFAULT 0; )"
     R"("lastupdate" DATE DEFAULT CURRENT_DATE; "IsParked" BOOLEAN DEFAULT 0; )"
     R"("IsDeleted" BOOLEAN DEFAULT 0; "PicURL" TEXT; "lat" FLOAT DEFAULT 0; )"
     R"("lon" FLOAT DEFAULT 0; "distance" INTEGER DEFAULT 0; "seid" INTEGER DEFAULT 0; )"
     R"("comments" TEXT; "commentflags" INTEGER DEFAULT 0; "haschanged" BOOLEAN DEFAULT 0; )"
     R"("pricehistory" TEXT; "cmtreminder" TEXT)"
    },
    {"qordata_camper",
     R"("IntID" TEXT; "date" DATE DEFAULT CURRENT_DATE; "picture" BLOB; "marketplace" INTEGER; )"
     R"("url" TEXT; "address" TEXT; "postalcode" TEXT; "city" TEXT; "country" TEXT; )"
     R"("telephone" TEXT; "mobile" TEXT; "description" TEXT; "costs" TEXT; "carlabel" TEXT; )"
     R"("fuel" TEXT; "offeror" TEXT; "kilometer" TEXT; "constructionyear" TEXT; "power" TEXT; )"
     R"("color" TEXT; "gear" TEXT; "IsMwSt" BOOLEAN DEFAULT 0; "IsVB" BOOLEAN DEFAULT 0; )"
     R"("IsAP" BOOLEAN DEFAULT 0; "IsCrashCar" BOOLEAN DEFAULT 0; "HasABS" BOOLEAN DEFAULT 0; )"
     R"("HasNavigation" BOOLEAN DEFAULT 0; "HasAirCondition" BOOLEAN DEFAULT 0; )"
     R"("HasAllWheel" BOOLEAN DEFAULT 0; "HasEPC" BOOLEAN DEFAULT 0; )"
     R"("HasHitch" BOOLEAN DEFAULT 0; "HasParticleFilter" BOOLEAN DEFAULT 0; )"
     R"("HasSeatHeating" BOOLEAN DEFAULT 0; "HasAuxiliaryHeating" BOOLEAN DEFAULT 0; )"
     R"("HasTempomat" BOOLEAN DEFAULT 0; "HasCentralLock" BOOLEAN DEFAULT 0; )"
     R"("HasTV" BOOLEAN DEFAULT 0; "lastupdate" DATE DEFAULT CURRENT_DATE; )"
     R"("IsParked" BOOLEAN DEFAULT 0; "IsDeleted" BOOLEAN DEFAULT 0; "PicURL" TEXT; )"
     R"("lat" FLOAT DEFAULT 0; "lon" FLOAT DEFAULT 0; "distance" INTEGER DEFAULT 0; )"
     R"("seid" INTEGER DEFAULT 0; "comments" TEXT; "commentflags" INTEGER DEFAULT 0; )"
     R"("haschanged" BOOLEAN DEFAULT 0; "pricehistory" TEXT; "cmtreminder" TEXT)"
    },
    {"qordata_bike",
     R"("IntID" TEXT; "date" DATE DEFAULT CURRENT_DATE; "picture" BLOB; "marketplace" INTEGER; )"
     R"("url" TEXT; "address" TEXT; "postalcode" TEXT; "city" TEXT; "country" TEXT; )"
     R"("telephone" TEXT; "mobile" TEXT; "description" TEXT; "costs" TEXT; "carlabel" TEXT; )"
     R"("fuel" TEXT; "offeror" TEXT; "kilometer" TEXT; "constructionyear" TEXT; "power" TEXT; )"
     R"("color" TEXT; "gear" TEXT; "CA" TEXT; "IsMwSt" BOOLEAN DEFAULT 0; )"
     R"("IsVB" BOOLEAN DEFAULT 0; "IsCrashCar" BOOLEAN DEFAULT 0; "HasABS" BOOLEAN DEFAULT 0; )"
     R"("HasCatalyzer" BOOLEAN DEFAULT 0; "HasKickstarter" BOOLEAN DEFAULT 0; )"
     R"("HasElectricstarter" BOOLEAN DEFAULT 0; "lastupdate" DATE DEFAULT CURRENT_DATE; )"
     R"("IsParked" BOOLEAN DEFAULT 0; "IsDeleted" BOOLEAN DEFAULT 0; "PicURL" TEXT; )"
     R"("lat" FLOAT DEFAULT 0; "lon" FLOAT DEFAULT 0; "distance" INTEGER DEFAULT 0; )"
     R"("seid" INTEGER DEFAULT 0; "comments" TEXT; "commentflags" INTEGER DEFAULT 0; )"
     R"("haschanged" BOOLEAN DEFAULT 0; "pricehistory" TEXT; "cmtreminder" TEXT)"
    },
}};

// These are the tables of MainTables in the same order but without "messages": eight offer tables
// and eight mask tables. The names are written out a second time, so a table that is renamed or
// added has to be changed in both arrays. The size is fixed as well: one name too many does not
// compile, but one too few leaves a null pointer at the end.
const std::array<const char*, 16> RequiredTables = {
    "qordata", "qorsearches", "qorsearches_tumbril", "qorsearches_trucksmall",
    "qorsearches_truckbig", "qorsearches_trailer", "qorsearches_tractor", "qorsearches_camper",
    "qorsearches_bike", "qordata_tumbril", "qordata_trucksmall", "qordata_truckbig",
    "qordata_trailer", "qordata_tractor", "qordata_camper", "qordata_bike"};

namespace {

// The position of a suffix is the numeric value of its TSearchEntryType, so the order here must
// follow that enumeration. The empty first suffix gives the plain names "qordata" and
// "qorsearches". If VehicleClassCount grew without a new suffix, the added element would be null,
// which QLatin1String treats as empty, and the new class would silently share the tables of the
// first one.
const char* const ClassSuffixes[VehicleClassCount] = {
    "", "_tumbril", "_trucksmall", "_truckbig", "_trailer", "_tractor", "_camper", "_bike"};

// One column that a table may lack, kept as plain pointers to literals so that the lists below can
// be constexpr. Append turns it into a TColumnAddition by adding the table name.
struct TAddition {
    // The bare name, without quotes. Its case can differ from the name in Definition, as with
    // "country" beside "Country" in the mask lists. SQLite ignores case in column names, so a
    // comparison with the columns of a real table has to ignore it too, or a column that exists
    // would look missing.
    const char* Column;
    // The complete column definition, with the quoted name and its own closing NULL, since it does
    // not pass through CreateTableStatement. The defaults are constants, as SQLite's ADD COLUMN
    // demands; CURRENT_DATE would be refused there for a table with rows. Rows that exist when
    // such a column is added read the default, or NULL where none is given.
    const char* Definition;
};

// Offer tables: the passenger car takes all, the other classes the first ten.
constexpr TAddition OfferAdditions[] = {
    {"lat", R"("lat" FLOAT DEFAULT 0  NULL)"},
    {"lon", R"("lon" FLOAT DEFAULT 0  NULL)"},
    {"distance", R"("distance" INTEGER DEFAULT 0  NULL)"},
    {"seid", R"("seid" INTEGER DEFAULT 0  NULL)"},
    {"comments", R"("comments" TEXT  NULL)"},
    {"commentflags", R"("commentflags" INTEGER DEFAULT 0  NULL)"},
    {"haschanged", R"("haschanged" BOOLEAN DEFAULT 0  NULL)"},
    {"pricehistory", R"("pricehistory" TEXT  NULL)"},
    {"cmtreminder", R"("cmtreminder" TEXT  NULL)"},
    {"country", R"("country" TEXT  NULL)"},
    {"emissionclass", R"("emissionclass" TEXT  NULL)"},
    {"doors", R"("doors" TEXT  NULL)"},
    {"cubiccapacity", R"("cubiccapacity" TEXT  NULL)"},
};
// The count cuts OfferAdditions after "country", so the order of that list matters. A column for
// all classes belongs among the first ten, and this number then rises by one; a column for the
// passenger car alone goes behind them. "emissionclass" lies behind the cut although the big truck
// and the tractor have such a column too: theirs comes only from their layouts in MainTables.
constexpr int OtherOfferAdditions = 10;

// The passenger car's mask has a list of its own that is used instead of MaskAdditions, not on top
// of it. The five columns of MaskAdditions are therefore repeated here, and a new column meant for
// every mask has to be entered in both lists.
constexpr TAddition CarMaskAdditions[] = {
    {"HasAllWheel", R"("HasAllWheel" BOOLEAN DEFAULT 0  NULL)"},
    {"IsHA", R"("IsHA" BOOLEAN DEFAULT 0  NULL)"},
    {"DoEMailNotify", R"("DoEMailNotify" BOOLEAN DEFAULT 0  NULL)"},
    {"DoHighlightVehicles", R"("DoHighlightVehicles" BOOLEAN DEFAULT 0  NULL)"},
    {"HighlightColor", R"("HighlightColor" INTEGER DEFAULT 10996977  NULL)"},
    {"country", R"("Country" TEXT  NULL)"},
    {"emissionclass", R"("EmissionClass" TEXT  NULL)"},
    {"HasSportPackage", R"("HasSportPackage" BOOLEAN DEFAULT 0  NULL)"},
    {"DoAppNotify", R"("DoAppNotify" BOOLEAN DEFAULT 0  NULL)"},
    {"ClimateType", R"("ClimateType" TEXT  NULL)"},
};

// These go to the mask table of every class but the passenger car, so a column entered here must
// suit all seven, and each of their layouts in MainTables must have it. The default of
// "HighlightColor" is the same number as in those layouts, so an added column starts with the same
// value as one in a newly created table.
constexpr TAddition MaskAdditions[] = {
    {"DoEMailNotify", R"("DoEMailNotify" BOOLEAN DEFAULT 0  NULL)"},
    {"DoHighlightVehicles", R"("DoHighlightVehicles" BOOLEAN DEFAULT 0  NULL)"},
    {"HighlightColor", R"("HighlightColor" INTEGER DEFAULT 10996977  NULL)"},
    {"country", R"("Country" TEXT  NULL)"},
    {"DoAppNotify", R"("DoAppNotify" BOOLEAN DEFAULT 0  NULL)"},
};

// The towed trailer's window always offered an axle choice; its column came later.
constexpr TAddition TumbrilMaskAdditions[] = {
    {"axes", R"("axes" TEXT  NULL)"},
};

// Adds one entry per addition to the end of AList and leaves the entries already there alone. It
// does not look for duplicates, so a column that stands in two lists for the same table would be
// listed twice. The span lets whole arrays and the shortened offer list pass through the same
// parameter.
void Append(QList<TColumnAddition>& AList, const QString& ATable,
            std::span<const TAddition> AAdditions)
{
    // The three values are filled in by position: table, column, definition. All are strings, so a
    // swapped pair would still compile.
    for (const TAddition& addition : AAdditions)
        AList.append({ATable, QString::fromLatin1(addition.Column),
                      QString::fromLatin1(addition.Definition)});
}

}  // namespace

// Builds the full list anew on each call, without looking at any database. It names every column
// that could be missing, not those that are, so the caller must check each one against the real
// table before adding it: SQLite refuses a column whose name the table already has.
QList<TColumnAddition> MigrationColumns()
{
    QList<TColumnAddition> list;
    // The passenger car gets the whole list of thirteen, including "emissionclass", "doors" and
    // "cubiccapacity".
    Append(list, OfferTable(sePKW), OfferAdditions);
    // The passenger car is skipped because its entries are already in the list. The length passed
    // to first is a template argument and the array's size is known to the span, so a count larger
    // than the array stops the build instead of reading past its end.
    for (TSearchEntryType type : VehicleClasses)
        if (type != sePKW)
            Append(list, OfferTable(type), std::span(OfferAdditions).first<OtherOfferAdditions>());
    // The mask tables follow the same pattern as the offer tables, but with two separate lists
    // instead of one list and a cut.
    Append(list, MaskTable(sePKW), CarMaskAdditions);
    // Skipping the passenger car matters here as well: its own list already holds these five
    // columns, and a second entry for the same table would ask for a column that had just been
    // added.
    for (TSearchEntryType type : VehicleClasses)
        if (type != sePKW)
            Append(list, MaskTable(type), MaskAdditions);
    // This comes on top of the five entries the loop has already made for the same table. The
    // "axes" column is not in MaskAdditions because the trailer, camper and bike masks have no
    // such column.
    Append(list, MaskTable(seTumbril), TumbrilMaskAdditions);
    // With eight classes the list holds 13 + 7 x 10 offer columns and 10 + 7 x 5 + 1 mask columns,
    // 129 entries in all.
    return list;
}

// Puts the "id" key in front and then each column of the layout in its given order. There is no IF
// NOT EXISTS, so SQLite reports an error when the table is already there; the statement is meant
// for a table known to be missing.
QString CreateTableStatement(const TTableLayout& ATable)
{
    // Only the table name goes through arg. The columns are appended afterwards, so a percent sign
    // in a definition would not be taken for a placeholder.
    QString statement = QStringLiteral(R"(CREATE TABLE "%1" ("id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL)")
                            .arg(QString::fromLatin1(ATable.Name));
    // Every part gets a comma in front, which works for the first one too because "id" always
    // precedes it. The appended NULL only states that the column may be empty, so a layout must
    // not contain NOT NULL itself. The part "msgdate" DATE DEFAULT CURRENT_DATE becomes ,"msgdate"
    // DATE DEFAULT CURRENT_DATE  NULL. An empty part would leave a comma without a column name,
    // and the statement would fail as a whole.
    for (const QString& column : QString::fromLatin1(ATable.Columns).split(QStringLiteral("; ")))
        statement += QLatin1Char(',') + column + QStringLiteral("  NULL");
    // For "messages" the result has five columns: "id" and the four of its layout.
    return statement + QStringLiteral(");");
}

// Gives the layout of the one table in MainTables that belongs to no vehicle class and is not in
// RequiredTables. The reference points into the constant array, so it stays valid after the call
// and nothing needs to be freed.
const TTableLayout& MessagesTable()
{
    // The position is fixed, so a table inserted before "messages" would make this return the
    // wrong layout without any error.
    return MainTables[1];
}

// The name of the table that holds a class's offers, such as "qordata_truckbig" for the class with
// value 3. A type that is not a vehicle class gets a null text, so a caller that may have one must
// test the result before putting it into a statement.
QString OfferTable(TSearchEntryType AType)
{
    // The comparison also guards the array: a value of VehicleClassCount or more would read past
    // the last suffix.
    return AType < VehicleClassCount ? QStringLiteral("qordata") + QLatin1String(ClassSuffixes[AType])
                                     : QString();
}

// The counterpart of OfferTable for the search masks, with the same suffixes and the same null
// text for other types. Value 3 gives "qorsearches_truckbig" here, so the two tables of a class
// differ only in their first part.
QString MaskTable(TSearchEntryType AType)
{
    return AType < VehicleClassCount
        ? QStringLiteral("qorsearches") + QLatin1String(ClassSuffixes[AType])
        : QString();
}

// Makes the statement for an index on "IntID", so that a search for an offer by this id need not
// read the whole table. The index is not unique and does not keep the same id from being stored
// twice. IF NOT EXISTS lets the statement run again on a database that already has the index.
QString SeenIndexStatement(TSearchEntryType AType)
{
    // AType must be a vehicle class. For other types the name is empty and the statement would
    // name no table.
    const QString table = OfferTable(AType);
    // arg replaces both places at once; for the bike table this gives the index
    // "qordata_bike_intid" on "qordata_bike". The table name is part of the index name because
    // SQLite index names must be unique within the whole database, not just within one table.
    return QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "%1_intid" ON "%1" ("IntID");)").arg(table);
}
