/*
 * Pulls single values out of a page's source with fixed expressions and writes them into the
 * offer. Each reader follows one path: find the first match, pass the captured text through the
 * inherited text helpers where needed, then set or extend a field. The expressions are static
 * locals, built on a reader's first call and only read afterwards. The work runs inside a guard
 * that turns an exception into a false result. The download argument is not used by any reader.
 */
#include "QOR.Data.Parser.Pages.h"

#include "QOR.Defines.Data.KFZ.h"

#include <QRegularExpression>

#include <optional>

namespace {

// The readers' patterns: "." also matches line breaks; compiled once.
QRegularExpression Pattern(const char* APattern, bool ACaseInsensitive)
{
    QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
    if (ACaseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression pattern(QString::fromLatin1(APattern), options);
    // Compiles the expression now instead of during the first matches.
    pattern.optimize();
    return pattern;
}

// Group AGroup of the first match in ASource; none without a match.
std::optional<QString> FirstMatch(const QRegularExpression& APattern, const QString& ASource, int AGroup)
{
    const QRegularExpressionMatch match = APattern.match(ASource);
    if (!match.hasMatch())
        return std::nullopt;
    // An empty group is still a match: the result then holds an empty string, which callers treat
    // as found.
    return match.captured(AGroup);
}

// Takes out one occurrence only, where QString::remove would take them all; text without the part
// stays as it is.
void RemoveFirst(QString& AText, const QString& APart)
{
    const qsizetype at = AText.indexOf(APart);
    if (at >= 0)
        AText.remove(at, APart.size());
}

// Runs AWork; an error on the way makes the reader's result false.
template <class F>
bool Guard(F&& AWork)
{
    try {
        AWork();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool TMobileParser::ParseMobileData(const QString& Source, const TDataDownload*, TDataEntry& Entry) const
{
    // The comma must follow the digits directly, so an amount with decimals does not match instead
    // of being cut short.
    static const QRegularExpression price = Pattern(R"re("grossAmount":([\d]+),)re", true);
    return Guard([&] {
        if (const auto text = FirstMatch(price, Source, 1))
            Entry.Costs = PriceOf(*text);
    });
}

bool TKleinanzeigenParser::ParseKleinanzeigenData(const QString& Source, const TDataDownload*, TDataEntry& Entry) const
{
    static const QRegularExpression price = Pattern(R"re(","ExactPreis":"([\d]+)",)re", true);
    return Guard([&] {
        if (const auto text = FirstMatch(price, Source, 1))
            Entry.Costs = PriceOf(*text);
    });
}

bool TAutoscoutParser::ParseAutoscoutData(const QString& Source, const TDataDownload*, TDataEntry& Entry) const
{
    // The currency belongs to the pattern, so a price in anything but EUR is left alone.
    static const QRegularExpression price = Pattern(R"re(","price":([\d]+),"priceCurrency":"EUR")re", false);
    // The lazy group stops at the first "</div>"; a greedy one would run on to the last one in the
    // page.
    static const QRegularExpression description = Pattern(R"re(<div\sdata-type="description">(.*?)</div>)re", false);
    static const QRegularExpression phone = Pattern(R"re("telephone":"(.*?)")re", false);
    return Guard([&] {
        if (const auto text = FirstMatch(price, Source, 1))
            Entry.Costs = PriceOf(*text);
        if (const auto text = FirstMatch(description, Source, 1))
            Entry.Description = StripHTMLTags(*text);
        if (const auto text = FirstMatch(phone, Source, 1)) {
            // Trimmed before normalising, because a blank left in front of "0 171" would turn that
            // zero into "(0)".
            QString number = TrimText(*text);
            number.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
            number = NormalizePhoneNumber(number);
            // Compared after normalising, so "+49 0171 123" and "49 0 171 123" count as the same
            // number.
            if (!Entry.Telephone.contains(number, Qt::CaseInsensitive))
                Entry.Telephone.append(number);
        }
    });
}

bool TWebMobil24Parser::ParseWebMobil24Data(const QString& Source, const TDataDownload*, TKFZDataEntry& Entry) const
{
    static const QRegularExpression phone = Pattern(R"re(Tel.:(.*?)[<])re", false);
    return Guard([&] {
        // Group 0 is the whole match with label and "<", which is why both are removed below:
        // "Tel.: 0171/123-45<" ends as "017112345".
        const auto text = FirstMatch(phone, Source, 0);
        if (!text)
            return;
        // The lazy match ends on the "<" of the next tag, which the tag
        // stripper leaves.
        QString number = StripHTMLTags(*text);
        RemoveFirst(number, QStringLiteral("Tel.: "));
        RemoveFirst(number, QStringLiteral("<"));
        Entry.Telephone.SetText(NormalizePhoneNumber(TrimText(number)));
    });
}

bool TQuokaParser::ParseQuokaData(const QString& Source, const TDataDownload*, TDataEntry& Entry) const
{
    static const QRegularExpression phone = Pattern(R"re(tel://\+([\d]+))re", true);
    return Guard([&] {
        if (const auto text = FirstMatch(phone, Source, 1))
            Entry.Telephone.append(*text);
    });
}
