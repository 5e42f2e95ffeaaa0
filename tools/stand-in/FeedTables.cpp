/*
 * Fixed data that a listing's values can be picked from: one profile per vehicle class, plus lists
 * of car makes, trims, colours, places and phone prefixes. The marketplace, fuel and phrase lists
 * at the top are private to this file and reach callers only through the class profiles that use
 * them. Each accessor builds its table on the first call, keeps it until the program ends and
 * returns a const reference into it. Listings are reproducible from a seed, so editing or even
 * reordering entries can change what a known seed yields.
 */
#include "FeedTables.h"

namespace {

// Pairs of marketplace code and weight. The weights add up to 100, so each reads as a percentage:
// code 1 has 40, codes 1 and 2 together 65. A new entry keeps that reading only if its weight is
// taken from the others.
const std::vector<TFeedWeighted> CarMarketplaces = {{1, 40}, {2, 25}, {12, 15}, {5, 4}, {6, 4}, {13, 4}, {11, 4}, {4, 4}};
// Shared by classes 2 to 6, so one edit shifts all five. Code 15 occurs in this list only.
const std::vector<TFeedWeighted> CommercialMarketplaces = {{1, 35}, {2, 15}, {15, 20}, {12, 15}, {5, 5}, {13, 5}, {6, 5}};
const std::vector<TFeedWeighted> LeisureMarketplaces = {{1, 40}, {2, 20}, {12, 25}, {5, 5}, {13, 5}, {6, 5}};

// Used by the van, truck and tractor unit; code 2 has 95 of 100. The towed classes 2 and 5 carry
// an empty fuel list instead.
const std::vector<TFeedWeighted> CommercialFuels = {{2, 95}, {5, 3}, {3, 2}};

// The phrases contain umlauts and are plain char pointers, so a reader must decode them in the
// encoding this file is compiled with; taking UTF-8 bytes for Latin-1 would garble "TÜV neu".
const std::vector<const char*> CarDescriptions = {
    "Scheckheftgepflegt", "Nichtraucherfahrzeug", "TÜV neu", "8-fach bereift", "Garagenwagen",
    "unfallfrei", "Zahnriemen neu", "Inspektion neu", "2. Hand", "Sitzheizung", "Tempomat",
    "Einparkhilfe hinten", "Anhängerkupplung", "Winterreifen auf Alufelgen", "Leichte Gebrauchsspuren",
    "Finanzierung möglich", "Garantie 12 Monate", "Export möglich", "Motor läuft rund"};
// For the classes with an engine, 3, 4 and 6. Phrases such as "Tempomat" or "Standheizung" would
// make no sense on a trailer, which is why classes 2 and 5 have their own list.
const std::vector<const char*> CommercialDescriptions = {
    "Scheckheftgepflegt", "TÜV neu", "SP neu", "Standheizung", "Tempomat", "Rückfahrkamera",
    "aus erster Hand", "Flottenfahrzeug", "Garantie 12 Monate", "Finanzierung möglich",
    "Leasing möglich", "Export möglich", "sofort verfügbar", "Ladebordwand", "Zwillingsbereifung"};
// Shared by the towed trailer and the semi-trailer, so a phrase added here has to suit both.
const std::vector<const char*> TrailerDescriptions = {
    "TÜV neu", "100 km/h Zulassung", "Stützrad", "Reserverad", "Bordwände Aluminium",
    "Plane und Spriegel", "Auffahrrampen", "sofort verfügbar", "kaum benutzt", "Finanzierung möglich"};
const std::vector<const char*> CamperDescriptions = {
    "Nichtraucherfahrzeug", "tierfreier Haushalt", "Markise", "Fahrradträger", "Solaranlage",
    "Sat-Anlage", "Dusche und WC getrennt", "Einzelbetten", "Gasprüfung neu", "Dichtigkeitsprüfung neu",
    "Rückfahrkamera", "Tempomat", "Winterfest", "Mover"};
const std::vector<const char*> BikeDescriptions = {
    "Scheckheftgepflegt", "Garagenfahrzeug", "TÜV neu", "Reifen neu", "Koffersystem",
    "Sturzpads", "Heizgriffe", "Zubehörauspuff", "A2-Drosselung möglich", "unfallfrei", "wenig gefahren"};

}  // namespace

