/*
 * Turns a Smarty-style template into text. Compile splits the document into texts and tags,
 * TDocParser builds a node tree from them with TExprParser reading the expressions, and Execute
 * walks that tree with TRun, fetching variables from the registered providers. A failed Compile
 * leaves nothing to run, so Execute gives an empty string until a Compile succeeds. One compiled
 * tree can be executed repeatedly, as each run starts with empty cache and loop variables. The
 * providers are held as plain pointers and have to stay alive for as long as Execute may be
 * called.
 */
#include "QOR.Defines.Template.h"

#include "QOR.Platform.Format.h"

#include <QHash>
#include <QRegularExpression>

#include <optional>

// The factories set VarType together with the value member that belongs to it; AsText and IsTrue
// read just the member VarType points to.
TVariableRecord TVariableRecord::Boolean(bool AValue)
{
    TVariableRecord r;
    r.VarType = vtBoolean;
    r.BoolValue = AValue;
    return r;
}

TVariableRecord TVariableRecord::Integer(qint64 AValue)
{
    TVariableRecord r;
    r.VarType = vtInteger;
    r.IntValue = AValue;
    return r;
}

TVariableRecord TVariableRecord::Float(double AValue)
{
    TVariableRecord r;
    r.VarType = vtFloat;
    r.FloatValue = AValue;
    return r;
}

TVariableRecord TVariableRecord::String(const QString& AValue)
{
    TVariableRecord r;
    r.VarType = vtString;
    r.StringValue = AValue;
    return r;
}

// Flags the text as finished HTML, which Write puts out unescaped. The caller has to escape any
// plain text inside it beforehand.
TVariableRecord TVariableRecord::Markup(const QString& AValue)
{
    TVariableRecord r = String(AValue);
    r.IsMarkup = true;
    return r;
}

// The items are plain strings, so Write escapes each one on output.
TVariableRecord TVariableRecord::Array(const QStringList& AValues)
{
    TVariableRecord r;
    r.VarType = vtArray;
    for (const QString& value : AValues)
        r.ArrayValue << String(value);
    return r;
}

// Besides output, this text decides whether a default applies and serves CompareValues when a side
// is not numeric. False gives an empty text, not "0", so a default replaces it.
QString TVariableRecord::AsText() const
{
    // Static, so the format settings are created once, on the first call.
    static const qor::TFormatSettings german = qor::TFormatSettings::Create(QStringLiteral("de-DE"));
    switch (VarType) {
    case vtNull: return QString();
    case vtBoolean: return BoolValue ? QStringLiteral("1") : QString();
    case vtInteger: return QString::number(IntValue);
    case vtString: return StringValue;
    case vtArray: {
        QStringList parts;
        for (const TVariableRecord& item : ArrayValue)
            parts << item.AsText();
        return parts.join(QStringLiteral(", "));
    }
    default: return qor::FloatToStr(FloatValue, german);
    }
}

// Decides conditions. The string "0" is false like an empty one, but "0.0" and a single blank are
// true because strings are not converted to numbers.
bool TVariableRecord::IsTrue() const
{
    switch (VarType) {
    case vtNull: return false;
    case vtBoolean: return BoolValue;
    case vtInteger: return IntValue != 0;
    case vtString: return !StringValue.isEmpty() && StringValue != QLatin1String("0");
    case vtArray: return !ArrayValue.isEmpty();
    default: return FloatValue != 0;
    }
}

