#include "QOR.Database.Files.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

bool IsDamagedDatabase(const QString& AFileName)
{
    if (!QFileInfo(AFileName).isFile())
        return false;
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(AFileName.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    sqlite3_close_v2(handle);
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::unique_ptr<TLiteDB> OpenOwnDatabase(const QString& AFileName)
{
    const QString mode = QStringLiteral("CreateUTF16");
    QString error;
    if (auto db = TLiteDB::Create(AFileName, mode, &error))
        return db;
    if (!IsDamagedDatabase(AFileName))
        return TLiteDB::Unopened(QStringLiteral("%1: %2").arg(AFileName, error));
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(AFileName + QLatin1String(suffix));
    if (auto db = TLiteDB::Create(AFileName, mode, &error))
        return db;
    return TLiteDB::Unopened(QStringLiteral("%1: %2").arg(AFileName, error));
}
