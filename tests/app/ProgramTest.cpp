// The real program as a dealer, a packager or the system starts and ends
// it: --version and --help without a window, and the termination signals,
// which must leave the data folder as the window's close does.

#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

const QString Binary = QStringLiteral(QORPLUS_BINARY);

// An environment without any display: a program that made a window here
// would fail.
QProcessEnvironment NoDisplay(const QString& AHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("QOR_DATA_HOME"), AHome);
    return env;
}

TEST(Program, VersionAndHelpPrintAndEndWithoutAWindow)
{
    const struct {
        const char* Argument;
        const char* Has;
    } cases[] = {
        {"--version", "qorplus " QOR_VERSION},
        {"--help", "--credential-store"},
        {"-v", "qorplus " QOR_VERSION},
    };
    for (const auto& c : cases) {
        QTemporaryDir home;
        QProcess program;
        program.setProcessEnvironment(NoDisplay(home.path()));
        program.start(Binary, {QString::fromLatin1(c.Argument)});
        ASSERT_TRUE(program.waitForFinished(20000)) << c.Argument;
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.Argument;
        EXPECT_EQ(program.exitCode(), 0) << c.Argument << qPrintable(program.readAllStandardError());
        EXPECT_TRUE(out.contains(QString::fromLatin1(c.Has))) << c.Argument << ": " << qPrintable(out);
        // Nothing of the program's data was made.
        EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot)) << c.Argument;
    }
}

TEST(Program, AWrongCommandLineSaysWhatIsWrong)
{
    QTemporaryDir home;
    QProcess program;
    program.setProcessEnvironment(NoDisplay(home.path()));
    program.start(Binary, {QStringLiteral("--credential-store"), QStringLiteral("datei")});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(program.readAllStandardError()).contains(QStringLiteral("keyring")));
}

class TerminationSignal : public ::testing::TestWithParam<int> {};

TEST_P(TerminationSignal, EndsTheRunAsTheWindowsCloseDoes)
{
    qortest::TStandIn standIn;
    ASSERT_TRUE(standIn.IsRunning());
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("com.brenholt.qorplus/qorplus/"));
    const QString log = folder + QStringLiteral("debug.log");

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QOR_CREDENTIAL_STORE"), QStringLiteral("memory"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The folders by option, as a packager's script would give them.
    program.start(Binary, {QStringLiteral("--data-home"), home.path(), QStringLiteral("--services-config"),
                           standIn.ConfigFile()});
    ASSERT_TRUE(program.waitForStarted(10000));
    auto logText = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return logText().contains(QStringLiteral("Hauptfenster gezeigt")); }, 60000))
        << qPrintable(logText());
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("qor.pdb")));

    ::kill(pid_t(program.processId()), GetParam());
    ASSERT_TRUE(program.waitForFinished(40000)) << "still running after the signal";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("backup/backup.pdb")).size() > 0) << "no backup written";
    const QStringList left = QDir(folder).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm"),
                                                     QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char(' ')));
    const QString text = logText();
    EXPECT_TRUE(text.contains(QStringLiteral("Signal %1 empfangen").arg(GetParam()))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("QOR Plus beendet"))) << qPrintable(text);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& AInfo) {
                             return AInfo.param == SIGTERM ? std::string("SIGTERM")
                                    : AInfo.param == SIGINT ? std::string("SIGINT")
                                                            : std::string("SIGHUP");
                         });

}  // namespace
