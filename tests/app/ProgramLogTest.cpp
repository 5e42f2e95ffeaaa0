// The real program's log as a dealer or a supporter reads it: what happened
// in a run, line by line, with the logging rules of the environment, no
// secret in it, and the trace a crash leaves for the next start.

#include "QOR.Services.Config.h"

#include "../engine/EngineMasks.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

const QString Binary = QStringLiteral(QORPLUS_BINARY);

// An account whose password is no word of the log.
QString Password()
{
    return TQORServiceConfig(TQORServiceConfig::DefaultFileName())
        .Value(QStringLiteral("standin-accounts"), QStringLiteral("kunde"))
        .section(QLatin1Char(';'), 0, 0);
}

// A program folder whose settings log in to the stand-in by themselves.
void WriteAutoLogin(const QString& AFolder)
{
    ASSERT_TRUE(QDir().mkpath(AFolder));
    qortest::WriteFile(AFolder + QStringLiteral("config.ini"),
                       "[userdata]\nusername=kunde\npassword=" + Password().toUtf8().toBase64()
                           + "\nsavepassword=1\n[general]\nautologin=1\nlogintimer=1\nlogintimertime=1\n"
                             "[location]\nuserisinde=1\nuserlat=52,52\nuserlon=13,40\n[misc]\nplzselected=1\n"
                             "[advanced]\nenableforcehttps=1\n");
    qortest::WriteFile(AFolder + QStringLiteral("verinfo"), QOR_VERSION "\n");
}

// The search polls only a class with an active mask: one car mask that
// takes every listing.
void AddOpenCarMask(const QString& AHome)
{
    const qortest::TScopedEnv data("QOR_DATA_HOME", AHome);
    TDBHandling db(true);
    EXPECT_GT(enginemasks::StoreAs<TKFZSearchEntry>(db, *enginemasks::ClassMask(sePKW, enginemasks::Any)), 0);
}

class TRun {
public:
    TRun(const qortest::TStandIn& AStandIn, const QString& AHome, const QString& ARules = QString())
        : FLog(AHome + QStringLiteral("/.state/com.brenholt.qorplus/qorplus/debug.log"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QOR_CREDENTIAL_STORE"), QStringLiteral("memory"));
        env.insert(QStringLiteral("QOR_DATA_HOME"), AHome);
        env.insert(QStringLiteral("QOR_SERVICES_CONFIG"), AStandIn.ConfigFile());
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        if (!ARules.isEmpty())
            env.insert(QStringLiteral("QT_LOGGING_RULES"), ARules);
        FProgram.setProcessEnvironment(env);
        FProgram.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProgram.start(Binary, {});
        EXPECT_TRUE(FProgram.waitForStarted(10000));
    }
    ~TRun()
    {
        if (FProgram.state() != QProcess::NotRunning) {
            FProgram.kill();
            FProgram.waitForFinished(20000);
        }
    }

    QString Log() const { return QString::fromUtf8(qortest::ReadFile(FLog)); }
    // Waits until the log holds APattern ATimes; a generous limit for a
    // loaded machine.
    bool WaitFor(const QString& APattern, int ATimes = 1) const
    {
        const QRegularExpression pattern(APattern);
        return QTest::qWaitFor([&] { return Log().count(pattern) >= ATimes; }, 90000);
    }
    void Signal(int ASignal) { ::kill(pid_t(FProgram.processId()), ASignal); }
    bool WaitForEnd() { return FProgram.waitForFinished(60000); }
    QProcess& Program() { return FProgram; }

private:
    QString FLog;
    QProcess FProgram;
};

const QString FeedFault = QStringLiteral("/?cmd=GETDATA");

// A program folder that logs in to the stand-in by itself and searches for cars.
class ProgramLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standIn.IsRunning());
        WriteAutoLogin(home.filePath(QStringLiteral("com.brenholt.qorplus/qorplus/")));
        AddOpenCarMask(home.path());
    }

    qortest::TStandIn standIn{true};
    QTemporaryDir home;
};

