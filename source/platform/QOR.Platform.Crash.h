#pragma once
// A crash leaves its trace in the log and no memory on disk. The process
// holds the account password, so a release build turns core dumps (and
// attaching a debugger) off; QOR_KEEP_CORE_DUMPS=1 keeps them for
// debugging. A fatal signal appends the signal and a backtrace to the log
// file and ends the process by that signal; the next start finds the trace
// at the log's end. Under the sanitizers, whose own handlers report
// crashes, neither is done.

#include <QString>

namespace qor {

// Core dumps off unless the switch says otherwise; true when they stay on.
bool LimitCoreDumps();

// Handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT that append to
// ALogFile. False where they are left to the sanitizer.
bool InstallCrashTrace(const QString& ALogFile);

// The crash line of the last run ("crashed by signal 11 (SIGSEGV)") when
// ALogFile ends with a crash trace; empty otherwise.
QString LastRunCrash(const QString& ALogFile);

}  // namespace qor
