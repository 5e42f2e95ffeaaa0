/*
 * Checks a substring search that counts positions from 1 and a replace function steered by flags
 * for all matches and for ignoring case. The replace cases are table-driven, with one more test
 * for a replacement of equal length.
 */
#include "StrUtilsEx.h"

#include <gtest/gtest.h>

namespace {

// "ab" stands at index 2 of "xxab", which is position 3, and 0 means not found. An offset of 0, an
// empty pattern and an empty text all give 0 as well. The offset is itself searched: from 3 the
// match at 3 is found, from 4 it is not.
TEST(PosEx, FirstOccurrenceAtOrAfterOffset)
{
    const QString s = QStringLiteral("xxab");
    const QString ab = QStringLiteral("ab");
    EXPECT_EQ(PosEx(ab, s, 3), 3);
    EXPECT_EQ(PosEx(ab, s, 1), 3);
    EXPECT_EQ(PosEx(ab, s, 4), 0);
    EXPECT_EQ(PosEx(ab, s, 0), 0);
    EXPECT_EQ(PosEx(QString(), s, 1), 0);
    EXPECT_EQ(PosEx(ab, QString(), 1), 0);
    EXPECT_EQ(PosEx(QStringLiteral("AB"), s, 1), 0);  // letter case counts
    EXPECT_EQ(PosEx(QStringLiteral("a"), QStringLiteral("abca"), 2), 4);
}

struct ReplaceCase {
    const char* S;
    const char* Old;
    const char* New;
    TReplaceFlags Flags;
    const char* Expected;
};

class StringReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(StringReplaceTest, Replaces)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(StringReplace(QString::fromUtf8(c.S), QString::fromUtf8(c.Old), QString::fromUtf8(c.New), c.Flags),
              QString::fromUtf8(c.Expected));
}

// Matches are taken from the left without overlap: "aaaaa" splits into aa, aa and a, giving "bba",
// or "baaa" if just the first is replaced. An empty pattern leaves the text as it is. Ignoring
// case works for umlauts, but ß does not match SS. The replacement is inserted literally, even if
// it looks like a regular expression.
INSTANTIATE_TEST_SUITE_P(Cases, StringReplaceTest, ::testing::Values(
    ReplaceCase{"aaaaa", "aa", "b", rfReplaceAll, "bba"},
    ReplaceCase{"aaaaa", "aa", "b", rfNone, "baaa"},
    ReplaceCase{"abc ABC", "Abc", "x", rfReplaceAll | rfIgnoreCase, "x x"},
    ReplaceCase{"abc ABC", "Abc", "x", rfReplaceAll, "abc ABC"},
    ReplaceCase{"abc ABC", "abc", "x", rfIgnoreCase, "x ABC"},
    ReplaceCase{"", "a", "b", rfReplaceAll, ""},
    ReplaceCase{"text", "", "b", rfReplaceAll, "text"},
    ReplaceCase{"a-b-c", "-", "", rfReplaceAll, "abc"},
    ReplaceCase{"a-b-c", "-", "+", rfReplaceAll, "a+b+c"},
    ReplaceCase{"1.2.3", ".", ".", rfReplaceAll | rfIgnoreCase, "1.2.3"},
    ReplaceCase{"Straße STRASSE", "straße", "Weg", rfReplaceAll | rfIgnoreCase, "Weg STRASSE"},
    ReplaceCase{"ÄÖÜ äöü", "äöü", "x", rfReplaceAll | rfIgnoreCase, "x x"},
    ReplaceCase{"nomatch", "zz", "y", rfReplaceAll, "nomatch"},
    ReplaceCase{"%a%", "%", "(.*?)", rfReplaceAll, "(.*?)a(.*?)"}));

// Both spellings of the five-letter word are replaced by five letters, so the text keeps its 23
// characters and the parts between the matches stay in place.
TEST(StringReplace, SameLengthKeepsTheLength)
{
    const QString s = QStringLiteral("Hallo Welt, hallo Leute");
    const QString r = StringReplace(s, QStringLiteral("hallo"), QStringLiteral("HELLO"), rfReplaceAll | rfIgnoreCase);
    EXPECT_EQ(r.size(), s.size());
    EXPECT_EQ(r, QStringLiteral("HELLO Welt, HELLO Leute"));
}

}  // namespace
