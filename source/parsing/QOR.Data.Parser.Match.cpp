/*
 * Turns mask values and model patterns into TFeedExpression objects and runs them on listing
 * texts. The builder functions rewrite their wildcards, then end in Literal for plain words or in
 * Expression, which compiles. A pattern that fails to compile gives a broken object that matches
 * nothing by itself; the one-off functions that go through MatchOnce raise an error for it
 * instead. Phonetic search stands apart: it picks candidate words by length and compares their
 * sound codes.
 */
#include "QOR.Data.Parser.Match.h"

#include "QOR.Database.Geo.h"
#include "QOR.Defines.h"
#include "QOR.Utils.StrPhonetic.h"

#include <algorithm>

namespace {

// Bounds the backtracking of an expression made from a mask value.
const QLatin1String MatchLimit("(*LIMIT_MATCH=100000)");

// Without the dot-matches-everything option "." stops at a line break, which is why LikeExpression
// switches that on for its own gaps.
const QRegularExpression::PatternOptions FeedOptions = QRegularExpression::CaseInsensitiveOption;

// Whether a lower-cased LIKE pattern is a plain text once its outer "%"
// are dropped (they change nothing in an unanchored search).
bool IsPlainLike(const QString& APattern)
{
    // "%" and "-" are listed although they are no danger to a plain search: LikeExpression gives
    // both a meaning of their own.
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}%-");
    for (const QChar c : APattern)
        if (special.contains(c))
            return false;
    return !APattern.isEmpty();
}

// Only the outer signs go: "%golf%gti%" becomes "golf%gti". A text of nothing but "%" becomes
// empty.
QString TrimPercent(const QString& APattern)
{
    qsizetype from = 0, to = APattern.size();
    while (from < to && APattern[from] == QLatin1Char('%'))
        ++from;
    while (to > from && APattern[to - 1] == QLatin1Char('%'))
        --to;
    return APattern.mid(from, to - from);
}

bool MatchOnce(const TFeedExpression& AExpression, const QString& AText)
{
    if (!AExpression.IsValid())
        throw EQORError(AExpression.ErrorString());
    return AExpression.Match(AText);
}

} // namespace

TFeedText::TFeedText(const QString& AText)
    : Text(AText)
{
    // Latin-1, by far the most common, is lowered without the tables.
    Lower.resize(AText.size());
    // Writes into the buffer sized above, one character for one. The first character beyond
    // Latin-1 discards what was written and lowers the whole text anew, as full lowering may
    // change the length.
    QChar* out = Lower.data();
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        if (u >= 0x100) {
            Lower = AText.toLower();
            return;
        }
        // In these ranges the small letter lies 32 above the capital: "A" 65 gives 97, 0xC4 gives
        // 0xE4. 0xD7 is the multiplication sign and has no small form.
        const bool upper = (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7);
        *out++ = QChar(upper ? char16_t(u + 32) : u);
    }
}

TFeedExpression TFeedExpression::Expression(const QString& APattern)
{
    TFeedExpression e;
    // The limit must stand at the very front, the only place where PCRE accepts such a setting.
    e.FExpression = QRegularExpression(MatchLimit + APattern, FeedOptions);
    if (!e.FExpression.isValid()) {
        e.FKind = kBroken;
        e.FError = e.FExpression.errorString();
        return e;
    }
    e.FExpression.optimize();
    e.FKind = kExpression;
    return e;
}

TFeedExpression TFeedExpression::Literal(const QString& AText)
{
    TFeedExpression e;
    e.FKind = kLiteral;
    // Lowered once here, since both Match forms look for it in a lower-cased text.
    e.FLiteral = AText.toLower();
    return e;
}

TFeedExpression TFeedExpression::Either(TFeedExpression AFirst, TFeedExpression AOtherwise)
{
    // Only a broken expression is replaced; one that never matches is valid and stays at the head
    // of the chain.
    if (!AFirst.IsValid())
        return AOtherwise;
    // AFirst may be a choice already: AOtherwise joins at its end.
    AFirst.FOtherwise = std::make_shared<const TFeedExpression>(
        AFirst.FOtherwise ? Either(*AFirst.FOtherwise, std::move(AOtherwise)) : std::move(AOtherwise));
    return AFirst;
}

bool TFeedExpression::Match(const QString& AText) const
{
    return MatchOwn(AText) || (FOtherwise && FOtherwise->Match(AText));
}

