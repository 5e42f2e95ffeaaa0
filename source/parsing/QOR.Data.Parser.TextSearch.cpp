/*
 * Turns the free-text field of a search mask into a test on a listing's title and description. The
 * constructor chooses the mode: text without "{" becomes one pattern for the title, anything else
 * is read as a JSON list of conditions that must all hold or of which one must. Text that cannot
 * be read breaks the whole search, while a single bad condition is stored and rejects a listing
 * only when the walk reaches it. The walk stops at the first condition that decides, so the order
 * of the conditions can change the result.
 */
#include "QOR.Data.Parser.TextSearch.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

struct TTextSearch::TCondition {
    int Field = 0;  // 0 title, 1 description, 2 both, other: skipped
    int Type = 0;   // 0 contains, 1 lacks, 2 exact word, 3 sounds like, other: skipped
    TFeedExpression Expression;
    std::optional<TPhoneticMatcher> Phonetic;
    // The condition cannot be evaluated; that counts only when it is reached.
    bool Broken = false;
    QString Error;

    // Conditions outside these ranges get no expression and are skipped, so Holds must not be
    // called for them.
    bool IsKnown() const { return Field >= 0 && Field <= 2 && Type >= 0 && Type <= 3; }
    static TCondition Unreadable()
    {
        TCondition c;
        // Keeps the condition out of the known ones; Accepts looks at Broken first, so it rejects
        // instead of being skipped.
        c.Field = -1;
        c.Broken = true;
        c.Error = QStringLiteral("a free-text condition is missing or no JSON object");
        return c;
    }
};

namespace {

// Integers may come as numbers or as number texts; anything else reads 0.
int JsonInteger(const nlohmann::json& AObject, const char* AKey)
{
    const auto it = AObject.find(AKey);
    if (it == AObject.end())
        return 0;
    // Values beyond int are held at its limits, so 5000000000 reads as 2147483647. Fractions are
    // cut off: 2.9 gives 2, but the text "2.9" gives 0.
    if (it->is_number_integer())
        return int(std::clamp<std::int64_t>(it->get<std::int64_t>(), INT_MIN, INT_MAX));
    if (it->is_number_float())
        return int(std::clamp(it->get<double>(), double(INT_MIN), double(INT_MAX)));
    if (it->is_string()) {
        bool ok = false;
        const int value = QString::fromStdString(it->get<std::string>()).trimmed().toInt(&ok);
        return ok ? value : 0;
    }
    if (it->is_boolean())
        return it->get<bool>() ? 1 : 0;
    return 0;
}

QString JsonText(const nlohmann::json& AObject, const char* AKey)
{
    const auto it = AObject.find(AKey);
    if (it == AObject.end() || it->is_null())
        return QString();
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    // Other values are taken as their JSON text, so a number 320 searches for "320".
    return QString::fromStdString(it->dump());
}

} // namespace

TTextSearch::TTextSearch(const QString& ATextSearch)
{
    if (ATextSearch.isEmpty())
        return;
    // The brace alone decides, so a plain search text that contains one is read as JSON and breaks
    // the search when it does not parse.
    if (!ATextSearch.contains(QLatin1Char('{'))) {
        FPlain = LikeExpression(QLatin1Char('%') + ATextSearch + QLatin1Char('%'));
        FMode = FPlain.IsValid() ? mPlain : mBroken;
        FError = FPlain.ErrorString();
        return;
    }
    try {
        ReadList(ATextSearch);
    } catch (const std::exception& e) {
        // ReadList may already have set a mode and stored conditions before it threw, so both are
        // reset here.
        FMode = mBroken;
        FError = QString::fromUtf8(e.what());
        FConditions.clear();
    }
}

// Defaulted here and not in the header, because destroying or moving the conditions needs the
// complete TCondition.
TTextSearch::~TTextSearch() = default;
TTextSearch::TTextSearch(TTextSearch&&) noexcept = default;
TTextSearch& TTextSearch::operator=(TTextSearch&&) noexcept = default;

