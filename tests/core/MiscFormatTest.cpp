/*
 * Checks the text helpers of TMiscUtils, and the free function EncodeURL, against fixed pairs of
 * input and expected output: phone numbers, postal codes, figures, HTML, patterns, mail addresses
 * and URLs. The literals pass through S, which makes QStrings of them, and go straight into the
 * helper under test, so the tests here share no state. The thousands separator and the mail check
 * take their cases from value tables through gtest's parameterised suites.
 */
#include "QOR.Utils.Misc.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Decodes the literal as UTF-8, so that the umlauts and the euro sign in the cases arrive as
// single characters.
QString S(const char* AText)
{
    return QString::fromUtf8(AText);
}

// The result is bare digits that begin with the country code 49. A leading 00 is dropped, a
// bracketed (0) vanishes, and a single leading 0 gives way to 49, so 0171 becomes 49171. Digits
// that already begin with 49 stay as they are, while "30 123" gets the code put in front.
TEST(MiscFormat, ExtFormatPhone)
{
    EXPECT_EQ(TMiscUtils::ExtFormatPhone(S("0049 (0)171-1234")), S("491711234"));
    EXPECT_EQ(TMiscUtils::ExtFormatPhone(S("0171/123-4567")), S("491711234567"));
    EXPECT_EQ(TMiscUtils::ExtFormatPhone(S("+49 (0) 30 1234567")), S("49301234567"));
    EXPECT_EQ(TMiscUtils::ExtFormatPhone(S("4930123")), S("4930123"));
    EXPECT_EQ(TMiscUtils::ExtFormatPhone(S("30 123")), S("4930123"));
}

// The number must carry +49; the same kind of number written with a leading 0 is refused. Text
// before the plus, such as "Tel.:" in either case, does no harm.
TEST(MiscFormat, IsMobileNumber)
{
    EXPECT_TRUE(TMiscUtils::IsMobileNumber(S("+49 1511 2345678")));
    EXPECT_TRUE(TMiscUtils::IsMobileNumber(S("Tel.: +49 171-2345678")));
    EXPECT_TRUE(TMiscUtils::IsMobileNumber(S("TEL.: +49 171 2345678")));
    EXPECT_FALSE(TMiscUtils::IsMobileNumber(S("030 1234")));
    EXPECT_FALSE(TMiscUtils::IsMobileNumber(S("0171 2345678")));
    EXPECT_FALSE(TMiscUtils::IsMobileNumber(S("")));
}

TEST(MiscFormat, PostalCodesMileageAndPower)
{
    // A country prefix of letters and a hyphen is cut off, but a hyphen after digits belongs to
    // the value, so "12345-6" stays whole.
    EXPECT_EQ(TMiscUtils::FormatPLZ(S("AT-1010")), S("1010"));
    EXPECT_EQ(TMiscUtils::FormatPLZ(S("D-12345")), S("12345"));
    EXPECT_EQ(TMiscUtils::FormatPLZ(S("12345-6")), S("12345-6"));
    EXPECT_EQ(TMiscUtils::FormatPLZ(S("")), S(""));
    // The dot is a thousands separator here, not a decimal point: 125.000 means 125000. Text
    // without a number gives 0.
    EXPECT_EQ(TMiscUtils::GetKMAsInteger(S("ca. 125.000 km")), 125000);
    EXPECT_EQ(TMiscUtils::GetKMAsInteger(S("unbekannt")), 0);
    EXPECT_EQ(TMiscUtils::GetKMAsInteger(S("")), 0);
    // The result is rounded, not cut: at about 1.36 PS per kW, 110 gives 149.6 and so 150, and 74
    // gives 100.6 and so 101.
    EXPECT_EQ(TMiscUtils::GetPSFromKW(100), S("136"));
    EXPECT_EQ(TMiscUtils::GetPSFromKW(110), S("150"));
    EXPECT_EQ(TMiscUtils::GetPSFromKW(S("abc")), S("0"));
    EXPECT_EQ(TMiscUtils::GetPSFromKW(S("74")), S("101"));
}

struct ThouSepCase {
    const char* In;
    const char* Out;
};

