#pragma once
// Small helpers shared by the test programs.

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace qortest {

// A fresh data home for one test: QOR_DATA_HOME points into a temporary
// folder for the test's lifetime and back afterwards.
class TScopedDataHome {
public:
    TScopedDataHome();
    ~TScopedDataHome();
    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
    QByteArray FPrevious;
};

// Sets an environment variable for the scope; restores the old state after.
class TScopedEnv {
public:
    TScopedEnv(const char* AName, const QString& AValue);  // empty value unsets
    ~TScopedEnv();

private:
    const char* FName;
    bool FHad;
    QByteArray FPrevious;
};

// The limit of a wait for something that is to come. Generous: on a busy
// machine a step takes many times as long as on an idle one, and a wait
// that holds ends as soon as its condition does.
constexpr int WaitLimitMs = 30000;

// Runs the event loop until ACondition holds or ATimeoutMs passed.
bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs = WaitLimitMs);

// Runs the event loop until every call queued to the main thread before
// now has run: what a finished worker handed over has arrived.
bool WaitForQueuedCalls(int ATimeoutMs = WaitLimitMs);

// Runs the event loop until a timer of AMs started now has fired: every
// timer of AMs or less started before now has fired by then (a coarse one
// may fire 5 % late, which the wait covers). The proof that nothing more
// comes of a thing that runs on a timer of its own.
bool PassTimersOf(int AMs);

void WriteFile(const QString& APath, const QByteArray& AContent);
QByteArray ReadFile(const QString& APath);

// A JSON value ALevels arrays deep ("[[[...]]]"), as a hostile answer sends
// it to run a recursive reader's stack out.
inline QByteArray DeeplyNestedJson(int ALevels = 200000)
{
    return QByteArray(ALevels, '[') + QByteArray(ALevels, ']');
}

// ARoot and every file and folder below it (links left out) that is not
// this user's alone (0600 for a file, 0700 for a folder or a file its
// owner may run), each as
// "<mode in octal> <path>"; AFiles gets the number of files seen.
QStringList NotPrivate(const QString& ARoot, int* AFiles = nullptr);

// Path of an executable built beside the test program.
QString BuiltProgram(const QString& AName);

}  // namespace qortest
