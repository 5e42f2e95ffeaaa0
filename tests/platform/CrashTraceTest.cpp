// A crash leaves the signal and a backtrace in the log, ends the process by
// that signal, and the next start can tell; core dumps are off unless the
// switch keeps them. Each crash runs in a child process of its own.

#include "QOR.Platform.Crash.h"

#include "ChildCase.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/prctl.h>

namespace {

// RunChild puts this into the child's environment. Without it CrashesAsTold skips itself, so an
// ordinary run of all tests does not crash.
constexpr char ChildVariable[] = "QOR_CRASH_CHILD";

// Deep enough to run out of stack; the base case keeps the compiler from
// turning it into a loop.
int Deeper(int ADepth)
{
    // Each call takes at least a kilobyte of stack. The volatile buffer has to be written and
    // read, so it cannot be dropped from the frame.
    volatile char pad[1024];
    pad[0] = char(ADepth);
    // The depth starts at 0 and only grows, so the stack ends before the base case is met: 8 MiB
    // hold fewer than 8192 such frames. Reading pad after the call keeps the frame alive during
    // it.
    return ADepth < 0 ? 0 : Deeper(ADepth + 1) + pad[0];
}

// Returns normally for a word it does not know; the core dump test relies on that with "none".
void Crash(const QString& AHow)
{
    if (AHow == QLatin1String("null")) {
        // Without volatile the compiler could drop the store, since writing through null is
        // undefined.
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (AHow == QLatin1String("abort")) {
        std::abort();
    } else if (AHow == QLatin1String("divide")) {
        // Volatile operands leave the division to run time, where x86 traps it and the kernel
        // sends SIGFPE.
        volatile int one = 1, zero = 0;
        volatile int quotient = one / zero;
        (void)quotient;
    } else if (AHow == QLatin1String("stack")) {
        Deeper(0);
    } else if (AHow == QLatin1String("bus")) {
        std::raise(SIGBUS);
    }
}

TEST(CrashTraceChild, CrashesAsTold)
{
    if (!qortest::InChildCase(ChildVariable))
        GTEST_SKIP() << "runs in a child process";
    // False means no handlers were put in. The child then makes no crash and only reports
    // installed=0, which Sanitized looks for in the parent.
    const bool installed = qor::InstallCrashTrace(qEnvironmentVariable("QOR_CRASH_LOG"));
    qor::LimitCoreDumps();
    std::printf("installed=%d dumpable=%d\n", installed ? 1 : 0, ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
    // Output to a pipe is buffered and a death by signal does not flush it, so without this the
    // parent would miss the line.
    std::fflush(stdout);
    if (installed)
        Crash(qEnvironmentVariable("QOR_CRASH_HOW"));
}

struct TChild {
    QProcess::ExitStatus Status;
    // For a child ended by a signal the tests expect the signal's number here, with Status at
    // CrashExit.
    int Code;
    QString Output;
};

// Starts this same test program again with only the child test selected. The log's path and the
// kind of crash travel in the environment.
TChild RunChild(const QString& ALog, const QString& AHow, bool AKeepDumps = false)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("QOR_CRASH_LOG"), ALog);
    env.insert(QStringLiteral("QOR_CRASH_HOW"), AHow);
    // Taken out first, so that a switch set in the tester's own environment does not reach a child
    // meant to run without it.
    env.remove(QStringLiteral("QOR_KEEP_CORE_DUMPS"));
    if (AKeepDumps)
        env.insert(QStringLiteral("QOR_KEEP_CORE_DUMPS"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CrashTraceChild.*")});
    EXPECT_TRUE(child.waitForStarted());
    // The second wait, after the kill, collects the ended process, so that its status and output
    // can still be returned below.
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << "the child did not end";
    }
    return {child.exitStatus(), child.exitCode(), QString::fromLocal8Bit(child.readAll())};
}

// Goes by the child's printed line alone; a child that printed nothing counts as not sanitized.
bool Sanitized(const TChild& AChild)
{
    return AChild.Output.contains(QStringLiteral("installed=0"));
}

TEST(CrashTrace, TheLogHoldsTheSignalAndABacktraceAndTheProcessEndsByIt)
{
    // "stack" ends in SIGSEGV just as "null" does, but leaves no room on the normal stack: a
    // handler can run there only on an alternate signal stack.
    const struct {
        const char* How;
        int Signal;
        const char* Name;
    } cases[] = {
        {"null", SIGSEGV, "SIGSEGV"}, {"abort", SIGABRT, "SIGABRT"}, {"divide", SIGFPE, "SIGFPE"},
        {"stack", SIGSEGV, "SIGSEGV"}, {"bus", SIGBUS, "SIGBUS"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so the log holds one earlier line and one trace, and the
        // positions checked below are fixed.
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("debug.log"));
        const QString earlier = QStringLiteral("2026-01-01 10:00:00.000 I qor.app: QOR Plus 1.0 starting\n");
        qortest::WriteFile(log, earlier.toUtf8());
        const TChild child = RunChild(log, QString::fromLatin1(c.How));
        if (Sanitized(child))
            GTEST_SKIP() << "the sanitizer's own handlers report crashes";
        EXPECT_EQ(child.Status, QProcess::CrashExit) << c.How << qPrintable(child.Output);
        EXPECT_EQ(child.Code, c.Signal) << c.How;

        const QString text = QString::fromUtf8(qortest::ReadFile(log));
        const QString signalLine = QStringLiteral(" F qor.app: crashed by signal %1 (%2), backtrace:\n")
                                       .arg(c.Signal)
                                       .arg(QString::fromLatin1(c.Name));
        EXPECT_TRUE(text.startsWith(earlier)) << c.How << ": the log's lines before were lost";
        EXPECT_TRUE(text.contains(signalLine)) << c.How << qPrintable(text);
        // The frames name this program; the time stamp is the log's form.
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_GE(lines.filter(QStringLiteral("platform_tests")).size(), 3) << c.How << qPrintable(text);
        EXPECT_TRUE(lines.last().contains(QStringLiteral(" F qor.app: end of the crash trace"))) << c.How;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} F qor"))
                        .match(lines.value(1))
                        .hasMatch())
            << qPrintable(lines.value(1));

        // What the next start reads.
        EXPECT_EQ(qor::LastRunCrash(log), QStringLiteral("crashed by signal %1 (%2)").arg(c.Signal).arg(
                                              QString::fromLatin1(c.Name)))
            << c.How;
    }
}

