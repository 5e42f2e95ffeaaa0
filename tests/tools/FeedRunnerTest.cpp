// The feed runner's password: read from a file or standard input, never
// from its command line, which every user of the machine can read.

#include "StandIn.h"
#include "TestSupport.h"

#include "QOR.Platform.IniFile.h"
#include "QOR.Services.Config.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// The stand-in account whose password has characters a shell would mangle.
const QString User = QStringLiteral("kunde");

// The password is the first field of the account's entry, up to the first semicolon. It is read
// from this process's configuration, which keeps the accounts, unlike the copy the runner gets.
QString AccountPassword()
{
    return TQORServiceConfig::Current()->Value(QStringLiteral("standin-accounts"), User).section(QLatin1Char(';'), 0, 0);
}

// Home and StandIn are declared before Runner, so the folder and the server are still there when
// the process object is destroyed.
class FeedRunner : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Does nothing for a runner that has ended, so a test may call this between two runs and
        // the framework again at the end. A runner that ignores the request to terminate is killed
        // after the wait limit.
        if (Runner.state() != QProcess::NotRunning) {
            Runner.terminate();
            if (!Runner.waitForFinished(qortest::WaitLimitMs))
                Runner.kill();
            Runner.waitForFinished();
        }
    }
    // The runner's service configuration knows no account passwords: the
    // password it signs in with can only come from where the test puts it.
    void Start(const QStringList& AArguments)
    {
        qor::TMemIniFile config(StandIn.ConfigFile());
        config.EraseSection(QStringLiteral("standin-accounts"));
        config.SetFileName(Home.Path() + QStringLiteral("/runner-services.ini"));
        ASSERT_TRUE(config.UpdateFile());
        // The rest of the environment is passed on unchanged; only the runner sees the other
        // configuration.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QOR_SERVICES_CONFIG"), config.FileName());
        Runner.setProcessEnvironment(environment);
        Runner.setProgram(qortest::BuiltProgram(QStringLiteral("qor_feedrunner")));
        Runner.setArguments(AArguments);
        Runner.start();
        ASSERT_TRUE(Runner.waitForStarted(qortest::WaitLimitMs));
    }
    // Everything the runner printed so far.
    QString Output()
    {
        // Reading empties the process's buffers, so the text is collected in Printed. That way a
        // message that arrives in two pieces is still found, and later checks see the earlier
        // output too.
        Printed += QString::fromUtf8(Runner.readAllStandardOutput() + Runner.readAllStandardError());
        return Printed;
    }
    // Linux keeps the arguments here, separated by zero bytes, only while the process exists, so
    // this has to be read before the runner ends.
    QByteArray CommandLine() const { return qortest::ReadFile(QStringLiteral("/proc/%1/cmdline").arg(Runner.processId())); }

    qortest::TScopedDataHome Home;
    qortest::TStandIn StandIn{true};
    QProcess Runner;
    QString Printed;
};

}  // namespace

TEST_F(FeedRunner, SignsInWithAPasswordFromAFileOrStandardInputThatStaysOffItsCommandLine)
{
    ASSERT_TRUE(StandIn.IsRunning());
    const QString password = AccountPassword();
    ASSERT_FALSE(password.isEmpty());
    const QString file = Home.Path() + QStringLiteral("/password");
    qortest::WriteFile(file, password.toUtf8() + "\n");
    for (const QString& source : {file, QStringLiteral("-")}) {
        SCOPED_TRACE(source.toStdString());
        Printed.clear();
        Start({QStringLiteral("--user"), User, QStringLiteral("--password-file"), source, QStringLiteral("--seconds"),
               QStringLiteral("600")});
        if (source == QLatin1String("-")) {
            // Only the first line may count as the password; if the second were taken along, the
            // log-in would fail.
            Runner.write(password.toUtf8() + "\nnot read\n");
            Runner.closeWriteChannel();
        }
        EXPECT_TRUE(qortest::WaitFor([&] { return Output().contains(QStringLiteral("logged in as ") + User); }))
            << Output().toStdString();
        const QByteArray commandLine = CommandLine();
        // Shows that the command line was really read: an empty answer would pass the next check
        // without proving anything.
        EXPECT_TRUE(commandLine.contains("--password-file")) << commandLine.toStdString();
        EXPECT_FALSE(commandLine.contains(password.toUtf8())) << commandLine.toStdString();
        EXPECT_FALSE(Output().contains(password));
        // Ends this runner, because Start() uses the same process object for the next source.
        TearDown();
    }
}

// A refused log-in ends the runner with 1, while the unusable arguments and password files of the
// next test end it with 2.
TEST_F(FeedRunner, AWrongPasswordInTheFileIsRefused)
{
    ASSERT_TRUE(StandIn.IsRunning());
    const QString file = Home.Path() + QStringLiteral("/password");
    qortest::WriteFile(file, "not the password\n");
    Start({QStringLiteral("--user"), User, QStringLiteral("--password-file"), file});
    ASSERT_TRUE(Runner.waitForFinished(qortest::WaitLimitMs));
    EXPECT_EQ(Runner.exitCode(), 1);
    EXPECT_TRUE(Output().contains(QStringLiteral("log-in refused"))) << Output().toStdString();
}

// Each case must end before any log-in and name its own cause. A folder exists but cannot be read
// as a file, so it gives the same message as a missing one; a file with just a line break can be
// read but holds no password.
TEST_F(FeedRunner, APasswordFileThatCannotBeReadEndsItWithAClearError)
{
    ASSERT_TRUE(StandIn.IsRunning());
    const QString folder = Home.Path() + QStringLiteral("/a-folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString empty = Home.Path() + QStringLiteral("/empty");
    qortest::WriteFile(empty, "\n");
    const struct {
        const char* Name;
        QStringList Arguments;
        const char* Says;
    } cases[] = {
        {"missing file", {QStringLiteral("--password-file"), Home.Path() + QStringLiteral("/none")}, "cannot read the password file"},
        {"a folder", {QStringLiteral("--password-file"), folder}, "cannot read the password file"},
        {"an empty line", {QStringLiteral("--password-file"), empty}, "holds no password"},
        {"no path", {QStringLiteral("--password-file")}, "missing value: --password-file"},
        {"the old option", {QStringLiteral("--password"), QStringLiteral("x")}, "unknown option"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Printed.clear();
        Start(c.Arguments);
        ASSERT_TRUE(Runner.waitForFinished(qortest::WaitLimitMs));
        EXPECT_EQ(Runner.exitCode(), 2);
        EXPECT_TRUE(Output().contains(QLatin1String(c.Says))) << Output().toStdString();
        EXPECT_FALSE(Output().contains(QStringLiteral("logged in")));
    }
}
