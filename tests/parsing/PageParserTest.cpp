// The marketplace page readers and their text routines.

#include "QOR.Data.Parser.Pages.h"
#include "QOR.Defines.Data.Camper.h"
#include "QOR.Defines.Data.KFZ.h"

#include <gtest/gtest.h>

namespace {

// The routines are the readers' own; the test reaches them through a reader.
struct TText : TQORParser {
    using TQORParser::CapitalizeWords;
    using TQORParser::DecodeHTMLEntities;
    using TQORParser::FormatMileage;
    using TQORParser::KWToPS;
    using TQORParser::NormalizePhoneNumber;
    using TQORParser::RemoveLineBreaks;
    using TQORParser::StripHTMLTags;
};

// The literals are UTF-8, so umlauts and the euro sign compare as characters and not as single
// bytes.
QString S(const char* AText)
{
    return QString::fromUtf8(AText);
}

TEST(PageText, StripHTMLTagsRemovesTagsOnly)
{
    // A tag leaves nothing in its place, so "a<br />b" becomes "ab" without a blank. It may run
    // over a line break, but it must be closed: "<b" at the end of the text stays. A "<" before a
    // blank or a digit is ordinary text, and comments and entities stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"<span class=\"p\">12.500</span>", "12.500"},
        {"a<br />b</div>", "ab"},
        {"1 < 2 und 3<4", "1 < 2 und 3<4"},
        {"<!-- Hinweis -->&amp; gut", "<!-- Hinweis -->&amp; gut"},
        {"offen <b", "offen <b"},
        {"Zeile\n<p\nclass=x>zwei", "Zeile\nzwei"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TText::StripHTMLTags(S(in)), S(out)) << in;
}

TEST(PageText, NormalizePhoneNumberGivesTheStoredDigitForm)
{
    // Blanks, tabs, plus signs, slashes and hyphens go; letters, points and colons stay, as
    // "Tel.:" shows. A zero standing alone between blanks gets brackets: "0049 30 0 1234" becomes
    // "004930(0)1234", while the leading zero of "0171" is left alone. A zero already in brackets
    // is not bracketed again.
    const std::pair<const char*, const char*> cases[] = {
        {"+49 0 171 1234567", "49(0)1711234567"},
        {"+49 171 1234567", "491711234567"},
        {"0171 / 123-45 67", "01711234567"},
        {"0049 30 0 1234", "004930(0)1234"},
        {"Tel.: 030 123456", "Tel.:030123456"},
        {"  +49 (0) 30 1234\t", "49(0)301234"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TText::NormalizePhoneNumber(S(in)), S(out)) << in;
}

TEST(PageText, DecodeHTMLEntitiesFollowsItsTable)
{
    // The replacements run one after the other, so the order of the table is part of the result.
    // "&amp;auml;" first becomes "&auml;" and then "ä", but "&amp;quot;" stops at "&quot;" because
    // that entry has already been passed. Names are case-sensitive, and an entity outside the
    // table stays as text.
    const std::pair<const char*, const char*> cases[] = {
        {"&euro; &#128;", "€ €"},
        {"a&nbsp;b", "a b"},
        {"Stra&#223;e", "Straße"},
        {"&Auml;&ouml;&uuml;&szlig;", "Äöüß"},
        {"&amp;auml;", "ä"},        // "&amp;" goes early: decoded twice
        {"&amp;quot;", "&quot;"},   // "&quot;" comes before "&amp;"
        {"&AUML; &hellip; &#8364;", "&AUML; &hellip; &#8364;"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TText::DecodeHTMLEntities(S(in)), S(out)) << in;
}

TEST(PageText, SmallRoutines)
{
    EXPECT_EQ(TText::CapitalizeWords(S("silber metallic")), S("Silber Metallic"));
    // A word starts after a blank, not after a hyphen, and an umlaut at its start is not raised:
    // "übersee" stays while "grün" becomes "Grün".
    EXPECT_EQ(TText::CapitalizeWords(S("übersee grün")), S("übersee Grün"));
    EXPECT_EQ(TText::CapitalizeWords(S("rot-weiss")), S("Rot-weiss"));
    // Only the pair "\n\r" is removed. Single breaks and the usual "\r\n" stay.
    EXPECT_EQ(TText::RemoveLineBreaks(S("a\n\rb\nc\rd\r\ne")), S("ab\nc\rd\r\ne"));
    // 75 kW are about 101.97 PS, given as the whole number 102. Text without a number gives "0"
    // and not an empty string.
    EXPECT_EQ(TText::KWToPS(S("75")), S("102"));
    EXPECT_EQ(TText::KWToPS(S("abc")), S("0"));
    EXPECT_EQ(TText::KWToPS(S("")), S("0"));
    EXPECT_FALSE(TText::FormatMileage(S("viel")).has_value());
    // ASSERT and not EXPECT, because the next line dereferences the optional, which would be
    // undefined without a value.
    ASSERT_TRUE(TText::FormatMileage(S("12")).has_value());
    EXPECT_EQ(*TText::FormatMileage(S("12")), S("12"));
}

// --- readers -------------------------------------------------------------

struct TPriceCase {
    const char* Page;
    // The price expected after the read. Both loops start the entry at 42, so 42 here means that
    // the reader left the price untouched, which a price of 0 could not show.
    double Costs;
};

TEST(PageParser, MobileAndKleinanzeigenReadThePriceInAnyLetterCase)
{
    const TPriceCase mobile[] = {
        {R"({"grossAmount":12500,"netAmount":10504})", 12500},
        {R"({"GROSSAMOUNT":7990,"x":1})", 7990},
        {R"("grossAmount":100,"a" "grossAmount":200,)", 100},  // first match only
        {R"("grossAmount":0,)", 0},
        {R"("grossAmount":"12500",)", 42},                     // no digits: unchanged
        {"", 42},
    };
    for (const TPriceCase& c : mobile) {
        TKFZDataEntry car;
        car.Costs = 42;
        EXPECT_TRUE(TMobileParser().ParseMobileData(S(c.Page), nullptr, car)) << c.Page;
        EXPECT_EQ(car.Costs, c.Costs) << c.Page;
    }
    // The price is a quoted text here, whereas the pages above carry it as a bare number.
    const TPriceCase kleinanzeigen[] = {
        {R"({"adId":"1","ExactPreis":"4500","c":"EUR"})", 4500},
        {R"({"adId":"1","exactpreis":"4600","c":"EUR"})", 4600},
        {R"({"ExactPreis":"4500","c":"EUR"})", 42},  // the key must follow a text value
    };
    for (const TPriceCase& c : kleinanzeigen) {
        TCamperDataEntry camper;
        camper.Costs = 42;
        EXPECT_TRUE(TKleinanzeigenParser().ParseKleinanzeigenData(S(c.Page), nullptr, camper)) << c.Page;
        EXPECT_EQ(camper.Costs, c.Costs) << c.Page;
    }
}

TEST(PageParser, AutoscoutReadsPriceDescriptionAndFirstPhone)
{
    // Every field appears where a second match could be taken by mistake: two telephone values and
    // two description blocks. The description loses its tags but keeps "&amp;" undecoded.
    const QString page = S(R"({"@type":"Offer","price":18900,"priceCurrency":"EUR","seller":{"telephone":"+49 0 171 1234567","telephone":"+49 30 999"}})"
                           "<div data-type=\"description\">Scheckheft<br />&amp; T\u00dcV neu</div><div data-type=\"description\">zwei</div>");
    TKFZDataEntry car;
    // A number known beforehand must stay in front; the page's number is appended in its
    // normalised form, "+49 0 171 1234567" as "49(0)1711234567".
    car.Telephone = {S("0301234")};
    ASSERT_TRUE(TAutoscoutParser().ParseAutoscoutData(page, nullptr, car));
    EXPECT_EQ(car.Costs, 18900);
    EXPECT_EQ(car.Description, S("Scheckheft&amp; T\u00dcV neu"));
    EXPECT_EQ(car.Telephone, QStringList({S("0301234"), S("49(0)1711234567")}));

    // Again: the number is there already and is not added twice.
    ASSERT_TRUE(TAutoscoutParser().ParseAutoscoutData(page, nullptr, car));
    EXPECT_EQ(car.Telephone.size(), 2);
}

TEST(PageParser, AutoscoutEdgeCases)
{
    TKFZDataEntry car;
    car.Description = S("alt");
    // The price pattern is case-sensitive; a price alone writes the price alone.
    ASSERT_TRUE(TAutoscoutParser().ParseAutoscoutData(S(R"("x","PRICE":5,"priceCurrency":"EUR")"), nullptr, car));
    // A new entry starts with a price of 0, so 0 means that "PRICE" was not matched.
    EXPECT_EQ(car.Costs, 0);
    ASSERT_TRUE(TAutoscoutParser().ParseAutoscoutData(S(R"("x","price":5,"priceCurrency":"EUR")"), nullptr, car));
    EXPECT_EQ(car.Costs, 5);
    EXPECT_EQ(car.Description, S("alt"));
    EXPECT_TRUE(car.Telephone.isEmpty());
    // An empty phone value is added as an empty line, once.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(TAutoscoutParser().ParseAutoscoutData(S(R"("telephone":"")"), nullptr, car));
    // In Qt a null QString equals an empty one, so the comparison accepts either form of the empty
    // line.
    EXPECT_EQ(car.Telephone, QStringList({QString()}));
    // Line breaks inside the value go before the number is normalised.
    TKFZDataEntry other;
    ASSERT_TRUE(TAutoscoutParser().ParseAutoscoutData(S("\"telephone\":\" 030\r\n 12\t34 \""), nullptr, other));
    EXPECT_EQ(other.Telephone, QStringList({S("0301234")}));
}

TEST(PageParser, WebMobil24ReplacesTheNumbers)
{
    struct TCase {
        const char* Page;
        QStringList Telephone;
    };
    const TCase cases[] = {
        {"<span>Tel.: +49 171 1234567</span><span>Tel.: 030 1</span>", {S("491711234567")}},
        {"<b>Tel.:0301234</b>", {S("Tel.:0301234")}},  // only "Tel.: " with its blank goes
        {"<b>Tel.: 030 / 12 34<br></b>", {S("0301234")}},
        {"<b>Telefon 030</b>", {S("0301"), S("0302")}},  // not found: unchanged
    };
    for (const TCase& c : cases) {
        TKFZDataEntry car;
        // Two numbers to start with tell the outcomes apart: a replaced list has one entry, an
        // untouched one still has two, and appending would give three.
        car.Telephone = {S("0301"), S("0302")};
        ASSERT_TRUE(TWebMobil24Parser().ParseWebMobil24Data(S(c.Page), nullptr, car)) << c.Page;
        EXPECT_EQ(car.Telephone, c.Telephone) << c.Page;
    }
}

TEST(PageParser, QuokaAddsTheLinkDigitsAsTheyStand)
{
    const QString page = S(R"(<a href="TEL://+491711234567">a</a> <a href="tel://+4930999">b</a>)");
    TCamperDataEntry camper;
    // The same page is read twice on purpose. Unlike the Autoscout reader, this one does not look
    // for the number in the list, so it ends up there twice. Only the first link counts, its "tel"
    // may be in capitals, and the plus sign is not kept.
    ASSERT_TRUE(TQuokaParser().ParseQuokaData(page, nullptr, camper));
    ASSERT_TRUE(TQuokaParser().ParseQuokaData(page, nullptr, camper));
    EXPECT_EQ(camper.Telephone, QStringList({S("491711234567"), S("491711234567")}));

    TCamperDataEntry none;
    // A link without "//+" after "tel:" is not taken, and the read still counts as successful.
    ASSERT_TRUE(TQuokaParser().ParseQuokaData(S(R"(<a href="tel:01711234567">a</a>)"), nullptr, none));
    EXPECT_TRUE(none.Telephone.isEmpty());
}

}  // namespace
