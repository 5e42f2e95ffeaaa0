#include "QOR.Dialogs.RemoteTool.h"

#include "QOR.Platform.Process.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

constexpr quint32 EndOfDirectorySignature = 0x06054b50;
constexpr quint32 DirectoryEntrySignature = 0x02014b50;
constexpr int EndOfDirectorySize = 22;
constexpr int DirectoryEntrySize = 46;
constexpr quint32 UnixLinkType = 0120000;
constexpr quint32 UnixTypeMask = 0170000;

quint16 U16(const QByteArray& AData, qsizetype AAt)
{
    return qFromLittleEndian<quint16>(AData.constData() + AAt);
}

quint32 U32(const QByteArray& AData, qsizetype AAt)
{
    return qFromLittleEndian<quint32>(AData.constData() + AAt);
}

// Offset of the end-of-directory record, searched backwards over any comment.
qsizetype FindEndOfDirectory(const QByteArray& AArchive)
{
    for (qsizetype at = AArchive.size() - EndOfDirectorySize; at >= 0 && at >= AArchive.size() - 65557; --at) {
        if (U32(AArchive, at) == EndOfDirectorySignature)
            return at;
    }
    return -1;
}

QString Sha256Of(const QString& AFile)
{
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// Moves every top-level entry of AFrom into ATo, replacing older ones.
bool MoveInto(const QString& AFrom, const QString& ATo)
{
    const QDir from(AFrom);
    for (const QString& name : from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(ATo).filePath(name);
        QFileInfo old(target);
        if (old.isDir() && !old.isSymLink())
            QDir(target).removeRecursively();
        else if (old.exists() || old.isSymLink())
            QFile::remove(target);
        if (!QDir().rename(from.filePath(name), target))
            return false;
    }
    return true;
}

}  // namespace

bool ReadZipEntries(const QByteArray& AArchive, QList<TZipEntry>& AEntries)
{
    AEntries.clear();
    const qsizetype end = FindEndOfDirectory(AArchive);
    if (end < 0)
        return false;
    const int count = U16(AArchive, end + 10);
    qsizetype at = U32(AArchive, end + 16);
    for (int i = 0; i < count; ++i) {
        if (at < 0 || at + DirectoryEntrySize > end || U32(AArchive, at) != DirectoryEntrySignature)
            return false;
        const int madeBy = U16(AArchive, at + 4) >> 8;
        const int nameLength = U16(AArchive, at + 28);
        const int extraLength = U16(AArchive, at + 30);
        const int commentLength = U16(AArchive, at + 32);
        const quint32 attributes = U32(AArchive, at + 38);
        if (at + DirectoryEntrySize + nameLength > end)
            return false;
        TZipEntry entry;
        entry.Name = QString::fromUtf8(AArchive.mid(at + DirectoryEntrySize, nameLength));
        // Made on Unix (3): the upper half holds the file mode.
        entry.IsLink = madeBy == 3 && ((attributes >> 16) & UnixTypeMask) == UnixLinkType;
        AEntries.append(entry);
        at += DirectoryEntrySize + nameLength + extraLength + commentLength;
    }
    return !AEntries.isEmpty();
}

bool SafeZipEntries(const QList<TZipEntry>& AEntries)
{
    for (const TZipEntry& entry : AEntries) {
        const QString name = QString(entry.Name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (entry.IsLink || name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char(':')))
            return false;
        if (name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
            return false;
    }
    return true;
}

QString ExpectedRemoteToolDigest()
{
    return TQORServiceConfig::Current()->Value(QStringLiteral("remotesupport"), QStringLiteral("sha256")).trimmed().toLower();
}

bool InstallRemoteTool(const QString& AArchiveFile, const QString& AExpectedSHA256)
{
    const QString filesDir = TMiscUtils::GetQORFilesDir();
    if (AExpectedSHA256.isEmpty() || Sha256Of(AArchiveFile) != AExpectedSHA256.toLower())
        return false;
    QFile file(AArchiveFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QList<TZipEntry> entries;
    if (!ReadZipEntries(file.readAll(), entries) || !SafeZipEntries(entries))
        return false;
    if (!QDir().mkpath(filesDir))
        return false;
    QTemporaryDir staging(QDir(filesDir).filePath(QStringLiteral(".rtool-XXXXXX")));
    if (!staging.isValid())
        return false;
    const QStringList arguments{QStringLiteral("-o"), QStringLiteral("-q"), AArchiveFile,
                                QStringLiteral("-d"), staging.path()};
    if (qor::RunProgramExitCode(QStringLiteral("unzip"), arguments) != 0)
        return false;
    return MoveInto(staging.path(), filesDir) && !TMiscUtils::RemoteToolPath().isEmpty();
}

QString DownloadSpeedText(qint64 ABytes, qint64 AMilliseconds)
{
    const qint64 speed = ABytes * 1000 / qMax<qint64>(AMilliseconds, 1);
    return QStringLiteral("ca. %1 MB/s").arg(speed / 1024 / 1024);
}
