#pragma once
// Tracing calls stand around the important methods; they do nothing.

#include <QMutex>
#include <QRectF>
#include <QString>

#include <exception>

class QObject;

class TLogger {
public:
    // Appends AMSG and a line feed to LogFileName.
    void DoLog(const QString& AMSG);
    void i(const QString&) {}
    void e(const QString&) {}
    void d(const QString&) {}

    bool LogToFile = false;
    QString LogFileName;

private:
    QMutex FLock;
};

class TCodeSite {
public:
    TCodeSite();

    void SendException(const std::exception&, bool = false) {}
    void EnterMethod(const QObject*, const QString&) {}
    void EnterMethod(const QString&) {}
    void ExitMethod(const QObject*, const QString&) {}
    void ExitMethod(const QString&) {}
    void Send(const QString&) {}
    void Send(const QString&, bool) {}
    void Send(const QString&, const QString&) {}
    void Send(const QString&, int) {}
    void Send(const QString&, const QObject*) {}
    void Send(const QRectF&) {}
    void SendMsg(const QString&) {}
    void SendError(const QString&) {}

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
