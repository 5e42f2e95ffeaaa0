#include "QOR.Platform.Crash.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QOR_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QOR_SANITIZED 1
#endif
#endif

namespace qor {

namespace {

constexpr char CrashMark[] = " F qor.app: crashed by signal ";
constexpr char EndMark[] = " F qor.app: end of the crash trace";

const struct {
    int Number;
    const char* Name;
} FatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"},
};

// Everything the handler needs is made before: it may only call
// async-signal-safe functions, so no allocation, no locale, no Qt.
char LogPath[PATH_MAX] = {};
long UtcOffsetSecs = 0;
std::atomic<pid_t> CrashingThread{0};
#ifndef QOR_SANITIZED
alignas(16) char AltStack[64 * 1024];
#endif

// Appends ANumber with at least AWidth digits.
char* PutNumber(char* AOut, long ANumber, int AWidth = 1)
{
    char digits[24];
    int n = 0;
    const bool negative = ANumber < 0;
    unsigned long value = negative ? 0UL - static_cast<unsigned long>(ANumber) : static_cast<unsigned long>(ANumber);
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0 && n < int(sizeof digits));
    while (n < AWidth && n < int(sizeof digits))
        digits[n++] = '0';
    if (negative)
        *AOut++ = '-';
    while (n > 0)
        *AOut++ = digits[--n];
    return AOut;
}

char* PutText(char* AOut, const char* AText)
{
    while (*AText)
        *AOut++ = *AText++;
    return AOut;
}

// The log's time stamp ("yyyy-MM-dd hh:mm:ss.zzz") of now in local time,
// from the offset taken at installation; days to a civil date by plain
// arithmetic (Howard Hinnant's days_from_civil, reversed).
char* PutTimeStamp(char* AOut)
{
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long secs = static_cast<long long>(now.tv_sec) + UtcOffsetSecs;
    long long days = secs / 86400;
    long long rest = secs % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    AOut = PutNumber(AOut, long(year), 4);
    *AOut++ = '-';
    AOut = PutNumber(AOut, long(month), 2);
    *AOut++ = '-';
    AOut = PutNumber(AOut, long(day), 2);
    *AOut++ = ' ';
    AOut = PutNumber(AOut, long(rest / 3600), 2);
    *AOut++ = ':';
    AOut = PutNumber(AOut, long(rest / 60 % 60), 2);
    *AOut++ = ':';
    AOut = PutNumber(AOut, long(rest % 60), 2);
    *AOut++ = '.';
    return PutNumber(AOut, now.tv_nsec / 1000000, 3);
}

void WriteAll(int AFile, const char* AData, size_t ASize)
{
    while (ASize > 0) {
        const ssize_t written = ::write(AFile, AData, ASize);
        if (written <= 0)
            return;
        AData += written;
        ASize -= size_t(written);
    }
}

const char* SignalName(int ASignal)
{
    for (const auto& known : FatalSignals)
        if (known.Number == ASignal)
            return known.Name;
    return "?";
}

extern "C" void OnFatalSignal(int ASignal)
{
    // A second thread that crashes meanwhile waits for the first to end
    // the process; a crash inside the handler ends it at once.
    pid_t first = 0;
    const pid_t self = pid_t(::syscall(SYS_gettid));
    if (!CrashingThread.compare_exchange_strong(first, self)) {
        if (first == self) {
            ::signal(ASignal, SIG_DFL);
            ::raise(ASignal);
            return;
        }
        for (;;)
            ::pause();
    }
    const int file = ::open(LogPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (file >= 0) {
        char line[256];
        char* end = PutTimeStamp(line);
        end = PutText(end, CrashMark);
        end = PutNumber(end, ASignal);
        end = PutText(end, " (");
        end = PutText(end, SignalName(ASignal));
        end = PutText(end, "), backtrace:\n");
        WriteAll(file, line, size_t(end - line));
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, file);
        end = PutTimeStamp(line);
        end = PutText(end, EndMark);
        *end++ = '\n';
        WriteAll(file, line, size_t(end - line));
        ::close(file);
    }
    // The handler was reset on entry (SA_RESETHAND): the signal, pending
    // until the handler returns, takes its default action, so the exit
    // status and a kept core dump say what happened.
    ::raise(ASignal);
}

}  // namespace

bool LimitCoreDumps()
{
    if (qEnvironmentVariable("QOR_KEEP_CORE_DUMPS") == QLatin1String("1"))
        return true;
#if defined(NDEBUG) && !defined(QOR_SANITIZED)
    return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0;
#else
    return true;
#endif
}

bool InstallCrashTrace(const QString& ALogFile)
{
#ifdef QOR_SANITIZED
    Q_UNUSED(ALogFile);
    return false;
#else
    const QByteArray path = QFile::encodeName(ALogFile);
    if (path.size() >= qsizetype(sizeof LogPath))
        return false;
    std::memcpy(LogPath, path.constData(), size_t(path.size()) + 1);
    UtcOffsetSecs = QDateTime::currentDateTime().offsetFromUtc();
    // The first backtrace loads the unwinder; the handler must not.
    void* frames[4];
    ::backtrace(frames, 4);
    // A stack overflow leaves no stack to run the handler on.
    stack_t alternate = {};
    alternate.ss_sp = AltStack;
    alternate.ss_size = sizeof AltStack;
    ::sigaltstack(&alternate, nullptr);
    struct sigaction action = {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (const auto& known : FatalSignals)
        ::sigaction(known.Number, &action, nullptr);
    return true;
#endif
}

QString LastRunCrash(const QString& ALogFile)
{
    QFile file(ALogFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    constexpr qint64 Tail = 64 * 1024;
    if (file.size() > Tail)
        file.seek(file.size() - Tail);
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    if (lines.isEmpty() || !lines.last().contains(EndMark))
        return QString();
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const qsizetype at = line->indexOf(CrashMark);
        if (at >= 0)
            return QString::fromUtf8(line->mid(at + qsizetype(std::strlen(" F qor.app: "))))
                .remove(QStringLiteral(", backtrace:"));
    }
    return QString();
}

}  // namespace qor
