#include "QOR.Database.Backup.h"

#include "QOR.Database.Helper.h"

#include <sqlite3.h>

#include <memory>

namespace {

struct TBackupCloser {
    void operator()(sqlite3_backup* ABackup) const { sqlite3_backup_finish(ABackup); }
};

struct TTargetCloser {
    void operator()(sqlite3* AHandle) const { sqlite3_close_v2(AHandle); }
};

// The target is opened plainly: it gets the source's pages and settings.
std::unique_ptr<sqlite3, TTargetCloser> OpenTarget(const QString& AFileName, QString& AError)
{
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(AFileName.toUtf8().constData(), &handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_PRIVATECACHE, nullptr);
    std::unique_ptr<sqlite3, TTargetCloser> target(handle);
    if (rc != SQLITE_OK) {
        AError = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        target.reset();
    }
    return target;
}

}  // namespace

bool TLiteBackup::Run(const QString& ASource, const QString& ATarget, const std::atomic<bool>& AStop,
                      QString& AError) const
{
    const std::unique_ptr<TLiteDB> source = TLiteDB::Create(ASource, QStringLiteral("ReadWrite"), &AError);
    if (!source)
        return false;
    const auto target = OpenTarget(ATarget, AError);
    if (!target)
        return false;
    std::unique_ptr<sqlite3_backup, TBackupCloser> backup(
        sqlite3_backup_init(target.get(), "main", source->Handle(), "main"));
    if (!backup) {
        AError = QString::fromUtf8(sqlite3_errmsg(target.get()));
        return false;
    }
    for (;;) {
        if (AStop.load()) {
            AError = QStringLiteral("backup stopped");
            return false;
        }
        const int rc = sqlite3_backup_step(backup.get(), PagesPerStep);
        if (OnStep)
            OnStep(sqlite3_backup_remaining(backup.get()), sqlite3_backup_pagecount(backup.get()));
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            sqlite3_sleep(LockRetryMs);
            continue;
        }
        if (rc != SQLITE_OK) {
            AError = QString::fromUtf8(sqlite3_errstr(rc));
            return false;
        }
    }
    // Finishing reports a failure of the last step's write.
    if (sqlite3_backup_finish(backup.release()) != SQLITE_OK) {
        AError = QString::fromUtf8(sqlite3_errmsg(target.get()));
        return false;
    }
    return true;
}
