#include "QOR.OSX.Utils.System.h"

#include <unistd.h>

qint64 TQORSystemInfo::BytesToGigabytes(qint64 ABytes)
{
    const qint64 gigabytes = ABytes / 1024 / 1024 / 1024;
    return gigabytes == 0 ? 2 : gigabytes;
}

qint64 TQORSystemInfo::GetSystemRAM()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return BytesToGigabytes(0);
    return BytesToGigabytes(qint64(pages) * qint64(pageSize));
}
