#include "QOR.Utils.Layout.h"

#include "QOR.OSX.Running.h"
#include "QOR.Utils.Misc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct TOldPlace {
    TMiscUtils::TQORBase Base;
    const char* Name;
};

// What the old layout kept in the data folder, and the base it goes to.
constexpr TOldPlace OldPlaces[] = {
    {TMiscUtils::qbCache, "cache"},
    {TMiscUtils::qbState, "debug.log"},
    {TMiscUtils::qbState, "debug.log.1"},
    {TMiscUtils::qbState, "debug.log.2"},
};

constexpr QDir::Filters Everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

bool Exists(const QString& APath)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(APath).constData(), &info) == 0;
}

bool IsEmptyFolder(const QString& APath)
{
    const QFileInfo info(APath);
    return info.isDir() && !info.isSymLink() && QDir(APath).isEmpty(Everything);
}

bool RemoveTree(const QString& APath)
{
    const QFileInfo info(APath);
    if (info.isDir() && !info.isSymLink())
        return QDir(APath).removeRecursively();
    return QFile::remove(APath);
}

// Copies a file, a link (as the link) or a folder with all it holds.
bool CopyTree(const QString& AFrom, const QString& ATo)
{
    const QFileInfo from(AFrom);
    if (from.isSymLink()) {
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(AFrom).constData(), target, sizeof target - 1);
        if (length < 0)
            return false;
        target[length] = '\0';
        return ::symlink(target, QFile::encodeName(ATo).constData()) == 0;
    }
    if (!from.isDir())
        return QFile::copy(AFrom, ATo);
    if (!QDir().mkdir(ATo))
        return false;
    for (const QString& name : QDir(AFrom).entryList(Everything))
        if (!CopyTree(AFrom + QLatin1Char('/') + name, ATo + QLatin1Char('/') + name))
            return false;
    return true;
}

// Moves AFrom to ATo; empty when done, else why it stayed.
QString MoveOne(const QString& AFrom, const QString& ATo)
{
    if (IsEmptyFolder(ATo))
        QDir().rmdir(ATo);
    if (Exists(ATo))
        return QStringLiteral("%1 exists already").arg(ATo);
    const QByteArray to = QFile::encodeName(ATo);
    if (std::rename(QFile::encodeName(AFrom).constData(), to.constData()) == 0)
        return QString();
    if (errno != EXDEV)
        return QString::fromLocal8Bit(std::strerror(errno));
    // Another file system: the old files go only once the copy is whole.
    const QString part = ATo + QStringLiteral(".moving");
    if (Exists(part))
        RemoveTree(part);  // what a start that was cut off had copied
    if (!CopyTree(AFrom, part) || std::rename(QFile::encodeName(part).constData(), to.constData()) != 0) {
        RemoveTree(part);
        return QStringLiteral("it could not be copied to %1").arg(ATo);
    }
    if (!RemoveTree(AFrom))
        return QStringLiteral("it was copied to %1, but not all of it could be removed").arg(ATo);
    return QString();
}

}  // namespace

TLayoutMove MoveOldLayout()
{
    TLayoutMove result;
    const QString old = TMiscUtils::QORFolderOf(TMiscUtils::qbData);
    bool any = false;
    for (const TOldPlace& place : OldPlaces)
        any = any || Exists(old + QLatin1String(place.Name));
    if (!any)
        return result;
    // Closes what an earlier version left open to others, before it moves.
    TMiscUtils::GetQORDir();
    // Its open files would be pulled away from under it.
    if (TQORRunning::IsOtherCopyRunning()) {
        result.Failed << QStringLiteral("%1: another copy of the program runs, the old files stay until a start "
                                        "without it").arg(old);
        return result;
    }
    for (const TOldPlace& place : OldPlaces) {
        const QString from = old + QLatin1String(place.Name);
        if (!Exists(from))
            continue;
        const QString folder = TMiscUtils::GetQORFolder(place.Base);
        const QString to = folder + QLatin1String(place.Name);
        const QString why = QFileInfo(folder).isDir() ? MoveOne(from, to)
                                                      : QStringLiteral("the folder %1 cannot be made").arg(folder);
        if (why.isEmpty())
            result.Moved << from + QStringLiteral(" -> ") + to;
        else
            result.Failed << from + QStringLiteral(" stays: ") + why;
    }
    return result;
}
