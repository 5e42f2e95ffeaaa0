#pragma once
// Test cases that must end their own process (a quit, which cannot be taken
// back within one application object, or what happens once the application
// object is gone): the test program runs itself with one case and an
// environment variable set, and the case checks the output.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace qortest {

// True in the child: AVariable is set.
bool InChildCase(const char* AVariable);

// Runs the program itself with the one test ACase ("Suite.Case") and
// AVariable set; returns what it printed. The child fails the calling test
// when it does not end by itself within a generous limit, or ends failed.
QString RunChildCase(const char* AVariable, const QString& ACase);

// Runs AProgram in AEnvironment and returns what it printed; fails the
// calling test as RunChildCase does.
QString RunProgram(const QString& AProgram, const QStringList& AArguments,
                   const QProcessEnvironment& AEnvironment = QProcessEnvironment::systemEnvironment());

}  // namespace qortest
