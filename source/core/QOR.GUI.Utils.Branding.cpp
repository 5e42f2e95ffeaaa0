#include "QOR.GUI.Utils.Branding.h"

#include "QOR.Platform.Paths.h"

#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex FolderLock;
QString LibraryFolder;

}  // namespace

TBrandingUtils::TBrandingUtils() : FLibrary(std::make_unique<QLibrary>(LibraryFileName()))
{
    if (FLibrary->load())
        FHandle = quint64(reinterpret_cast<quintptr>(FLibrary.get()));
}

TBrandingUtils::~TBrandingUtils()
{
    if (FLibrary->isLoaded())
        FLibrary->unload();
}

QString TBrandingUtils::LibraryFileName()
{
    QMutexLocker lock(&FolderLock);
    const QString folder = LibraryFolder.isEmpty() ? qor::ExecutableDir() : LibraryFolder + QLatin1Char('/');
    return folder + QStringLiteral("branding.dll");
}

bool TBrandingUtils::IsBrandingLibraryPresent()
{
    return QFileInfo::exists(LibraryFileName());
}

void TBrandingUtils::SetLibraryFolder(const QString& AFolder)
{
    QMutexLocker lock(&FolderLock);
    LibraryFolder = AFolder;
}
