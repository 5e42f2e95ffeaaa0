/*
 * Checks which stored phone numbers may be dialled and which addresses may be handed to the
 * system's opener. DialNumber turns a stored text into a full number with a plus, or into an empty
 * string when it cannot be trusted to be one. For the links, a recording function takes the place
 * of the program starter, so nothing is really opened and the tests can see exactly what would
 * have been passed on.
 */
#include "QOR.Platform.Process.h"
#include "QOR.Utils.Misc.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A leading blank matters. Without it, digits beginning with 49 already hold the country code;
// with it, the code was cut off, so 49 is the start of an area code and +49 is still put in front.
// A text with foreign parts, a plus in the wrong place, or too few or too many digits gives an
// empty result and is not trimmed into something that can be dialled.
TEST(DialNumber, StoredNumbersBecomeWholeInternationalNumbers)
{
    struct TCase {
        const char* Stored;
        const char* Dial;  // "" cannot be dialled
    };
    const TCase cases[] = {
        {" 40 2855396", "+49402855396"},          // the feed's "+49 40 2855396" with its code cut off
        {"402855396", "+49402855396"},            // cut without the blank
        {" 4921 123456", "+494921123456"},        // a cut number whose area code begins with 49
        {" (0)40 2855396", "+49402855396"},       // "+49 (0)40 ..." cut
        {"49(0)402855396", "+49402855396"},       // the program's own stored forms
        {"49402855396", "+49402855396"},
        {"+49 (0) 40 / 285 53-96", "+49402855396"},
        {"0049 40 2855396", "+49402855396"},
        {"040/2855396", "+49402855396"},
        {"(040) 285 53 96", "+49402855396"},
        {"0171-1234567", "+491711234567"},
        {" 171 1234567", "+491711234567"},
        {"+43 1 234 5678", "+4312345678"},
        {"\t0 40\u00a02855396 ", "+49402855396"},
        {"", ""},
        {" ", ""},
        {"49", ""},
        {"+49 12", ""},
        {"Tel. auf Anfrage", ""},
        {"+49900 1234567;phone-context=evil.example", ""},
        {"0+49402855396", ""},
        {"+0402855396", ""},
        {"+49 40 2855396 1234567890", ""},         // longer than any number
    };
    // Streaming the stored text names the failing case.
    for (const TCase& c : cases)
        EXPECT_EQ(TMiscUtils::DialNumber(QString::fromUtf8(c.Stored)), QString::fromUtf8(c.Dial)) << c.Stored;
}

TEST(DialNumber, MobileNumbersAreRecognisedInTheirCutForm)
{
    // The number choice asks IsMobileNumber of the dial form.
    EXPECT_TRUE(TMiscUtils::IsMobileNumber(TMiscUtils::DialNumber(QStringLiteral(" 171 1234567"))));
    // 40 is a landline area code, so the completed number must not pass as a mobile one.
    EXPECT_FALSE(TMiscUtils::IsMobileNumber(TMiscUtils::DialNumber(QStringLiteral(" 40 2855396"))));
}

class OpenedLinks : public ::testing::Test {
protected:
    // The recorder answers true, as a successful start would, and OpenURL and OpenListingURL are
    // expected to pass that on.
    void SetUp() override
    {
        qor::SetProgramStarter([this](const QString&, const QStringList& AArguments) {
            // Arguments are appended, so a test has to clear the list before the call it wants to
            // look at.
            Opened << AArguments;
            return true;
        });
    }
    // The recorder holds a pointer to this fixture and must be taken out before the fixture is
    // destroyed.
    void TearDown() override { qor::SetProgramStarter({}); }
    QStringList Opened;
};

// OpenListingURL takes web addresses with a host, whatever the case of the scheme. OpenURL also
// takes tel and mailto. Control characters and line separators make both refuse.
TEST_F(OpenedLinks, AListingsAddressOpensOnlyAsAWebPage)
{
    struct TCase {
        const char* URL;
        bool Listing;  // opens as a listing's address
        bool Built;    // opens as an address the program built
    };
    const TCase cases[] = {
        {"https://suchen.mobile.de/fahrzeuge/details.html?id=1", true, true},
        {"HTTP://www.kleinanzeigen.de/s-anzeige/1", true, true},
        {"tel:+49900 1234567;phone-context=evil.example", false, true},
        {"mailto:x@evil.example?body=hallo", false, true},
        {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},
        {"https:relative/path", false, true},
        {"", false, false},
        // A control character or line break would hand the opener a second address.
        {"https://ok.example/\ntel:+49900", false, false},
        {"https://ok.example/\r\nmailto:x@evil.example", false, false},
        {"https://ok.example/a\tb", false, false},
        {"https://ok.example/\x01", false, false},
        {"https://ok.example/\x7f", false, false},
        {"https://ok.example/\u0085tel:+49900", false, false},
        {"https://ok.example/\u2028tel:+49900", false, false},
        {"tel:+49401234\ntel:+49900", false, false},
        {"https://ok.example/gebrauchtwagen-m\u00fcnchen", true, true},  // not a control character
    };
    for (const TCase& c : cases) {
        const QString url = QString::fromUtf8(c.URL);
        Opened.clear();
        EXPECT_EQ(TMiscUtils::OpenListingURL(url), c.Listing) << c.URL;
        // A refusal means more than returning false: the starter must not have been called at all.
        // An accepted address must arrive unchanged as the one argument.
        EXPECT_EQ(Opened, c.Listing ? QStringList{url} : QStringList()) << c.URL;
        Opened.clear();
        EXPECT_EQ(TMiscUtils::OpenURL(url), c.Built) << c.URL;
        EXPECT_EQ(Opened, c.Built ? QStringList{url} : QStringList()) << c.URL;
    }
}

}  // namespace
