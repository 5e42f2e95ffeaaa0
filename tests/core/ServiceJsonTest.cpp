// The bounded reading of service answers.

#include "QOR.Net.JSON.h"

#include <gtest/gtest.h>

// Every open bracket or brace outside a string is one level, and closing it gives the level back,
// so siblings do not add up. [{"a":[[1]]}] reaches four and fails. An escaped quote does not end a
// string, but the quote after an escaped backslash does, so the brackets behind "\\" count again.
TEST(ServiceAnswer, CountsTheNestingOutsideStrings)
{
    const struct {
        const char* Text;
        bool Within;  // three levels at most
    } cases[] = {
        {R"([{"a":[1]}])", true},
        {R"([{"a":[[1]]}])", false},
        {R"({"a":{"b":{"c":{}}}})", false},
        {R"([[1],[2],[[3]]])", true},
        {R"(["[[[[", {"b":"]]]{{{{"}])", true},
        {R"(["a \"[[[[", "\\", [[1]]])", true},
        {R"(["\\", [[[1]]]])", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonDepthWithin(c.Text, 3), c.Within) << c.Text;
}

// Both limits are inclusive, and an answer beyond them comes back as a discarded value, just like
// broken JSON.
TEST(ServiceAnswer, ParsesWithinTheLimitsOnly)
{
    const auto levels = [](int AN) { return std::string(size_t(AN), '[') + std::string(size_t(AN), ']'); };
    EXPECT_TRUE(ParseServiceAnswer<nlohmann::json>(std::string_view(levels(ServiceAnswerMaxDepth))).is_array());
    EXPECT_TRUE(ParseServiceAnswer<nlohmann::json>(std::string_view(levels(ServiceAnswerMaxDepth + 1))).is_discarded());
    EXPECT_TRUE(ParseServiceAnswer<nlohmann::json>(QStringLiteral("kein JSON")).is_discarded());
    const QByteArray large = "[1" + QByteArray(ServiceAnswerMaxBytes, ' ') + "]";
    EXPECT_TRUE(ParseServiceAnswer<nlohmann::json>(large).is_discarded());
    // The last maximum minus one bytes plus the new bracket make exactly the permitted size, and
    // the 1 is cut off, leaving an empty array full of blanks.
    EXPECT_TRUE(ParseServiceAnswer<nlohmann::json>(large.right(ServiceAnswerMaxBytes - 1).prepend('[')).is_array());
}

// Null, arrays and objects give an empty text, so a caller cannot tell them from an empty string
// by the result.
TEST(ServiceAnswer, WritesOnlyScalarsAsText)
{
    const auto answer = ParseServiceAnswer<nlohmann::ordered_json>(
        QByteArray(R"({"s":"Text","i":42,"f":1.5,"b":true,"n":null,"a":[1],"o":{"x":1}})"));
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(JsonScalarText(answer["s"]), "Text");
    EXPECT_EQ(JsonScalarText(answer["i"]), "42");
    EXPECT_EQ(JsonScalarText(answer["f"]), "1.5");
    EXPECT_EQ(JsonScalarText(answer["b"]), "true");
    for (const char* key : {"n", "a", "o"})
        EXPECT_EQ(JsonScalarText(answer[key]), QString()) << key;
}