TEST_F(ProgramLog, TellsTheRunLineByLineWithOneFeedOutage)
{
    TRun run(standIn, home.path());
    ASSERT_TRUE(run.WaitFor(QStringLiteral(" I qor.feed: search started"))) << qPrintable(run.Log());

    standIn.SetFault(FeedFault, QStringLiteral("status:503"));
    ASSERT_TRUE(run.WaitFor(QStringLiteral(" W qor.feed: listing feed 1 \\(PKW\\) fails: status 503")))
        << qPrintable(run.Log());
    standIn.SetFault(FeedFault, QString());
    ASSERT_TRUE(run.WaitFor(QStringLiteral(" I qor.feed: listing feed 1 \\(PKW\\) answers again")))
        << qPrintable(run.Log());
    run.Signal(SIGTERM);
    ASSERT_TRUE(run.WaitForEnd());

    const QString log = run.Log();
    const QStringList inOrder = {
        QStringLiteral(" I qor.app: QOR Plus " QOR_VERSION " starting"),
        QStringLiteral(" I qor.app: start-up: hub took "),
        QStringLiteral(" I qor.login: login of kunde ok"),
        QStringLiteral(" I qor.app: masks took "),
        QStringLiteral(" I qor.feed: search started"),
        QStringLiteral(" W qor.feed: listing feed 1 (PKW) fails: status 503"),
        QStringLiteral(" I qor.feed: listing feed 1 (PKW) answers again"),
        QStringLiteral(" I qor.app: signal 15 (SIGTERM) received: the program ends"),
        QStringLiteral(" I qor.app: shut-down begins"),
        QStringLiteral(" I qor.app: QOR Plus ended, exit code 0"),
    };
    qsizetype at = 0;
    for (const QString& line : inOrder) {
        const qsizetype found = log.indexOf(line, at);
        EXPECT_GE(found, 0) << "missing, or out of order: " << qPrintable(line) << "\n" << qPrintable(log);
        if (found >= 0)
            at = found;
    }
    // One line when the feed fails and one when it answers again, not one per poll.
    EXPECT_EQ(log.count(QStringLiteral("listing feed 1 (PKW) fails")), 1) << qPrintable(log);
    EXPECT_EQ(log.count(QStringLiteral("listing feed 1 (PKW) answers again")), 1) << qPrintable(log);
    // Debug lines are off by default; no secret reaches the log.
    EXPECT_FALSE(log.contains(QStringLiteral(" D qor."))) << qPrintable(log);
    EXPECT_FALSE(log.contains(Password())) << "the password reached the log";
    EXPECT_FALSE(log.contains(QStringLiteral("K7Secret"))) << "the shared secret reached the log";
}

TEST_F(ProgramLog, TheEnvironmentsRulesSwitchAreasOnAndOff)
{
    TRun run(standIn, home.path(), QStringLiteral("qor.feed.debug=true;qor.login=false"));
    ASSERT_TRUE(run.WaitFor(QStringLiteral(" D qor.feed: listing feed 1: \\d+ bytes, last id \\d+")))
        << qPrintable(run.Log());
    ASSERT_TRUE(run.WaitFor(QStringLiteral(" I qor.feed: search started"))) << qPrintable(run.Log());
    run.Signal(SIGTERM);
    ASSERT_TRUE(run.WaitForEnd());
    const QString log = run.Log();
    EXPECT_FALSE(log.contains(QStringLiteral(" qor.login: "))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral(" D qor.app: "))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral(" I qor.app: QOR Plus ended"))) << qPrintable(log);
}

TEST_F(ProgramLog, ACrashLeavesItsTraceAndTheNextStartSaysSo)
{
    {
        TRun run(standIn, home.path());
        ASSERT_TRUE(run.WaitFor(QStringLiteral(" I qor.app: main window shown"))) << qPrintable(run.Log());
        // A sanitizer would report the crash as a fault of its own.
        if (run.Log().contains(QStringLiteral("no crash trace of our own"))) {
            run.Signal(SIGTERM);
            ASSERT_TRUE(run.WaitForEnd());
            GTEST_SKIP() << "the sanitizer's own handlers report crashes";
        }
        run.Signal(SIGSEGV);
        ASSERT_TRUE(run.WaitForEnd());
        const QString log = run.Log();
        EXPECT_EQ(run.Program().exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(run.Program().exitCode(), SIGSEGV);
        EXPECT_TRUE(log.contains(QStringLiteral(" F qor.app: crashed by signal 11 (SIGSEGV), backtrace:\n")))
            << qPrintable(log);
        // The frames of whichever thread took the signal, as the C library
        // writes them.
        const QRegularExpression frame(QStringLiteral("\\n/\\S+\\(\\S*\\)\\[0x[0-9a-f]+\\]"));
        EXPECT_GE(log.count(frame), 3) << qPrintable(log);
        EXPECT_TRUE(log.contains(QStringLiteral("/qorplus(+0x"))) << qPrintable(log);
    }
    TRun next(standIn, home.path());
    ASSERT_TRUE(next.WaitFor(QStringLiteral(" I qor.app: main window shown"), 2)) << qPrintable(next.Log());
    next.Signal(SIGTERM);
    ASSERT_TRUE(next.WaitForEnd());
    const QString log = next.Log();
    const qsizetype restart = log.lastIndexOf(QStringLiteral(" starting, process"));
    EXPECT_GT(log.indexOf(QStringLiteral(" W qor.app: the last run ended by a crash: crashed by signal 11 (SIGSEGV)"),
                          restart),
              restart)
        << qPrintable(log);
    EXPECT_EQ(log.count(QStringLiteral("the last run ended by a crash")), 1) << qPrintable(log);
}

}  // namespace
