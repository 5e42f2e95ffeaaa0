#pragma once
// Ini files as the program has always written them: sections and keys
// without regard to case, values kept raw (no escaping, no quoting), the
// order of sections and keys as in the file. The whole file lives in
// memory; UpdateFile rewrites it atomically.

#include <QString>
#include <QStringList>

#include <vector>

namespace qor {

class TMemIniFile {
public:
    TMemIniFile() = default;
    // Loads AFileName when it exists; a missing file gives an empty ini.
    explicit TMemIniFile(const QString& AFileName);

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& AFileName) { FFileName = AFileName; }

    // Reads the file again; false (and LastError) when it exists but cannot
    // be read. A missing file is an empty ini.
    bool Reload();
    // Writes everything to FileName() through a temporary file that replaces
    // the old one only when it was written completely.
    bool UpdateFile();
    const QString& LastError() const { return FLastError; }

    void SetText(const QString& AText);
    QString Text() const;

    QString ReadString(const QString& ASection, const QString& AKey, const QString& ADefault) const;
    void WriteString(const QString& ASection, const QString& AKey, const QString& AValue);
    // Decimal, "$..." or "0x..." hexadecimal; ADefault when missing or no number.
    int ReadInteger(const QString& ASection, const QString& AKey, int ADefault) const;
    qint64 ReadInt64(const QString& ASection, const QString& AKey, qint64 ADefault) const;
    void WriteInteger(const QString& ASection, const QString& AKey, qint64 AValue);
    // Any number other than 0 is true; written as "1" and "0".
    bool ReadBool(const QString& ASection, const QString& AKey, bool ADefault) const;
    void WriteBool(const QString& ASection, const QString& AKey, bool AValue);

    bool SectionExists(const QString& ASection) const;
    bool ValueExists(const QString& ASection, const QString& AKey) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& ASection) const;  // the keys
    void EraseSection(const QString& ASection);
    void DeleteKey(const QString& ASection, const QString& AKey);
    void Clear();

private:
    struct TEntry {
        QString Key;
        QString Value;
    };
    struct TSection {
        QString Name;
        std::vector<TEntry> Entries;
    };

    const TSection* Find(const QString& ASection) const;
    TSection& FindOrAdd(const QString& ASection);
    const TEntry* Find(const QString& ASection, const QString& AKey) const;

    QString FFileName;
    QString FLastError;
    std::vector<TSection> FSections;
};

}  // namespace qor
