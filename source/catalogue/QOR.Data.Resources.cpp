/*
 * Opens a database by its file name below the resources folder; on failure it logs path and reason
 * and passes the error to the replacement connection.
 */
#include "QOR.Data.Resources.h"

#include "QOR.Platform.Log.h"
#include "QOR.Utils.Misc.h"

#include <QDebug>

std::unique_ptr<TLiteDB> OpenResourceDatabase(const QString& AFileName)
{
    const QString path = TMiscUtils::GetResourcesDir() + AFileName;
    QString error;
    std::unique_ptr<TLiteDB> db = TLiteDB::Create(path, QStringLiteral("ReadOnly"), &error);
    if (db)
        return db;
    qCWarning(lcDB).noquote() << "Cannot open" << path << ":" << error;
    return TLiteDB::Unopened(error);
}