class ThouSepTest : public ::testing::TestWithParam<ThouSepCase> {};

// Digits are grouped in threes from the right, up to the decimal comma. The minus sign must not
// count as a digit, or "-123" would become "-.123". Text that is already grouped, or is no number,
// comes back unchanged.
TEST_P(ThouSepTest, GroupsTheIntegerDigits)
{
    EXPECT_EQ(TMiscUtils::ThouSep(S(GetParam().In)), S(GetParam().Out));
}

INSTANTIATE_TEST_SUITE_P(Cases, ThouSepTest, ::testing::Values(
    ThouSepCase{"1234567", "1.234.567"}, ThouSepCase{"1234567,89", "1.234.567,89"},
    ThouSepCase{"123", "123"}, ThouSepCase{"1.234", "1.234"}, ThouSepCase{"12345,5", "12.345,5"},
    ThouSepCase{"-123", "-123"}, ThouSepCase{"-1234", "-1.234"}, ThouSepCase{"Beliebig", "Beliebig"},
    ThouSepCase{"beliebig", "beliebig"}, ThouSepCase{"0", "0"}, ThouSepCase{"-", "-"},
    ThouSepCase{"", ""}, ThouSepCase{"1000000", "1.000.000"}));

TEST(MiscFormat, ThouSepOfANumber)
{
    // A whole number gets no decimal part, and a fraction is written with a comma.
    EXPECT_EQ(TMiscUtils::ThouSep(12345.0), S("12.345"));
    EXPECT_EQ(TMiscUtils::ThouSep(15999.5), S("15.999,5"));
}

TEST(MiscFormat, HtmlDecode)
{
    EXPECT_EQ(TMiscUtils::HtmlDecode(S("A &amp; B &#8364; &lt;x&gt; &quot;q&quot;&nbsp;!")), S("A & B € <x> \"q\" !"));
    // Entity names are case-sensitive, and what cannot be decoded stays in the text as written,
    // including a numeric form without its semicolon.
    EXPECT_EQ(TMiscUtils::HtmlDecode(S("&AMP; &unknown; &#; &#12 & end")), S("&AMP; &unknown; &#; &#12 & end"));
    EXPECT_EQ(TMiscUtils::HtmlDecode(S("&#65;&#66;")), S("AB"));
}

TEST(MiscFormat, Explode)
{
    using L = QStringList;
    // A limit of 0 means no limit. The empty part between two separators is kept, but the one
    // after a trailing separator is dropped.
    EXPECT_EQ(TMiscUtils::Explode(S(";"), S("a;;b;"), 0), (L{S("a"), S(""), S("b")}));
    // With a limit of 2 the second part takes the whole rest, separators included.
    EXPECT_EQ(TMiscUtils::Explode(S(";"), S("a;b;c"), 2), (L{S("a"), S("b;c")}));
    EXPECT_EQ(TMiscUtils::Explode(S(";"), S(";a"), 0), (L{S(""), S("a")}));
    EXPECT_EQ(TMiscUtils::Explode(S(""), S("a;b"), 0), (L{S("a;b")}));
    EXPECT_EQ(TMiscUtils::Explode(S(";"), S(""), 0), L{});
    EXPECT_EQ(TMiscUtils::Explode(S(";"), S("a;b"), -1), L{});
    EXPECT_EQ(TMiscUtils::Explode(S("||"), S("a||b||c"), 1), (L{S("a||b||c")}));
}

