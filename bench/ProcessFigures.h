#pragma once
// What the window benchmark and its minimal limit program measure of their
// own process, the same way in both.

#include <QFile>
#include <QSocketNotifier>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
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

// The C library's heap, in MB: what is handed out (in every arena, large
// blocks mapped alone included) and what is free but kept in the arenas.
struct THeapFigures {
    double Used = 0;
    double Kept = 0;
};

inline THeapFigures HeapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return {double(info.uordblks + info.hblkhd) / 1048576.0, double(info.fordblks) / 1048576.0};
}

inline double Percentile(std::vector<double> AValues, double AShare)
{
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    return AValues[std::min(AValues.size() - 1, size_t(AShare * double(AValues.size())))];
}

// The main thread's lateness: a 5 ms timer of the kernel's (a timerfd),
// read through the event loop like a socket, so that each due time is exact
// and each delay is how long the loop took to come to it. Qt's own timers
// are no such probe: under the GLib event loop they wait in whole
// milliseconds, rounded up, so that any other wake-up of the loop in the
// last millisecond before one is due delays it by up to a millisecond. Their
// delays count the loop's wake-ups (a trivial program that is handed 25
// empty calls a second from a thread has its 5 ms timer's p99 rise from 0.2
// to 0.8 ms) more than its stalls. AOnTick gets each due time's delay (ms),
// also of those that passed during a stall.
class TLatenessProbe {
public:
    explicit TLatenessProbe(std::function<void(double)> AOnTick)
        : FFile(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)), FOnTick(std::move(AOnTick))
    {
        if (FFile < 0)
            return;
        FNotifier = std::make_unique<QSocketNotifier>(FFile, QSocketNotifier::Read);
        FNotifier->setEnabled(false);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(), [this] { Read(); });
    }
    ~TLatenessProbe()
    {
        FNotifier.reset();
        if (FFile >= 0)
            ::close(FFile);
    }
    TLatenessProbe(const TLatenessProbe&) = delete;
    TLatenessProbe& operator=(const TLatenessProbe&) = delete;

    void Start()
    {
        if (FFile < 0)
            return;
        const itimerspec every{{0, IntervalNs}, {0, IntervalNs}};
        FStartNs = NowNs();
        FTicks = 0;
        timerfd_settime(FFile, 0, &every, nullptr);
        FNotifier->setEnabled(true);
    }
    void Stop()
    {
        if (FFile < 0)
            return;
        const itimerspec off{};
        timerfd_settime(FFile, 0, &off, nullptr);
        FNotifier->setEnabled(false);
    }

private:
    static constexpr long IntervalNs = 5'000'000;
    static int64_t NowNs()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }
    void Read()
    {
        uint64_t expired = 0;
        if (::read(FFile, &expired, sizeof expired) != sizeof expired)
            return;
        const int64_t now = NowNs();
        for (uint64_t i = 0; i < expired; ++i) {
            ++FTicks;
            FOnTick(std::max(0.0, double(now - FStartNs - int64_t(FTicks) * IntervalNs) / 1e6));
        }
    }
    int FFile;
    std::function<void(double)> FOnTick;
    std::unique_ptr<QSocketNotifier> FNotifier;
    int64_t FStartNs = 0;
    uint64_t FTicks = 0;
};

}  // namespace benchfigures
