#pragma once
// Files kept on disk under names the callers choose (the pictures of stored
// offers, as "<IntID>.dat"), spread over one-character folder levels:
// with PrefixSize 5, "123456789.dat" lies at 1/2/3/4/5/123456789.dat below
// CacheDirectory. Entries stored with type 1 also get a row in the index
// "cache.pdb" of the program's cache folder.
//
// Only the file-name part of a name counts. It is made safe before use:
// characters other than A-Z, a-z, 0-9, ".", "-" are written as "_" and two
// hexadecimal digits per UTF-8 byte ("_" itself too, so two names never
// meet), and a long name is cut and ends in a digest of the whole name.
// "." and ".." and names with an empty stem are no names.
//
// A file is written to a temporary name and renamed into place, so an
// interrupted write never leaves a truncated file that counts as cached.
// No operation throws; failures answer false or no data. Main thread only.

#include "QOR.Database.Helper.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class TQORFileCache {
public:
    // An empty ACacheDir means the program's cache folder.
    explicit TQORFileCache(const QString& ACacheDir);

    const QString& CacheDirectory() const { return FCacheDirectory; }
    // Appends a separator when missing and creates the folder when needed.
    void SetCacheDirectory(const QString& AValue);

    // Number of one-character folder levels; a shorter stem gives fewer.
    int PrefixSize = 5;

    bool Exists(const QString& AFileName) const;
    // Stores AData unless a file is cached under the name already (then true
    // and the cached file stays). An empty AData stores nothing: false.
    bool AddToCache(const QString& AFileName, const QByteArray& AData, int AType);
    // Copies the existing file AFileName, whose file-name part is the cache
    // name, unless a file is cached under that name already.
    bool AddToCache(const QString& AFileName, int AType);
    // The cached bytes, or nothing when the name is not cached.
    std::optional<QByteArray> GetFromCache(const QString& AFileName) const;
    bool GetFromCache(const QString& AFileName, QByteArray& AOutput) const;
    // Copies the existing file AFileName into the cache, replacing.
    bool UpdateToCache(const QString& AFileName);
    // Same as AddToCache with type 0: a cached file is kept.
    bool UpdateToCache(const QString& AFileName, const QByteArray& AData);
    // True when a cached file was found and deleted.
    bool RemoveFromCache(const QString& AFileName);

    // The path below CacheDirectory for AFileName, empty when it is no name.
    QString RelativePath(const QString& AFileName) const;
    // The index connection; never null, unopened when cache.pdb cannot be
    // opened (the cached files work without it).
    TLiteDB& CacheDB() const { return *FCacheDB; }

private:
    QString FullPath(const QString& AFileName) const;
    bool Store(const QString& AFileName, const QByteArray& AData, int AType, bool AReplace);
    void AddIndexRow(const QString& ARelativePath, int AType);

    std::unique_ptr<TLiteDB> FCacheDB;
    QString FCacheDirectory;
};
