/*
 * Checks how a JSON answer is read into numbered slots. Parse takes the whole text, then ReadItem
 * copies one element of "items" into a TFeedItem, whose slots follow the order of the key set it
 * was built with and not the order in the text. The same item is reused for several reads, so a
 * read must leave nothing behind from the one before. The last test covers the lower-case forms
 * that let text be matched regardless of case.
 */
#include "QOR.Data.Parser.Feed.h"
#include "QOR.Data.Parser.Match.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The order given here fixes the slots used below: "a" is 0, "b" is 1 and "c" is 2.
const TFeedKeySet& Keys()
{
    // Built on the first call and kept until the program ends, so the returned reference outlives
    // the items made from it.
    static const TFeedKeySet keys({"a", "b", "c"});
    return keys;
}

TEST(FeedReaderTest, ValuesAreRenderedAsText)
{
    TFeedAnswer answer;
    ASSERT_TRUE(answer.Parse(R"({"items": [
        {"a": "Köln", "b": 12500, "c": 52.52},
        {"c": true, "b": false, "a": null},
        {"a": "first", "a": "second", "x": [1, 2]},
        7,
        {"b": "2", "c": 0}
    ]})"));
    // The bare 7 counts as an element, so indexes match positions in the array; it is refused
    // later, when it is read.
    ASSERT_EQ(answer.ItemCount(), 5);
    TFeedItem item(Keys());

    ASSERT_TRUE(answer.ReadItem(0, item));
    EXPECT_EQ(item.Text(0), QStringLiteral("Köln"));
    EXPECT_EQ(item.Text(1), QStringLiteral("12500"));
    EXPECT_TRUE(item.IsTrue(1));  // a number other than 0
    EXPECT_EQ(item.Text(2), QStringLiteral("52.52"));

    // The keys in another order land in their own slots all the same.
    ASSERT_TRUE(answer.ReadItem(1, item));
    EXPECT_TRUE(item.Text(0).isEmpty());
    // A null leaves the text empty but still counts as present, unlike a key that is missing.
    EXPECT_TRUE(item.Has(0));
    EXPECT_EQ(item.Text(1), QStringLiteral("false"));
    EXPECT_EQ(item.Text(2), QStringLiteral("true"));
    EXPECT_TRUE(item.IsTrue(2));

    ASSERT_TRUE(answer.ReadItem(2, item));
    // Of two equal keys the first wins. The unknown key "x" with its nested array is passed over.
    EXPECT_EQ(item.Text(0), QStringLiteral("first"));
    EXPECT_FALSE(item.Has(1));  // nothing left over from the item before

    EXPECT_FALSE(answer.ReadItem(3, item));  // no object

    // A refused element does not spoil the item: the next read fills it as usual.
    ASSERT_TRUE(answer.ReadItem(4, item));
    EXPECT_FALSE(item.IsTrue(1));  // the text "2" is no Boolean
    EXPECT_FALSE(item.IsTrue(2));
}

TEST(FeedReaderTest, KeysAlikeButForOneByteLandInTheirOwnSlots)
{
    // Keys that differ in the first, the last or a middle byte, around eight bytes long.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"telephone1", "telephone2"}, {"abcdefgX", "abcdefgY"}, {"Xbcdefgh", "Ybcdefgh"},
        {"abcdefghijklmnoA", "abcdefghijklmnoB"}, {"abcdefghXjklmnop", "abcdefghYjklmnop"}, {"k", "l"}};
    for (const auto& [first, second] : pairs) {
        const TFeedKeySet keys({first, second});
        TFeedAnswer answer;
        // Two objects with the same keys, the second in reverse order. A lookup that relied on the
        // position in the text, or that mixed up the two keys, would put "3" into slot 0 where "4"
        // belongs.
        const std::string text = R"({"items": [{")" + first + R"(": "1", ")" + second + R"(": "2"}, {")" + second
                                 + R"(": "3", ")" + first + R"(": "4"}]})";
        ASSERT_TRUE(answer.Parse(QByteArray::fromStdString(text)));
        TFeedItem item(keys);
        ASSERT_TRUE(answer.ReadItem(0, item));
        EXPECT_EQ(item.Text(0), QStringLiteral("1")) << first;
        ASSERT_TRUE(answer.ReadItem(1, item));
        EXPECT_EQ(item.Text(0), QStringLiteral("4")) << first;
        EXPECT_EQ(item.Text(1), QStringLiteral("3")) << second;
    }
}

TEST(FeedReaderTest, LowerCaseFormsOfListingTexts)
{
    // The sign × lies between the Latin-1 capitals but is no letter. Adding 32 to the whole range
    // would turn it into ÷, so it has to stay as it is.
    EXPECT_EQ(TFeedText(QStringLiteral("VW Golf ÄÖÜ ×")).Lower, QStringLiteral("vw golf äöü ×"));
    // Š lies outside Latin-1, and its small form is the next code point rather than 32 further on.
    EXPECT_EQ(TFeedText(QStringLiteral("ŠKODA")).Lower, QStringLiteral("škoda"));
    // The pattern is in capitals and the text in mixed case, and a hit inside a longer text is
    // enough.
    EXPECT_TRUE(LikeExpression(QStringLiteral("KÖLN")).Match(TFeedText(QStringLiteral("Autohaus Köln"))));
    EXPECT_TRUE(LikeExpression(QStringLiteral("škoda")).Match(TFeedText(QStringLiteral("ŠKODA Octavia"))));
}

} // namespace