// AClass counts from 1 and must lie in 1 to 8; the index is not checked, and any other value reads
// outside the vector. The first call reads the file-level lists above, so it must not come from a
// static initialiser in another source file, which could run before those lists are built.
const TFeedClassProfile& FeedClassProfile(int AClass)
{
    // Entries are found by position, so their order is the class numbering. Values within an entry
    // are positional too, and neighbouring ranges look alike, so a swapped pair may still compile.
    // Classes without fpEngine (2 and 5) have 0, {0, 0} and an empty fuel list in the
    // engine-related places; classes without fpWeight have {0, 0} for weight. Feature numbers are
    // separate chances, not shares of one draw: the trailer's six already add up to 130. Car makes
    // carry their models after a bar, split by semicolons; other classes give bare make names.
    static const std::vector<TFeedClassProfile> profiles = {
        // 1 passenger car
        {fpEngine | fpEmission | fpCarExtras, {1500, 65000}, {2005, 2025}, 14000, {40, 250}, {0, 0}, {0, 0},
         {{1, 50}, {2, 33}, {7, 8}, {5, 6}, {3, 3}}, CarMarketplaces,
         {{"isha", 15}, {"ismetallic", 60}, {"hasabs", 97}, {"hasesp", 85}, {"hasnavigation", 55},
          {"haselectricwindowlift", 90}, {"hasaircondition", 88}, {"hasaluminiumwheels", 60}, {"hassunroof", 18},
          {"hasxenon", 30}, {"hasleather", 25}, {"hasallwheel", 15}, {"hasepc", 60}, {"hassportpackage", 15},
          {"hashitch", 25}},
         CarDescriptions, "pkw_manufacturers", "pkw_extras_build",
         {"VW|Golf;Polo;Passat;Tiguan", "Opel|Astra;Corsa;Insignia", "BMW|X1;X3;Z4", "Ford|Fiesta;Focus;Kuga"}, {}},
        // 2 towed trailer
        {fpWeight | fpAxes, {300, 12000}, {2000, 2025}, 0, {0, 0}, {750, 3500}, {1, 2}, {}, CommercialMarketplaces,
         {{"hasabs", 20}, {"hasebs", 10}, {"hascrane", 5}, {"hasliftgate", 10}, {"hassuspension", 70},
          {"hasdiscbrake", 15}},
         TrailerDescriptions, "tumbril_manufacturers", "tumbril_extras_categories",
         {"Humbaur", "Böckmann", "Brenderup", "Stema"},
         {"Kipper 2,7t", "Pkw-Anhänger", "Kofferanhänger", "Autotransporter", "Pferdeanhänger", "Hochlader"}},
        // 3 van
        {fpEngine | fpWeight | fpEmission, {3000, 55000}, {2008, 2025}, 25000, {60, 140}, {2800, 7490}, {2, 2},
         CommercialFuels, CommercialMarketplaces,
         {{"iscommunalcar", 5}, {"hasabs", 95}, {"hasnavigation", 40}, {"hasaircondition", 75}, {"hasallwheel", 10},
          {"hashitch", 45}, {"hasauxiliaryheating", 20}, {"hasslidingdoor", 70}, {"hasdivider", 60},
          {"hascentrallocking", 90}},
         CommercialDescriptions, "trucksmall_manufacturers", "trucksmall_extras_categories",
         {"Mercedes-Benz", "VW", "Ford", "Renault"},
         {"Kastenwagen L2H2", "Kastenwagen lang", "Pritsche Doppelkabine", "Kombi 9-Sitzer", "Kipper", "Koffer"}},
        // 4 truck
        {fpEngine | fpWeight | fpAxes | fpCab | fpEmission, {12000, 140000}, {2005, 2024}, 80000, {130, 400},
         {7500, 40000}, {2, 4}, CommercialFuels, CommercialMarketplaces,
         {{"iscommunalcar", 8}, {"hasabs", 98}, {"hasnavigation", 40}, {"hasaircondition", 80}, {"hasallwheel", 15},
          {"hashitch", 40}, {"hasauxiliaryheating", 50}, {"hasebs", 70}, {"hashydraulics", 40}, {"hasintarder", 20},
          {"hascompressor", 15}, {"hascrane", 15}, {"hasliftgate", 25}, {"hasretarder", 45}},
         CommercialDescriptions, "truckbig_manufacturers", "truckbig_extras_categories",
         {"MAN", "Mercedes-Benz", "Scania", "DAF"},
         {"Kipper 6x4", "Koffer mit LBW", "Pritsche/Plane", "Betonmischer 8x4", "Abrollkipper", "Kühlkoffer"}},
        // 5 semi-trailer
        {fpWeight | fpAxes | fpCargo, {5000, 60000}, {2005, 2025}, 0, {0, 0}, {18000, 39000}, {2, 3}, {},
         CommercialMarketplaces,
         {{"hasabs", 90}, {"hasebs", 80}, {"hassuspension", 85}, {"hasdiscbrake", 75}},
         TrailerDescriptions, "trailer_manufacturers", "trailer_extras_categories",
         {"Krone", "Schmitz", "Kögel"},
         {"Kühlauflieger", "Curtainsider", "Kipper 27 m³", "Tieflader", "Megatrailer", "Silo"}},
        // 6 tractor unit
        {fpEngine | fpAxes | fpCab | fpEmission, {15000, 120000}, {2008, 2024}, 100000, {300, 480}, {0, 0}, {2, 3},
         CommercialFuels, CommercialMarketplaces,
         {{"hasabs", 99}, {"hasnavigation", 60}, {"hasaircondition", 90}, {"hasallwheel", 5},
          {"hasauxiliaryheating", 70}, {"hasebs", 90}, {"hashydraulics", 45}, {"hasintarder", 25},
          {"hascompressor", 20}, {"hasretarder", 60}, {"hasfullcasing", 30}},
         CommercialDescriptions, "tractor_manufacturers", "tractor_extras_categories",
         {"MAN", "Volvo", "Scania", "DAF"}, {"SZM Standard 4x2", "SZM Mega", "Schwerlast 6x4", "Gefahrgut ADR"}},
        // 7 caravan
        {fpEngine | fpCamperAP, {8000, 120000}, {1995, 2025}, 9000, {80, 140}, {0, 0}, {0, 0}, {{2, 85}, {1, 15}},
         LeisureMarketplaces,
         {{"hasabs", 90}, {"hasnavigation", 45}, {"hasaircondition", 60}, {"hasallwheel", 5}, {"hasepc", 50},
          {"hashitch", 50}, {"hasparticlefilter", 40}, {"hasseatheating", 30}, {"hasauxiliaryheating", 65},
          {"hastempomat", 60}, {"hascentrallock", 80}, {"hastv", 35}},
         CamperDescriptions, "camper_manufacturers", "camper_extras_categories",
         {"Hymer", "Knaus", "Dethleffs", "Pössl"}, {"Teilintegriert 7,4 m", "Alkoven", "Integriert", "Kastenwagen 600"}},
        // 8 motorcycle
        {fpEngine | fpBikeCcm, {1000, 25000}, {1995, 2025}, 4000, {10, 150}, {0, 0}, {0, 0}, {{1, 95}, {5, 5}},
         LeisureMarketplaces,
         {{"hasabs", 60}, {"hascatalyzer", 80}, {"haskickstarter", 15}, {"haselectricstarter", 95}},
         BikeDescriptions, "bike_manufacturers", "bike_extras_categories",
         {"Honda", "Yamaha", "BMW", "KTM"}, {"Naked Bike", "Sport", "Enduro", "Tourer", "Cruiser", "Roller"}},
    };
    // Class 3, the van, is read from index 2.
    return profiles[AClass - 1];
}

