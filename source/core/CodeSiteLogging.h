#pragma once
// The tracing interface and the program's log file. Tracing calls go to the
// logging categories below; once InstallLogFile ran, every message of the
// program and of Qt at an enabled level lands in debug.log of the program
// folder. The categories are in QOR.Platform.Log.h; debug is off unless
// QT_LOGGING_RULES switches it on (for example "qor.*.debug=true").

#include "QOR.Platform.Log.h"

#include <QFile>
#include <QMutex>
#include <QRectF>
#include <QString>

#include <exception>

class QObject;

// Appends lines to one file, rotated by renames: past MaxBytes the file
// becomes "<name>.1", an older "<name>.1" becomes "<name>.2", and so on up
// to Keep old files; the oldest goes. Every secret the credential stores
// have seen this run is blanked before a line is written. Thread-safe.
class TLogger {
public:
    ~TLogger();
    // Appends AMSG and a line feed to LogFileName.
    void DoLog(const QString& AMSG);
    void i(const QString& AMSG);
    void e(const QString& AMSG);
    void d(const QString& AMSG);

    bool LogToFile = false;
    QString LogFileName;
    qint64 MaxBytes = 1024 * 1024;
    int Keep = 2;

private:
    void Rotate();

    QMutex FLock;
    QFile FFile;
};

class TCodeSite {
public:
    TCodeSite();
    ~TCodeSite();

    void SendException(const std::exception& AError, bool AGlobal = false);
    void EnterMethod(const QObject* ASender, const QString& AName);
    void EnterMethod(const QString& AName);
    void ExitMethod(const QObject* ASender, const QString& AName);
    void ExitMethod(const QString& AName);
    void Send(const QString& AMSG);
    void Send(const QString& AMSG, bool AExpression);
    void Send(const QString& AMSG, const QString& AExpression);
    void Send(const QString& AMSG, int AExpression);
    void Send(const QString& AMSG, const QObject* AExpression);
    void Send(const QRectF& AExpression);
    void SendMsg(const QString& AMSG);
    void SendError(const QString& AMSG);

    bool EnableOutputToFile() const { return FEnableOutputToFile; }
    void SetEnableOutputToFile(bool AValue);
    const QString& OutputFile() const { return FOutputFile; }
    void SetOutputFile(const QString& AValue);
    TLogger& Logger() { return FLogger; }

private:
    bool FEnableOutputToFile = false;
    QString FOutputFile;
    TLogger FLogger;
};

// The one tracing object of the program.
TCodeSite& CodeSite();

// Inside a catch block at a thread's or task's edge: logs what was caught
// (its what() where it has one) under AWhere, so that it does not vanish.
void LogCaughtException(const char* AWhere);

// Routes every Qt message (qDebug ... qCritical, all categories) to the
// tracing object's log file as well as to the previous handler, and turns
// the file output on. AFileName empty: debug.log in the state folder.
// Debug messages are off unless the logging rules of the environment say
// otherwise.
void InstallLogFile(const QString& AFileName = QString());