// Replaces character by character in one pass, so the "&" of an inserted entity is not escaped
// again. Text that is already escaped does change: "&amp;" becomes "&amp;amp;". Both quote
// characters are covered, so the result also fits into quoted attributes.
QString HtmlEscape(const QString& AText)
{
    QString out;
    // Leaves an eighth of spare room for entities, 900 characters for a text of 800; a longer
    // result still grows the string.
    out.reserve(AText.size() + AText.size() / 8);
    for (const QChar c : AText) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

// --- compiled form -------------------------------------------------------

namespace {

// One node of an expression tree, which owns its operands. Namespace and Name belong to ekVar,
// Literal to ekLiteral and Op to ekCompare; ekNot uses Left alone.
struct TExpr {
    enum TKind { ekVar, ekLiteral, ekNot, ekAnd, ekOr, ekCompare } Kind = ekLiteral;
    QString Namespace;  // empty: a loop variable
    QString Name;
    TVariableRecord Literal;
    QString Op;
    std::unique_ptr<TExpr> Left, Right;
};

}  // namespace

// One step of the compiled template. The kinds share the members, so Kind has to be checked before
// reading them. Bodies hold further nodes, which makes the whole template a tree.
struct TSmartyEngine::TNode {
    enum TKind { nkText, nkOutput, nkIf, nkForeach } Kind = nkText;
    QString Text;                 // text; the default of an output
    bool HasDefault = false;
    std::unique_ptr<TExpr> Expr;  // output, foreach list
    QString Item;                 // foreach item name
    struct TBranch {
        std::unique_ptr<TExpr> Cond;  // nullptr: else
        std::vector<TNode> Body;
    };
    std::vector<TBranch> Branches;  // if; foreach: body, then foreachelse
};

// Root is valid while Compiled is set. Cache and Locals belong to a single run and are emptied
// when Execute starts; the providers are not owned.
struct TSmartyEngine::TState {
    std::vector<TNamespaceProvider*> Namespaces;
    std::vector<TNode> Root;
    bool Compiled = false;
    QHash<QString, TVariableRecord> Cache;
    QHash<QString, TVariableRecord> Locals;
};

namespace {

using TNode = TSmartyEngine::TNode;

// Parsing, running and freeing recurse once per level; a changed template
// file must not be able to run the stack out.
constexpr int kMaxNesting = 200;
// Reported by both the expression parser and the document parser when kMaxNesting is exceeded.
const QString kTooDeep = QStringLiteral("zu tief verschachtelt");

// --- expressions ---------------------------------------------------------

class TExprParser {
public:
    explicit TExprParser(const QString& AText) : FText(AText) {}

    // Descends from the weakest binding to the strongest: Or, And, Unary, Compare, Operand.
    // Returns nullptr whenever AError is set.
    std::unique_ptr<TExpr> Parse(QString& AError)
    {
        auto expr = Or();
        SkipBlanks();
        // A valid start is not enough: in "$a.x $b.y" the second variable is left over and
        // reported.
        if (FError.isEmpty() && FPos < FText.size())
            FError = QStringLiteral("unerwartet: \"%1\"").arg(FText.mid(FPos));
        AError = FError;
        return FError.isEmpty() ? std::move(expr) : nullptr;
    }

    // A single variable, then what follows it (modifiers).
    std::unique_ptr<TExpr> ParseVariable(QString& ARest, QString& AError)
    {
        SkipBlanks();
        auto expr = Variable();
        AError = FError;
        // For "$car.name|default:'-'" the rest is "|default:'-'", which Output examines.
        ARest = FText.mid(FPos).trimmed();
        return FError.isEmpty() ? std::move(expr) : nullptr;
    }

private:
    void SkipBlanks()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
    }

    // Moves past the token only on a match, though leading blanks are skipped either way. AWord
    // ignores case and demands a word end, so "or" is not taken from the front of "order".
    bool Take(const QString& AToken, bool AWord = false)
    {
        SkipBlanks();
        if (!FText.mid(FPos).startsWith(AToken, AWord ? Qt::CaseInsensitive : Qt::CaseSensitive))
            return false;
        const qsizetype end = FPos + AToken.size();
        if (AWord && end < FText.size() && (FText[end].isLetterOrNumber() || FText[end] == QLatin1Char('_')))
            return false;
        FPos = end;
        return true;
    }

    // Takes over both operands; ARight is nullptr for ekNot.
    static std::unique_ptr<TExpr> Join(TExpr::TKind AKind, std::unique_ptr<TExpr> ALeft, std::unique_ptr<TExpr> ARight,
                                       const QString& AOp = QString())
    {
        auto e = std::make_unique<TExpr>();
        e->Kind = AKind;
        e->Op = AOp;
        e->Left = std::move(ALeft);
        e->Right = std::move(ARight);
        return e;
    }

    // Groups to the left: "a or b or c" becomes ((a or b) or c).
    std::unique_ptr<TExpr> Or()
    {
        // Each further operand nests the tree one level deeper on the left.
        const int depth = FDepth;
        auto left = And();
        // Enter comes last, so the depth rises just when an operator was found.
        while (FError.isEmpty() && (Take(QStringLiteral("||")) || Take(QStringLiteral("or"), true)) && Enter())
            left = Join(TExpr::ekOr, std::move(left), And());
        // The chain is complete, so its levels no longer count for whatever follows it.
        FDepth = depth;
        return left;
    }

    // Sits below Or and thus binds tighter: "a or b and c" is read as a or (b and c).
    std::unique_ptr<TExpr> And()
    {
        const int depth = FDepth;
        auto left = Unary();
        while (FError.isEmpty() && (Take(QStringLiteral("&&")) || Take(QStringLiteral("and"), true)) && Enter())
            left = Join(TExpr::ekAnd, std::move(left), Unary());
        FDepth = depth;
        return left;
    }

    // Counts one level of "!" or "(" for as long as it is open.
    bool Enter()
    {
        // The count rises even when the level is refused, so callers lower or restore it in both
        // cases.
        if (++FDepth <= kMaxNesting)
            return true;
        if (FError.isEmpty())
            FError = kTooDeep;
        return false;
    }

    // A negation covers the whole comparison after it: "!$a.x == 1" means not ($a.x == 1).
    std::unique_ptr<TExpr> Unary()
    {
        if (Take(QStringLiteral("!")) || Take(QStringLiteral("not"), true)) {
            std::unique_ptr<TExpr> inner = Enter() ? Unary() : nullptr;
            --FDepth;
            return Join(TExpr::ekNot, std::move(inner), nullptr);
        }
        return Compare();
    }

    // Accepts at most one operator. In "1 < 2 < 3" the second "<" stays unread and Parse reports
    // it.
    std::unique_ptr<TExpr> Compare()
    {
        // Longer tokens stand before their prefixes; with ">" ahead of ">=", the "=" would be left
        // over and break the right operand. "===" compares just as loosely as "==".
        static const std::pair<const char*, const char*> ops[] = {
            {"===", "=="}, {"==", "=="}, {"!=", "!="}, {">=", ">="}, {"<=", "<="}, {">", ">"}, {"<", "<"}};
        // Order is free here, since Take checks for the word end and "ge" cannot match "gte".
        static const std::pair<const char*, const char*> words[] = {
            {"eq", "=="}, {"ne", "!="}, {"neq", "!="}, {"ge", ">="}, {"gte", ">="}, {"le", "<="},
            {"lte", "<="}, {"gt", ">"}, {"lt", "<"}};
        auto left = Operand();
        if (!FError.isEmpty())
            return left;
        for (const auto& [token, op] : ops)
            if (Take(QString::fromLatin1(token)))
                return Join(TExpr::ekCompare, std::move(left), Operand(), QString::fromLatin1(op));
        for (const auto& [token, op] : words)
            if (Take(QString::fromLatin1(token), true))
                return Join(TExpr::ekCompare, std::move(left), Operand(), QString::fromLatin1(op));
        return left;
    }

    std::unique_ptr<TExpr> Operand()
    {
        SkipBlanks();
        if (Take(QStringLiteral("("))) {
            std::unique_ptr<TExpr> inner = Enter() ? Or() : nullptr;
            --FDepth;
            if (FError.isEmpty() && !Take(QStringLiteral(")")))
                FError = QStringLiteral("\")\" fehlt");
            return inner;
        }
        if (FPos >= FText.size()) {
            FError = QStringLiteral("Ausdruck unvollständig");
            return nullptr;
        }
        const QChar c = FText[FPos];
        if (c == QLatin1Char('$'))
            return Variable();
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            return StringLiteral(c);
        auto e = std::make_unique<TExpr>();
        if (Take(QStringLiteral("true"), true)) {
            e->Literal = TVariableRecord::Boolean(true);
            return e;
        }
        if (Take(QStringLiteral("false"), true)) {
            e->Literal = TVariableRecord::Boolean(false);
            return e;
        }
        // A new TExpr is a literal already; its untouched default record stands for null.
        if (Take(QStringLiteral("null"), true))
            return e;
        const qsizetype start = FPos;
        while (FPos < FText.size() && (FText[FPos].isDigit() || FText[FPos] == QLatin1Char('.') ||
                                       (FPos == start && FText[FPos] == QLatin1Char('-'))))
            ++FPos;
        bool ok = false;
        const double value = FText.mid(start, FPos - start).toDouble(&ok);
        if (!ok) {
            FError = QStringLiteral("unbekannter Ausdruck: \"%1\"").arg(FText.mid(start));
            return nullptr;
        }
        // Whole numbers become floats too, which is enough because CompareValues compares numbers
        // as double.
        e->Literal = TVariableRecord::Float(value);
        return e;
    }

    // There are no escape sequences: the next quote of the same kind ends the string. A text with
    // double quotes has to stand in single quotes.
    std::unique_ptr<TExpr> StringLiteral(QChar AQuote)
    {
        const qsizetype end = FText.indexOf(AQuote, FPos + 1);
        if (end < 0) {
            FError = QStringLiteral("Zeichenkette nicht beendet");
            return nullptr;
        }
        auto e = std::make_unique<TExpr>();
        e->Literal = TVariableRecord::String(FText.mid(FPos + 1, end - FPos - 1));
        FPos = end + 1;
        return e;
    }

    // Reads "$car.name" as namespace "car" and name "name". Without a dot, as in "$item", the
    // namespace stays empty and Lookup searches the loop variables.
    std::unique_ptr<TExpr> Variable()
    {
        if (!Take(QStringLiteral("$"))) {
            FError = QStringLiteral("Variable erwartet");
            return nullptr;
        }
        // Starts with one empty part to append to; each dot opens the next.
        QStringList parts(QString{});
        while (FPos < FText.size()) {
            const QChar c = FText[FPos];
            if (c == QLatin1Char('.'))
                parts << QString();
            else if (c.isLetterOrNumber() || c == QLatin1Char('_'))
                parts.last() += c;
            else
                break;
            ++FPos;
        }
        // Refuses a bare "$", an empty part as in "$a." or "$.a", and more than one dot as in
        // "$a.b.c".
        if (parts.size() > 2 || parts.contains(QString())) {
            FError = QStringLiteral("ungültige Variable");
            return nullptr;
        }
        auto e = std::make_unique<TExpr>();
        e->Kind = TExpr::ekVar;
        e->Name = parts.last();
        if (parts.size() == 2)
            e->Namespace = parts.first();
        return e;
    }

    // A reference, so the text has to outlive the parser.
    const QString& FText;
    qsizetype FPos = 0;
    int FDepth = 0;
    QString FError;
};

// --- document ------------------------------------------------------------

struct TTag {
    bool IsText = true;
    // For a tag, the content without braces and outer blanks.
    QString Text;
    // The line on which the entry starts, used in error messages.
    int Line = 1;
};

// Splits the document into texts and tags; comments vanish, literal blocks
// become text.
std::vector<TTag> SplitDocument(const QString& ADoc, QStringList& AErrors)
{
    std::vector<TTag> out;
    int line = 1;
    qsizetype pos = 0;
    auto addText = [&](const QString& AText) {
        if (AText.isEmpty())
            return;
        // Joins neighbouring texts, so a lone brace or a literal block does not split the
        // surrounding text into several nodes.
        if (!out.empty() && out.back().IsText)
            out.back().Text += AText;
        else
            out.push_back({true, AText, line});
        // Counted after the entry is stored, so that the entry keeps the line it starts on.
        line += int(AText.count(QLatin1Char('\n')));
    };
    while (pos < ADoc.size()) {
        const qsizetype open = ADoc.indexOf(QLatin1Char('{'), pos);
        if (open < 0) {
            addText(ADoc.mid(pos));
            break;
        }
        addText(ADoc.mid(pos, open - pos));
        const QChar next = open + 1 < ADoc.size() ? ADoc[open + 1] : QLatin1Char(' ');
        // A brace before a blank, a line break or "}" is plain text. Style rules such as "a {
        // color: red }" therefore pass through without a literal block.
        if (next.isSpace() || next == QLatin1Char('}')) {
            addText(QStringLiteral("{"));
            pos = open + 1;
            continue;
        }
        if (next == QLatin1Char('*')) {
            const qsizetype end = ADoc.indexOf(QLatin1String("*}"), open + 2);
            if (end < 0) {
                AErrors << QStringLiteral("Zeile %1: Kommentar nicht beendet").arg(line);
                return out;
            }
            // The comment is dropped, but its line breaks have to count or later messages would
            // name too small a line.
            line += int(ADoc.mid(open, end - open).count(QLatin1Char('\n')));
            pos = end + 2;
            continue;
        }
        if (ADoc.mid(open, 9) == QLatin1String("{literal}")) {
            const qsizetype end = ADoc.indexOf(QLatin1String("{/literal}"), open + 9);
            if (end < 0) {
                AErrors << QStringLiteral("Zeile %1: {literal} nicht beendet").arg(line);
                return out;
            }
            // Added without a look inside, so braces in the block do not start tags.
            addText(ADoc.mid(open + 9, end - open - 9));
            pos = end + 10;
            continue;
        }
        // The tag ends at the first "}" outside a quoted string.
        QChar quote;
        qsizetype end = open + 1;
        for (; end < ADoc.size(); ++end) {
            const QChar c = ADoc[end];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('}') || c == QLatin1Char('\n')) {
                break;
            }
        }
        // The scan also stops at a line break outside quotes, which counts as an unfinished tag.
        if (end >= ADoc.size() || ADoc[end] != QLatin1Char('}')) {
            AErrors << QStringLiteral("Zeile %1: Tag nicht beendet").arg(line);
            return out;
        }
        out.push_back({false, ADoc.mid(open + 1, end - open - 1).trimmed(), line});
        pos = end + 1;
    }
    return out;
}

