#include "QOR.OSX.GUI.Forms.Properties.Tools.h"

#include "QOR.OSX.Running.h"
#include "QOR.Platform.Paths.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <sqlite3.h>

#include <memory>

namespace {

using TDatabase = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

TDatabase Open(const QString& AFile, int AFlags, QString& AError)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(AFile.toUtf8().constData(), &db, AFlags, nullptr);
    TDatabase held(db, &sqlite3_close);
    if (rc != SQLITE_OK)
        AError = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    else
        sqlite3_busy_timeout(db, 8000);
    return rc == SQLITE_OK ? std::move(held) : TDatabase(nullptr, &sqlite3_close);
}

// Copies a few pages per step; a step that meets a lock is tried again.
bool Backup(sqlite3* ASource, sqlite3* ATarget, QString& AError)
{
    sqlite3_backup* backup = sqlite3_backup_init(ATarget, "main", ASource, "main");
    if (backup == nullptr) {
        AError = QString::fromUtf8(sqlite3_errmsg(ATarget));
        return false;
    }
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(backup, 64);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            QThread::msleep(25);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        AError = QString::fromUtf8(sqlite3_errstr(rc));
    return rc == SQLITE_DONE;
}

}  // namespace

QString TPropertiesTools::BrowserCacheDir()
{
    return qor::CacheHome() + QLatin1Char('/') + QLatin1String(TQORRunning::BundleIdentifier);
}

bool TPropertiesTools::DeleteBrowserCache()
{
    QDir cache(BrowserCacheDir());
    return !cache.exists() || cache.removeRecursively();
}

bool TPropertiesTools::CopyDatabase(const QString& ASource, const QString& ATarget, QString& AError)
{
    if (!QFile::exists(ASource)) {
        AError = QStringLiteral("no database at ") + ASource;
        return false;
    }
    QFile::remove(ATarget);
    bool ok = false;
    {
        TDatabase source = Open(ASource, SQLITE_OPEN_READONLY, AError);
        TDatabase target = source ? Open(ATarget, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, AError)
                                  : TDatabase(nullptr, &sqlite3_close);
        ok = target && Backup(source.get(), target.get(), AError);
    }
    if (!ok)
        QFile::remove(ATarget);
    return ok;
}
