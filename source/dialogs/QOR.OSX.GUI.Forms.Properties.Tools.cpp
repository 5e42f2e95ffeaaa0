#include "QOR.OSX.GUI.Forms.Properties.Tools.h"

#include "QOR.Database.Backup.h"
#include "QOR.OSX.Running.h"
#include "QOR.Platform.Paths.h"

#include <QDir>
#include <QFile>

#include <atomic>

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
    const std::atomic<bool> never{false};
    const bool ok = TLiteBackup().Run(ASource, ATarget, never, AError);
    if (!ok)
        QFile::remove(ATarget);
    return ok;
}
