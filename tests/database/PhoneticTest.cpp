/*
 * Compares the codes ColognePhonetic gives for a table of words with the expected digits, covering
 * umlauts, letters whose code depends on their neighbours, skipped characters and input without
 * any code.
 */
#include "QOR.Utils.StrPhonetic.h"

#include <gtest/gtest.h>

namespace {

TEST(ColognePhonetic, Codes)
{
    struct Case {
        const char* Text;  // UTF-8
        const char* Code;
    } cases[] = {
        {"Müller-Lüdenscheidt", "65752682"},
        {"MüllerLüdenscheidt", "65752682"},
        {"Wikipedia", "3412"},
        {"Breschnew", "17863"},
        {"Xaver", "4837"},
        {"Christoph", "47823"},
        {"Clara", "457"},
        {"Ab Clara", "01857"},
        {"Celle", "85"},
        {"Acht", "042"},
        {"Hexe", "048"},
        {"Pfeffer", "137"},
        {"Mama", "6"},
        {"MAMA", "6"},
        {"Stadt", "82"},
        {"Meier", "67"},
        {"Mayer", "67"},
        {"Maier", "67"},
        {"Schmidt", "862"},
        {"Schmitt", "862"},
        {"Fuchs", "348"},
        {"Kx", "48"},  // x after k: 8 alone
        {"Fox", "348"},
        {"Axel", "0485"},
        {"Straße", "8278"},
        {"ärger", "0747"},
        {"Ärger", "0747"},  // capital umlauts fold like A to Z
        {"Café", "43"},     // é is no letter here
        {"M-a-m-a", "6"},   // skipped characters are no neighbours
        {"", ""},
        {"123 -+.", ""},
        {"h", ""},
        {"hh", ""},
    };
    // Mama shows the order of the steps: 6060 loses its vowels' zeros, and the remaining 66 merges
    // to 6, so equal digits merge across a vowel. A leading 0 stays, as in 0485 for Axel.
    for (const Case& c : cases)
        EXPECT_EQ(ColognePhonetic(QString::fromUtf8(c.Text)).toStdString(), c.Code) << c.Text;
}

}  // namespace