// Builds the node tree by recursion: Block reads a run of nodes and calls If or Foreach, which
// call Block again for their bodies. The loops run while FErrors is empty, so the list has to be
// empty at the start, and the tags have to outlive the parser.
class TDocParser {
public:
    TDocParser(const std::vector<TTag>& ATags, QStringList& AErrors) : FTags(ATags), FErrors(AErrors) {}

    std::vector<TNode> Parse()
    {
        std::vector<TNode> root;
        // No stop tags are expected here, so any word that comes back closes or continues a block
        // that was not opened.
        const QString stop = Block(root, {});
        if (!stop.isEmpty())
            Error(QStringLiteral("{%1} ohne Anfang").arg(stop));
        return root;
    }

private:
    void Error(const QString& AText)
    {
        // Block has already moved FAt past the tag in question, hence the step back. At the end of
        // the document this names the last tag.
        const int line = FAt > 0 && FAt <= qsizetype(FTags.size()) ? FTags[FAt - 1].Line : 1;
        FErrors << QStringLiteral("Zeile %1: %2").arg(line).arg(AText);
    }

    // A blank ends the word, so {if ($a.b)} is recognised while {if($a.b)} is an unknown tag.
    // Lower case makes tag names independent of spelling.
    static QString Word(const QString& ATag) { return ATag.section(QLatin1Char(' '), 0, 0).toLower(); }

