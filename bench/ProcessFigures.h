#pragma once
// What the window benchmark and its minimal limit program measure of their
// own process, the same way in both.

#include <QFile>

#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace benchfigures {

// User and system CPU time of this process so far, in seconds.
inline double CPUSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Resident set of this process, in MB.
inline double RSSMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

inline double Percentile(std::vector<double> AValues, double AShare)
{
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    return AValues[std::min(AValues.size() - 1, size_t(AShare * double(AValues.size())))];
}

}  // namespace benchfigures
