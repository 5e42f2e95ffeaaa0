#pragma once
// The tests through which the mask filters of every vehicle class compare a
// listing with a mask. Expressions are built and compiled once per mask
// value (TFeedExpression); the Match... functions build and run one on the
// spot. Mask values and catalogue patterns go into the expressions as they
// stand, so their expression characters keep their meaning. Every match is
// case-insensitive and unanchored, and runs under a match limit: a search
// that hits it counts as no match.

#include <QRegularExpression>
#include <QString>

#include <memory>

// A listing's text with its lower-case form, made once per listing, so
// that plain-word tests need no case folding for every mask.
struct TFeedText {
    explicit TFeedText(const QString& AText);
    QString Text;
    QString Lower;
};

class TFeedExpression {
public:
    // Matches nothing.
    TFeedExpression() = default;
    static TFeedExpression Never() { return {}; }
    static TFeedExpression Expression(const QString& APattern);
    // A plain text, found without regard to case.
    static TFeedExpression Literal(const QString& AText);
    // Matches where AFirst or AOtherwise does; AOtherwise alone when AFirst
    // does not compile.
    static TFeedExpression Either(TFeedExpression AFirst, TFeedExpression AOtherwise);

    // False when the pattern does not compile; ErrorString says why.
    bool IsValid() const { return FKind != kBroken; }
    QString ErrorString() const { return FError; }
    // The text is searched with one blank added on each side.
    void SetPadded(bool APadded) { FPadded = APadded; }

    bool Match(const QString& AText) const;
    bool Match(const TFeedText& AText) const;

private:
    bool MatchOwn(const QString& AText) const;

    enum TKind { kNever, kBroken, kLiteral, kExpression };
    TKind FKind = kNever;
    bool FPadded = false;
    QString FLiteral;
    QRegularExpression FExpression;
    QString FError;
    std::shared_ptr<const TFeedExpression> FOtherwise;
};

// Lower-cases a pattern but leaves escapes alone, so that \D, \S, \W, \B
// and \P{...} keep their meaning.
QString LowerPattern(const QString& APattern);

// "%" stands for any run of characters (line breaks included), "-" for a
// hyphen, one white-space character or nothing. An empty pattern matches
// nothing.
TFeedExpression LikeExpression(const QString& APattern);
// The needle, followed by a hyphen, white space or a full stop (the end of
// the text counts as a blank). An empty needle matches nothing.
TFeedExpression SeparatedWordExpression(const QString& ANeedle);
// A catalogue model pattern: the first "$" stands for any text, "%" for
// white space, a digit or the end of the text.
TFeedExpression RegExpModelExpression(const QString& APattern);
// A Perl-compatible model pattern, taken as it stands.
TFeedExpression PRegExpModelExpression(const QString& APattern);

// A make, model name or the like as literal text in an expression. The
// first "$" of a model name stands for any text between make and model.
QString LiteralPattern(const QString& AText, bool ADollarIsGap);
// What may follow a model: white space, a digit or the end of the text.
inline const QLatin1String ModelEnd("(\\s|$|\\d)");
// A plain model name after its make and AGap (an expression; a blank by
// default), followed by white space, a digit or the end. It is found
// either as the catalogue pattern make + gap + name + "%" (expression
// characters keep their meaning: "Grandland (X)" finds "Grandland X") or
// as literal text ("Ka+" finds "Ka+"); a name that does not compile as a
// pattern is found literally only.
TFeedExpression PlainModelExpression(const QString& AMake, const QString& AModel);
TFeedExpression PlainModelExpression(const QString& AMake, const QString& AGap, const QString& AModel);

// Some word-like run of a text sounds like the word (Cologne phonetics).
class TPhoneticMatcher {
public:
    explicit TPhoneticMatcher(const QString& AWord);
    bool Match(const QString& AText) const { return Match(TFeedText(AText)); }
    bool Match(const TFeedText& AText) const;

private:
    QString FCode;
    QRegularExpression FCandidates;
};

// Great-circle distance in whole kilometres (both latitudes first); 0 for
// "unknown": when either point is 0/0, the two points are equal or the
// computation fails.
int CalcDistance(double Lat1, double Lat2, double Lon1, double Lon2);

// The one-off forms; a pattern that does not compile raises EQORError.
bool MatchSeparatedWord(const QString& Needle, const QString& Text);
bool MatchLike(const QString& Pattern, const QString& Text);
bool MatchRegExpModel(const QString& Pattern, const QString& Text);
bool MatchPRegExpModel(const QString& Pattern, const QString& Text);
bool MatchPhonetic(const QString& Word, const QString& Text);

inline bool IsAtLeast(int Value, int Bound) { return Value >= Bound; }
inline bool IsAtMost(int Value, int Bound) { return Value <= Bound; }
