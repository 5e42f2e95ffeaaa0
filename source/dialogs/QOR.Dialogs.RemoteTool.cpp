/*
 * Checks a downloaded zip archive, unpacks it into a staging folder and moves the result into the
 * program's files folder. InstallRemoteTool drives the steps in order: digest, a look at the zip
 * directory read by hand, unpacking, moving. UnpackArchive reads the archive twice, first to check
 * and count the entries, then to write them under the same limits. The outcome travels as a
 * TUnpackResult, with an error text beside it that the installer only logs. Nothing reaches the
 * final folder before the whole archive is unpacked.
 */
#include "QOR.Dialogs.RemoteTool.h"

#include "QOR.Platform.Log.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Read as little-endian numbers, so the file holds the bytes 50 4B 05 06, "PK" and two numbers.
constexpr quint32 EndOfDirectorySignature = 0x06054b50;
constexpr quint32 DirectoryEntrySignature = 0x02014b50;
constexpr int EndOfDirectorySize = 22;
// Only the fixed part of an entry; its name, extra field and comment follow with lengths of their
// own.
constexpr int DirectoryEntrySize = 46;
constexpr quint32 UnixLinkType = 0120000;
constexpr quint32 UnixTypeMask = 0170000;
constexpr quint32 UnixFileType = 0100000;
constexpr quint32 UnixFolderType = 0040000;
constexpr size_t BlockBytes = 64 * 1024;
// Shared by the making and the clearing of staging folders. The leading dot hides them, so a
// listing has to ask for hidden entries.
const QString StagingPrefix = QStringLiteral(".rtool-");

// Offsets are not checked here or in U32; callers must make sure the bytes exist.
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
    // 65557 is the 22 bytes of the record plus 65535, the longest comment a 16-bit length allows.
    // Data shorter than 22 bytes starts below 0 and skips the loop.
    for (qsizetype at = AArchive.size() - EndOfDirectorySize; at >= 0 && at >= AArchive.size() - 65557; --at) {
        if (U32(AArchive, at) == EndOfDirectorySignature)
            return at;
    }
    return -1;
}

QString Sha256Of(const QString& AFile)
{
    // Hashed as a stream, so the archive need not fit into memory for this step.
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
        // isDir follows links, so a link to a folder is told apart here and removed as a link,
        // leaving the folder it points to alone. exists() is false for a dangling link, hence the
        // second test below.
        if (old.isDir() && !old.isSymLink())
            QDir(target).removeRecursively();
        else if (old.exists() || old.isSymLink())
            QFile::remove(target);
        // rename does not overwrite, so an older entry that could not be removed makes this fail.
        if (!QDir().rename(from.filePath(name), target))
            return false;
    }
    return true;
}

struct TArchiveCloser {
    void operator()(archive* AArchive) const { archive_read_free(AArchive); }
};
using TArchive = std::unique_ptr<archive, TArchiveCloser>;

TArchive OpenArchive(const QString& AFile, QString& AError)
{
    TArchive reader(archive_read_new());
    if (!reader) {
        AError = QStringLiteral("no archive reader");
        return nullptr;
    }
    // No other format is switched on, so a different kind of archive fails instead of being
    // unpacked.
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(AFile).constData(), BlockBytes) != ARCHIVE_OK) {
        // The text belongs to the reader and must be copied before the reader is freed on return.
        AError = QString::fromUtf8(archive_error_string(reader.get()));
        return nullptr;
    }
    return reader;
}