    // Returns nullptr after recording an error, so callers have to look at FErrors before they use
    // the result.
    std::unique_ptr<TExpr> Expression(const QString& AText)
    {
        QString error;
        auto expr = TExprParser(AText).Parse(error);
        if (!error.isEmpty())
            Error(error);
        return expr;
    }

    // Parses nodes into AOut until one of AStops; returns the stop tag
    // (empty at the end of the document).
    QString Block(std::vector<TNode>& AOut, const QStringList& AStops)
    {
        while (FAt < qsizetype(FTags.size()) && FErrors.isEmpty()) {
            const TTag& tag = FTags[FAt++];
            if (tag.IsText) {
                TNode node;
                node.Text = tag.Text;
                AOut.push_back(std::move(node));
                continue;
            }
            const QString word = Word(tag.Text);
            // Closing and else tags end the block even when AStops does not list them. The caller
            // knows which block is open and reports a misplaced one.
            if (AStops.contains(word) || word.startsWith(QLatin1Char('/')) || word == QLatin1String("else") ||
                word == QLatin1String("elseif") || word == QLatin1String("foreachelse")) {
                // Kept in full, because If still needs the condition that follows "elseif".
                FStopTag = tag.Text;
                return word;
            }
            // Checked before the recursion starts, so the level that would be too deep is not
            // entered.
            if ((word == QLatin1String("if") || word == QLatin1String("foreach")) && FDepth >= kMaxNesting) {
                Error(kTooDeep);
                break;
            }
            if (word == QLatin1String("if"))
                AOut.push_back(If(tag.Text.mid(2)));
            else if (word == QLatin1String("foreach"))
                AOut.push_back(Foreach(tag.Text.mid(7)));
            else if (tag.Text.startsWith(QLatin1Char('$')))
                AOut.push_back(Output(tag.Text));
            else
                Error(QStringLiteral("unbekanntes Tag {%1}").arg(tag.Text));
        }
        // Empty after an error as well as at the end of the document.
        return QString();
    }

