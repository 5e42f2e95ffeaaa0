#include "QOR.Platform.Process.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <mutex>

namespace qor {

namespace {

std::mutex& StarterLock()
{
    static std::mutex lock;
    return lock;
}

TProgramStarter& Starter()
{
    static TProgramStarter starter;
    return starter;
}

}  // namespace

bool RunProgram(const QString& AProgram, const QStringList& AArguments)
{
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
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool StartProgram(const QString& AProgram, const QStringList& AArguments)
{
    TProgramStarter starter;
    {
        std::lock_guard guard(StarterLock());
        starter = Starter();
    }
    if (starter)
        return starter(AProgram, AArguments);
    return QProcess::startDetached(AProgram, AArguments);
}

bool OpenWithSystem(const QString& ATarget)
{
    bool replaced = false;
    {
        std::lock_guard guard(StarterLock());
        replaced = bool(Starter());
    }
    // The desktop's own way (its portal where there is one) needs the
    // window system; a replaced starter keeps seeing the opener program.
    const QCoreApplication* app = QCoreApplication::instance();
    // Window systems without those services (offscreen, minimal) fall back
    // to the opener program.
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
