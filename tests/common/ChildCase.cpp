/*
 * Runs a program as a child process, collects its output and reports a bad end as a failure of the
 * calling test. RunChildCase builds on RunProgram by starting the test program itself with a
 * variable set, which InChildCase then finds in the child.
 */
#include "ChildCase.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace qortest {

bool InChildCase(const char* AVariable)
{
    return qEnvironmentVariableIsSet(AVariable);
}

QString RunChildCase(const char* AVariable, const QString& ACase)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(AVariable), QStringLiteral("1"));
    // The filter keeps the child to that one case; without it the child would run the whole test
    // program.
    return RunProgram(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + ACase}, environment);
}

QString RunProgram(const QString& AProgram, const QStringList& AArguments, const QProcessEnvironment& AEnvironment)
{
    QProcess child;
    child.setProcessEnvironment(AEnvironment);
    // Error output joins standard output, so one read returns both.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(AProgram, AArguments);
    EXPECT_TRUE(child.waitForStarted());
    const bool ended = child.waitForFinished(60000);
    if (!ended) {
        child.kill();
        // After the kill the process is waited for, so it is gone before its output and exit state
        // are read.
        child.waitForFinished();
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    const std::string what = (AProgram + QLatin1Char(' ') + AArguments.join(QLatin1Char(' '))).toStdString();
    EXPECT_TRUE(ended) << what << " did not end:\n" << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << what;
    EXPECT_EQ(child.exitCode(), 0) << what << ":\n" << output.toStdString();
    return output;
}

}  // namespace qortest