    // Each pass of the loop reads one branch, and the tag that ended it decides whether another
    // follows. Only "/if" closes the block properly.
    TNode If(const QString& ACond)
    {
        const TNesting nesting(FDepth);
        TNode node;
        node.Kind = TNode::nkIf;
        std::unique_ptr<TExpr> cond = Expression(ACond);
        while (FErrors.isEmpty()) {
            TNode::TBranch branch;
            branch.Cond = std::move(cond);
            // A null condition reliably means "else" here: a failed expression has recorded an
            // error, and the loop would have ended before this line.
            const bool isElse = !branch.Cond;
            const QString stop = Block(branch.Body, {QStringLiteral("/if")});
            node.Branches.push_back(std::move(branch));
            if (stop == QLatin1String("/if"))
                break;
            if (stop == QLatin1String("elseif") && !isElse) {
                // Cuts off the six letters of "elseif". After an else branch neither "elseif" nor
                // a second "else" is accepted.
                cond = Expression(FStopTag.mid(6));
            } else if (stop == QLatin1String("else") && !isElse) {
                cond = nullptr;
            } else {
                Error(stop.isEmpty() ? QStringLiteral("{/if} fehlt") : QStringLiteral("{%1} an falscher Stelle").arg(stop));
                break;
            }
        }
        return node;
    }

