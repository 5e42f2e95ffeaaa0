/*
 * Translates the page texts' tag language into Qt rich text in one pass: each tag found is
 * replaced by its opening or closing form, and the text between is copied unescaped, so entities
 * in it reach Qt. A separate function takes the web address out of a link's target.
 */
#include "QOR.GUI.RichText.h"

#include "QOR.Defines.Data.DetailPage.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// The value of one "key=value" entry of a tag's parameter list.
QString Parameter(const QString& AParameters, const QString& AKey)
{
    // The first matching key wins, in either case. The value starts after the first "=", so later
    // ones stay in it; entries without a name are skipped.
    for (const QString& entry : AParameters.split(QLatin1Char(','))) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals > 0 && entry.left(equals).trimmed().compare(AKey, Qt::CaseInsensitive) == 0)
            return entry.mid(equals + 1).trimmed();
    }
    return QString();
}

QString Attribute(const QString& AValue)
{
    // Quotes and angle brackets become entities, so a value cannot end the attribute it is put
    // into.
    return AValue.toHtmlEscaped();
}

QString OpeningTag(const QString& AName, const QString& AValue, const QString& AImagePrefix)
{
    // Going through toInt lets only a number into the style: "22" gives 22pt, a value that is no
    // number gives 0pt.
    if (AName == QLatin1String("FS"))
        return QStringLiteral("<span style=\"font-size:%1pt\">").arg(AValue.toInt());
    if (AName == QLatin1String("FC"))
        return QStringLiteral("<span style=\"color:%1\">").arg(Attribute(AValue));
    if (AName == QLatin1String("DIV")) {
        const QString align = Parameter(AValue, QStringLiteral("align"));
        return align.isEmpty() ? QStringLiteral("<div>") : QStringLiteral("<div align=\"%1\">").arg(Attribute(align));
    }
    if (AName == QLatin1String("IMG"))
        return QStringLiteral("<img src=\"%1%2\">").arg(AImagePrefix).arg(AValue.toInt());
    if (AName == QLatin1String("A"))
        return QStringLiteral("<a href=\"%1\">").arg(Attribute(AValue));
    static const QHash<QString, QString> plain = {
        {QStringLiteral("B"), QStringLiteral("<b>")},   {QStringLiteral("I"), QStringLiteral("<i>")},
        {QStringLiteral("U"), QStringLiteral("<u>")},   {QStringLiteral("BR"), QStringLiteral("<br>")},
        {QStringLiteral("UL"), QStringLiteral("<ul>")}, {QStringLiteral("LI"), QStringLiteral("<li>")},
        {QStringLiteral("P"), QStringLiteral("<p>")},
    };
    // An unknown name gives an empty string, which is how its tag vanishes from the output.
    return plain.value(AName);
}

QString ClosingTag(const QString& AName)
{
    // BR and IMG have no closing form in HTML, so a closing tag for them is dropped like an
    // unknown one.
    static const QHash<QString, QString> closing = {
        {QStringLiteral("FS"), QStringLiteral("</span>")}, {QStringLiteral("FC"), QStringLiteral("</span>")},
        {QStringLiteral("DIV"), QStringLiteral("</div>")}, {QStringLiteral("A"), QStringLiteral("</a>")},
        {QStringLiteral("B"), QStringLiteral("</b>")},     {QStringLiteral("I"), QStringLiteral("</i>")},
        {QStringLiteral("U"), QStringLiteral("</u>")},     {QStringLiteral("UL"), QStringLiteral("</ul>")},
        {QStringLiteral("LI"), QStringLiteral("</li>")},   {QStringLiteral("P"), QStringLiteral("</p>")},
    };
    return closing.value(AName);
}

}  // namespace

QString RichTextToQt(const QString& AText, const QString& AImagePrefix)
{
    // The groups are the slash, the name and the value after the colon: FS:22 gives "FS" and "22".
    // Names are letters only, so a tag like H1 does not match and passes through as text.
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z]+)(?::([^>]*))?>"));
    QString out;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& match : tag.globalMatch(AText)) {
        out += AText.mid(last, match.capturedStart() - last);
        const QString name = match.captured(2).toUpper();
        out += match.captured(1).isEmpty() ? OpeningTag(name, match.captured(3), AImagePrefix) : ClosingTag(name);
        last = match.capturedEnd();
    }
    return out + AText.mid(last);
}

QString RichTextLinkURL(const QString& ATarget)
{
    QString target = ATarget;
    // Found anywhere in the text, not just at its start; 7 is the length of "target=".
    const qsizetype at = target.indexOf(QLatin1String("target="));
    if (at >= 0)
        target.remove(at, 7);
    target = target.trimmed();
    return IsWebAddress(target) ? target : QString();
}
