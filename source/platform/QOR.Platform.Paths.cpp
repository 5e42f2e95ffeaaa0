#include "QOR.Platform.Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace qor {
namespace {

QString EnvValue(const char* AName)
{
    return qEnvironmentVariable(AName);
}

QString WithSlash(QString APath)
{
    if (!APath.endsWith(QLatin1Char('/')))
        APath += QLatin1Char('/');
    return APath;
}

// True when APath is a real folder (not a link) owned by us and closed to others.
bool IsPrivateFolder(const QString& APath)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(APath).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

QString DataHome()
{
    const QString overridden = EnvValue("QOR_DATA_HOME");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString CacheHome()
{
    const QString overridden = EnvValue("QOR_DATA_HOME");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden + QStringLiteral("/.cache"));
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

QString SystemTempDir()
{
    for (const char* name : {"TMP", "TMPDIR", "TEMP"}) {
        const QString value = EnvValue(name);
        if (!value.isEmpty())
            return QDir::cleanPath(value);
    }
    return QStringLiteral("/tmp");
}

QString PrivateTempDir()
{
    const QString base = SystemTempDir() + QStringLiteral("/qorplus-") + QString::number(::getuid());
    const QByteArray encoded = QFile::encodeName(base);
    if (::mkdir(encoded.constData(), 0700) == 0 || IsPrivateFolder(base))
        return base;
    // Someone else holds the name: use a fresh folder of our own for this run.
    static QString fallback;
    if (fallback.isEmpty() || !fallback.startsWith(SystemTempDir() + QLatin1Char('/')) || !IsPrivateFolder(fallback)) {
        QTemporaryDir dir(SystemTempDir() + QStringLiteral("/qorplus-XXXXXX"));
        dir.setAutoRemove(false);
        fallback = dir.path();
    }
    return fallback;
}

QString ExecutableDir()
{
    if (QCoreApplication::instance() != nullptr)
        return WithSlash(QCoreApplication::applicationDirPath());
    return WithSlash(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2));
}

QString ResourcesRoot()
{
    const QString overridden = EnvValue("QOR_RESOURCES");
    if (!overridden.isEmpty())
        return WithSlash(QDir::cleanPath(overridden));
    const QString beside = ExecutableDir() + QStringLiteral("resources");
    if (QFileInfo(beside).isDir())
        return WithSlash(beside);
    return WithSlash(QDir::cleanPath(ExecutableDir() + QStringLiteral("../share/qorplus")));
}

bool ForceDirectories(const QString& AFolder)
{
    return QDir().mkpath(AFolder);
}

bool KeepDamagedFile(const QString& AFileName)
{
    const QString aside = AFileName + QStringLiteral(".damaged");
    QFile::remove(aside);
    return QFile::rename(AFileName, aside);
}

}  // namespace qor