bool TFeedExpression::MatchOwn(const QString& AText) const
{
    // Padding concerns expressions only. Never and broken both end in the default.
    switch (FKind) {
    case kLiteral:
        return AText.toLower().contains(FLiteral);
    case kExpression:
        if (FPadded)
            return FExpression.match(QLatin1Char(' ') + AText + QLatin1Char(' ')).hasMatch();
        return FExpression.match(AText).hasMatch();
    default:
        return false;
    }
}

bool TFeedExpression::Match(const TFeedText& AText) const
{
    // A literal uses the lower-case form made in advance; an expression ignores case itself and
    // gets the original text.
    if (FKind == kLiteral)
        return AText.Lower.contains(FLiteral) || (FOtherwise && FOtherwise->Match(AText));
    return Match(AText.Text);
}

QString LowerPattern(const QString& APattern)
{
    QString out;
    out.reserve(APattern.size());
    for (qsizetype i = 0; i < APattern.size(); ++i) {
        const QChar c = APattern[i];
        // A lone backslash at the end has nothing to escape and is copied as an ordinary
        // character.
        if (c != QLatin1Char('\\') || i + 1 >= APattern.size()) {
            out += c.toLower();
            continue;
        }
        const QChar next = APattern[i + 1];
        out += c;
        out += next;
        ++i;
        // \p{Lu} and \P{Lu}: the property name keeps its case.
        if ((next == QLatin1Char('p') || next == QLatin1Char('P')) && i + 1 < APattern.size()
            && APattern[i + 1] == QLatin1Char('{')) {
            // Here i stands on the "p". For "\p{Lu}A", close is 5, "{Lu}" is copied and the loop
            // goes on at the "A", which is lowered. Without a closing brace the rest is copied as
            // it is.
            const qsizetype close = APattern.indexOf(QLatin1Char('}'), i + 1);
            const qsizetype end = close < 0 ? APattern.size() - 1 : close;
            out += APattern.mid(i + 1, end - i);
            i = end;
        }
    }
    return out;
}

TFeedExpression LikeExpression(const QString& APattern)
{
    if (APattern.isEmpty())
        return TFeedExpression::Never();
    const QString lower = LowerPattern(APattern);
    const QString inner = TrimPercent(lower);
    // The quick way for ordinary words: "%Golf%" becomes a plain search for "golf".
    if (IsPlainLike(inner))
        return TFeedExpression::Literal(inner);
    if (inner.isEmpty())  // only "%": any text, the empty one included
        return TFeedExpression::Expression(QString());
    // Example: "a-klasse%amg" becomes "a[-\s]?klasse(?s:.*?)amg", which finds "A Klasse 45 AMG" as
    // well as "AKlasse AMG".
    QString p = lower;
    p.replace(QLatin1Char('%'), QLatin1String("(?s:.*?)"));
    p.replace(QLatin1Char('-'), QLatin1String("[-\\s]?"));
    return TFeedExpression::Expression(p);
}

// Only the end of the needle is bounded: "tdi" is found in "2.0TDI" but not in "TDIx".
TFeedExpression SeparatedWordExpression(const QString& ANeedle)
{
    if (ANeedle.isEmpty())
        return TFeedExpression::Never();
    // The expression is "(.*?)[-\s\.]*" + needle + "[-\s\.]+(.*?)". In an
    // unanchored search the parts around the needle find nothing of their
    // own, so they are left out (the search is then twice as fast), unless
    // the needle modifies them: "+49" or "?49" act on the quantifier in
    // front, a back reference counts the group in front.
    const QString needle = LowerPattern(ANeedle);
    const bool modifies = QStringLiteral("+?*{").contains(needle[0]) || needle.contains(QLatin1Char('\\'));
    TFeedExpression e = TFeedExpression::Expression(
        modifies ? QLatin1String("(.*?)[-\\s\\.]*") + needle + QLatin1String("[-\\s\\.]+(.*?)")
                 : needle + QLatin1String("[-\\s\\.]+"));
    // The added blank lets a needle at the very end of the text meet the separator the expression
    // demands.
    e.SetPadded(true);
    return e;
}

TFeedExpression RegExpModelExpression(const QString& APattern)
{
    QString p = LowerPattern(APattern);
    // "$" must be replaced before "%", because the replacement for "%" contains a "$" itself.
    // "golf$gti%" becomes "golf(.*?)gti(\s|$|\d)". A second "$" keeps its meaning as end of text.
    const qsizetype dollar = p.indexOf(QLatin1Char('$'));
    if (dollar >= 0)
        p.replace(dollar, 1, QLatin1String("(.*?)"));
    p.replace(QLatin1Char('%'), QLatin1String("(\\s|$|\\d)"));
    return TFeedExpression::Expression(p);
}