void TTextSearch::ReadList(const QString& AText)
{
    const nlohmann::json list = nlohmann::json::parse(AText.toStdString());
    if (!list.is_object())
        throw std::runtime_error("the free-text conditions are no JSON object");
    const int type = JsonInteger(list, "type");
    // A missing "type" reads as 0, so all conditions must hold. Any type but 0 and 1 accepts every
    // listing, and its cases are not read.
    FMode = type == 0 ? mAll : type == 1 ? mAny : mAcceptAll;
    if (FMode == mAcceptAll)
        return;
    const int count = JsonInteger(list, "count");
    const auto cases = list.find("cases");
    const bool hasCases = cases != list.end() && cases->is_array();
    const int available = hasCases ? int(cases->size()) : 0;
    // The smaller number wins: with "count" 1 and three cases only the first is used, and with
    // "count" 3 and two cases both are used and one unreadable condition follows.
    for (int i = 0; i < std::min(count, available); ++i) {
        const nlohmann::json& item = (*cases)[size_t(i)];
        if (!item.is_object()) {
            FConditions.push_back(TCondition::Unreadable());
            continue;
        }
        TCondition c;
        c.Field = JsonInteger(item, "field");
        c.Type = JsonInteger(item, "type");
        if (c.IsKnown()) {
            const QString value = JsonText(item, "value");
            // "Lacks" (type 1) gets the same pattern as "contains"; the result is turned round in
            // Holds.
            if (c.Type == 3)
                c.Phonetic.emplace(value);
            else if (c.Type == 2)
                c.Expression = SeparatedWordExpression(value);
            else
                c.Expression = LikeExpression(QLatin1Char('%') + value + QLatin1Char('%'));
            c.Broken = !c.Expression.IsValid();
            c.Error = c.Expression.ErrorString();
        }
        FConditions.push_back(std::move(c));
    }
    // "count" beyond the end of "cases": the first missing one is an error.
    if (count > available)
        FConditions.push_back(TCondition::Unreadable());
}

QString TTextSearch::BrokenCondition() const
{
    // Reports the first broken condition in the list, whether or not a listing would ever reach
    // it.
    for (const TCondition& c : FConditions)
        if (c.Broken)
            return c.Error.isEmpty() ? QStringLiteral("a free-text condition cannot be used") : c.Error;
    return QString();
}

bool TTextSearch::Holds(const TCondition& ACondition, const TFeedText& ASubject) const
{
    switch (ACondition.Type) {
    case 0:
    case 2:
        return ACondition.Expression.Match(ASubject);
    case 1:
        return !ACondition.Expression.Match(ASubject);
    default:
        // Only type 3 gets here, because Accepts skips unknown types; its matcher was set in
        // ReadList.
        return ACondition.Phonetic->Match(ASubject);
    }
}

bool TTextSearch::Accepts(const TFeedText& ATitle, const TFeedText& ADescription) const
{
    switch (FMode) {
    case mNone:
    case mAcceptAll:
        return true;
    case mBroken:
        return false;
    case mPlain:
        return FPlain.Match(ATitle);
    default:
        break;
    }
    const bool all = FMode == mAll;
    // With "any", a title condition that holds accepts a listing without a description, but the
    // same listing is rejected when a description condition stands before it.
    for (const TCondition& c : FConditions) {
        // A description condition on a listing without one ends the test.
        if (c.Field == 1 && ADescription.Text.isEmpty())
            return false;
        // An error reached rejects the listing for this mask.
        if (c.Broken)
            return false;
        if (!c.IsKnown())
            continue;
        // The blank keeps the last word of the title apart from the first of the description, and
        // a phrase may match across the two.
        const bool holds = c.Field == 0   ? Holds(c, ATitle)
                           : c.Field == 1 ? Holds(c, ADescription)
                                          : Holds(c, TFeedText(ATitle.Text + QLatin1Char(' ') + ADescription.Text));
        // With "all" the first failure returns false; with "any" the first success returns true.
        if (holds != all)
            return !all;
    }
    // Nothing decided: "all" accepts and "any" rejects, also when the list is empty.
    return all;
}
