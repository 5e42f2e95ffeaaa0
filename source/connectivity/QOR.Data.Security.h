#pragma once
// Encoding routines of the data-service client, also used by the settings
// (an older settings file kept the account password in Base64).

#include <QString>

// The UTF-8 bytes of S in standard Base64 with padding, one line.
QString EncodeBase64Str(const QString& S);
// The bytes that the Base64 text S encodes, read as UTF-8.
QString DecodeBase64Str(const QString& S);

// Hands DecodeBase64Str to the settings, which may not depend on this
// library; called once at program start.
void RegisterBase64Routines();
