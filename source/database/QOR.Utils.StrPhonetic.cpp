#include "QOR.Utils.StrPhonetic.h"

#include <QVarLengthArray>

#include <string_view>

namespace {

constexpr char16_t SharpS = u'\u00DF';

// The letter the code works on, or 0 for a character that is skipped.
// Capital umlauts and the capital sharp s fold like A to Z, so that
// "Ärger" and "ärger" sound the same.
char16_t Letter(QChar AChar)
{
    const char16_t c = AChar.unicode();
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + u'a';
    if (c >= u'a' && c <= u'z')
        return c;
    switch (c) {
    case u'\u00C4': return u'\u00E4';
    case u'\u00D6': return u'\u00F6';
    case u'\u00DC': return u'\u00FC';
    case u'\u1E9E': return SharpS;
    case u'\u00E4': case u'\u00F6': case u'\u00FC': case SharpS: return c;
    default: return 0;
    }
}

bool OneOf(char16_t ALetter, std::u16string_view ASet)
{
    return ALetter != 0 && ASet.find(ALetter) != std::u16string_view::npos;
}

// Digits for the letter ACur between APrev and ANext (0 for none).
const char* Code(char16_t APrev, char16_t ACur, char16_t ANext)
{
    if (OneOf(ACur, u"aeijouy\u00E4\u00F6\u00FC"))
        return "0";
    switch (ACur) {
    case u'h': return "";
    case u'b': return "1";
    case u'f': case u'v': case u'w': return "3";
    case u'g': case u'k': case u'q': return "4";
    case u'l': return "5";
    case u'm': case u'n': return "6";
    case u'r': return "7";
    case u's': case u'z': case SharpS: return "8";
    case u'c':
        if (APrev == 0)
            return OneOf(ANext, u"ahkloqrux") ? "4" : "8";
        if (OneOf(APrev, u"sz\u00DF"))
            return "8";
        return OneOf(ANext, u"ahkoqux") ? "4" : "8";
    case u'd': case u't': return OneOf(ANext, u"csz\u00DF") ? "8" : "2";
    case u'p': return ANext == u'h' ? "3" : "1";
    case u'x': return OneOf(APrev, u"ckq") ? "8" : "48";
    default: return "";
    }
}

}  // namespace

QString ColognePhonetic(const QString& AText)
{
    // The mask filter codes every word of every listing: no heap for words.
    QVarLengthArray<char16_t, 64> letters;
    for (QChar c : AText)
        if (const char16_t l = Letter(c))
            letters.append(l);

    QVarLengthArray<char, 64> raw;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const char16_t prev = i > 0 ? letters[i - 1] : 0;
        const char16_t next = i + 1 < letters.size() ? letters[i + 1] : 0;
        for (const char* d = Code(prev, letters[i], next); *d; ++d)
            raw.append(*d);
    }
    if (raw.isEmpty())
        return QString();

    // One pass: the first digit stays, even a 0; later ones only when not 0
    // and unlike the last one kept. A skipped 0 does not reset that.
    QString result{QLatin1Char(raw[0])};
    for (qsizetype i = 1; i < raw.size(); ++i)
        if (raw[i] != '0' && QLatin1Char(raw[i]) != result.back())
            result += QLatin1Char(raw[i]);
    return result;
}
