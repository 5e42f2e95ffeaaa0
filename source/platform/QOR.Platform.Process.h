#pragma once
// Starting other programs: always a program and its argument list, never a
// shell line, so that no argument is ever read as a command.

#include <QString>
#include <QStringList>

#include <functional>

namespace qor {

// Runs AProgram with AArguments and waits until it has ended; false when it
// could not be started or did not end normally.
bool RunProgram(const QString& AProgram, const QStringList& AArguments);

// As RunProgram; the exit code, or -1 when it could not be started or
// did not end normally.
int RunProgramExitCode(const QString& AProgram, const QStringList& AArguments);

// Starts AProgram with AArguments without waiting; false when it could not
// be started.
bool StartProgram(const QString& AProgram, const QStringList& AArguments);
// As StartProgram; APid gets the process id of the started program, 0 when
// a test's starter took the call.
bool StartProgram(const QString& AProgram, const QStringList& AArguments, qint64* APid);

// Whether the process APid still runs.
bool IsProcessRunning(qint64 APid);

// Hands ATarget (an address or a path) to the desktop's default handler,
// through QDesktopServices on the main thread of a program with windows.
bool OpenWithSystem(const QString& ATarget);

// Tests replace how StartProgram and OpenWithSystem start programs;
// an empty function restores the real one.
using TProgramStarter = std::function<bool(const QString& AProgram, const QStringList& AArguments)>;
void SetProgramStarter(TProgramStarter AStarter);

}  // namespace qor
