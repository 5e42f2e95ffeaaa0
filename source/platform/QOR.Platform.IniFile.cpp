/*
 * Parses ini text into an ordered list of sections with their key and value pairs, and turns that
 * list back into text. Reload decodes the file and passes it to SetText; UpdateFile saves what
 * Text builds, so edits stay in memory until it is called, and a Reload before then discards them.
 * Lookups are linear scans through SameName, which ignores case while the stored spelling is kept.
 * The typed reads and writes all pass through ReadString and WriteString. Comment lines are not
 * stored, so a save drops them from the file.
 */
#include "QOR.Platform.IniFile.h"

#include "QOR.Platform.Format.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QStringDecoder>

namespace qor {
namespace {

bool SameName(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

}  // namespace

TMemIniFile::TMemIniFile(const QString& AFileName) : FFileName(AFileName)
{
    Reload();
}

bool TMemIniFile::Reload()
{
    // Cleared before anything can fail: after a false result the ini is empty and no longer holds
    // the earlier entries.
    FSections.clear();
    FLastError.clear();
    if (FFileName.isEmpty() || !QFileInfo::exists(FFileName))
        return true;
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        FLastError = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        FLastError = file.errorString();
        return false;
    }
    // UTF-8 (with or without byte order mark); a file in an 8-bit code page
    // is read as Latin-1 rather than losing its umlauts.
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    // One invalid sequence is enough to read the whole file as Latin-1, for example a lone byte
    // 0xFC, which is "ü" there.
    if (decoder.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    SetText(text);
    return true;
}

bool TMemIniFile::UpdateFile()
{
    FLastError.clear();
    if (FFileName.isEmpty()) {
        FLastError = QStringLiteral("no file name");
        return false;
    }
    // QSaveFile creates its temporary file beside the target, so the folder must exist before
    // open.
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        FLastError = file.errorString();
        return false;
    }
    file.write(Text().toUtf8());
    // commit also fails when the write before it failed; the old file then stays as it was.
    if (!file.commit()) {
        FLastError = file.errorString();
        return false;
    }
    return true;
}

void TMemIniFile::SetText(const QString& AText)
{
    FSections.clear();
    TSection* current = nullptr;
    const QStringList lines = AText.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        // Trimming also removes the carriage return that splitting at line feeds leaves in files
        // with CRLF line ends.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A header that appears twice continues the first section of that name. FindOrAdd may
            // move the sections in memory, but current is replaced by the same call.
            current = &FindOrAdd(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        // Entries above the first header belong to no section and are dropped.
        if (current == nullptr)
            continue;
        // Only the first equals sign splits: "a = b=c" gives key "a" and value "b=c". A line
        // without one becomes a key with an empty value, and Text writes it back with "=" added.
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? line : line.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        // A key that appears twice keeps its first value, as reads always did.
        bool seen = false;
        for (const TEntry& e : current->Entries)
            seen = seen || SameName(e.Key, key);
        if (!seen)
            current->Entries.push_back({key, value});
    }
}

QString TMemIniFile::Text() const
{
    QString text;
    for (const TSection& s : FSections) {
        text += QLatin1Char('[') + s.Name + QLatin1String("]\n");
        for (const TEntry& e : s.Entries)
            text += e.Key + QLatin1Char('=') + e.Value + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text;
}

const TMemIniFile::TSection* TMemIniFile::Find(const QString& ASection) const
{
    for (const TSection& s : FSections)
        if (SameName(s.Name, ASection))
            return &s;
    return nullptr;
}

// The reference holds only until FSections next grows or shrinks.
TMemIniFile::TSection& TMemIniFile::FindOrAdd(const QString& ASection)
{
    for (TSection& s : FSections)
        if (SameName(s.Name, ASection))
            return s;
    FSections.push_back({ASection, {}});
    return FSections.back();
}

const TMemIniFile::TEntry* TMemIniFile::Find(const QString& ASection, const QString& AKey) const
{
    const TSection* s = Find(ASection);
    if (s == nullptr)
        return nullptr;
    for (const TEntry& e : s->Entries)
        if (SameName(e.Key, AKey))
            return &e;
    return nullptr;
}

QString TMemIniFile::ReadString(const QString& ASection, const QString& AKey, const QString& ADefault) const
{
    const TEntry* e = Find(ASection, AKey);
    // ADefault stands in for a missing entry only; a key with an empty value returns the empty
    // string.
    return e != nullptr ? e->Value : ADefault;
}

void TMemIniFile::WriteString(const QString& ASection, const QString& AKey, const QString& AValue)
{
    // Line breaks would split the entry; a raw value never holds one.
    QString value = AValue;
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Creates a missing section. A key that exists keeps its place and spelling, and only its
    // value changes.
    TSection& s = FindOrAdd(ASection);
    for (TEntry& e : s.Entries) {
        if (SameName(e.Key, AKey)) {
            e.Value = value;
            return;
        }
    }
    s.Entries.push_back({AKey, value});
}

int TMemIniFile::ReadInteger(const QString& ASection, const QString& AKey, int ADefault) const
{
    return StrToIntDef(ReadString(ASection, AKey, QString()), ADefault);
}

qint64 TMemIniFile::ReadInt64(const QString& ASection, const QString& AKey, qint64 ADefault) const
{
    return StrToInt64Def(ReadString(ASection, AKey, QString()), ADefault);
}

void TMemIniFile::WriteInteger(const QString& ASection, const QString& AKey, qint64 AValue)
{
    WriteString(ASection, AKey, QString::number(AValue));
}

bool TMemIniFile::ReadBool(const QString& ASection, const QString& AKey, bool ADefault) const
{
    // The default travels as 1 or 0, so "2" reads as true, while "yes" is no number and gives
    // ADefault.
    return ReadInteger(ASection, AKey, ADefault ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString& ASection, const QString& AKey, bool AValue)
{
    WriteString(ASection, AKey, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TMemIniFile::SectionExists(const QString& ASection) const
{
    return Find(ASection) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& ASection, const QString& AKey) const
{
    return Find(ASection, AKey) != nullptr;
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList names;
    for (const TSection& s : FSections)
        names << s.Name;
    return names;
}

QStringList TMemIniFile::ReadSection(const QString& ASection) const
{
    QStringList keys;
    if (const TSection* s = Find(ASection))
        for (const TEntry& e : s->Entries)
            keys << e.Key;
    return keys;
}

void TMemIniFile::EraseSection(const QString& ASection)
{
    std::erase_if(FSections, [&](const TSection& s) { return SameName(s.Name, ASection); });
}

// The section stays even when its last key goes: SectionExists remains true and Text still writes
// the header.
void TMemIniFile::DeleteKey(const QString& ASection, const QString& AKey)
{
    for (TSection& s : FSections)
        if (SameName(s.Name, ASection))
            std::erase_if(s.Entries, [&](const TEntry& e) { return SameName(e.Key, AKey); });
}

// The file name is kept, so an UpdateFile after this empties the file.
void TMemIniFile::Clear()
{
    FSections.clear();
}

}  // namespace qor