// The entry's path split into its parts; empty when it could leave the
// target folder or names something odd (absolute, "..", ".", drive letters,
// back slashes, control characters).
QStringList SafeParts(archive_entry* AEntry)
{
    const char* raw = archive_entry_pathname_utf8(AEntry);
    // The UTF-8 form is null when the name cannot be converted; the raw bytes are then used.
    if (!raw)
        raw = archive_entry_pathname(AEntry);
    if (!raw || !*raw)
        return {};
    QString name = QString::fromUtf8(raw);
    if (name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return {};
    // Folder entries end in a slash. Only one is cut, so "a//" still leaves an empty part and is
    // refused.
    if (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return {};
        for (const QChar c : part)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return {};
    }
    return parts;
}

// Plain files and folders only: a link, a device, a pipe or a socket is
// refused, whichever system made the archive.
bool PlainEntry(archive_entry* AEntry)
{
    const mode_t type = archive_entry_filetype(AEntry);
    // Encrypted entries are refused as well, as no password is ever given to the reader.
    return (type == AE_IFREG || type == AE_IFDIR) && !archive_entry_symlink(AEntry) && !archive_entry_hardlink(AEntry)
           && !archive_entry_is_encrypted(AEntry);
}

// A folder below ARoot, made part by part; nothing on the way may be a link.
bool MakeFolders(const QByteArray& ARoot, const QStringList& AParts, qsizetype ACount)
{
    // ARoot must exist already, since each mkdir makes one level. ACount lets a caller leave out
    // the file name: "a/b/c.txt" with 2 makes a and a/b, and 0 makes nothing and succeeds.
    QByteArray path = ARoot;
    for (qsizetype i = 0; i < ACount; ++i) {
        path += '/' + QFile::encodeName(AParts[i]);
        if (::mkdir(path.constData(), 0700) == 0)
            continue;
        struct stat info {};
        // lstat looks at the entry itself; stat would take a link to a folder for a folder.
        if (errno != EEXIST || ::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

bool WriteAll(const TUnpackWriter& AWriter, int AFile, const char* AData, size_t ASize)
{
    // A given writer replaces the loop entirely. It has to leave its reason in errno, because the
    // caller reads it after a failure.
    if (AWriter)
        return AWriter(AFile, AData, ASize);
    while (ASize > 0) {
        // write may take only part of the block, so the rest is offered again. An interrupted call
        // is repeated, and a result of 0 counts as failure so the loop cannot spin.
        const ssize_t written = ::write(AFile, AData, ASize);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        AData += written;
        ASize -= size_t(written);
    }
    return true;
}

bool NoSpace(int AError)
{
    // A used-up quota is reported like a full disk.
    return AError == ENOSPC || AError == EDQUOT;
}

// Staging folders of runs that were killed while unpacking.
void RemoveOldStaging(const QString& AFilesDir)
{
    const QDir dir(AFilesDir);
    for (const QString& name : dir.entryList({StagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks))
        QDir(dir.filePath(name)).removeRecursively();
}

}  // namespace

TUnpackResult UnpackArchive(const QString& AArchiveFile, const QString& ATarget, const TUnpackOptions& AOptions,
                            QString& AError)
{
    // Without a flag nothing can cancel; with one it is loaded anew each time, so another thread
    // may set it midway.
    const auto canceled = [&] { return AOptions.Cancel && AOptions.Cancel->load(); };
    // First pass: every entry is checked and counted before anything is written.
    qint64 declared = 0;
    int entries = 0;
    {
        TArchive reader = OpenArchive(AArchiveFile, AError);
        if (!reader)
            return urFailed;
        archive_entry* entry = nullptr;
        int rc = ARCHIVE_OK;
        while ((rc = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
            if (canceled())
                return urCanceled;
            // Exactly MaxEntries entries are still accepted.
            if (++entries > AOptions.MaxEntries) {
                AError = QStringLiteral("more than %1 entries").arg(AOptions.MaxEntries);
                return urFailed;
            }
            if (SafeParts(entry).isEmpty() || !PlainEntry(entry)) {
                AError = QStringLiteral("refused entry \"%1\"").arg(QString::fromUtf8(archive_entry_pathname(entry)));
                return urFailed;
            }
            // An entry without a declared size adds nothing here; the second pass then allows it
            // no bytes.
            if (archive_entry_size_is_set(entry))
                declared += qMax<qint64>(archive_entry_size(entry), 0);
            if (declared > AOptions.MaxBytes) {
                AError = QStringLiteral("more than %1 bytes unpacked").arg(AOptions.MaxBytes);
                return urFailed;
            }
        }
        // The loop goes on only for ARCHIVE_OK, so even a mere warning ends it and counts as
        // failure. Only the regular end with at least one entry passes.
        if (rc != ARCHIVE_EOF || entries == 0) {
            AError = rc == ARCHIVE_EOF ? QStringLiteral("empty archive") : QString::fromUtf8(archive_error_string(reader.get()));
            return urFailed;
        }
    }
    const QStorageInfo disk(ATarget);
    // With 100 MB free and 20 MB to spare, up to 80 MB may be declared. When the disk cannot be
    // determined the test is skipped.
    if (disk.isValid() && disk.bytesAvailable() - AOptions.SpareBytes < declared) {
        AError = QStringLiteral("%1 bytes needed, %2 free").arg(declared).arg(disk.bytesAvailable());
        return urNoSpace;
    }

    // Second pass: the files, each made anew (never through a link) and
    // counted again, since a size in the archive may lie.
    TArchive reader = OpenArchive(AArchiveFile, AError);
    if (!reader)
        return urFailed;
    const QByteArray root = QFile::encodeName(ATarget);
    std::vector<char> block(BlockBytes);
    qint64 written = 0;
    archive_entry* entry = nullptr;
    int rc = ARCHIVE_OK;
    while ((rc = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        const QStringList parts = SafeParts(entry);
        // The file is opened by name a second time, so the result of the first pass may no longer
        // hold.
        if (parts.isEmpty() || !PlainEntry(entry)) {
            AError = QStringLiteral("the archive changed while unpacking");
            return urFailed;
        }
        const bool folder = archive_entry_filetype(entry) == AE_IFDIR;
        // An archive need not list a folder before its files, so parents are made for each entry.
        // For a file the last part is its name and is left out.
        if (!MakeFolders(root, parts, folder ? parts.size() : parts.size() - 1)) {
            AError = QStringLiteral("cannot make the folder of \"%1\"").arg(parts.join(QLatin1Char('/')));
            return NoSpace(errno) ? urNoSpace : urFailed;
        }
        if (folder)
            continue;
        const QByteArray path = root + '/' + QFile::encodeName(parts.join(QLatin1Char('/')));
        // Only the owner's execute bit counts: 0755 becomes 0700 and 0644 becomes 0600.
        const mode_t mode = (archive_entry_perm(entry) & 0100) ? 0700 : 0600;
        // O_EXCL makes an existing path fail, so a name that occurs twice in the archive ends the
        // unpacking. O_NOFOLLOW covers only the last part; MakeFolders has checked the folders
        // before it.
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (file < 0) {
            AError = QStringLiteral("cannot create \"%1\"").arg(parts.join(QLatin1Char('/')));
            return NoSpace(errno) ? urNoSpace : urFailed;
        }
        // A file never grows past the size its entry declares: an entry of
        // one byte that inflates to gigabytes would fill the disk first.
        const qint64 declaredSize = archive_entry_size_is_set(entry) ? qMax<qint64>(archive_entry_size(entry), 0) : 0;
        qint64 fileBytes = 0;
        TUnpackResult result = urDone;
        for (;;) {
            if (canceled()) {
                result = urCanceled;
                break;
            }
            const la_ssize_t got = archive_read_data(reader.get(), block.data(), block.size());
            if (got == 0)
                break;
            if (got < 0) {
                AError = QString::fromUtf8(archive_error_string(reader.get()));
                result = urFailed;
                break;
            }
            // Counted before writing, so the block that breaks a limit never reaches the disk.
            // With 100000 bytes declared, a first block of 65536 passes and a second full one
            // makes 131072 and stops.
            fileBytes += got;
            if (fileBytes > declaredSize) {
                AError = QStringLiteral("\"%1\" unpacks to more than the %2 bytes it declares")
                             .arg(parts.join(QLatin1Char('/')))
                             .arg(declaredSize);
                result = urOversized;
                break;
            }
            written += got;
            // This limit covers all files together, not just the current one.
            if (written > AOptions.MaxBytes) {
                AError = QStringLiteral("more than %1 bytes unpacked").arg(AOptions.MaxBytes);
                result = urFailed;
                break;
            }
            if (!WriteAll(AOptions.Writer, file, block.data(), size_t(got))) {
                // Saved at once, because building the message may change errno.
                const int error = errno;
                AError = QStringLiteral("cannot write \"%1\": %2").arg(parts.join(QLatin1Char('/')), QString::fromLocal8Bit(strerror(error)));
                result = NoSpace(error) ? urNoSpace : urFailed;
                break;
            }
        }
        // A full disk may show only when the data reaches it.
        if (::close(file) != 0 && result == urDone) {
            const int error = errno;
            AError = QStringLiteral("cannot write \"%1\"").arg(parts.join(QLatin1Char('/')));
            result = NoSpace(error) ? urNoSpace : urFailed;
        }
        // What was written so far stays in ATarget; the caller clears it, as InstallRemoteTool
        // does through its temporary folder.
        if (result != urDone)
            return result;
    }
    // A damaged header ends the loop as well, so only the regular end means everything was
    // unpacked.
    if (rc != ARCHIVE_EOF) {
        AError = QString::fromUtf8(archive_error_string(reader.get()));
        return urFailed;
    }
    return urDone;
}

bool ReadZipEntries(const QByteArray& AArchive, QList<TZipEntry>& AEntries)
{
    AEntries.clear();
    const qsizetype end = FindEndOfDirectory(AArchive);
    if (end < 0)
        return false;
    // The record holds the entry count at 10 and the start of the directory at 16.
    const int count = U16(AArchive, end + 10);
    qsizetype at = U32(AArchive, end + 16);
    for (int i = 0; i < count; ++i) {
        // Each entry's fixed part must end before the end record, which also keeps the reads below
        // inside the data.
        if (at < 0 || at + DirectoryEntrySize > end || U32(AArchive, at) != DirectoryEntrySignature)
            return false;
        const int nameLength = U16(AArchive, at + 28);
        const int extraLength = U16(AArchive, at + 30);
        const int commentLength = U16(AArchive, at + 32);
        const quint32 attributes = U32(AArchive, at + 38);
        if (at + DirectoryEntrySize + nameLength > end)
            return false;
        TZipEntry entry;
        entry.Name = QString::fromUtf8(AArchive.mid(at + DirectoryEntrySize, nameLength));
        // Unix and the systems that borrowed its modes (BeOS, AtheOS, ...) keep
        // the file mode in the upper half; a link there is a link whoever made it.
        const quint32 type = (attributes >> 16) & UnixTypeMask;
        // A mode of 0120777 in the upper half masks to 0120000 and so marks a link.
        entry.IsLink = type == UnixLinkType;
        // A type of 0 means that no Unix file type was recorded, which is accepted.
        entry.IsSpecial = type != 0 && type != UnixFileType && type != UnixFolderType && !entry.IsLink;
        AEntries.append(entry);
        // The extra field and comment are skipped unread; if they lead too far, the next round's
        // bounds check refuses the position.
        at += DirectoryEntrySize + nameLength + extraLength + commentLength;
    }
    return !AEntries.isEmpty();
}

bool SafeZipEntries(const QList<TZipEntry>& AEntries)
{
    for (const TZipEntry& entry : AEntries) {
        // Back slashes count as separators here, so "..\x" is caught like "../x".
        const QString name = QString(entry.Name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (entry.IsLink || entry.IsSpecial || name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char(':')))
            return false;
        // Whole parts are compared: "a/../b" is refused, "a..b" is not.
        if (name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
            return false;
    }
    return true;
}

QString ExpectedRemoteToolDigest()
{
    // Lower case matches the form in which Sha256Of writes its digits.
    return TQORServiceConfig::Current()->Value(QStringLiteral("remotesupport"), QStringLiteral("sha256")).trimmed().toLower();
}

TUnpackResult InstallRemoteTool(const QString& AArchiveFile, const QString& AExpectedSHA256,
                                const TUnpackOptions& AOptions)
{
    const QString filesDir = TMiscUtils::GetQORFilesDir();
    // Without an expected digest there is nothing to compare with, so the install stops before the
    // archive is opened.
    if (AExpectedSHA256.isEmpty())
        return urFailed;
    if (Sha256Of(AArchiveFile) != AExpectedSHA256.toLower())
        return urBadDigest;
    QFile file(AArchiveFile);
    if (!file.open(QIODevice::ReadOnly))
        return urFailed;
    QList<TZipEntry> entries;
    // The directory is judged here before libarchive sees the file; UnpackArchive then checks the
    // entries again as libarchive reports them.
    if (!ReadZipEntries(file.readAll(), entries) || !SafeZipEntries(entries))
        return urFailed;
    file.close();
    if (!QDir().mkpath(filesDir))
        return urFailed;
    // Has to come before this run's own staging folder is made, whose name matches the same
    // pattern.
    RemoveOldStaging(filesDir);
    // Removed when it goes out of scope, whichever way this ends.
    QTemporaryDir staging(QDir(filesDir).filePath(StagingPrefix + QStringLiteral("XXXXXX")));
    if (!staging.isValid())
        return urFailed;
    QString error;
    const TUnpackResult result = UnpackArchive(AArchiveFile, staging.path(), AOptions, error);
    if (result != urDone) {
        qCWarning(lcSystem).noquote() << "remote support: unpacking failed:" << error;
        return result;
    }
    // The last point at which canceling works; once moving starts it runs on, so a cancel cannot
    // leave a mix of old and new files.
    if (AOptions.Cancel && AOptions.Cancel->load())
        return urCanceled;
    // Staging lies inside the files folder, so the renames need no copying across file systems.
    // Success also requires that the tool is then found at its path.
    return MoveInto(staging.path(), filesDir) && !TMiscUtils::RemoteToolPath().isEmpty() ? urDone : urFailed;
}

QString DownloadSpeedText(qint64 ABytes, qint64 AMilliseconds)
{
    // Multiplying first keeps the fraction of a second, and the qMax avoids dividing by 0. 5242880
    // bytes in 2000 ms give 2621440 bytes per second, shown as "ca. 2 MB/s"; rates below 1 MB/s
    // show 0.
    const qint64 speed = ABytes * 1000 / qMax<qint64>(AMilliseconds, 1);
    return QStringLiteral("ca. %1 MB/s").arg(speed / 1024 / 1024);
}
