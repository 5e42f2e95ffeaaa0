/*
 * Keeps blocks of bytes as files whose place follows from their name alone. Each public call turns
 * the name into a cleaned relative path, then reads, writes or deletes below the cache directory.
 * Whether something is cached is decided by the file on disk; the index database only receives
 * rows for type 1 and is not consulted here. The two storing paths meet in Store, which decides
 * between keeping and replacing.
 */
#include "QOR.System.FileCache.h"

#include "QOR.Database.Files.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Paths.h"
#include "QOR.Utils.Misc.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Well below the 255 bytes a file name may have anywhere.
constexpr qsizetype MaxNameLength = 128;

// Bytes from 0x80 up fail every range whether char is signed or not, so all parts of a multi-byte
// character get escaped.
bool IsSafe(char AByte)
{
    return (AByte >= 'A' && AByte <= 'Z') || (AByte >= 'a' && AByte <= 'z')
           || (AByte >= '0' && AByte <= '9') || AByte == '.' || AByte == '-';
}

// The file-name part of AName as it lies on disk; empty when it is no name.
QString SafeFileName(const QString& AName)
{
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and takes the whole name.
    const QString part = AName.mid(AName.lastIndexOf(QLatin1Char('/')) + 1);
    // Both dot names consist of allowed characters and would pass the escaping unchanged.
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
        return QString();
    QString safe;
    for (char byte : part.toUtf8()) {
        // "ä_" becomes "_C3_A4_5F". The cast to uchar keeps a negative char from being widened
        // into eight hexadecimal digits.
        if (IsSafe(byte))
            safe += QLatin1Char(byte);
        else
            safe += QStringLiteral("_%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    }
    if (safe.size() > MaxNameLength) {
        // 95 characters stay, then come a dash and 32 hexadecimal digits, 128 in all. The digest
        // covers the name before escaping; an extension in the cut tail is lost.
        const QByteArray digest =
            QCryptographicHash::hash(part.toUtf8(), QCryptographicHash::Md5).toHex();
        safe = safe.left(MaxNameLength - digest.size() - 1) + QLatin1Char('-')
               + QString::fromLatin1(digest);
    }
    return safe;
}

bool ReadWhole(const QString& APath, QByteArray& AData)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    AData = file.readAll();
    // readAll has no failure result of its own, so a read that broke off shows only in the error
    // state.
    return file.error() == QFileDevice::NoError;
}

}  // namespace

TQORFileCache::TQORFileCache(const QString& ACacheDir)
{
    SetCacheDirectory(ACacheDir.isEmpty() ? TMiscUtils::GetQORCacheDir() : ACacheDir);
    // The index stays in the program's cache folder even when the files go to another directory.
    FCacheDB = OpenOwnDatabase(TMiscUtils::GetQORCacheDir() + QStringLiteral("cache.pdb"));
    const QString schema[] = {
        QStringLiteral(
            R"(CREATE TABLE IF NOT EXISTS "cache" ( "id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,)"
            R"( "created" DATETIME DEFAULT(CURRENT_TIMESTAMP) NOT NULL, "type" INTEGER NOT NULL DEFAULT 0,)"
            R"( "autodelete" INTEGER NOT NULL DEFAULT 0, "autodeletedate" DATETIME NULL, "path" TEXT NULL,)"
            R"( "pid" TEXT NOT NULL);)"),
        QStringLiteral(R"(CREATE INDEX IF NOT EXISTS IDX_TYPEPID ON "cache" ("type" ASC, "pid" ASC);)"),
        QStringLiteral(R"(CREATE INDEX IF NOT EXISTS IDX_AUTODELETE ON "cache" ("autodelete" ASC);)"),
    };
    // The indexes need the table, so the first failure ends the loop; the object is still usable
    // for files.
    for (const QString& statement : schema)
        if (FCacheDB->Exec(statement) < 0)
            break;
}

void TQORFileCache::SetCacheDirectory(const QString& AValue)
{
    FCacheDirectory = AValue;
    if (!FCacheDirectory.endsWith(QLatin1Char('/')))
        FCacheDirectory += QLatin1Char('/');
    qor::ForceDirectories(FCacheDirectory);
}

