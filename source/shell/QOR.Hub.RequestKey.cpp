/*
 * Makes the daily request key on demand and keeps it for later calls. SetAccountData supplies date
 * and secret, and GetCurHash hashes them with the configured base text when the kept key no longer
 * fits. One lock covers both, so a key is never built from half-updated account data.
 */
#include "QOR.Hub.RequestKey.h"

#include "QOR.Platform.Format.h"
#include "QOR.Services.Config.h"

#include <QCryptographicHash>
#include <QDate>

namespace {

// The base text is shared with the data service; the service configuration
// holds it in Base64.
QString KeyBase()
{
    const QString stored = TQORServiceConfig::Current()->Value(QStringLiteral("dataservice"),
                                                               QStringLiteral("requestkeybase"));
    return QString::fromUtf8(QByteArray::fromBase64(stored.toLatin1()));
}

QDate DateOf(TDateTime AValue)
{
    return qor::FromDateTime(AValue).date();
}

}  // namespace

THubRequestKey::THubRequestKey()
{
    SetRequestKeyProvider(this);
}

THubRequestKey::~THubRequestKey()
{
    // A provider registered later stays in place.
    if (RequestKeyProvider() == this)
        SetRequestKeyProvider(nullptr);
}

void THubRequestKey::SetAccountData(TDateTime ServerDate, const QString& SharedSecret)
{
    std::lock_guard lock(FLock);
    // A new secret must drop the key here, since GetCurHash compares only the day.
    if (SharedSecret != FSharedSecret)
        FCurHash.clear();
    FServerDate = ServerDate;
    FSharedSecret = SharedSecret;
}

QString THubRequestKey::MakeKey(TDateTime ServerDate, const QString& ABase, const QString& SharedSecret)
{
    const QDate date = DateOf(ServerDate);
    // Numbers are not padded: 1 February 2024 gives "202432" before the base text.
    const QString text = QString::number(date.year()) + QString::number(date.dayOfYear()) + ABase + SharedSecret;
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md4).toHex().toUpper())
        .left(8);
}

QString THubRequestKey::GetCurHash()
{
    std::lock_guard lock(FLock);
    const int day = DateOf(FServerDate).dayOfYear();
    if (!FCurHash.isEmpty() && FLastDayOfYear == day)
        return FCurHash;
    FLastDayOfYear = day;
    FCurHash = MakeKey(FServerDate, KeyBase(), FSharedSecret);
    return FCurHash;
}
