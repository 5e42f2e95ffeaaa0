/*
 * Converts text to and from Base64 and hex, and runs RC4 over it for the data service. Text
 * becomes UTF-8 bytes, then cipher bytes, then Base64, and decryption walks the same path
 * backwards through the same RC4 function. The token table and the answer key are read from the
 * current service configuration at each call, so nothing is cached here.
 */
#include "QOR.Data.Security.h"

#include "QOR.Data.Properties.h"
#include "QOR.Services.Config.h"

#include <QRandomGenerator>

#include <array>
#include <stdexcept>
#include <utility>

QString EncodeBase64Str(const QString& S)
{
    return QString::fromLatin1(S.toUtf8().toBase64());
}

QString DecodeBase64Str(const QString& S)
{
    return QString::fromUtf8(QByteArray::fromBase64(S.toLatin1()));
}

void RegisterBase64Routines()
{
    SetBase64Decoder(&DecodeBase64Str);
}

QByteArray RC4(const QByteArray& AKey, const QByteArray& AData)
{
    if (AKey.isEmpty())
        return QByteArray();
    std::array<quint8, 256> state;
    for (int i = 0; i < 256; ++i)
        state[i] = quint8(i);
    // The key repeats over the 256 steps. With the one-byte key "A" (65) the first step makes j 65
    // and swaps entries 0 and 65. The casts to quint8 keep key bytes above 127 from counting as
    // negative.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + state[i] + quint8(AKey[i % AKey.size()])) & 0xFF;
        std::swap(state[i], state[j]);
    }
    QByteArray result(AData.size(), Qt::Uninitialized);
    int i = 0, j = 0;
    for (qsizetype n = 0; n < AData.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + state[i]) & 0xFF;
        std::swap(state[i], state[j]);
        // XOR with the keystream is its own inverse, so one function serves both directions.
        result[n] = char(quint8(AData[n]) ^ state[(state[i] + state[j]) & 0xFF]);
    }
    state.fill(0);
    return result;
}

QString TQORSecurity::DecryptString(const QString& Key, const QString& S, bool)
{
    if (S.isEmpty())
        return QString();
    return QString::fromUtf8(RC4(Key.toLatin1(), QByteArray::fromBase64(S.toLatin1())));
}

QString TQORSecurity::EncryptString(const QString& Key, const QString& S, bool)
{
    return QString::fromLatin1(RC4(Key.toLatin1(), S.toUtf8()).toBase64());
}

QString TQORSecurity::StrToHex(const QString& AStr)
{
    QString result;
    // Two digits are a minimum: the euro sign gives " 20AC". HexToStr does not read this form, as
    // it throws on the blanks.
    for (const QChar c : AStr)
        result += QLatin1Char(' ') + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    return result;
}

namespace {

int HexDigit(QChar AChar)
{
    const char16_t c = AChar.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

}  // namespace

QString TQORSecurity::HexToStr(const QString& HexStr)
{
    QString result;
    for (qsizetype i = 0; i + 1 < HexStr.size(); i += 2) {
        const QString pair = HexStr.mid(i, 2);
        const int high = HexDigit(pair.at(0)), low = HexDigit(pair.at(1));
        if (high < 0 || low < 0)
            throw std::invalid_argument("not a hexadecimal number: " + pair.toStdString());
        // "E4" gives 14 * 16 + 4 = 228, the character ä; a pair cannot reach beyond 255.
        result += QChar(char16_t(high * 16 + low));
    }
    return result;
}

QString TQORHash::GenerateHash()
{
    const QString table = TQORServiceConfig::Current()->TokenTable();
    QString token;
    // Without a table there is nothing to draw from, and at() needs a valid index.
    if (table.isEmpty())
        return token;
    // Each draw is independent, so a character can occur more than once in a token.
    for (int n = 0; n < 4; ++n)
        token += table.at(QRandomGenerator::global()->bounded(int(table.size())));
    return token;
}

QString TQORHash::DecryptResponse(const QString& Response)
{
    return DecryptString(TQORServiceConfig::Current()->AnswerKey(), Response, false);
}
