/*
 * Turns the program's tracing calls into Qt category messages and, once InstallLogFile has run,
 * copies what passes the logging filters into one size-limited file. TCodeSite and the short
 * TLogger methods only emit through Qt. ToLogFile receives the message on the way out, stamps it
 * and passes it to DoLog, which blanks secrets, opens the file when needed and rotates it. The
 * handler chained behind ToLogFile gets a blanked copy too. SiteAlive ties the parts together at
 * shutdown, when messages can still arrive after the tracing object is gone.
 */
#include "CodeSiteLogging.h"

#include "QOR.Platform.CredentialStore.h"
#include "QOR.Platform.Paths.h"
#include "QOR.Utils.Misc.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QObject>

#include <atomic>

namespace {

// False once the tracing object is gone: messages of the program's last
// moments go to the previous handler only.
std::atomic<bool> SiteAlive{false};

QString Blanked(QString AText)
{
    for (const QString& secret : qor::KnownSecrets())
        AText.replace(secret, QStringLiteral("***"));
    return AText;
}

// An object of class QTimer named "poll" gives "QTimer poll", an unnamed one just "QTimer".
QString ObjectName(const QObject* AObject)
{
    if (AObject == nullptr)
        return QStringLiteral("nil");
    const QString name = AObject->objectName();
    return QString::fromLatin1(AObject->metaObject()->className()) + (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}

}  // namespace

// --- file logger ----------------------------------------------------------------

TLogger::~TLogger()
{
    // Waits for a DoLog still running in another thread before the file is closed.
    QMutexLocker lock(&FLock);
    FFile.close();
}

void TLogger::DoLog(const QString& AMSG)
{
    // Blanking and encoding happen before the lock is taken, so other threads wait only for the
    // file work.
    const QByteArray line = (Blanked(AMSG) + QLatin1Char('\n')).toUtf8();
    QMutexLocker lock(&FLock);
    // LogFileName may have been changed since the last line. The switch is noticed here, and the
    // old file must be closed before QFile accepts a new name.
    if (FFile.fileName() != LogFileName) {
        FFile.close();
        FFile.setFileName(LogFileName);
    }
    // Also reached after an earlier open failed, so each later line tries again.
    if (!FFile.isOpen()) {
        QDir().mkpath(QFileInfo(LogFileName).absolutePath());
        if (!FFile.open(QIODevice::Append | QIODevice::WriteOnly))
            return;  // no log is no reason to stop the program
        FFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Checked before writing, so the file stays within MaxBytes: at 1,048,500 bytes, a line of 100
    // bytes would pass 1,048,576 and rotates first. An empty file takes a line of any length,
    // since rotating would gain nothing.
    if (FFile.size() > 0 && FFile.size() + line.size() > MaxBytes)
        Rotate();
    // Rotate may have failed to reopen the file; the line is then dropped.
    if (FFile.isOpen()) {
        FFile.write(line);
        FFile.flush();
    }
}

// Runs with FLock already held by DoLog and must not lock it again, as QMutex is not recursive by
// default. With Keep at 2, ".2" is deleted, ".1" becomes ".2" and the current file becomes ".1".
void TLogger::Rotate()
{
    FFile.close();
    QFile::remove(LogFileName + QLatin1Char('.') + QString::number(Keep));
    // Goes from the highest number down, because QFile::rename refuses a target that exists.
    for (int n = Keep - 1; n >= 1; --n)
        QFile::rename(LogFileName + QLatin1Char('.') + QString::number(n),
                      LogFileName + QLatin1Char('.') + QString::number(n + 1));
    if (Keep > 0)
        QFile::rename(LogFileName, LogFileName + QStringLiteral(".1"));
    else
        QFile::remove(LogFileName);
    if (FFile.open(QIODevice::Append | QIODevice::WriteOnly))
        FFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Like e and d, goes through the logging category and not straight to DoLog, so filters apply and
// the previous handler sees the message too.
void TLogger::i(const QString& AMSG)
{
    qCInfo(lcApp).noquote() << AMSG;
}

void TLogger::e(const QString& AMSG)
{
    qCWarning(lcApp).noquote() << AMSG;
}

void TLogger::d(const QString& AMSG)
{
    qCDebug(lcApp).noquote() << AMSG;
}

// --- tracing ----------------------------------------------------------------------

TCodeSite::TCodeSite()
{
    FOutputFile = TMiscUtils::GetQORLogFile();
    FLogger.LogFileName = FOutputFile;
    SiteAlive = true;
}

TCodeSite::~TCodeSite()
{
    // Cleared before the members are destroyed, so a late message from another static object's
    // destructor does not reach a dead FLogger.
    SiteAlive = false;
}

void TCodeSite::SendException(const std::exception& AError, bool AGlobal)
{
    qCCritical(lcApp).noquote() << (AGlobal ? "unhandled exception:" : "exception:") << AError.what();
}

void TCodeSite::EnterMethod(const QObject* ASender, const QString& AName)
{
    // The macro skips its arguments while the category is off, so ObjectName costs nothing then.
    qCDebug(lcTrace).noquote() << "->" << ObjectName(ASender) << AName;
}

void TCodeSite::EnterMethod(const QString& AName)
{
    qCDebug(lcTrace).noquote() << "->" << AName;
}

void TCodeSite::ExitMethod(const QObject* ASender, const QString& AName)
{
    qCDebug(lcTrace).noquote() << "<-" << ObjectName(ASender) << AName;
}

void TCodeSite::ExitMethod(const QString& AName)
{
    qCDebug(lcTrace).noquote() << "<-" << AName;
}

void TCodeSite::Send(const QString& AMSG)
{
    qCDebug(lcApp).noquote() << AMSG;
}

void TCodeSite::Send(const QString& AMSG, bool AExpression)
{
    qCDebug(lcApp).noquote() << AMSG << "=" << (AExpression ? "True" : "False");
}

void TCodeSite::Send(const QString& AMSG, const QString& AExpression)
{
    qCDebug(lcApp).noquote() << AMSG << "=" << AExpression;
}

void TCodeSite::Send(const QString& AMSG, int AExpression)
{
    qCDebug(lcApp).noquote() << AMSG << "=" << AExpression;
}

void TCodeSite::Send(const QString& AMSG, const QObject* AExpression)
{
    qCDebug(lcApp).noquote() << AMSG << "=" << ObjectName(AExpression);
}

void TCodeSite::Send(const QRectF& AExpression)
{
    qCDebug(lcApp) << AExpression;
}

void TCodeSite::SendMsg(const QString& AMSG)
{
    qCInfo(lcApp).noquote() << AMSG;
}

void TCodeSite::SendError(const QString& AMSG)
{
    qCWarning(lcApp).noquote() << AMSG;
}

void TCodeSite::SetEnableOutputToFile(bool AValue)
{
    FEnableOutputToFile = AValue;
    // DoLog tests neither flag; the gate is in ToLogFile, which asks EnableOutputToFile.
    FLogger.LogToFile = AValue;
}

void TCodeSite::SetOutputFile(const QString& AValue)
{
    FOutputFile = AValue;
    FLogger.LogFileName = AValue;
}

void LogCaughtException(const char* AWhere)
{
    try {
        // Rethrows the exception being handled to learn its type. Without an active exception this
        // statement ends the program.
        throw;
    } catch (const std::exception& AError) {
        qCCritical(lcApp).noquote() << AWhere << "exception:" << AError.what();
    } catch (...) {
        qCCritical(lcApp).noquote() << AWhere << "unknown exception";
    }
}

TCodeSite& CodeSite()
{
    static TCodeSite site;
    return site;
}

// --- Qt's messages into the file ----------------------------------------------------

namespace {

QtMessageHandler PreviousHandler = nullptr;

char LevelLetter(QtMsgType AType)
{
    switch (AType) {
    case QtDebugMsg: return 'D';
    case QtInfoMsg: return 'I';
    case QtWarningMsg: return 'W';
    case QtCriticalMsg: return 'E';
    case QtFatalMsg: return 'F';
    }
    return '?';
}

void ToLogFile(QtMsgType AType, const QMessageLogContext& AContext, const QString& AMessage)
{
    // SiteAlive is tested first, so that CodeSite() is not called once its object has been
    // destroyed.
    if (SiteAlive && CodeSite().EnableOutputToFile()) {
        TCodeSite& site = CodeSite();
        const QString category = AContext.category ? QString::fromLatin1(AContext.category) : QStringLiteral("default");
        site.Logger().DoLog(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz "))
                            + QLatin1Char(LevelLetter(AType)) + QLatin1Char(' ') + category
                            + QStringLiteral(": ") + AMessage);
    }
    // DoLog blanks only its own copy, so the text is blanked again for this handler.
    if (PreviousHandler)
        PreviousHandler(AType, AContext, Blanked(AMessage));
}

}  // namespace

void InstallLogFile(const QString& AFileName)
{
    TCodeSite& site = CodeSite();
    if (AFileName.isEmpty())
        TMiscUtils::GetQORFolder(TMiscUtils::qbState);  // the log is the user's alone
    site.SetOutputFile(AFileName.isEmpty() ? TMiscUtils::GetQORLogFile() : AFileName);
    site.SetEnableOutputToFile(true);
    // Debug output of every category stays out of the file unless the
    // environment's rules (QT_LOGGING_RULES), which take precedence, ask.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    static std::atomic<bool> installed{false};
    // exchange returns the old value, so only the first call installs. A second installation would
    // return ToLogFile itself as the previous handler, and it would then call itself without end.
    if (!installed.exchange(true))
        PreviousHandler = qInstallMessageHandler(ToLogFile);
}