    TNode Foreach(const QString& AHead)
    {
        const TNesting nesting(FDepth);
        TNode node;
        node.Kind = TNode::nkForeach;
        // For "$cars.list as $car" the left part is the list expression and the right part the
        // item.
        const qsizetype as = AHead.indexOf(QLatin1String(" as "), 0, Qt::CaseInsensitive);
        const QString item = as < 0 ? QString() : AHead.mid(as + 4).trimmed();
        if (as < 0 || !item.startsWith(QLatin1Char('$')) || item.size() < 2) {
            Error(QStringLiteral("{foreach $liste as $element} erwartet"));
            return node;
        }
        node.Expr = Expression(AHead.left(as));
        // Stored without the "$", to match the names the expression parser produces.
        node.Item = item.mid(1);
        // At most two parts: the loop body, then the foreachelse body. A second foreachelse is an
        // error.
        for (int part = 0; part < 2 && FErrors.isEmpty(); ++part) {
            TNode::TBranch branch;
            const QString stop = Block(branch.Body, {QStringLiteral("/foreach")});
            node.Branches.push_back(std::move(branch));
            if (stop == QLatin1String("/foreach"))
                return node;
            if (stop != QLatin1String("foreachelse") || part == 1)
                Error(stop.isEmpty() ? QStringLiteral("{/foreach} fehlt") : QStringLiteral("{%1} an falscher Stelle").arg(stop));
        }
        return node;
    }

    // Accepts a variable alone or with one default modifier; literals and comparisons cannot be
    // output.
    TNode Output(const QString& ATag)
    {
        TNode node;
        node.Kind = TNode::nkOutput;
        QString rest, error;
        node.Expr = TExprParser(ATag).ParseVariable(rest, error);
        if (!error.isEmpty()) {
            Error(error);
            return node;
        }
        if (rest.isEmpty())
            return node;
        // Anchored at both ends, so a second modifier or an unquoted default does not match.
        static const QRegularExpression modifier(QStringLiteral("^\\|\\s*default\\s*:\\s*(\"([^\"]*)\"|'([^']*)')$"));
        const QRegularExpressionMatch m = modifier.match(rest);
        if (!m.hasMatch()) {
            Error(QStringLiteral("unbekannter Modifikator \"%1\"").arg(rest));
            return node;
        }
        node.HasDefault = true;
        // Just one of the two quote groups takes part in a match; the other is null.
        node.Text = m.captured(2).isNull() ? m.captured(3) : m.captured(2);
        return node;
    }