const std::vector<TFeedMakeWeight>& PopularCarMakes()
{
    // These weights add up to 99, not 100, so a draw has to work from the actual sum: VW gets 20
    // of 99, about 20.2 percent.
    static const std::vector<TFeedMakeWeight> makes = {
        {"VW", 20},     {"Mercedes-Benz", 11}, {"BMW", 10},    {"Audi", 9}, {"Opel", 8},
        {"Ford", 8},    {"Skoda", 6},          {"Renault", 5}, {"Seat", 4}, {"Toyota", 4},
        {"Hyundai", 3}, {"Fiat", 3},           {"Peugeot", 3}, {"Kia", 3},  {"Mazda", 2}};
    return makes;
}

const std::vector<const char*>& CarTrims()
{
    // Trims carry no weight and are not grouped by make or fuel, so an entry has to be acceptable
    // on any car.
    static const std::vector<const char*> trims = {
        "", "1.0 TSI", "1.5 TSI", "2.0 TDI", "1.6", "Automatik", "Comfortline", "Highline", "Sport",
        "Limousine", "Kombi", "Cabrio", "Edition", "Navi Klima", "Hybrid", "Diesel"};
    return trims;
}

const std::vector<TFeedWeighted>& FeedColors()
{
    // Ordered by falling weight, not by code, so the list cannot be indexed with a colour code.
    // The weights add up to 100; counting from 0, code 9 covers 0 to 23, code 6 covers 24 to 43
    // and code 10 covers 44 to 59.
    static const std::vector<TFeedWeighted> colors = {
        {9, 24}, {6, 20}, {10, 16}, {12, 16}, {2, 10}, {8, 6}, {3, 2}, {7, 2}, {1, 1}, {5, 1}, {13, 1}, {11, 1}};
    return colors;
}

