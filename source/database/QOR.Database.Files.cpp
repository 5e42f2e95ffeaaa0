/*
 * Opens the program's own small database files and judges whether a file is damaged. Both tests
 * read through short-lived connections made by OpenReadOnly and sort the engine's codes with
 * IsDamage, so that a lock or a missing right is not taken for damage. OpenOwnDatabase asks
 * IsDamagedDatabase only after a failed open, and deletes only on its yes; QuickCheckFile is the
 * deeper test and deletes nothing but journal files.
 */
#include "QOR.Database.Files.h"

#include "QOR.Platform.Log.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// As long as every connection waits for a lock.
constexpr int BusyTimeoutMs = 8000;

struct TFileCloser {
    void operator()(sqlite3* AHandle) const { sqlite3_close_v2(AHandle); }
};

bool IsDamage(int ACode)
{
    // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and
    // 779 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = ACode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Read only, so that closing it never checkpoints a journal into the file.
std::unique_ptr<sqlite3, TFileCloser> OpenReadOnly(const QString& AFileName, int& ACode)
{
    sqlite3* handle = nullptr;
    ACode = sqlite3_open_v2(QFile::encodeName(AFileName).constData(), &handle,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_PRIVATECACHE, nullptr);
    // SQLite mostly hands out a handle even when opening fails, so it is owned before the code is
    // looked at.
    std::unique_ptr<sqlite3, TFileCloser> db(handle);
    if (ACode != SQLITE_OK)
        db.reset();
    return db;
}

TFileState QuickCheckOpened(const QString& AFileName)
{
    int rc = SQLITE_OK;
    const auto db = OpenReadOnly(AFileName, rc);
    if (!db)
        return IsDamage(rc) ? TFileState::fsDamaged : TFileState::fsUnreadable;
    sqlite3_busy_timeout(db.get(), BusyTimeoutMs);
    sqlite3_stmt* statement = nullptr;
    // One finding is enough; the check stops there.
    rc = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check(1);", -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    // The text belongs to the statement and must be compared before the finalize below.
    const bool ok = rc == SQLITE_ROW
        && QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == QLatin1String("ok");
    sqlite3_finalize(statement);
    // A row with any other text is a finding. Without a row the code decides: SQLITE_BUSY, for
    // one, means unreadable.
    if (rc == SQLITE_ROW)
        return ok ? TFileState::fsIntact : TFileState::fsDamaged;
    return IsDamage(rc) ? TFileState::fsDamaged : TFileState::fsUnreadable;
}

}  // namespace

bool IsDamagedDatabase(const QString& AFileName)
{
    if (!QFileInfo(AFileName).isFile())
        return false;
    int rc = SQLITE_OK;
    const auto db = OpenReadOnly(AFileName, rc);
    // Opening alone does not read the header; this query does, so a file of another kind shows
    // itself here.
    if (db)
        rc = sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    return IsDamage(rc);
}

TFileState QuickCheckFile(const QString& AFileName)
{
    if (!QFileInfo(AFileName).isFile())
        return TFileState::fsUnreadable;
    // A read-only connection still makes the journal's files of a WAL file;
    // those it made go again, so that the file lies as it was.
    const QString wal = AFileName + QStringLiteral("-wal");
    const QString shm = AFileName + QStringLiteral("-shm");
    // Noted before the check opens the file; afterwards nobody could tell whose files they are.
    const bool hadWal = QFileInfo::exists(wal);
    const bool hadShm = QFileInfo::exists(shm);
    QElapsedTimer took;
    took.start();
    const TFileState state = QuickCheckOpened(AFileName);
    const char* result = state == TFileState::fsIntact    ? "intact"
                         : state == TFileState::fsDamaged ? "damaged"
                                                          : "unreadable";
    qCInfo(lcDB).noquote().nospace() << "quick check of " << QFileInfo(AFileName).fileName() << ": " << result << " ("
                                     << took.elapsed() << " ms)";
    // A log with content may hold commits of a connection opened meanwhile, so only an empty one
    // goes.
    if (!hadWal && QFileInfo(wal).size() == 0)
        QFile::remove(wal);
    if (!hadShm)
        QFile::remove(shm);
    return state;
}

std::unique_ptr<TLiteDB> OpenOwnDatabase(const QString& AFileName)
{
    const QString mode = QStringLiteral("CreateUTF16");
    QString error;
    if (auto db = TLiteDB::Create(AFileName, mode, &error))
        return db;
    if (!IsDamagedDatabase(AFileName))
        return TLiteDB::Unopened(QStringLiteral("%1: %2").arg(AFileName, error));
    // The side files go too, or an old log or journal could be taken for the new file's own.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(AFileName + QLatin1String(suffix));
    if (auto db = TLiteDB::Create(AFileName, mode, &error))
        return db;
    return TLiteDB::Unopened(QStringLiteral("%1: %2").arg(AFileName, error));
}
