#pragma once
// An ini file that several handlers (and threads) write at once. Each
// handler reads from its own image and remembers which keys it changed;
// saving re-reads the file under a lock, applies only those changes and
// replaces the file atomically, so no writer loses another writer's keys.

#include "QOR.Platform.IniFile.h"

#include <QString>

#include <vector>

class TSettingsFile {
public:
    explicit TSettingsFile(const QString& AFileName);

    // Reads the file into the image and forgets pending changes; false (and
    // LastError) when it exists but cannot be read.
    bool Load();
    // Writes the pending changes; false (and LastError) when the file could
    // not be locked, read or written. The image keeps the new values then.
    bool Save();

    const qor::TMemIniFile& Image() const { return FImage; }
    const QString& FileName() const { return FImage.FileName(); }
    const QString& LastError() const { return FLastError; }
    bool Modified() const { return !FChanges.empty(); }

    void WriteString(const QString& ASection, const QString& AKey, const QString& AValue);
    void WriteInteger(const QString& ASection, const QString& AKey, qint64 AValue);
    void WriteBool(const QString& ASection, const QString& AKey, bool AValue);
    void DeleteKey(const QString& ASection, const QString& AKey);
    // Writes AValue only where the file has no value for the key yet: a
    // default that must not cover what another writer put there meanwhile.
    void FillString(const QString& ASection, const QString& AKey, const QString& AValue);

private:
    bool WriteChanges();
    struct TChange {
        QString Section, Key, Value;
        bool Deleted = false;
        bool FillOnly = false;
    };
    void Remember(TChange AChange);
    static void Apply(qor::TMemIniFile& AIni, const TChange& AChange);

    qor::TMemIniFile FImage;
    std::vector<TChange> FChanges;
    QString FLastError;
};
