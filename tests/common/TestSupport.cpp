/*
 * Gives the tests their waits, scoped environment changes and file helpers. The waits rest on
 * WaitFor, which runs the event loop between checks; the other two post a call or a timer to the
 * application object and wait for its flag, so that object must exist. The scoped classes save a
 * variable when built and write it back when destroyed, so nested ones have to end in reverse
 * order.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QDirIterator>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

#include <memory>

namespace qortest {

TScopedDataHome::TScopedDataHome() : FPrevious(qgetenv("QOR_DATA_HOME"))
{
    qputenv("QOR_DATA_HOME", QFile::encodeName(FDir.path()));
}

TScopedDataHome::~TScopedDataHome()
{
    qputenv("QOR_DATA_HOME", FPrevious);
}

// FHad tells an unset variable from an empty one, which qgetenv alone cannot. Only the pointer to
// the name is kept, so the name must outlive the object.
TScopedEnv::TScopedEnv(const char* AName, const QString& AValue)
    : FName(AName), FHad(qEnvironmentVariableIsSet(AName)), FPrevious(qgetenv(AName))
{
    if (AValue.isEmpty())
        qunsetenv(AName);
    else
        qputenv(AName, AValue.toUtf8());
}

TScopedEnv::~TScopedEnv()
{
    if (FHad)
        qputenv(FName, FPrevious);
    else
        qunsetenv(FName);
}

bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs)
{
    QDeadlineTimer deadline(ATimeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // limit of 0.
    while (!ACondition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

bool WaitForQueuedCalls(int ATimeoutMs)
{
    // Queued calls run in the order they were posted.
    auto reached = std::make_shared<bool>(false);
    // The flag is shared because the call may still run after a wait that timed out.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return WaitFor([reached] { return *reached; }, ATimeoutMs);
}

bool PassTimersOf(int AMs)
{
    auto passed = std::make_shared<bool>(false);
    // For 1000 ms this waits 1051: the 5 % and one more for the rounding.
    QTimer::singleShot(AMs + AMs / 20 + 1, Qt::PreciseTimer, QCoreApplication::instance(), [passed] { *passed = true; });
    return WaitFor([passed] { return *passed; }, AMs + 10000);
}

void WriteFile(const QString& APath, const QByteArray& AContent)
{
    QFile file(APath);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(AContent);
}

QByteArray ReadFile(const QString& APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList NotPrivate(const QString& ARoot, int* AFiles)
{
    QStringList open;
    int files = 0;
    const auto check = [&](const QString& APath) {
        struct stat info {};
        if (::lstat(QFile::encodeName(APath).constData(), &info) != 0 || S_ISLNK(info.st_mode))
            return;
        files += S_ISREG(info.st_mode) ? 1 : 0;
        // The || binds before the ?:, so a folder or an owner-executable file wants 0700 and the
        // rest 0600. A plain file with 0644 is listed as "644 <path>".
        const unsigned wanted = S_ISDIR(info.st_mode) || (info.st_mode & S_IXUSR) ? 0700 : 0600;
        if ((info.st_mode & 0777) != wanted)
            open << QString::number(info.st_mode & 0777, 8) + QLatin1Char(' ') + APath;
    };
    // The iterator yields what lies below ARoot but not ARoot itself.
    check(ARoot);
    QDirIterator it(ARoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        check(it.next());
    if (AFiles)
        *AFiles = files;
    return open;
}

QString BuiltProgram(const QString& AName)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + AName;
}

}  // namespace qortest
