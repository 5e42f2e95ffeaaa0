#pragma once
// The remote-support tool's archive: checked before anything of it is
// unpacked (its digest must be the one the service configuration names,
// and no entry may leave the target folder), then unpacked by the system's
// unzip into a fresh staging folder and moved into place.

#include <QByteArray>
#include <QList>
#include <QString>

struct TZipEntry {
    QString Name;
    bool IsLink = false;
};

// The entries of AArchive's central directory; false when it is no ZIP archive.
bool ReadZipEntries(const QByteArray& AArchive, QList<TZipEntry>& AEntries);

// True when no entry is absolute, steps up ("..") or is a link.
bool SafeZipEntries(const QList<TZipEntry>& AEntries);

// The digest the archive must have ([remotesupport] sha256), lower case.
QString ExpectedRemoteToolDigest();

// Checks the archive file and unpacks it into the program's files folder;
// true when the tool is there afterwards. Nothing is written outside a
// staging folder unless every check and unzip succeeded.
bool InstallRemoteTool(const QString& AArchiveFile, const QString& AExpectedSHA256);

// "ca. %d MB/s" of ABytes in AMilliseconds (at least one counted).
QString DownloadSpeedText(qint64 ABytes, qint64 AMilliseconds);
