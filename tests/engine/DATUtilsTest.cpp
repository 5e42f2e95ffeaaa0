// The valuation service's form query and make ids.

#include "QOR.Data.Utils.DAT.h"

#include <gtest/gtest.h>

namespace {

TEST(DATUtils, LoginStringCarriesTheFormSettings)
{
    TProperties p;
    p.DATName = QStringLiteral("Max");
    p.DATSurname = QStringLiteral("Müller");
    p.DATStreet = QStringLiteral("Am Markt");
    p.DATHouseNumber = QStringLiteral("3a");
    p.DATPostalcode = QStringLiteral("10115");
    p.DATCity = QStringLiteral("Berlin");
    p.DATEMail = QStringLiteral("a=b@example.de");
    p.DATPrivacyAccepted = true;
    p.DATTitle = 1;
    // Pins the encoding as well as the order: "ü" becomes the single Latin-1 byte %FC, a blank %20
    // and "@" %40, while "=" inside a value stays. Title 1 is sent as anrede=2, accepted terms as
    // agb=1.
    EXPECT_EQ(TDATUtils(p).GenerateLoginString(),
              QStringLiteral("anrede=2&vname=Max&nname=M%FCller&geb=01.01.1970&beruf=SONSTIGES&strasse=Am%20Markt"
                             "&hausnr=3a&land=DEU&plz=10115&ort=Berlin&email=a=b%40example.de&vortel=&numtel=&agb=1"));
    // Every title tried here other than 1, even the out-of-range looking 7, is sent as anrede=1.
    // The streamed title names the failing round.
    for (const int title : {0, 2, 7}) {
        p.DATTitle = title;
        p.DATPrivacyAccepted = false;
        const QString text = TDATUtils(p).GenerateLoginString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("anrede=1&"))) << title;
        EXPECT_TRUE(text.endsWith(QStringLiteral("&agb=0"))) << title;
    }
}

TEST(DATUtils, ManufacturerIdComesFromTheValueTable)
{
    const TDATUtils dat{TProperties()};
    EXPECT_EQ(dat.ManufacturerToID(QStringLiteral("Alfa Romeo")), QStringLiteral("00150"));
    // Case does not matter: the lower-case name finds its entry too.
    EXPECT_EQ(dat.ManufacturerToID(QStringLiteral("bmw")), QStringLiteral("00290"));
    EXPECT_EQ(dat.ManufacturerToID(QStringLiteral("Mercedes-Benz")), QStringLiteral("01100"));
    // Two keys occur: "MG" stands later in the file than "MERCEDES-BENZ".
    EXPECT_EQ(dat.ManufacturerToID(QStringLiteral("Mercedes-Benz AMG GT")), QStringLiteral("01120"));
    // A make that is not in the table gives an empty text, not some default id.
    EXPECT_EQ(dat.ManufacturerToID(QStringLiteral("Unbekannt")), QString());
    EXPECT_TRUE(dat.LoginDataComplete());
}

}  // namespace