    // Ties the depth count to the scope of If or Foreach, so an early return lowers it too.
    struct TNesting {
        explicit TNesting(int& ADepth) : Depth(ADepth) { ++Depth; }
        ~TNesting() { --Depth; }
        int& Depth;
    };

    const std::vector<TTag>& FTags;
    QStringList& FErrors;
    qsizetype FAt = 0;
    int FDepth = 0;
    QString FStopTag;
};

// Returns a negative, zero or positive number. If both sides read as numbers they are compared as
// such, so "10" is greater than "9"; otherwise their texts are compared with regard to case. Null
// and an empty string are equal, since both give an empty text.
int CompareValues(const TVariableRecord& A, const TVariableRecord& B)
{
    bool okA = false, okB = false;
    const auto number = [](const TVariableRecord& V, bool& AOk) {
        if (V.VarType == vtString)
            return V.StringValue.trimmed().toDouble(&AOk);
        AOk = V.VarType != vtArray && V.VarType != vtNull;
        return V.VarType == vtInteger ? double(V.IntValue) : V.VarType == vtBoolean ? double(V.BoolValue) : V.FloatValue;
    };
    const double a = number(A, okA), b = number(B, okB);
    if (okA && okB)
        return a < b ? -1 : a > b ? 1 : 0;
    return A.AsText().compare(B.AsText());
}

}  // namespace

// --- engine --------------------------------------------------------------

TSmartyEngine::TSmartyEngine() : F(std::make_unique<TState>()) {}
// Defined here, where TState is complete, because deleting it requires the full type.
TSmartyEngine::~TSmartyEngine() = default;

// Null is ignored. If two providers share a name, the one added first answers.
void TSmartyEngine::AddNamespace(TNamespaceProvider* AProvider)
{
    if (AProvider)
        F->Namespaces.push_back(AProvider);
}

bool TSmartyEngine::Compile(const QString& ADocument, QStringList& AErrors)
{
    // The old template goes first, so a failed Compile does not leave it to be executed.
    F->Root.clear();
    F->Compiled = false;
    // A list of its own, because the parser stops at any entry and AErrors may already hold some
    // from the caller.
    QStringList errors;
    const std::vector<TTag> tags = SplitDocument(ADocument, errors);
    std::vector<TNode> root;
    if (errors.isEmpty())
        root = TDocParser(tags, errors).Parse();
    AErrors << errors;
    if (!errors.isEmpty())
        return false;
    F->Root = std::move(root);
    F->Compiled = true;
    return true;
}

namespace {

// The state of one run: it works on the engine's cache and loop variables by reference and gathers
// the output in Out.
struct TRun {
    std::vector<TNamespaceProvider*>& Namespaces;
    QHash<QString, TVariableRecord>& Cache;
    QHash<QString, TVariableRecord>& Locals;
    QString Out;

    TVariableRecord Lookup(const TExpr& AVar)
    {
        // Keys are lower case, as in the foreach that stores them; an unknown name gives a default
        // record.
        if (AVar.Namespace.isEmpty())
            return Locals.value(AVar.Name.toLower());
        for (TNamespaceProvider* ns : Namespaces) {
            if (ns->GetName().compare(AVar.Namespace, Qt::CaseInsensitive) != 0)
                continue;
            // Lower case lets "$Car.Name" and "$car.name" share one cache entry.
            const QString key = AVar.Namespace.toLower() + QLatin1Char('.') + AVar.Name.toLower();
            if (ns->UseCache() && Cache.contains(key))
                return Cache.value(key);
            TVariableRecord value = ns->GetVariable(0, AVar.Name);
            // With caching on, a variable keeps its value for the whole run; with it off, the
            // provider is asked at each use.
            if (ns->UseCache())
                Cache.insert(key, value);
            return value;
        }
        // An unknown namespace is not an error; the variable just has a default record as its
        // value.
        return {};
    }