// Only a trace at the log's end counts as a crash of the last run. A missing log, an orderly end
// and a later start each give an empty answer.
TEST(CrashTrace, ALogThatGoesOnAfterTheCrashOrNeverCrashedTellsNoCrash)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("debug.log"));
    EXPECT_EQ(qor::LastRunCrash(log), QString()) << "no log at all";
    qortest::WriteFile(log, "2026-01-01 10:00:00.000 I qor.app: QOR Plus 1.0 starting\n"
                            "2026-01-01 10:00:09.000 I qor.app: QOR Plus ended, exit code 0\n");
    EXPECT_EQ(qor::LastRunCrash(log), QString());
    qortest::WriteFile(log, "2026-01-01 10:00:00.000 F qor.app: crashed by signal 11 (SIGSEGV), backtrace:\n"
                            "/bin/qorplus(+0x10) [0x10]\n"
                            "2026-01-01 10:00:00.001 F qor.app: end of the crash trace\n"
                            "2026-01-01 10:01:00.000 I qor.app: QOR Plus 1.0 starting\n");
    EXPECT_EQ(qor::LastRunCrash(log), QString()) << "a later run followed the crash";
}

TEST(CrashTrace, CoreDumpsAreOffUnlessTheSwitchKeepsThem)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("debug.log"));
    // "none" matches no branch in Crash, so the child prints its state and ends normally.
    const TChild off = RunChild(log, QStringLiteral("none"));
    if (Sanitized(off))
        GTEST_SKIP() << "the sanitizers need the process dumpable";
    EXPECT_EQ(off.Status, QProcess::NormalExit) << qPrintable(off.Output);
#ifdef NDEBUG
    // Checked only where NDEBUG is defined; the kept case below is checked in each build.
    EXPECT_TRUE(off.Output.contains(QStringLiteral("dumpable=0"))) << qPrintable(off.Output);
#endif
    const TChild kept = RunChild(log, QStringLiteral("none"), true);
    EXPECT_TRUE(kept.Output.contains(QStringLiteral("dumpable=1"))) << qPrintable(kept.Output);
}

}  // namespace