QString TQORFileCache::RelativePath(const QString& AFileName) const
{
    const QString name = SafeFileName(AFileName);
    // ".dat" has an empty stem and is refused, while "12.dat" gives only two levels: 1/2/12.dat.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    if (stem.isEmpty())
        return QString();
    QString path;
    // left() with a negative count would return the whole stem, hence the qMax. Files stored under
    // one PrefixSize are not found under another.
    for (QChar level : stem.left(qMax(PrefixSize, 0)))
        path += level + QLatin1Char('/');
    return path + name;
}

QString TQORFileCache::FullPath(const QString& AFileName) const
{
    const QString relative = RelativePath(AFileName);
    return relative.isEmpty() ? QString() : FCacheDirectory + relative;
}

bool TQORFileCache::Exists(const QString& AFileName) const
{
    const QString path = FullPath(AFileName);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool TQORFileCache::Store(const QString& AFileName, const QByteArray& AData, int AType,
                          bool AReplace)
{
    const QString relative = RelativePath(AFileName);
    if (AData.isEmpty() || relative.isEmpty())
        return false;
    const QString path = FCacheDirectory + relative;
    if (!qor::ForceDirectories(QFileInfo(path).path()))
        return false;
    // Returning here also means that a file already cached gets no second index row.
    if (!AReplace && QFileInfo(path).isFile())
        return true;
    // Written beside the target and renamed over it only when complete.
    QSaveFile file(path);
    // commit runs only after every byte was accepted; otherwise the temporary file is discarded
    // and an older target stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(AData) != AData.size() || !file.commit())
        return false;
    // Added after the file is in place; a failed insert does not change the result.
    if (AType == 1)
        AddIndexRow(relative, AType);
    return true;
}

void TQORFileCache::AddIndexRow(const QString& ARelativePath, int AType)
{
    // The row's "pid" is the first five characters of the cleaned name: "123456789.dat" gives
    // "12345".
    const QString name = ARelativePath.mid(ARelativePath.lastIndexOf(QLatin1Char('/')) + 1);
    // 24 hours ahead, in a form whose text order is also its time order.
    const QString autoDelete =
        qor::Now().addSecs(24 * 60 * 60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    FCacheDB->Exec(
        QStringLiteral(R"(INSERT INTO "cache" ("type", "autodelete", "autodeletedate", "path", "pid"))"
                       R"( VALUES (?, ?, ?, ?, ?);)"),
        {AType, 1, autoDelete, ARelativePath, name.left(5)});
}

bool TQORFileCache::AddToCache(const QString& AFileName, const QByteArray& AData, int AType)
{
    return Store(AFileName, AData, AType, false);
}

bool TQORFileCache::AddToCache(const QString& AFileName, int AType)
{
    if (!QFileInfo(AFileName).isFile())
        return false;
    // Spares reading the source when its name is cached; Store would keep the old file anyway.
    if (Exists(AFileName))
        return true;
    QByteArray data;
    return ReadWhole(AFileName, data) && Store(AFileName, data, AType, false);
}

std::optional<QByteArray> TQORFileCache::GetFromCache(const QString& AFileName) const
{
    QByteArray data;
    if (!GetFromCache(AFileName, data))
        return std::nullopt;
    return data;
}

bool TQORFileCache::GetFromCache(const QString& AFileName, QByteArray& AOutput) const
{
    const QString path = FullPath(AFileName);
    return !path.isEmpty() && ReadWhole(path, AOutput);
}

bool TQORFileCache::UpdateToCache(const QString& AFileName)
{
    QByteArray data;
    // Type 0, so replacing a file adds no index row.
    return QFileInfo(AFileName).isFile() && ReadWhole(AFileName, data)
           && Store(AFileName, data, 0, true);
}

bool TQORFileCache::UpdateToCache(const QString& AFileName, const QByteArray& AData)
{
    return AddToCache(AFileName, AData, 0);
}

bool TQORFileCache::RemoveFromCache(const QString& AFileName)
{
    const QString path = FullPath(AFileName);
    return !path.isEmpty() && QFileInfo(path).isFile() && QFile::remove(path);
}
