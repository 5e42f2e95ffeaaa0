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
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(AVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + ACase});
    EXPECT_TRUE(child.waitForStarted());
    const bool ended = child.waitForFinished(60000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_TRUE(ended) << ACase.toStdString() << " did not end:\n" << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    return output;
}

}  // namespace qortest
