#include "QOR.Database.Backup.h"

#include <sqlite3.h>

#include <memory>

namespace {

// As long as every connection waits for a lock.
constexpr int BusyTimeoutMs = 8000;

struct TBackupCloser {
    void operator()(sqlite3_backup* ABackup) const { sqlite3_backup_finish(ABackup); }
};

struct TFileCloser {
    void operator()(sqlite3* AHandle) const { sqlite3_close_v2(AHandle); }
};

// Both files are opened plainly: the target gets the source's pages and
// settings, and the source is only read (no statement waits for a lock
// before the copy's own wait, which a stop can end).
std::unique_ptr<sqlite3, TFileCloser> OpenFile(const QString& AFileName, int AFlags, QString& AError)
{
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(AFileName.toUtf8().constData(), &handle, AFlags | SQLITE_OPEN_PRIVATECACHE, nullptr);
    std::unique_ptr<sqlite3, TFileCloser> target(handle);
    if (rc != SQLITE_OK) {
        AError = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
        target.reset();
    }
    return target;
}

// The source's wait for a lock: as long as any connection's, but a stop
// ends it at once.
struct TLockWait {
    const std::atomic<bool>* Stop;
    int PauseMs;
    int LimitMs;
    static int Handler(void* AWait, int ATries)
    {
        const auto* wait = static_cast<const TLockWait*>(AWait);
        if (wait->Stop->load() || ATries * wait->PauseMs >= wait->LimitMs)
            return 0;
        sqlite3_sleep(wait->PauseMs);
        return 1;
    }
};

// Holds one read transaction on the source for the whole copy. Deferred:
// the first read takes the snapshot.
class TSnapshot {
public:
    explicit TSnapshot(sqlite3* ASource) : FSource(ASource) {}
    ~TSnapshot()
    {
        if (FHeld)
            sqlite3_exec(FSource, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    TSnapshot(const TSnapshot&) = delete;
    TSnapshot& operator=(const TSnapshot&) = delete;

    bool Take(QString& AError)
    {
        if (sqlite3_exec(FSource, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            AError = QString::fromUtf8(sqlite3_errmsg(FSource));
            return false;
        }
        FHeld = true;
        if (sqlite3_exec(FSource, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
            AError = QString::fromUtf8(sqlite3_errmsg(FSource));
            return false;
        }
        return true;
    }

private:
    sqlite3* FSource;
    bool FHeld = false;
};

}  // namespace

bool TLiteBackup::Run(const QString& ASource, const QString& ATarget, const std::atomic<bool>& AStop,
                      QString& AError) const
{
    TLockWait wait{&AStop, qMax(LockRetryMs, 1), BusyTimeoutMs};
    const auto source = OpenFile(ASource, SQLITE_OPEN_READWRITE, AError);
    if (!source)
        return false;
    const auto target = OpenFile(ATarget, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, AError);
    if (!target)
        return false;
    sqlite3_busy_handler(source.get(), &TLockWait::Handler, &wait);
    TSnapshot snapshot(source.get());
    if (!snapshot.Take(AError)) {
        if (AStop.load())
            AError = QStringLiteral("backup stopped");
        return false;
    }
    std::unique_ptr<sqlite3_backup, TBackupCloser> backup(
        sqlite3_backup_init(target.get(), "main", source.get(), "main"));
    if (!backup) {
        AError = QString::fromUtf8(sqlite3_errmsg(target.get()));
        return false;
    }
    int restarts = 0;
    int lastRemaining = -1;
    for (;;) {
        if (AStop.load()) {
            AError = QStringLiteral("backup stopped");
            return false;
        }
        const int pages = restarts > MaxRestarts ? -1 : PagesPerStep;
        const int rc = sqlite3_backup_step(backup.get(), pages);
        const int remaining = sqlite3_backup_remaining(backup.get());
        if (lastRemaining >= 0 && remaining > lastRemaining)
            ++restarts;
        lastRemaining = remaining;
        if (OnStep)
            OnStep(remaining, sqlite3_backup_pagecount(backup.get()));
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