TFeedExpression PRegExpModelExpression(const QString& APattern)
{
    // "%" and "$" are not rewritten here, so "%" stands for itself and "$" for the end.
    return TFeedExpression::Expression(LowerPattern(APattern));
}

QString LiteralPattern(const QString& AText, bool ADollarIsGap)
{
    // The parts on both sides of the gap are escaped separately, so only the gap acts as an
    // expression. Later "$" signs are literal.
    const qsizetype gap = ADollarIsGap ? AText.indexOf(QLatin1Char('$')) : -1;
    if (gap < 0)
        return QRegularExpression::escape(AText);
    return QRegularExpression::escape(AText.left(gap)) + QLatin1String("(.*?)")
           + QRegularExpression::escape(AText.mid(gap + 1));
}

TFeedExpression PlainModelExpression(const QString& AMake, const QString& AModel)
{
    return PlainModelExpression(AMake, QStringLiteral(" "), AModel);
}

TFeedExpression PlainModelExpression(const QString& AMake, const QString& AGap, const QString& AModel)
{
    // AGap goes in unescaped, as it is an expression already.
    TFeedExpression literal = TFeedExpression::Expression(LiteralPattern(AMake, false) + AGap
                                                          + LiteralPattern(AModel, true) + ModelEnd);
    // Without expression characters both forms find the same listings.
    static const QString special = QStringLiteral("\\^.|?*+()[]{}%");
    const auto plain = [](const QString& AText) {
        return std::none_of(AText.begin(), AText.end(), [](QChar c) { return special.contains(c); });
    };
    // "$" needs its own test. One in the model is a gap in both forms, but a second one, or one in
    // the make, is literal text here and an expression sign in the catalogue form, so both forms
    // are then needed.
    if (plain(AMake) && plain(AModel) && !AMake.contains(QLatin1Char('$')) && AModel.count(QLatin1Char('$')) < 2)
        return literal;
    return TFeedExpression::Either(RegExpModelExpression(AMake + AGap + AModel + QLatin1Char('%')),
                                   std::move(literal));
}

TPhoneticMatcher::TPhoneticMatcher(const QString& AWord)
{
    // An empty word leaves FCandidates without a pattern, which Match takes as the sign to find
    // nothing.
    if (AWord.isEmpty())
        return;
    FCode = ColognePhonetic(AWord);
    const int length = int(AWord.size());
    // One leading character is followed by least to length + 3 more: "golf" gives 3 to 7, so runs
    // of 4 to 8 characters are compared. The floor of 3 keeps very short runs out.
    const int least = std::max(length - 2, 3);
    FCandidates = QRegularExpression(
        MatchLimit + QStringLiteral("[^\\d()\\s][a-z-]{%1,%2}").arg(least).arg(length + 3), FeedOptions);
    FCandidates.optimize();
}

bool TPhoneticMatcher::Match(const TFeedText& AText) const
{
    if (!FCandidates.isValid() || FCandidates.pattern().isEmpty())
        return false;
    // Runs are taken greedily and do not overlap; the code of a whole run must equal the word's,
    // so a match inside a longer run does not count.
    QRegularExpressionMatchIterator it = FCandidates.globalMatch(AText.Lower);
    while (it.hasNext())
        if (ColognePhonetic(it.next().captured(0)) == FCode)
            return true;
    return false;
}

int CalcDistance(double Lat1, double Lat2, double Lon1, double Lon2)
{
    // Both coordinates must be 0 to mean "unknown"; a point with only one of them 0 is still
    // computed.
    if ((Lat1 == 0 && Lon1 == 0) || (Lat2 == 0 && Lon2 == 0))
        return 0;
    if (Lat1 == Lat2 && Lon1 == Lon2)
        return 0;
    return TGeoHandling::GetDistance(Lat1, Lat2, Lon1, Lon2);
}

bool MatchSeparatedWord(const QString& Needle, const QString& Text)
{
    return MatchOnce(SeparatedWordExpression(Needle), Text);
}

bool MatchLike(const QString& Pattern, const QString& Text)
{
    return MatchOnce(LikeExpression(Pattern), Text);
}

bool MatchRegExpModel(const QString& Pattern, const QString& Text)
{
    return MatchOnce(RegExpModelExpression(Pattern), Text);
}

bool MatchPRegExpModel(const QString& Pattern, const QString& Text)
{
    return MatchOnce(PRegExpModelExpression(Pattern), Text);
}

bool MatchPhonetic(const QString& Word, const QString& Text)
{
    // Does not need MatchOnce: the word enters the expression only through its length, so its
    // characters cannot break the pattern.
    return TPhoneticMatcher(Word).Match(Text);
}
