#include "QOR.Data.Security.h"

#include "QOR.Data.Properties.h"

#include <QByteArray>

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
