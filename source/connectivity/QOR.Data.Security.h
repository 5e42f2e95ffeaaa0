#pragma once
// Encoding and cipher routines of the data-service client: the request
// token every account command carries, the RC4 cipher of its answers and
// Base64 of text (also used by the settings, whose older files kept the
// account password in Base64).

#include <QByteArray>
#include <QString>

// The UTF-8 bytes of S in standard Base64 with padding, one line.
QString EncodeBase64Str(const QString& S);
// The bytes that the Base64 text S encodes, read as UTF-8.
QString DecodeBase64Str(const QString& S);

// Hands DecodeBase64Str to the settings, which may not depend on this
// library; called once at program start.
void RegisterBase64Routines();

// Plain RC4: key schedule over the key bytes, no discarded keystream. Every
// call starts a fresh keystream. An empty key gives an empty result.
QByteArray RC4(const QByteArray& AKey, const QByteArray& AData);

class TQORSecurity {
public:
    // Base64-decodes S (whatever ABase64Decode says), runs RC4 keyed with
    // the bytes of Key over it and reads the result as UTF-8.
    static QString DecryptString(const QString& Key, const QString& S, bool ABase64Decode = true);
    // The reverse: RC4 over the UTF-8 bytes of S, then Base64.
    static QString EncryptString(const QString& Key, const QString& S, bool ABase64Encode = true);
    // " 41 42" for "AB": a blank and at least two upper-case hex digits per character.
    static QString StrToHex(const QString& AStr);
    // Pairs of hex digits to characters; an odd last digit is ignored.
    // Throws std::invalid_argument on a pair that is no hex number.
    static QString HexToStr(const QString& HexStr);
};

// Token and answer routines of the data-service client; the answer key and
// the token table come from the service configuration file.
class TQORHash : public TQORSecurity {
public:
    // Four characters drawn from the token table.
    static QString GenerateHash();
    // The plain text of an enciphered answer of the data service.
    static QString DecryptResponse(const QString& Response);
};
