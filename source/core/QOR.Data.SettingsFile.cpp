/*
 * Every setter goes through Remember, which puts the change into the in-memory image at once and
 * queues it. Save replays the queue in order onto a fresh read of the file, then makes the merged
 * result the new image. Load drops the queue, so unsaved changes must be saved before it is
 * called.
 */
#include "QOR.Data.SettingsFile.h"

#include "QOR.Platform.Log.h"
#include "QOR.Platform.Paths.h"

#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

// QLockFile guards against other processes; threads of this one share it.
QMutex SaveLock;
// Milliseconds a save waits for another process before it gives up with an error.
constexpr int LockWaitMs = 5000;

}  // namespace

TSettingsFile::TSettingsFile(const QString& AFileName)
{
    FImage.SetFileName(AFileName);
}

bool TSettingsFile::Load()
{
    FChanges.clear();
    const bool ok = FImage.Reload();
    FLastError = FImage.LastError();
    return ok;
}

bool TSettingsFile::Save()
{
    FLastError.clear();
    if (FChanges.empty())
        return true;
    const size_t changes = FChanges.size();
    const bool ok = WriteChanges();
    const QString name = QFileInfo(FileName()).fileName();
    if (ok)
        qCInfo(lcSettings).noquote().nospace() << name << " saved (" << changes << " values written)";
    else
        qCWarning(lcSettings).noquote() << name << "not saved:" << FLastError;
    return ok;
}

bool TSettingsFile::WriteChanges()
{
    // Taken before the file lock and released after it, so threads queue here and only one at a
    // time competes with other processes.
    QMutexLocker threads(&SaveLock);
    QLockFile lock(FileName() + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs)) {
        FLastError = QStringLiteral("settings file is locked: ") + FileName();
        return false;
    }
    // Must be read after the lock is held; an earlier read could miss keys another writer has just
    // saved.
    qor::TMemIniFile current(FileName());
    if (!current.LastError().isEmpty()) {
        FLastError = current.LastError();
        return false;
    }
    // A file with bytes but no section is no settings file we could read:
    // it stays beside the new one rather than being written over.
    if (current.ReadSections().isEmpty() && QFileInfo(FileName()).size() > 0 && !qor::KeepDamagedFile(FileName())) {
        FLastError = QStringLiteral("unreadable settings file cannot be moved aside: ") + FileName();
        return false;
    }
    for (const TChange& change : FChanges)
        Apply(current, change);
    if (!current.UpdateFile()) {
        FLastError = current.LastError();
        return false;
    }
    // The image now also shows what other writers have stored since the last read.
    FImage.SetText(current.Text());
    // Reached only on success: after a failure the queue stays, and the next Save tries the same
    // changes again.
    FChanges.clear();
    return true;
}

void TSettingsFile::WriteString(const QString& ASection, const QString& AKey, const QString& AValue)
{
    Remember({ASection, AKey, AValue});
}

void TSettingsFile::WriteInteger(const QString& ASection, const QString& AKey, qint64 AValue)
{
    Remember({ASection, AKey, QString::number(AValue)});
}

void TSettingsFile::WriteBool(const QString& ASection, const QString& AKey, bool AValue)
{
    Remember({ASection, AKey, AValue ? QStringLiteral("1") : QStringLiteral("0")});
}

void TSettingsFile::DeleteKey(const QString& ASection, const QString& AKey)
{
    // Judged by the image alone, so a key that only another writer has added since is not deleted.
    if (FImage.ValueExists(ASection, AKey))
        Remember({ASection, AKey, QString(), true});
}

void TSettingsFile::FillString(const QString& ASection, const QString& AKey, const QString& AValue)
{
    if (!FImage.ValueExists(ASection, AKey))
        Remember({ASection, AKey, AValue, false, true});
}

void TSettingsFile::Remember(TChange AChange)
{
    // A key that already holds the value is no change of this writer's, so a
    // save leaves whatever another writer put there since.
    if (!AChange.Deleted && FImage.ValueExists(AChange.Section, AChange.Key)
        && FImage.ReadString(AChange.Section, AChange.Key, QString()) == AChange.Value)
        return;
    // Comes before the push_back, which moves the change away.
    Apply(FImage, AChange);
    FChanges.push_back(std::move(AChange));
}

void TSettingsFile::Apply(qor::TMemIniFile& AIni, const TChange& AChange)
{
    // For a fill this is checked a second time during a save: if the image lacked the key but the
    // file has gained it meanwhile, the file's value stays.
    if (AChange.FillOnly && AIni.ValueExists(AChange.Section, AChange.Key))
        return;
    if (AChange.Deleted)
        AIni.DeleteKey(AChange.Section, AChange.Key);
    else
        AIni.WriteString(AChange.Section, AChange.Key, AChange.Value);
}
