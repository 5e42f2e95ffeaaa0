/*
 * Finds out whether the branding library exists by building its path and testing for the file. The
 * folder override is shared by all callers and guarded by a mutex.
 */
#include "QOR.GUI.Utils.Branding.h"

#include "QOR.Platform.Paths.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex FolderLock;
QString LibraryFolder;

}  // namespace

TBrandingUtils::TBrandingUtils() : FHandle(IsBrandingLibraryPresent() ? 1 : 0) {}

QString TBrandingUtils::LibraryFileName()
{
    QMutexLocker lock(&FolderLock);
    const QString folder = LibraryFolder.isEmpty() ? qor::ExecutableDir() : LibraryFolder + QLatin1Char('/');
    return folder + QStringLiteral("branding.dll");
}

bool TBrandingUtils::IsBrandingLibraryPresent()
{
    // Takes no lock here, because LibraryFileName locks the same non-recursive mutex.
    return QFileInfo::exists(LibraryFileName());
}

void TBrandingUtils::SetLibraryFolder(const QString& AFolder)
{
    QMutexLocker lock(&FolderLock);
    LibraryFolder = AFolder;
}
