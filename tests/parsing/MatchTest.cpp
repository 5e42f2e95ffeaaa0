/*
 * Checks the text matchers that compare a search pattern with an offer's text, along with the
 * distance and bound helpers. Most matcher tests are tables run through ExpectCases, which takes
 * the function under test as a pointer. The others look at pattern lowering, at expressions that
 * do not compile and at the limit that stops a runaway search.
 */
#include "QOR.Data.Parser.Match.h"
#include "QOR.Defines.h"

#include <gtest/gtest.h>

namespace {

struct TTextCase {
    const char* Pattern;
    const char* Text;
    bool Expected;
};

using TMatchFunction = bool (*)(const QString&, const QString&);

// AMatch takes the pattern first and the text second; both are QString, so the compiler would not
// notice a swap.
void ExpectCases(TMatchFunction AMatch, std::initializer_list<TTextCase> ACases)
{
    for (const TTextCase& c : ACases)
        EXPECT_EQ(AMatch(QString::fromUtf8(c.Pattern), QString::fromUtf8(c.Text)), c.Expected)
            << c.Pattern << " in " << c.Text;
}

TEST(MatchTest, LikeTreatsPercentAndHyphenAsWildcards)
{
    // An empty pattern matches nothing, whereas "%" matches even an empty text. Both wildcards may
    // stand for no character at all, and "%" also runs across a line break.
    ExpectCases(MatchLike, {
        {"", "VW Golf", false},
        {"golf", "VW Golf", true},
        {"GOLF", "vw golf", true},
        {"a-klasse", "Mercedes A Klasse", true},
        {"a-klasse", "Mercedes AKlasse", true},
        {"a-klasse", "Mercedes A-Klasse", true},
        {"%golf%", "VW Golf", true},
        {"vw%gti", "VW Golf GTI", true},
        {"vw%gti", "VW Golf\nGTI", true},
        {"vw%gti", "VW Polo", false},
        {"%", "", true},
        {"golf.", "Golf7", true},  // the user's "." stays an expression character
    });
}

TEST(MatchTest, SeparatedWordNeedsASeparatorAfterTheNeedle)
{
    // Only the end of the needle is guarded: "Minigolf-Set" matches although "golf" starts inside
    // a word, "Golfplatz" does not.
    ExpectCases(MatchSeparatedWord, {
        {"golf", "VW Golf", true},
        {"golf", "Minigolf-Set", true},
        {"golf", "VW Golfplatz", false},
        {"golf", "Golf GTI", true},
        {"golf", "Golf.", true},
        {"golf", "Golfclub", false},
        {"", "Golf", false},
        // A leading "+" or "?" makes the separators in front possessive or lazy.
        {"+49", "Tel. +49 171", true},
        {"+49", "Tel. 49-171", true},
        {"+49", "Tel. 4917", false},
        {"?49", "Tel. 49 171", true},
    });
}

TEST(MatchTest, RegExpModelEndsAtWhiteSpaceDigitOrEnd)
{
    // In the last pair [^ps] is one character that is neither p nor s: "Ci" passes, while "PS"
    // fails at its first letter.
    ExpectCases(MatchRegExpModel, {
        {"golf%", "vw golf7", true},
        {"golf%", "vw golfclub", false},
        {"golf%", "VW Golf", true},
        {"golf%", "VW Golf Variant", true},
        {"vw $multivan%", "VW T6 Multivan 2.0", true},
        {"vw $multivan%", "VW Multivan", true},
        {"bmw\\s(645|650)\\s[^ps][^kw]", "BMW 645 Ci", true},
        {"bmw\\s(645|650)\\s[^ps][^kw]", "BMW 645 PS", false},
    });
}

TEST(MatchTest, PRegExpModelSupportsLookAhead)
{
    // In "300 PS" the class takes the blank and the look-ahead then meets "ps", so it is no model.
    // In "320d" the class takes the d and no unit follows.
    const char* series = "((3[\\d]{2}[\\s|id]{1})\\s?)(?!ps|kw|t?km)";
    ExpectCases(MatchPRegExpModel, {
        {series, "BMW 320d Touring", true},
        {series, "BMW 330i", true},
        {series, "BMW 1er 300 PS", false},
        {series, "BMW X1", false},
    });
}

TEST(MatchTest, EscapesKeepTheirMeaningWhenLowerCased)
{
    EXPECT_EQ(LowerPattern(QStringLiteral("VW\\D\\S\\W\\B\\P{Lu}X")), QStringLiteral("vw\\D\\S\\W\\B\\P{Lu}x"));
    // \D must stay "not a digit": lower-cased it would ask for a digit.
    EXPECT_TRUE(MatchRegExpModel(QStringLiteral("golf\\D"), QStringLiteral("VW Golf GTI")));
    EXPECT_FALSE(MatchRegExpModel(QStringLiteral("golf\\D"), QStringLiteral("VW Golf7")));
    EXPECT_TRUE(MatchPRegExpModel(QStringLiteral("\\P{Lu}olf"), QStringLiteral("golf")));
}

TEST(MatchTest, PhoneticFindsWordsThatSoundAlike)
{
    // The needle is compared with the single words of the text, and an empty needle finds nothing.
    ExpectCases(MatchPhonetic, {
        {"Meier", "Herr Mayer", true},
        {"Meier", "Frau Maier aus Köln", true},
        {"Meier", "Herr Müller", false},
        {"", "Herr Mayer", false},
        {"Schmidt", "Autohaus Schmitt GmbH", true},
    });
}

TEST(MatchTest, ExpressionsThatDoNotCompileRaise)
{
    // The match functions throw on a bad pattern, while LikeExpression returns an object that
    // reports itself invalid.
    EXPECT_THROW(MatchLike(QStringLiteral("golf("), QStringLiteral("Golf")), EQORError);
    EXPECT_FALSE(LikeExpression(QStringLiteral("golf(")).IsValid());
    EXPECT_THROW(MatchRegExpModel(QStringLiteral("[golf"), QStringLiteral("Golf")), EQORError);
}

TEST(MatchTest, RunawayExpressionHitsTheLimitAndDoesNotMatch)
{
    // Without the limit this search would backtrack for ages.
    const TFeedExpression e = TFeedExpression::Expression(QStringLiteral("(a|aa)+$"));
    ASSERT_TRUE(e.IsValid());
    // The "!" keeps "$" from matching, so each way of splitting 80 letters into ones and twos
    // would be tried. Hitting the limit counts as no match and does not throw.
    EXPECT_FALSE(e.Match(QString(80, QLatin1Char('a')) + QLatin1Char('!')));
    EXPECT_TRUE(e.Match(QStringLiteral("aaa")));
}

TEST(MatchTest, DistanceInWholeKilometres)
{
    // Both latitudes come before both longitudes, in the order CalcDistance takes them. A result
    // of 0 can mean the same place or an unknown point.
    struct {
        double Lat1, Lat2, Lon1, Lon2;
        int Expected;
    } cases[] = {
        {52.52, 48.137, 13.405, 11.575, 505},
        {50, 50, 8, 9, 72},
        {52.52, 0, 13.405, 0, 0},    // the second point is unknown
        {0, 48.137, 0, 11.575, 0},   // the first point is unknown
        {52.52, 52.52, 13.405, 13.405, 0},
        {48.137, 52.52, 11.575, 13.405, 505},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalcDistance(c.Lat1, c.Lat2, c.Lon1, c.Lon2), c.Expected) << c.Lat1 << "," << c.Lat2;
}

TEST(MatchTest, BoundsAreInclusive)
{
    // The value comes first and the bound second.
    EXPECT_TRUE(IsAtLeast(5, 5));
    EXPECT_FALSE(IsAtLeast(4, 5));
    EXPECT_TRUE(IsAtMost(5, 5));
    EXPECT_FALSE(IsAtMost(1, 0));  // a bound read as 0 rejects every positive value
}

} // namespace
