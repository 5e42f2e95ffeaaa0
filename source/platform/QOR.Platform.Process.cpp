/*
 * Starts other programs through QProcess, either waiting for the end and its exit code or
 * detached, and hands addresses and paths to the desktop. Detached starts, including the opener
 * program that OpenWithSystem falls back to, pass through one replaceable starter function guarded
 * by a mutex. An empty starter stands for QProcess itself. The waiting calls do not consult the
 * starter.
 */
#include "QOR.Platform.Process.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

#include <mutex>

namespace qor {

namespace {

std::mutex& StarterLock()
{
    static std::mutex lock;
    return lock;
}

// Hold StarterLock while reading or assigning through this reference.
TProgramStarter& Starter()
{
    static TProgramStarter starter;
    return starter;
}

}  // namespace

bool RunProgram(const QString& AProgram, const QStringList& AArguments)
{
    // A program that ends with exit code 1 still counts as run; only -1 means failure.
    return RunProgramExitCode(AProgram, AArguments) >= 0;
}

int RunProgramExitCode(const QString& AProgram, const QStringList& AArguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(AProgram, AArguments);
    if (!process.waitForStarted())
        return -1;
    // -1 lifts QProcess's default limit of 30 seconds, so a long-running program is waited for to
    // its end.
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool StartProgram(const QString& AProgram, const QStringList& AArguments)
{
    return StartProgram(AProgram, AArguments, nullptr);
}

bool StartProgram(const QString& AProgram, const QStringList& AArguments, qint64* APid)
{
    TProgramStarter starter;
    {
        // The starter is copied under the lock and called outside it, so a starter that itself
        // calls SetProgramStarter does not deadlock.
        std::lock_guard guard(StarterLock());
        starter = Starter();
    }
    qint64 pid = 0;
    const bool started = starter ? starter(AProgram, AArguments) : QProcess::startDetached(AProgram, AArguments, QString(), &pid);
    if (APid)
        *APid = started ? pid : 0;
    return started;
}

bool IsProcessRunning(qint64 APid)
{
    // For kill, 0 and negative numbers address process groups, not one process.
    if (APid <= 0)
        return false;
    // EPERM: it runs, under another user.
    if (::kill(pid_t(APid), 0) != 0 && errno != EPERM)
        return false;
#ifdef Q_OS_LINUX
    // An ended process that nobody has reaped yet still answers the signal.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(APid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // The program name stands in parentheses and may hold blanks or ")" itself, so the state
        // letter is counted from the last one: in "42 (a) b) Z 1" it is the Z two characters on.
        const qsizetype end = line.lastIndexOf(')');
        if (end >= 0 && end + 2 < line.size() && (line[end + 2] == 'Z' || line[end + 2] == 'X'))
            return false;
    }
#endif
    return true;
}

bool OpenWithSystem(const QString& ATarget)
{
    bool replaced = false;
    {
        std::lock_guard guard(StarterLock());
        replaced = bool(Starter());
    }
    // The desktop's own way (its portal where there is one) needs the
    // window system; a replaced starter keeps seeing the opener program, and
    // window systems without URL services (offscreen, minimal) fall back to it.
    const QCoreApplication* app = QCoreApplication::instance();
    // openUrl belongs on the GUI thread, so other threads go straight to the opener program, as
    // does a target that openUrl turns down.
    if (!replaced && qobject_cast<const QGuiApplication*>(app) && QThread::currentThread() == app->thread()
        && QDesktopServices::openUrl(QDir::isAbsolutePath(ATarget) ? QUrl::fromLocalFile(ATarget) : QUrl(ATarget)))
        return true;
#ifdef Q_OS_MACOS
    return StartProgram(QStringLiteral("open"), {ATarget});
#else
    return StartProgram(QStringLiteral("xdg-open"), {ATarget});
#endif
}

void SetProgramStarter(TProgramStarter AStarter)
{
    std::lock_guard guard(StarterLock());
    Starter() = std::move(AStarter);
}

}  // namespace qor
