#include "CodeSiteLogging.h"

#include "QOR.Platform.Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

void TLogger::DoLog(const QString& AMSG)
{
    QMutexLocker lock(&FLock);
    QFile file(LogFileName);
    if (file.open(QIODevice::Append | QIODevice::WriteOnly))
        file.write((AMSG + QLatin1Char('\n')).toUtf8());
}

TCodeSite::TCodeSite()
{
    // Nothing writes the log; the path is only kept ready.
    FOutputFile = qor::DataHome() + QStringLiteral("/com.brenholt.qorplus/qorplus/debug.log");
    FLogger.LogFileName = FOutputFile;
}

void TCodeSite::SetEnableOutputToFile(bool AValue)
{
    FEnableOutputToFile = AValue;
    FLogger.LogToFile = AValue;
}

void TCodeSite::SetOutputFile(const QString& AValue)
{
    FOutputFile = AValue;
    FLogger.LogFileName = AValue;
}

TCodeSite& CodeSite()
{
    static TCodeSite site;
    return site;
}
