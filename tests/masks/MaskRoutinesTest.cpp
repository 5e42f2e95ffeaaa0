// The shared mask routines.

#include "uDMMasks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// PressNumberOnly passes digits and the backspace character and refuses signs, separators, blanks
// and letters. CheckKeyPress works the other way round: it refuses a few quote and angle
// characters and lets the others tried here through, the double quote among them.
TEST(MaskRoutines, KeyFilters)
{
    for (const QChar c : QStringLiteral("0123456789\b"))
        EXPECT_TRUE(TDMMasks::PressNumberOnly(c)) << int(c.unicode());
    for (const QChar c : QStringLiteral("-., a\u00e4\u20ac"))
        EXPECT_FALSE(TDMMasks::PressNumberOnly(c)) << int(c.unicode());
    for (const QChar c : QStringLiteral("'<>`\u00b4"))
        EXPECT_FALSE(TDMMasks::CheckKeyPress(c)) << int(c.unicode());
    for (const QChar c : QStringLiteral("\"a{}\u00e4;%"))
        EXPECT_TRUE(TDMMasks::CheckKeyPress(c)) << int(c.unicode());
}

TEST(MaskRoutines, AttachedFiltersDropTypedCharacters)
{
    // Both filters act on key events, so the texts are typed key by key. In "1-2.3 4" the hyphen,
    // the dot and the blank are swallowed one at a time and "1234" remains; a refused key does not
    // stop the keys after it.
    QLineEdit number, name;
    TDMMasks::AttachNumberOnly(&number);
    TDMMasks::AttachCheckKeyPress(&name);
    QTest::keyClicks(&number, QStringLiteral("1-2.3 4"));
    QTest::keyClicks(&name, QStringLiteral("Golf <GTI> 'neu'"));
    EXPECT_EQ(number.text(), QStringLiteral("1234"));
    EXPECT_EQ(name.text(), QStringLiteral("Golf GTI neu"));
    // Backspace must still edit a filtered field: "1234" becomes "123".
    QTest::keyClick(&number, Qt::Key_Backspace);
    EXPECT_EQ(number.text(), QStringLiteral("123"));
}

TEST(MaskRoutines, ReversedRanges)
{
    struct TCase {
        const char* From;
        const char* To;
        bool Reversed;
    };
    // A range is reversed when From is greater than To; equal ends are in order. Thousands dots do
    // not split a number, so "10.000 km" lies above "5.000 km", and an empty From is never above
    // its To.
    const TCase cases[] = {
        {"10.000 km", "5.000 km", true},   {"5.000 km", "5.000 km", false},
        {"75 kW (102 PS)", "150 kW (204 PS)", false}, {"150 kW (204 PS)", "75 kW (102 PS)", true},
        {"50", "10.000", false},           // fewer than three characters count as 0
        {"5000", "3000", true},            {"3000", "3000", false},
        {"", "3000", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TDMMasks::HasLogicalErrors(QString::fromUtf8(c.From), QString::fromUtf8(c.To)), c.Reversed)
            << c.From << " / " << c.To;
}

TEST(MaskRoutines, PowerFieldRewritesAsKilowattAndHorsepower)
{
    // Each pair is the typed text and what the field shows after it is left. Horsepower are
    // kilowatts times about 1.36: 90 kW gives 122.4, shown as 122. A text already in the full form
    // stays the same, so leaving the field twice does no harm. Zero or no number falls back to
    // "beliebig".
    const std::pair<const char*, const char*> cases[] = {
        {"150", "150 kW (204 PS)"}, {"75 kW (102 PS)", "75 kW (102 PS)"}, {"abc", "beliebig"},
        {"0", "beliebig"},          {"", "beliebig"},                     {"ca. 90 kW", "90 kW (122 PS)"},
    };
    for (const auto& [typed, shown] : cases) {
        QComboBox power;
        power.setEditable(true);
        power.addItems({QStringLiteral("beliebig"), QStringLiteral("75 kW (102 PS)")});
        power.setEditText(QString::fromUtf8(typed));
        TDMMasks::PowerOnExit(&power);
        EXPECT_EQ(power.currentText(), QString::fromUtf8(shown)) << typed;
    }
}

TEST(MaskRoutines, MultiChoiceForms)
{
    // "a, b" and "a,b" both end as "a;b" without a blank, so either bracketed form can be stored.
    EXPECT_EQ(TDMMasks::MultiToQORText(QStringLiteral("[Audi, BMW]")), QStringLiteral("Audi;BMW"));
    EXPECT_EQ(TDMMasks::MultiToQORText(QStringLiteral("[a,b]")), QStringLiteral("a;b"));
    EXPECT_EQ(TDMMasks::MultiToQORText(QStringLiteral("[Beliebig]")), QStringLiteral("Beliebig"));
    EXPECT_EQ(TDMMasks::MultiToQORText(QStringLiteral("[Kipper 2,7t]")), QStringLiteral("Kipper 2;7t"));
    // The way back puts no blank after the comma.
    EXPECT_EQ(TDMMasks::QORTextToMulti(QStringLiteral("Audi;BMW")), QStringLiteral("[Audi,BMW]"));
}

TEST(MaskRoutines, ComboReading)
{
    QComboBox box;
    // An empty box has no row to find and no current text; both are answered without an error.
    EXPECT_EQ(TDMMasks::ComboTextIdx(QStringLiteral("BMW"), &box), -1);
    EXPECT_EQ(TDMMasks::ComboText(&box), QString());
    box.addItems({QStringLiteral("Alle"), QStringLiteral("bmw")});
    // The search ignores case: "BMW" finds the row "bmw".
    EXPECT_EQ(TDMMasks::ComboTextIdx(QStringLiteral("BMW"), &box), 1);
    box.setCurrentIndex(-1);
    EXPECT_EQ(TDMMasks::ComboText(&box), QString());
    box.setCurrentIndex(1);
    EXPECT_EQ(TDMMasks::ComboText(&box), QStringLiteral("bmw"));
}

}  // namespace
