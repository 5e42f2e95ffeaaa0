/*
 * Runs TTextSearch over small title and description pairs and compares its verdict with the
 * expected one. A search text is either plain words or a JSON condition list; List and Case build
 * the second kind, and Accepts constructs a fresh search for each check, so no state carries over.
 * The table fixes how a list is decided: conditions are taken in order, the list type picks all or
 * any, and evaluation stops once the outcome is settled.
 */
#include "QOR.Data.Parser.TextSearch.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// ACount is passed apart from ACases, so a row can announce more or fewer conditions than the
// array holds. The array may also hold elements that are no condition, such as the bare 5 below.
QString List(int AType, int ACount, const json& ACases)
{
    return QString::fromStdString(json{{"type", AType}, {"count", ACount}, {"cases", ACases}}.dump());
}

// As the table uses them, field 0 is the title, 1 the description and 2 both together, so that
// "golf%scheck" can span the two. Type 0 asks for the value, 1 for its absence, 2 for the whole
// word and 3 for a similar sound.
json Case(int AField, int AType, const char* AValue)
{
    return {{"field", AField}, {"type", AType}, {"value", AValue}};
}

const json GolfWithoutAccident = json::array({Case(0, 0, "Golf"), Case(1, 1, "Unfall")});

struct TListing {
    const char* Title;
    const char* Description;
};
const TListing Golf = {"VW Golf", "Scheckheft"};
const TListing GolfAccident = {"VW Golf", "Leichter Unfall"};
// An empty description fails even a condition that asks for the absence of a word, so this listing
// does not pass GolfWithoutAccident in all mode.
const TListing GolfNoDescription = {"VW Golf", ""};
const TListing Polo = {"VW Polo", "Scheckheft"};
const TListing PoloNoDescription = {"VW Polo", ""};

bool Accepts(const QString& ATextSearch, const TListing& AListing)
{
    return TTextSearch(ATextSearch).Accepts(QString::fromUtf8(AListing.Title), QString::fromUtf8(AListing.Description));
}

TEST(TextSearchTest, PlainWordsSearchOnlyTheTitle)
{
    EXPECT_TRUE(TTextSearch(QString()).IsEmpty());
    EXPECT_TRUE(Accepts(QStringLiteral("golf"), Golf));
    EXPECT_TRUE(Accepts(QStringLiteral("GOLF"), Golf));
    EXPECT_FALSE(Accepts(QStringLiteral("Scheckheft"), Golf));  // only the description has it
    // The percent sign stands for whatever lies between the words, here the blank in "VW Golf".
    EXPECT_TRUE(Accepts(QStringLiteral("vw%golf"), Golf));
}

TEST(TextSearchTest, ConditionLists)
{
    // Worked example for the count: both conditions hold for Golf, yet with count 3 all mode
    // rejects because the third is missing, while any mode accepts at the first. With count 1 only
    // "Golf" is looked at, so the accident in the description does no harm. Count 0 accepts in all
    // mode and rejects in any mode.
    struct {
        const char* Name;
        QString TextSearch;
        TListing Listing;
        bool Expected;
    } cases[] = {
        {"all: Golf without accident", List(0, 2, GolfWithoutAccident), Golf, true},
        {"all: accident", List(0, 2, GolfWithoutAccident), GolfAccident, false},
        {"all: no description", List(0, 2, GolfWithoutAccident), GolfNoDescription, false},
        {"any: Golf", List(1, 2, GolfWithoutAccident), GolfAccident, true},
        {"any: no accident", List(1, 2, GolfWithoutAccident), Polo, true},
        {"any: neither", List(1, 2, GolfWithoutAccident), PoloNoDescription, false},
        {"any: description first ends it", List(1, 2, json::array({Case(1, 0, "x"), Case(0, 0, "Golf")})),
         GolfNoDescription, false},
        {"list type 2 accepts", List(2, 2, GolfWithoutAccident), PoloNoDescription, true},
        {"count 0 all", List(0, 0, GolfWithoutAccident), Polo, true},
        {"count 0 any", List(1, 0, GolfWithoutAccident), Golf, false},
        {"count beyond cases, all", List(0, 3, GolfWithoutAccident), Golf, false},
        {"count beyond cases, any decided", List(1, 3, GolfWithoutAccident), Golf, true},
        {"count beyond cases, any undecided", List(1, 3, GolfWithoutAccident), PoloNoDescription, false},
        {"count below cases", List(0, 1, GolfWithoutAccident), GolfAccident, true},
        {"exact word", List(0, 1, json::array({Case(0, 2, "Golf")})), {"VW Golf GTI", ""}, true},
        {"exact word at the end", List(0, 1, json::array({Case(0, 2, "Golf")})), Golf, true},
        {"exact word inside", List(0, 1, json::array({Case(0, 2, "Golf")})), {"Golfclub", ""}, false},
        {"sounds like", List(0, 1, json::array({Case(1, 3, "Meier")})), {"Opel", "Verkauf durch Mayer"}, true},
        {"both fields", List(0, 1, json::array({Case(2, 0, "golf%scheck")})), Golf, true},
        {"unknown field skipped", List(1, 2, json::array({Case(7, 0, "Golf"), Case(0, 0, "Polo")})), Golf, false},
        {"unknown type skipped", List(0, 2, json::array({Case(0, 9, "Polo"), Case(0, 0, "Golf")})), Golf, true},
        {"broken JSON", QStringLiteral("{\"type\": 0,"), Golf, false},
        {"not an object", QStringLiteral("[{}]"), Golf, false},
        {"value does not compile", List(1, 1, json::array({Case(0, 0, "Golf(")})), Golf, false},
        // A condition that cannot be evaluated counts only when it is reached.
        {"any: decided before a value that does not compile",
         List(1, 2, json::array({Case(0, 0, "Golf"), Case(0, 0, "Polo(")})), Golf, true},
        {"any: reaches a value that does not compile",
         List(1, 2, json::array({Case(0, 0, "Polo"), Case(0, 0, "Golf(")})), Golf, false},
        {"all: decided before a value that does not compile",
         List(0, 2, json::array({Case(0, 0, "Polo"), Case(0, 2, "Golf[")})), Golf, false},
        {"all: reaches a value that does not compile",
         List(0, 2, json::array({Case(0, 0, "Golf"), Case(0, 2, "Golf[")})), Golf, false},
        {"any: decided before an element that is no object",
         List(1, 2, json::array({Case(0, 0, "Golf"), 5})), Golf, true},
        {"any: reaches an element that is no object", List(1, 2, json::array({Case(0, 0, "Polo"), 5})), Golf,
         false},
        {"skipped condition that does not compile", List(1, 2, json::array({Case(0, 9, "("), Case(0, 0, "Golf")})),
         Golf, true},
        {"exact word with a leading plus", List(0, 1, json::array({Case(1, 2, "+49")})),
         {"VW Golf", "Tel. +49 171 234567"}, true},
        {"exact word with a leading plus, no separator after", List(0, 1, json::array({Case(1, 2, "+49")})),
         {"VW Golf", "Tel. 4917"}, false},
        {"exact word with a leading question mark", List(0, 1, json::array({Case(0, 2, "?Golf")})), Golf, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Accepts(c.TextSearch, c.Listing), c.Expected) << c.Name;
}

TEST(TextSearchTest, ABrokenListSaysWhy)
{
    // The constructor must not throw on such text: the error is kept in the object and read
    // through IsValid and ErrorString.
    const TTextSearch broken(QStringLiteral("Golf {"));
    EXPECT_FALSE(broken.IsValid());
    EXPECT_FALSE(broken.ErrorString().isEmpty());
}

} // namespace