TEST(MiscFormat, RegularExpressions)
{
    // Returns the text of the first capture group and ignores case. A pattern without a group, or
    // one that does not compile, gives an empty string.
    EXPECT_EQ(TMiscUtils::ExtractRegEx(S("tel:([0-9]+)"), S("x TEL:0301234 y")), S("0301234"));
    EXPECT_EQ(TMiscUtils::ExtractRegEx(S("tel:[0-9]+"), S("tel:1")), S(""));
    EXPECT_EQ(TMiscUtils::ExtractRegEx(S("(unclosed"), S("unclosed")), S(""));
    // The percent sign stands for any run of characters, line breaks included, and the pattern may
    // match anywhere in the text. A hyphen also matches a blank or nothing at all.
    EXPECT_TRUE(TMiscUtils::IsLike(S("golf%gti"), S("VW Golf VII GTI")));
    EXPECT_TRUE(TMiscUtils::IsLike(S("a-klasse"), S("Mercedes A Klasse")));
    EXPECT_TRUE(TMiscUtils::IsLike(S("a-klasse"), S("Mercedes Aklasse")));
    EXPECT_TRUE(TMiscUtils::IsLike(S("golf%gti"), S("Golf\nGTI")));
    EXPECT_FALSE(TMiscUtils::IsLike(S(""), S("anything")));
    EXPECT_FALSE(TMiscUtils::IsLike(S("polo"), S("Golf")));
    // An escape keeps its meaning: \D is "no digit", not "digit".
    EXPECT_TRUE(TMiscUtils::IsLike(S("x\\Dy"), S("xay")));
    EXPECT_FALSE(TMiscUtils::IsLike(S("x\\Dy"), S("x1y")));
}

struct EmailCase {
    const char* Address;
    bool Valid;
};

class ValidEmailTest : public ::testing::TestWithParam<EmailCase> {};

TEST_P(ValidEmailTest, Checks)
{
    // The address is streamed so that a failure names its case in readable form.
    EXPECT_EQ(TMiscUtils::ValidEmail(S(GetParam().Address)), GetParam().Valid) << GetParam().Address;
}

INSTANTIATE_TEST_SUITE_P(Cases, ValidEmailTest, ::testing::Values(
    EmailCase{"user@example.de", true}, EmailCase{"first.last@mail.example-host.com", true},
    EmailCase{"\"two words\"@example.de", true}, EmailCase{"a\"@x.de", false},
    EmailCase{"user@localhost", false}, EmailCase{"user@1example.de", false},
    EmailCase{"user@example.", false}, EmailCase{"", false}, EmailCase{"@example.de", false},
    EmailCase{"user@@example.de", false}, EmailCase{"us er@example.de", false},
    EmailCase{"user@ex--ample.de", true}, EmailCase{"user@example-.de", false},
    EmailCase{"user.@example.de", false}));

TEST(MiscFormat, UrlEncodeUnixTimeAndDigest)
{
    // The two flags decide how a blank is written: as an underscore, a plus or %20.
    EXPECT_EQ(TMiscUtils::URLEncode(S("a b/c"), false, true), S("a_b%2Fc"));
    EXPECT_EQ(TMiscUtils::URLEncode(S("a b/c"), true, true), S("a+b%2Fc"));
    EXPECT_EQ(TMiscUtils::URLEncode(S("a b"), false, false), S("a%20b"));
    // URLEncode writes the umlaut as one Latin-1 byte, %FC, whereas EncodeURL below writes UTF-8,
    // two bytes for one letter.
    EXPECT_EQ(TMiscUtils::URLEncode(S("ü-.&+x"), false, false), S("%FC-.&+x"));
    EXPECT_EQ(TMiscUtils::UnixTimeToDateTime(0), 25569.0);
    // The result counts days, and 25569 is the day of Unix time 0. 129600 seconds are one and a
    // half days, hence 25570.5, which a double holds exactly.
    EXPECT_EQ(TMiscUtils::UnixTimeToDateTime(86400 + 43200), 25570.5);
    EXPECT_EQ(TMiscUtils::GetMD5(S("")), S("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(TMiscUtils::GetMD5(S("abc")), S("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(EncodeURL(S("https://example.de/a b?q=ä")), S("https://example.de/a%20b?q=%C3%A4"));
}

TEST(MiscFormat, UniqueCodesAreEightUpperHexDigitsAndDiffer)
{
    const QString a = TMiscUtils::GenerateUniqueCode();
    const QString b = TMiscUtils::GenerateUniqueCode();
    // The anchors matter: match() searches within the text, so without them a longer code would
    // pass too.
    const QRegularExpression form(S("^[0-9A-F]{8}$"));
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(form.match(b).hasMatch()) << b.toStdString();
    EXPECT_NE(a, b);
}

}  // namespace
