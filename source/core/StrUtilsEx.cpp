/*
 * Substring search and replacement on QString, both resting on QStringView::indexOf. PosEx
 * converts between its 1-based positions and the 0-based index, while StringReplace stays 0-based
 * and collects the match positions before it builds the result.
 */
#include "StrUtilsEx.h"

#include <QVarLengthArray>

int PosEx(const QString& SubStr, const QString& S, int Offset)
{
    if (SubStr.isEmpty() || S.isEmpty() || Offset < 1)
        return 0;
    // SubStr must fit between Offset and the end: with 5 units in S and 2 in SubStr, Offset 4 is
    // still searched, 5 gives 0.
    if (S.size() < Offset + SubStr.size() - 1)
        return 0;
    // QStringView's search is vectorised; the result is the same as the
    // last-unit-first scan and it keeps the parsers' inner loops fast.
    const qsizetype found = QStringView(S).indexOf(SubStr, Offset - 1, Qt::CaseSensitive);
    return found < 0 ? 0 : int(found) + 1;
}

QString StringReplace(const QString& S, const QString& OldPattern, const QString& NewPattern,
                      TReplaceFlags Flags)
{
    if (S.isEmpty())
        return QString();
    if (OldPattern.isEmpty())
        return S;
    // A pattern without letters is matched exactly, without case folding.
    const bool ignoreCase = (Flags & rfIgnoreCase) != 0
        && OldPattern.toUpper() != OldPattern.toLower();
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QStringView text(S);
    const qsizetype oldLen = OldPattern.size();

    QVarLengthArray<qsizetype, 32> matches;
    for (qsizetype from = 0;;) {
        const qsizetype at = text.indexOf(OldPattern, from, cs);
        if (at < 0)
            break;
        matches.append(at);
        if ((Flags & rfReplaceAll) == 0)
            break;
        // OldPattern is not empty here, so the search moves on with every match and ends.
        from = at + oldLen;
    }
    if (matches.isEmpty())
        return S;

    QString result;
    // The exact final length: 10 units with 2 matches of 3 units replaced by 5 give 10 + 2 * 2 =
    // 14.
    result.reserve(S.size() + matches.size() * (NewPattern.size() - oldLen));
    qsizetype copied = 0;
    for (const qsizetype at : matches) {
        result.append(text.mid(copied, at - copied));
        result.append(NewPattern);
        copied = at + oldLen;
    }
    result.append(text.mid(copied));
    return result;
}
