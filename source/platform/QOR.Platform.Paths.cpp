/*
 * Works out the folders for data, cache, state, temporary files and resources, and creates, syncs,
 * replaces and sets aside files. Environment variables are looked at first: QOR_DATA_HOME
 * redirects data, cache and state together, otherwise the usual desktop locations apply.
 * ForcePrivateDirectories closes an existing tree once per run and leaves later files to the umask
 * it sets. SetAsideDamagedFile supplies the numbered names that MoveToFreeName tries in turn.
 */
#include "QOR.Platform.Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QMutex>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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
    // The mask picks the group and other bits: 0750 leaves 050 and is refused, 0700 leaves 0.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// Closes APath and, for a real folder, everything below it to others.
void ClosePrivate(const QByteArray& APath)
{
    struct stat info {};
    // lstat does not follow links, so a link counts as neither file nor folder below and the walk
    // never leaves the tree through one.
    if (::lstat(APath.constData(), &info) != 0 || info.st_uid != ::getuid())
        return;
    if (S_ISREG(info.st_mode)) {
        // A program (the remote-support tool) keeps its owner's execute bit.
        const mode_t wanted = (info.st_mode & S_IXUSR) ? 0700 : 0600;
        if ((info.st_mode & 0777) != wanted)
            ::chmod(APath.constData(), wanted);
        return;
    }
    if (!S_ISDIR(info.st_mode))
        return;
    // Done before opendir, because a folder its owner may not read could not be listed.
    if ((info.st_mode & 0777) != 0700)
        ::chmod(APath.constData(), 0700);
    DIR* dir = ::opendir(APath.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        // Following these two entries would recurse without end or climb into the parent.
        if (name != "." && name != "..")
            ClosePrivate(APath + '/' + name);
    }
    ::closedir(dir);
}

bool SyncPath(const QString& APath, int AFlags)
{
    const int fd = ::open(QFile::encodeName(APath).constData(), AFlags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// XdgFolder, or ATestFolder below QOR_DATA_HOME when that is set.
QString XdgHome(const char* AVariable, const QString& AFallback, const QString& ATestFolder)
{
    const QString overridden = EnvValue("QOR_DATA_HOME");
    // With QOR_DATA_HOME=/tmp/t the cache is /tmp/t/.cache and the state /tmp/t/.state.
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden + QLatin1Char('/') + ATestFolder);
    return XdgFolder(AVariable, AFallback);
}

}  // namespace

QString DataHome()
{
    const QString overridden = EnvValue("QOR_DATA_HOME");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString XdgFolder(const char* AVariable, const QString& AFallback)
{
    const QString value = EnvValue(AVariable);
    // An unset, empty or relative value is ignored in favour of the folder below the home
    // directory.
    if (QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + AFallback);
}

QString CacheHome()
{
    return XdgHome("XDG_CACHE_HOME", QStringLiteral(".cache"), QStringLiteral(".cache"));
}

QString StateHome()
{
    return XdgHome("XDG_STATE_HOME", QStringLiteral(".local/state"), QStringLiteral(".state"));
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
    // A folder just made is ours; one that already exists must pass the check. User 1000 gets
    // /tmp/qorplus-1000 when no variable names another place.
    if (::mkdir(encoded.constData(), 0700) == 0 || IsPrivateFolder(base))
        return base;
    // Someone else holds the name: use a fresh folder of our own for this run.
    static QString fallback;
    // The fallback is reused during the run and made anew when the temporary folder has changed or
    // the old one is gone or no longer private.
    if (fallback.isEmpty() || !fallback.startsWith(SystemTempDir() + QLatin1Char('/')) || !IsPrivateFolder(fallback)) {
        QTemporaryDir dir(SystemTempDir() + QStringLiteral("/qorplus-XXXXXX"));
        // Otherwise the folder would be deleted as soon as dir goes out of scope.
        dir.setAutoRemove(false);
        fallback = dir.path();
    }
    return fallback;
}

QString ExecutableDir()
{
    if (QCoreApplication::instance() != nullptr)
        return WithSlash(QCoreApplication::applicationDirPath());
    // applicationDirPath needs the application object; before that the kernel's link to the
    // running program serves. Sections 0 to -2 drop the file name: /usr/bin/app gives /usr/bin.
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
    // For a program in /usr/bin this gives /usr/share/qorplus/.
    return WithSlash(QDir::cleanPath(ExecutableDir() + QStringLiteral("../share/qorplus")));
}

bool ForceDirectories(const QString& AFolder)
{
    return QDir().mkpath(AFolder);
}

bool ForcePrivateDirectories(const QString& AFolder)
{
    static QMutex lock;
    static QSet<QString> closed;
    ::umask(077);
    // Cleaned so that "/a/b" and "/a/b/" count as one folder in the set.
    const QString folder = QDir::cleanPath(AFolder);
    if (!QDir().mkpath(folder))
        return false;
    // Held during ClosePrivate too, so a second thread asking for the same folder returns only
    // once it is closed.
    const QMutexLocker guard(&lock);
    // Once per folder and run: files made later are closed by the umask.
    if (!closed.contains(folder)) {
        ClosePrivate(QFile::encodeName(folder));
        closed.insert(folder);
    }
    return true;
}

bool SyncFile(const QString& AFileName)
{
    return SyncPath(AFileName, O_RDONLY);
}

// Syncing the folder puts its entries on disk, such as a name changed by ReplaceFile; syncing a
// file alone does not ensure that.
bool SyncFolder(const QString& AFolder)
{
    return SyncPath(AFolder, O_RDONLY | O_DIRECTORY);
}

// rename replaces an existing ATo in one step, but fails when the two names lie on different file
// systems.
bool ReplaceFile(const QString& AFrom, const QString& ATo)
{
    return std::rename(QFile::encodeName(AFrom).constData(), QFile::encodeName(ATo).constData()) == 0;
}

// Returns the name taken, or an empty string when the move fails or all numbers from 0 to 999 are
// in use.
QString MoveToFreeName(const QString& AFileName, const std::function<QString(int ANumber)>& ANameOf)
{
    const QByteArray from = QFile::encodeName(AFileName);
    for (int n = 0; n < 1000; ++n) {
        const QString target = ANameOf(n);
        // A hard link fails on a name that is taken, so nothing is replaced.
        if (::link(from.constData(), QFile::encodeName(target).constData()) == 0) {
            ::unlink(from.constData());
            return target;
        }
        if (errno == EEXIST)
            continue;
        // No hard links on this file system: take the first free name.
        if (QFileInfo::exists(target))
            continue;
        // Success or failure, this ends the search; only a taken name leads to the next number.
        return ::rename(from.constData(), QFile::encodeName(target).constData()) == 0 ? target : QString();
    }
    return QString();
}

QString SetAsideDamagedFile(const QString& AFileName)
{
    return MoveToFreeName(AFileName, [&AFileName](int ANumber) {
        // Number 0 adds no suffix: "x.db.damaged" comes first, then "x.db.damaged.1".
        return AFileName + QStringLiteral(".damaged") + (ANumber ? QStringLiteral(".%1").arg(ANumber) : QString());
    });
}

bool KeepDamagedFile(const QString& AFileName)
{
    const QString aside = AFileName + QStringLiteral(".damaged");
    // QFile::rename refuses a name that exists, so the earlier copy goes first and only the latest
    // is kept.
    QFile::remove(aside);
    return QFile::rename(AFileName, aside);
}

}  // namespace qor
