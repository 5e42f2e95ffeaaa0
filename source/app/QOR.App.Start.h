#pragma once
// The program's road from the process start to the end of the event loop,
// in steps that a test or a desktop walk can take the same way the program
// does. RunProgram takes them all in order:
//
//   1. the command line (ReadCommandLine, QOR.App.CommandLine.h): --help
//      and --version print and end before any window or settings file is
//      touched; the other options set their environment variables;
//   2. the file cache and log of an earlier version's layout moved to their
//      folders (MoveOldLayout, QOR.Utils.Layout.h), then the log file
//      (InstallLogFile, CodeSiteLogging.h);
//   3. the drawing back end and the web engine's preparation, before the
//      application object;
//   4. the application object (TQORApplication), Qt's German texts
//      (LoadGermanTexts) and the termination signals (TTerminationSignals);
//   5. the single-instance and disk-image checks;
//   6. the hub, which is the first to read secrets: the keyring answers only
//      now that the application object exists;
//   7. the main window and the event loop (RunMainWindow); a termination
//      signal closes it as a forced close (TSignalShutdown).

#include "QOR.Database.Prompts.h"
#include "QOR.GUI.MessageDialog.h"

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

class TDMMain;

// The database's questions at its opening, as message dialogs.
class TDBOpenFailureDialogs : public TDBOpenFailurePrompt {
public:
    bool AskYesNo(const QString& AText) override;
    void ShowError(const QString& AText) override;
    void ShowInformation(const QString& AText) override;
    void EndProgram() override { std::exit(1); }

    // A termination signal while the hub is being made, before the
    // window's shut-down can take it: an open question is closed, and a
    // question, open or still to come, ends the program without an answer.
    // The files stay as they lie (the damaged file kept aside, the
    // backups), so the next start asks again.
    void Interrupt(int ASignal);
    // The signal taken by Interrupt; 0 when none came.
    int Interrupted() const { return FSignal; }

private:
    void EndIfInterrupted() const;

    int FSignal = 0;
};

// Runs the whole program; answers the exit code.
int RunProgram(int argc, char** argv);

// What the process needs before the application object exists: the
// allocator's settings (TuneAllocator, QOR.Platform.Memory.h), the old
// layout moved, the log file, the drawing back end, the random seed and the
// web engine's switches.
void PrepareProcess();

// The program's name and version as Qt hands them out ("qorplus", the
// build's version).
void SetProgramNames();

// The program's face on the desktop: its desktop entry's name (the
// application id, which the task bar and the notifications match) and the
// window icon, from the icon theme when the program is installed, else the
// mark in the resources folder.
void SetDesktopIdentity();

// Qt's own texts in German (the buttons of questions, the print dialog,
// the media and web engine's messages) and German dates and month names:
// the default locale becomes de_DE, which the web engine also takes for its
// own pages and its Accept-Language. False when a translation file of Qt is
// missing (logged); the program runs on with Qt's English texts there.
bool LoadGermanTexts(QCoreApplication& AApp);

// The application object: an exception that reaches the event loop is
// logged and dropped, so one bad event never ends the search.
class TQORApplication : public QApplication {
public:
    TQORApplication(int& argc, char** argv);
    bool notify(QObject* AReceiver, QEvent* AEvent) override;
};

// SIGTERM, SIGINT and SIGHUP as a Qt signal on the main thread (through a
// pipe, since a signal handler may do almost nothing). One object at a time;
// its end gives the three signals their default action back.
class TTerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TTerminationSignals(QObject* AParent = nullptr);
    ~TTerminationSignals() override;

Q_SIGNALS:
    void Received(int ASignal);

private:
    void Drain();
};

// What a termination signal does: the shut-down of the window's close,
// without the question. Open questions and sheets are closed first (their
// own loops would hold the close), other loops within the main loop are
// waited for; then the hub's forced close runs, again
// every 200 ms until the window is gone, since a close that comes while
// another one is running is ignored. After ten seconds nothing holds the
// close any more; the shut-down watchdog bounds it all.
class TSignalShutdown : public QObject {
    Q_OBJECT
public:
    TSignalShutdown(TTerminationSignals& ASignals, TDMMain& AHub);
    // The main window once it exists; the close waits for it.
    void SetWindow(QWidget* AWindow) { FWindow = AWindow; }

private:
    void Step();

    TDMMain& FHub;
    QPointer<QWidget> FWindow;
    QTimer FRetry;
    bool FRequested = false;
    bool FHalted = false;
    int FSteps = 0;
};