    TVariableRecord Eval(const TExpr& E)
    {
        switch (E.Kind) {
        case TExpr::ekVar: return Lookup(E);
        case TExpr::ekLiteral: return E.Literal;
        case TExpr::ekNot: return TVariableRecord::Boolean(!Eval(*E.Left).IsTrue());
        // The right side is not evaluated, nor its provider asked, when the left side settles the
        // result. The result is a boolean, not the operand's value.
        case TExpr::ekAnd: return TVariableRecord::Boolean(Eval(*E.Left).IsTrue() && Eval(*E.Right).IsTrue());
        case TExpr::ekOr: return TVariableRecord::Boolean(Eval(*E.Left).IsTrue() || Eval(*E.Right).IsTrue());
        case TExpr::ekCompare: break;
        }
        const int c = CompareValues(Eval(*E.Left), Eval(*E.Right));
        const QString& op = E.Op;
        // Compare stores six operators, so what remains for the last branch is "<=".
        return TVariableRecord::Boolean(op == QLatin1String("==") ? c == 0
                                        : op == QLatin1String("!=") ? c != 0
                                        : op == QLatin1String(">")  ? c > 0
                                        : op == QLatin1String("<")  ? c < 0
                                        : op == QLatin1String(">=") ? c >= 0
                                                                    : c <= 0);
    }

    void Write(const TVariableRecord& AValue)
    {
        // Escaped item by item, because each item carries its own markup flag.
        if (AValue.VarType == vtArray) {
            QStringList parts;
            for (const TVariableRecord& item : AValue.ArrayValue)
                parts << (item.IsMarkup ? item.AsText() : HtmlEscape(item.AsText()));
            Out += parts.join(QStringLiteral(", "));
        } else {
            Out += AValue.IsMarkup ? AValue.AsText() : HtmlEscape(AValue.AsText());
        }
    }

    void Nodes(const std::vector<TSmartyEngine::TNode>& ANodes)
    {
        for (const TSmartyEngine::TNode& node : ANodes)
            Node(node);
    }

    void Node(const TSmartyEngine::TNode& N)
    {
        switch (N.Kind) {
        case TSmartyEngine::TNode::nkText: Out += N.Text; return;
        case TSmartyEngine::TNode::nkOutput: {
            const TVariableRecord value = Eval(*N.Expr);
            // The default replaces whatever has an empty text: null, false, an empty string or an
            // empty array, but not the integer 0. It is written as a plain string and so gets
            // escaped.
            Write(N.HasDefault && value.AsText().isEmpty() ? TVariableRecord::String(N.Text) : value);
            return;
        }
        case TSmartyEngine::TNode::nkIf:
            for (const auto& branch : N.Branches)
                if (!branch.Cond || Eval(*branch.Cond).IsTrue()) {
                    Nodes(branch.Body);
                    return;
                }
            return;
        case TSmartyEngine::TNode::nkForeach: {
            const TVariableRecord list = N.Expr ? Eval(*N.Expr) : TVariableRecord();
            // A value that is not an array, a single string for instance, counts as an empty list
            // and leads to the foreachelse part.
            if (list.VarType != vtArray || list.ArrayValue.isEmpty()) {
                if (N.Branches.size() > 1)
                    Nodes(N.Branches[1].Body);
                return;
            }
            const QString key = N.Item.toLower();
            // An enclosing loop may use the same item name; its value is put back after this loop,
            // or the rest of its body would see the last inner item.
            const std::optional<TVariableRecord> outer =
                Locals.contains(key) ? std::optional(Locals.value(key)) : std::nullopt;
            for (const TVariableRecord& item : list.ArrayValue) {
                Locals.insert(key, item);
                // Index 0 exists, since Foreach stores the body before it can finish without an
                // error.
                Nodes(N.Branches[0].Body);
            }
            if (outer)
                Locals.insert(key, *outer);
            else
                Locals.remove(key);
            return;
        }
        }
    }
};

}  // namespace

QString TSmartyEngine::Execute()
{
    if (!F->Compiled)
        return QString();
    // Emptied so that cached values are fetched anew in each run. A provider must not call Execute
    // on the same engine, as that would wipe the loop variables of the run in progress.
    F->Cache.clear();
    F->Locals.clear();
    TRun run{F->Namespaces, F->Cache, F->Locals, QString()};
    run.Nodes(F->Root);
    return run.Out;
}
