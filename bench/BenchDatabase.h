#pragma once
// A program folder whose qor.pdb holds many seen markers in its car table,
// shared by the benchmarks that test listings against them.

#include "QOR.Database.Base.h"
#include "QOR.Utils.Misc.h"

#include <QFile>
#include <QTemporaryDir>

namespace qorbench {

constexpr int StoredMarkers = 200000;

// The qor.pdb of a program folder in AHome, filled by AFill through the
// gateway in one transaction; its path.
template <class TFill>
QString FilledDatabase(const QTemporaryDir& AHome, TFill AFill)
{
    qputenv("QOR_DATA_HOME", AHome.path().toUtf8());
    qputenv("QOR_CREDENTIAL_STORE", "memory");
    TDBHandling gateway(true);
    TLiteTransaction transaction(*gateway.DB);
    AFill(gateway);
    return gateway.DBPath();
}

// A qor.pdb whose car table holds the markers "stored-0" ... made once;
// every benchmark works on a copy of its own.
inline const QString& TemplateDatabase()
{
    static QTemporaryDir home;
    static const QString file = FilledDatabase(home, [](TDBHandling& AGateway) {
        int id = 0;
        for (int i = 0; i < StoredMarkers; ++i)
            AGateway.AddIntID(QStringLiteral("stored-%1").arg(i), id, sePKW);
    });
    return file;
}

// A fresh copy of the template as the program folder's qor.pdb.
class TDatabaseCopy {
public:
    TDatabaseCopy()
    {
        const QString source = TemplateDatabase();
        qputenv("QOR_DATA_HOME", FHome.path().toUtf8());
        Path = TMiscUtils::GetQORDBFile();
        QFile::copy(source, Path);
    }
    QString Path;

private:
    QTemporaryDir FHome;
};

}  // namespace qorbench
