/*
 * Turns raw snippets of marketplace pages into plain values by chains of replacements on a copy,
 * so the caller's text is untouched. Two helpers build on others: the price reader strips tags
 * before it converts, and the phone normaliser ends with the trimmer. The steps inside a helper
 * depend on their order, because each one sees what the step before it left. Only constants are
 * shared between calls: the table of references and one compiled expression.
 */
#include "QOR.Data.Parser.PageText.h"

#include "QOR.Defines.h"
#include "QOR.Platform.Format.h"

#include <QLocale>
#include <QRegularExpression>

#include <utility>

namespace {

// Replacements in this order: "&amp;" comes early, so a reference written
// with "&amp;" for its ampersand is decoded to its character as well.
const std::pair<const char*, const char*> Entities[] = {
    {"&euro;", "€"},   {"&#128;", "€"},   {"&quot;", "\""},  {"&#34;", "\""},   {"&amp;", "&"},
    {"&#38;", "&"},    {"&lt;", "<"},     {"&#60;", "<"},    {"&gt;", ">"},     {"&#62;", ">"},
    {"&nbsp;", " "},   {"&sect;", "§"},   {"&copy;", "©"},   {"&laquo;", "«"},  {"&reg;", "®"},
    {"&acute;", "´"},  {"&#180;", "´"},   {"&ordm;", "º"},   {"&raquo;", "»"},  {"&frac14;", "¼"},
    {"&frac12;", "½"}, {"&frac34;", "¾"}, {"&Agrave;", "À"}, {"&Aacute;", "Á"}, {"&Acirc;", "Â"},
    {"&Atilde;", "Ã"}, {"&Auml;", "Ä"},   {"&#196;", "Ä"},   {"&Aring;", "Å"},  {"&Ccedil;", "Ç"},
    {"&Egrave;", "È"}, {"&Eacute;", "É"}, {"&Ecirc;", "Ê"},  {"&Euml;", "Ë"},   {"&Igrave;", "Ì"},
    {"&Iacute;", "Í"}, {"&Icirc;", "Î"},  {"&Iuml;", "Ï"},   {"&Ntilde;", "Ñ"}, {"&Ograve;", "Ò"},
    {"&Oacute;", "Ó"}, {"&Ocirc;", "Ô"},  {"&Otilde;", "Õ"}, {"&Ouml;", "Ö"},   {"&#214;", "Ö"},
    {"&times;", "×"},  {"&Oslash;", "Ø"}, {"&Ugrave;", "Ù"}, {"&Uacute;", "Ú"}, {"&Ucirc;", "Û"},
    {"&Uuml;", "Ü"},   {"&#220;", "Ü"},   {"&Yacute;", "Ý"}, {"&szlig;", "ß"},  {"&agrave;", "à"},
    {"&aacute;", "á"}, {"&acirc;", "â"},  {"&atilde;", "ã"}, {"&auml;", "ä"},   {"&#228;", "ä"},
    {"&egrave;", "è"}, {"&#232;", "è"},   {"&eacute;", "é"}, {"&#233;", "é"},   {"&ecirc;", "ê"},
    {"&euml;", "ë"},   {"&igrave;", "ì"}, {"&iacute;", "í"}, {"&eth;", "ð"},    {"&ntilde;", "ñ"},
    {"&ograve;", "ò"}, {"&oacute;", "ó"}, {"&ocirc;", "ô"},  {"&otilde;", "õ"}, {"&ouml;", "ö"},
    {"&#246;", "ö"},   {"&divide;", "÷"}, {"&oslash;", "ø"}, {"&ugrave;", "ù"}, {"&uacute;", "ú"},
    {"&ucirc;", "û"},  {"&uuml;", "ü"},   {"&#252;", "ü"},   {"&yacute;", "ý"}, {"&yuml;", "ÿ"},
    {"&#223;", "ß"},
};
// A row added to or taken from the table must change this count too, or the build stops.
static_assert(std::size(Entities) == 86);

}  // namespace

QString TQORParser::StripHTMLTags(const QString& AText)
{
    // Compiled once, on the first call. A letter must follow "<" or "</", so "< 5" and "<!--"
    // stay, and so does a tag that is never closed.
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z]+[^>]*>"));
    QString text = AText;
    return text.remove(tag);
}

QString TQORParser::NormalizePhoneNumber(const QString& AText)
{
    QString text = AText;
    // The blanks must still be there for this step and the " 0 " step: "+49 0171 123" becomes "+49
    // (0)171 123" here and ends as "49(0)171123". The later step catches a lone zero after another
    // prefix.
    text.replace(QStringLiteral("49 0"), QStringLiteral("49 (0)"));
    text.remove(QLatin1Char('+'));
    text.replace(QStringLiteral(" 0 "), QStringLiteral("(0)"));
    text.remove(QLatin1Char('/'));
    text.remove(QLatin1Char('-'));
    text.remove(QLatin1Char(' '));
    return TrimText(text);
}

QString TQORParser::DecodeHTMLEntities(const QString& AText)
{
    QString text = AText;
    // The search is case-sensitive, which keeps "&Auml;" and "&auml;" apart. "&amp;lt;" turns into
    // "&lt;" and, a few rows later, into "<".
    for (const auto& [reference, character] : Entities)
        text.replace(QLatin1String(reference), QString::fromUtf8(character));
    return text;
}

QString TQORParser::CapitalizeWords(const QString& AText)
{
    QString text = AText;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Only a blank starts a word, so "audi quattro-paket" gives "Audi Quattro-paket".
        if ((i == 0 || text[i - 1] == QLatin1Char(' ')) && c >= u'a' && c <= u'z')
            text[i] = QChar(char16_t(c - u'a' + u'A'));
    }
    return text;
}

QString TQORParser::RemoveLineBreaks(const QString& AText)
{
    QString text = AText;
    return text.remove(QStringLiteral("\n\r"));
}

std::optional<QString> TQORParser::FormatMileage(const QString& AText)
{
    const QLocale locale = QLocale::system();
    bool ok = false;
    const double value = locale.toDouble(AText.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    // A system format may be set to leave out group separators; clearing that option on a copy
    // forces them, so a German system writes 125000 as "125.000".
    QLocale grouped = locale;
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(value, 'f', 0);
}

QString TQORParser::KWToPS(const QString& AText)
{
    // 110 kW gives 149.5582 and so "150".
    return QString::number(qor::RoundHalfEven(qor::StrToIntDef(AText, 0) * 1.35962));
}

double TQORParser::PriceOf(const QString& AText)
{
    return qor::StrToFloatDef(StripHTMLTags(AText), 0, GermanFormatSettings);
}

QString TQORParser::TrimText(const QString& AText)
{
    // The text kept is the range from first up to, but not including, last. Text of nothing but
    // blanks ends with both equal and gives an empty string.
    qsizetype first = 0;
    qsizetype last = AText.size();
    while (first < last && AText[first].unicode() < 33)
        ++first;
    while (last > first && AText[last - 1].unicode() < 33)
        --last;
    return AText.mid(first, last - first);
}
