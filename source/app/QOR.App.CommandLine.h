#pragma once
// The program's command line: --help, --version, and options for what the
// program otherwise reads from its environment, for dealers who start it
// from a script and for packagers. An option wins over its variable.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct TCommandLine {
    enum TAction { caRun, caHelp, caVersion, caError };
    TAction Action = caRun;
    // What --help, --version or a wrong command line prints.
    QString Text;
    // The variables the options set, with their values.
    QList<QPair<QByteArray, QString>> Environment;
};

// Reads AArguments (the first is the program). Needs a QCoreApplication for
// the program's name and version and for the built-in options' texts.
TCommandLine ReadCommandLine(const QStringList& AArguments);

// Sets the variables of ALine, before anything reads them.
void ApplyCommandLine(const TCommandLine& ALine);