const std::vector<TFeedBuiltinPlace>& BuiltinPlaces()
{
    // Postal codes are text because a number would lose the leading zero of 04109 or 01067.
    // Latitude comes before longitude: Berlin is 52.5 north, 13.4 east.
    static const std::vector<TFeedBuiltinPlace> places = {
        {"10115", "Berlin", 52.5323, 13.3846},     {"20095", "Hamburg", 53.5507, 10.0014},
        {"80331", "München", 48.1372, 11.5755},    {"50667", "Köln", 50.9381, 6.9569},
        {"60311", "Frankfurt am Main", 50.1115, 8.6842}, {"70173", "Stuttgart", 48.7784, 9.1800},
        {"40213", "Düsseldorf", 51.2249, 6.7757},  {"44135", "Dortmund", 51.5149, 7.4660},
        {"04109", "Leipzig", 51.3406, 12.3747},    {"28195", "Bremen", 53.0778, 8.8028},
        {"01067", "Dresden", 51.0600, 13.7290},    {"30159", "Hannover", 52.3745, 9.7386},
        {"90402", "Nürnberg", 49.4488, 11.0760},   {"24103", "Kiel", 54.3233, 10.1349}};
    return places;
}

const std::vector<const char*>& AreaCodes()
{
    // Stored without the leading 0, so "30" can become 030 or +49 30. The list does not run
    // parallel to the built-in places: the first eight entries line up, but the ninth, 201, is not
    // the code of Leipzig, and there are 15 codes for 14 places.
    static const std::vector<const char*> codes = {"30", "40", "89", "221", "69", "711", "211", "231",
                                                   "201", "421", "511", "351", "341", "911", "431"};
    return codes;
}

const std::vector<const char*>& MobilePrefixes()
{
    // Also without the leading 0. Each prefix has three digits, while area codes have two or
    // three, so only here is the length of a finished number independent of the entry picked.
    static const std::vector<const char*> prefixes = {"151", "152", "157", "160", "162", "170", "171", "172",
                                                      "173", "174", "175", "176", "177", "178", "179"};
    return prefixes;
}
