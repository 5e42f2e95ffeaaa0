/*
 * Checks how a mask's make and model are matched against a listing's text, for the car parser and
 * seven other vehicle parsers. Two tables hold the cases; ExpectModelCases turns each row into a
 * mask and a listing, lets the parser prepare the mask and asks ValidWithFilter whether the
 * listing is accepted. The car runs the catalogue names alone, the other classes run both tables,
 * so a row of the first table must give one answer in every class.
 */
#include "ClassFilterTestSupport.h"

#include "QOR.Data.Parser.Bike.h"
#include "QOR.Data.Parser.Camper.h"
#include "QOR.Data.Parser.KFZ.h"
#include "QOR.Data.Parser.Tractor.h"
#include "QOR.Data.Parser.Trailer.h"
#include "QOR.Data.Parser.TruckBig.h"
#include "QOR.Data.Parser.TruckSmall.h"
#include "QOR.Data.Parser.Tumbril.h"

#include <vector>

namespace {

using namespace classtest;

// A mask with one make and model against a listing's make-and-model text.
struct TModelCase {
    // Appears only in the failure message, together with the marketplace, so it should tell the
    // rows of both tables apart.
    const char* Name;
    // Serves twice: as the mask's CarLabel and as the listing's manufacturer. The make therefore
    // agrees in every row, and Model against CarLabel decides the result.
    const char* Make;
    const char* Model;
    const char* CarLabel;
    bool Expected;
};

// Names the car catalogue knows with the name as its code (or an empty
// one), so they read alike in every class: the car looks them up, the
// other classes take the mask's text.
const std::vector<TModelCase> CatalogueNames = {
    {"brackets group", "Opel", "Grandland (X)", "Opel Grandland X 1.2 Turbo", true},
    {"brackets as written", "Opel", "Grandland (X)", "Opel Grandland (X) 1.2", true},
    {"brackets, other model", "Opel", "Grandland (X)", "Opel Grandland Y 1.2", false},
    {"plus as written", "Ford", "Ka+", "Ford Ka+ 1.2", true},
    {"plus, other model", "Ford", "Ka+", "Ford Fiesta 1.2", false},
    {"plus before a blank", "Toyota", "Prius+", "Toyota Prius+ Hybrid", true},
    {"plus inside the name", "Suzuki", "Wagon R+", "Suzuki Wagon R+ 1.3", true},
    {"plus, then a digit", "Nissan", "Qashqai+2", "Nissan Qashqai+2 1.6 dCi", true},
    {"point", "Renault", "Megane R.S.", "Renault Megane R.S. 280", true},
    {"empty code: the name", "GMC", "Acadia", "GMC Acadia Denali", true},
    {"empty code: the name, not just the make", "GMC", "Acadia", "GMC 3.6 V6", false},
    {"empty code: a word of its own", "GMC", "Acadia", "GMC Acadiana", false},
};

// Model texts of the masks after the car, which the catalogue does not hold.
const std::vector<TModelCase> MaskTexts = {
    {"van: brackets group", "Mercedes-Benz", "Sprinter (906)", "Mercedes-Benz Sprinter 906 KA", true},
    {"van: brackets as written", "Mercedes-Benz", "Sprinter (906)", "Mercedes-Benz Sprinter (906) KA", true},
    {"does not compile: as written", "Ford", "Transit [L2", "Ford Transit [L2 H2", true},
    {"does not compile: only as written", "Ford", "Transit [L2", "Ford Transit L2 H2", false},
    {"REGEXP stays an expression", "Opel", "REGEXP('Grandland (X)')", "Opel Grandland (X) 1.2", false},
    {"REGEXP finds what it means", "Opel", "REGEXP('Grandland (X)')", "Opel Grandland X 1.2", true},
};

// TMask defaults to the parser's own TMask; the car test names its mask type explicitly instead.
template <class TParser, class TMask = typename TParser::TMask>
void ExpectModelCases(const TFeedKeySet& AKeys, const std::vector<TModelCase>& ACases)
{
    TParser parser;
    parser.PauseMs = 0;
    for (const TModelCase& c : ACases) {
        // PrepareSearches takes the list by move, so each case builds a new one. The prepared
        // filters then serve both marketplaces.
        TObjectList<TMask> masks;
        masks.push_back(AnyMask<TMask>(1));
        masks.back()->CarLabel = QString::fromUtf8(c.Make);
        masks.back()->Model = QString::fromUtf8(c.Model);
        const auto filters = parser.PrepareSearches(std::move(masks));
        // Marketplace 1 lets the car's class word stand between make and model.
        for (const char* platform : {"1", "2"}) {
            const json listing = {{"platform", platform},         {"date", "2024-05-01 12:30:15"},
                                  {"manufacturer", c.Make},       {"carlabel", c.CarLabel},
                                  {"constructionyear", "06/2015"}, {"price", "1000"}};
            const auto item = serialtest::ItemOf(AKeys, listing);
            // A new claim for every call, so nothing from the marketplace 1 check can carry over
            // into the one for marketplace 2.
            TMaskClaim claim;
            EXPECT_EQ(parser.ValidWithFilter(item->Item, TSEMarketplaces{1, 2}, filters, claim), c.Expected)
                << c.Name << ", marketplace " << platform;
        }
    }
}

// The trace puts the class name into each failure message; without it a failing row would not show
// which of the seven parsers it came from.
template <class TParser>
void ExpectClassCases(const char* AClass, const TFeedKeySet& AKeys)
{
    SCOPED_TRACE(AClass);
    ExpectModelCases<TParser>(AKeys, CatalogueNames);
    ExpectModelCases<TParser>(AKeys, MaskTexts);
}

TEST(ModelNameTest, CarNamesFromTheCatalogue)
{
    SCOPED_TRACE("car");
    // MaskTexts is left out here because the car looks names up in the catalogue, which does not
    // hold those texts.
    ExpectModelCases<TKFZDataParser, TKFZSearchEntry>(TKFZFeedKeys(), CatalogueNames);
}

TEST(ModelNameTest, TheOtherClassesTakeTheMaskText)
{
    ExpectClassCases<TTumbrilDataParser>("towed trailer", TTumbrilFeedKeys());
    ExpectClassCases<TTruckSmallDataParser>("van", TTruckSmallFeedKeys());
    ExpectClassCases<TTruckBigDataParser>("truck", TTruckBigFeedKeys());
    ExpectClassCases<TTrailerDataParser>("semi-trailer", TTrailerFeedKeys());
    ExpectClassCases<TTractorDataParser>("tractor unit", TTractorFeedKeys());
    ExpectClassCases<TCamperDataParser>("caravan", TCamperFeedKeys());
    ExpectClassCases<TBikeDataParser>("motorcycle", TBikeFeedKeys());
}

} // namespace
