#pragma once
// The remote-support tool's archive: checked before anything of it is
// unpacked (its digest must be the one the service configuration names,
// and no entry may leave the target folder), then unpacked by the program
// itself into a fresh staging folder and moved into place. Only plain files
// and folders are ever written: no links or special files of any kind.

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>

struct TZipEntry {
    QString Name;
    bool IsLink = false;
    bool IsSpecial = false;  // a pipe, device or socket by its mode
};

// The entries of AArchive's central directory; false when it is no ZIP archive.
bool ReadZipEntries(const QByteArray& AArchive, QList<TZipEntry>& AEntries);

// True when no entry is absolute, steps up (".."), is a link or special.
bool SafeZipEntries(const QList<TZipEntry>& AEntries);

// The digest the archive must have ([remotesupport] sha256), lower case.
QString ExpectedRemoteToolDigest();

// urOversized: a file unpacked to more than its entry declared (stopped
// at that point). urBadDigest: the archive is not the one the
// configuration names.
enum TUnpackResult { urDone, urFailed, urNoSpace, urCanceled, urOversized, urBadDigest };

// Writes ASize bytes of AData to the open file AFile; false with errno set
// on failure. Tests replace it to fail like a full disk.
using TUnpackWriter = std::function<bool(int AFile, const char* AData, size_t ASize)>;

struct TUnpackOptions {
    // Bounds of what one archive may unpack to.
    qint64 MaxBytes = 512LL * 1024 * 1024;
    int MaxEntries = 10000;
    // Left free on the disk after unpacking, for the database and the rest.
    qint64 SpareBytes = 64LL * 1024 * 1024;
    // Raised to stop between two blocks; nullptr: never.
    const std::atomic_bool* Cancel = nullptr;
    TUnpackWriter Writer;  // empty: write(2)
};

// Unpacks the ZIP archive AArchiveFile into the existing, empty folder
// ATarget. Every entry is checked and the sizes and free space counted
// before the first byte is written. On any result but urDone, ATarget may
// hold part of the archive: the caller removes it.
TUnpackResult UnpackArchive(const QString& AArchiveFile, const QString& ATarget, const TUnpackOptions& AOptions,
                            QString& AError);

// Checks the archive file and unpacks it into the program's files folder;
// urDone when the tool is there afterwards. Nothing is written outside a
// staging folder, which is gone afterwards whatever the result, unless
// every check and the unpacking succeeded.
TUnpackResult InstallRemoteTool(const QString& AArchiveFile, const QString& AExpectedSHA256,
                                const TUnpackOptions& AOptions = {});

// "ca. %d MB/s" of ABytes in AMilliseconds (at least one counted).
QString DownloadSpeedText(qint64 ABytes, qint64 AMilliseconds);
