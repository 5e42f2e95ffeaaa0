// The real program as a dealer, a packager or the system starts and ends
// it: --version and --help without a window, and the termination signals,
// which must leave the data folder as the window's close does.

#include "QOR.Database.Helper.h"
#include "QOR.Services.Config.h"

#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Runs the built program as a child process and judges it from outside, by its exit code, its
// output, its log and the files it leaves. The command-line tests take away the display; the
// others start it offscreen, wait until a log text, a file or a keyring entry shows how far the
// start has come, then send a signal and inspect the folders. That wait decides which moment of
// the run the signal hits, so it must come before the kill. Each test has its own temporary data
// home.
const QString Binary = QStringLiteral(QORPLUS_BINARY);

// The log's place below a data home of the tests (its state folder).
QString LogFile(const QString& AHome)
{
    // For a home of /tmp/x this is below /tmp/x/.state, while the database lies in
    // /tmp/x/com.brenholt.qorplus/qorplus/, so a test that looks at both needs two paths.
    return AHome + QStringLiteral("/.state/com.brenholt.qorplus/qorplus/debug.log");
}

// An environment without any display: a program that made a window here
// would fail.
QProcessEnvironment NoDisplay(const QString& AHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // A test run that is itself offscreen would hand this variable down, and the child could then
    // make a window unnoticed.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("QOR_DATA_HOME"), AHome);
    return env;
}

TEST(Program, VersionAndHelpPrintAndEndWithoutAWindow)
{
    // Each row pairs one argument with a text that standard output must contain. The version is
    // joined to "qorplus " as adjacent literals, so the long and the short option must print the
    // same build's version.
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
        // This is false on a timeout and also when the binary could not be started. The assertion
        // leaves the test, so the rows after it don't run.
        ASSERT_TRUE(program.waitForFinished(20000)) << c.Argument;
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        // The exit code means something only after a normal exit, so a crash is ruled out
        // separately.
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
    // Code 2 tells a wrong call from a run that ended well, and the message has to name a value
    // that would have been accepted.
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(program.readAllStandardError()).contains(QStringLiteral("keyring")));
}

// The program on the offscreen platform with the keyring kept in memory,
// the folders given by option as a packager's script would give them.
void StartProgram(QProcess& AProgram, const QString& AHome, const qortest::TStandIn& AStandIn)
{
    // Copies the test's own environment, overrides two variables and returns right after the
    // start; callers wait for the process themselves. The folders go in as options, which win over
    // variables of the same meaning that the environment may already hold.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QOR_CREDENTIAL_STORE"), QStringLiteral("memory"));
    AProgram.setProcessEnvironment(env);
    // The child's error output appears in the test's own output, so it can't be read from AProgram
    // afterwards. The tests quote the log file in their messages instead.
    AProgram.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    AProgram.start(Binary, {QStringLiteral("--data-home"), AHome, QStringLiteral("--services-config"),
                            AStandIn.ConfigFile()});
}

// Carries the signal number as the test's parameter; the values are bound at the end of the file.
class TerminationSignal : public ::testing::TestWithParam<int> {};

TEST_P(TerminationSignal, EndsTheRunAsTheWindowsCloseDoes)
{
    qortest::TStandIn standIn;
    ASSERT_TRUE(standIn.IsRunning());
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("com.brenholt.qorplus/qorplus/"));
    const QString log = LogFile(home.path());

    QProcess program;
    StartProgram(program, home.path(), standIn);
    ASSERT_TRUE(program.waitForStarted(10000));
    // Opens the file anew at each call and gives an empty text while there is none, so the poll
    // below can begin before the program has made its log.
    auto logText = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // A started process may not have its signal handlers yet, and the signal's default action
    // would then simply kill it. The log line shows that the start is through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logText().contains(QStringLiteral("main window shown")); }, 60000))
        << qPrintable(logText());
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("qor.pdb")));

    ::kill(pid_t(program.processId()), GetParam());
    ASSERT_TRUE(program.waitForFinished(40000)) << "still running after the signal";
    // QProcess reports a process killed by a signal as a crash, so a normal exit shows that the
    // program caught the signal and ended by itself.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    // The size of a missing file is 0, so this one check covers both an absent and an empty
    // backup.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("backup/backup.pdb")).size() > 0) << "no backup written";
    // SQLite removes its -wal and -shm files when the last connection closes properly; one left
    // here means the database was still open at the end. Hidden files are listed too, as a lock's
    // name may begin with a dot.
    const QStringList left = QDir(folder).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm"),
                                                     QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char(' ')));
    const QString text = logText();
    // SIGTERM is looked for as "signal 15 (". The bracket closes the number: without it SIGHUP's
    // "signal 1" would also be found in "signal 15".
    EXPECT_TRUE(text.contains(QStringLiteral("signal %1 (").arg(GetParam()))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("QOR Plus ended, exit code 0"))) << qPrintable(text);
}

// A data folder of an earlier version held the file cache and the log; the
// program's start moves them to the cache and state folders, whole, before
// it writes its first line.
TEST(Program, AnEarlierVersionsCacheAndLogMoveToTheDesktopsFolders)
{
    qortest::TStandIn standIn;
    ASSERT_TRUE(standIn.IsRunning());
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("com.brenholt.qorplus/qorplus/"));
    const QString cache = home.filePath(QStringLiteral(".cache/com.brenholt.qorplus/qorplus/cache/"));
    const QString state = home.filePath(QStringLiteral(".state/com.brenholt.qorplus/qorplus/"));
    // One picture lies two folders deep and one at the top, so the move has to keep the tree below
    // the cache folder.
    const QList<QPair<QString, QByteArray>> pictures = {{QStringLiteral("a/b/abc.jpg"), "picture abc"},
                                                       {QStringLiteral("x.png"), "picture x"}};
    for (const auto& [name, content] : pictures) {
        QDir().mkpath(QFileInfo(folder + QStringLiteral("cache/") + name).path());
        qortest::WriteFile(folder + QStringLiteral("cache/") + name, content);
    }
    {
        // The handle goes out of scope before the program starts, so the test no longer uses the
        // index while it is moved. The table "kept" is the mark by which the index is recognised
        // later.
        auto index = TLiteDB::Create(folder + QStringLiteral("cache/cache.pdb"), QStringLiteral("CreateUTF16"));
        ASSERT_TRUE(index);
        index->Exec(QStringLiteral(R"(CREATE TABLE "kept" ("x");)"));
    }
    // The current and the rotated log get different lines, so a mix-up of the two files would
    // show.
    qortest::WriteFile(folder + QStringLiteral("debug.log"), "2026-01-01 10:00:00.000 I qor: an old line\n");
    qortest::WriteFile(folder + QStringLiteral("debug.log.1"), "2026-01-01 09:00:00.000 I qor: an older line\n");

    QProcess program;
    StartProgram(program, home.path(), standIn);
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto log = [&] { return QString::fromUtf8(qortest::ReadFile(LogFile(home.path()))); };
    // The folder has no qor.pdb at first, so its appearance shows that the start has reached the
    // database. The window is not awaited; the signal may come before it is shown and the exit
    // code must still be 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folder + QStringLiteral("qor.pdb")); }, 60000))
        << qPrintable(log());
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(40000)) << "still running after the signal";
    EXPECT_EQ(program.exitCode(), 0);

    // The content must be at the new place and the old file gone, which tells a move from a copy.
    for (const auto& [name, content] : pictures) {
        EXPECT_EQ(qortest::ReadFile(cache + name), content) << qPrintable(name);
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("cache/") + name)) << qPrintable(name);
    }
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("cache")));
    // An index made afresh at the new place would lack this table and the query would fail.
    EXPECT_TRUE(TLiteDB::Create(cache + QStringLiteral("cache.pdb"), QStringLiteral("CreateUTF16"))
                    ->Exec(QStringLiteral(R"(SELECT * FROM "kept";)")) >= 0);
    const QString text = log();
    // The old line must still be the first: the program appends to the moved log and neither
    // replaces it nor writes ahead of it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("2026-01-01 10:00:00.000 I qor: an old line\n"))) << qPrintable(text);
    // Three things lay in the old folder: the cache, debug.log and debug.log.1. An exact count
    // also catches a move reported twice.
    EXPECT_EQ(text.count(QStringLiteral("moved to the desktop's folders:")), 3) << qPrintable(text);
    EXPECT_EQ(qortest::ReadFile(state + QStringLiteral("debug.log.1")), "2026-01-01 09:00:00.000 I qor: an older line\n");
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("debug.log*")}, QDir::Files), QStringList());
}

// A start that finds qor.pdb damaged asks whether to restore the backup;
// the system ending the program then must not wait for the answer, and
// must leave nothing decided: the next start asks again.
TEST(Program, ASignalWhileTheDatabaseQuestionIsOpenEndsItAndTheNextStartAsksAgain)
{
    qortest::TStandIn standIn;
    ASSERT_TRUE(standIn.IsRunning());
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("com.brenholt.qorplus/qorplus/"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("backup")));
    // 8192 equal bytes lack the header with which an SQLite file begins, so this can't be opened
    // as a database.
    const QByteArray damaged(8192, '\x7f');
    qortest::WriteFile(folder + QStringLiteral("qor.pdb"), damaged);
    {
        auto backup = TLiteDB::Create(folder + QStringLiteral("backup/backup.pdb"), QStringLiteral("CreateUTF16"));
        ASSERT_TRUE(backup);
        backup->Exec(QStringLiteral(R"(CREATE TABLE "t" ("x");)"));
    }
    // Taken before the first start, to show byte for byte that neither start touched the backup.
    const QByteArray backupBytes = qortest::ReadFile(folder + QStringLiteral("backup/backup.pdb"));
    // Both starts append to the same log, so this counts the questions of all starts so far.
    const auto questions = [&] {
        return QString::fromUtf8(qortest::ReadFile(LogFile(home.path())))
            .count(QStringLiteral("question about the database open"));
    };

    // Nothing is set up again between the passes: the second start finds the folder just as the
    // first one left it, with qor.pdb already set aside.
    for (int start = 1; start <= 2; ++start) {
        QProcess program;
        StartProgram(program, home.path(), standIn);
        ASSERT_TRUE(program.waitForStarted(10000));
        // The first start must bring the count to 1 and the second to 2. If the second didn't ask,
        // the count would stay at 1 and the wait would run out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return questions() == start; }, 60000)) << "start " << start;

        ::kill(pid_t(program.processId()), SIGTERM);
        // Nobody answers the question here, so the program can end in time only if the signal
        // closes it.
        ASSERT_TRUE(program.waitForFinished(20000)) << "start " << start << ": still running after the signal";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);

        // A qor.pdb at this point would mean that the backup was restored or a new database begun
        // without an answer.
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("qor.pdb"))) << "start " << start;
        EXPECT_EQ(qortest::ReadFile(folder + QStringLiteral("qor.pdb.damaged")), damaged) << "start " << start;
        // The second start must not set a further file aside, nor overwrite the first, which is
        // compared above.
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("qor.pdb.damaged.1"))) << "start " << start;
        EXPECT_EQ(qortest::ReadFile(folder + QStringLiteral("backup/backup.pdb")), backupBytes) << "start " << start;
    }
}

// Runs secret-tool and waits up to ten seconds for it. Failures are not reported: a missing tool
// or a missing entry gives an empty text, which callers have to expect.
QString SecretTool(const QStringList& AArguments)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), AArguments);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// In the desktop session only: the program writes to the keyring under its
// own service name, which a developer's own keyring must not get.
TEST(ProgramKeyring, ThePasswordOfTheSettingsMovesIntoTheDesktopKeyring)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The order matters: the bus is asked for the service only once it is known to be connected.
    if (!qEnvironmentVariableIsSet("QOR_DESKTOP_DIR") || !bus.isConnected()
        || !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value())
        GTEST_SKIP() << "Needs the desktop session with its keyring (scripts/desktop-session.sh)";
    // Attribute names and values in turn, as secret-tool takes them. The program must store its
    // entry under these same attributes, or neither the lookup nor the clearing finds it.
    const QStringList entry = {QStringLiteral("server"), QStringLiteral("com.brenholt.qorplus"), QStringLiteral("user"),
                               QStringLiteral("account/password")};
    // An entry left by an earlier run that broke off could pass for one written by this run.
    SecretTool(QStringList{QStringLiteral("clear")} + entry);

    qortest::TStandIn standIn;
    ASSERT_TRUE(standIn.IsRunning());
    // An account whose password is no word of the log.
    const QString password = TQORServiceConfig(TQORServiceConfig::DefaultFileName())
                                 .Value(QStringLiteral("standin-accounts"), QStringLiteral("kunde"))
                                 .section(QLatin1Char(';'), 0, 0);
    // With an empty password the lookup of a missing entry would already match, and the search of
    // the log at the end would find it in every text.
    ASSERT_FALSE(password.isEmpty());
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("com.brenholt.qorplus/qorplus/"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile config(folder + QStringLiteral("config.ini"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        // The settings hold the password in Base64, where "abc" is "YWJj". The keyring is compared
        // with the plain text, so the program must decode it on the way.
        config.write("[userdata]\nusername=kunde\npassword=" + password.toUtf8().toBase64()
                     + "\nsavepassword=1\n[general]\nautologin=1\nlogintimer=1\nlogintimertime=1\n"
                       "[location]\nuserisinde=1\nuserlat=52,52\nuserlon=13,40\n[misc]\nplzselected=1\n");
        QFile verinfo(folder + QStringLiteral("verinfo"));
        ASSERT_TRUE(verinfo.open(QIODevice::WriteOnly));
        verinfo.write(QOR_VERSION "\n");
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // StartProgram is not used because it chooses the memory store; an inherited choice has to go
    // as well, or the keyring would never be reached.
    env.remove(QStringLiteral("QOR_CREDENTIAL_STORE"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QOR_DATA_HOME"), home.path());
    env.insert(QStringLiteral("QOR_SERVICES_CONFIG"), standIn.ConfigFile());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(Binary, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    auto fileText = [](const QString& AFile) {
        QFile file(AFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // The result is kept and checked later, because an assertion here would leave the program
    // running and the password in the keyring. The line break before "password=" matters: without
    // it "savepassword=1" would match and the wait could never end well.
    const bool moved = QTest::qWaitFor([&] {
        return SecretTool(QStringList{QStringLiteral("lookup")} + entry) == password
               && !fileText(folder + QStringLiteral("config.ini")).contains(QStringLiteral("\npassword="));
    }, 60000);
    ::kill(pid_t(program.processId()), SIGTERM);
    program.waitForFinished(40000);
    // Read before the entry is cleared, so that a failure can show what the keyring held.
    const QString kept = SecretTool(QStringList{QStringLiteral("lookup")} + entry);
    SecretTool(QStringList{QStringLiteral("clear")} + entry);
    EXPECT_TRUE(moved) << "keyring: " << qPrintable(kept) << "\nconfig.ini:\n"
                       << qPrintable(fileText(folder + QStringLiteral("config.ini")));
    // The whole run's log, its end included, holds no password.
    const QString log = fileText(LogFile(home.path()));
    // The end line proves that the log exists and is complete; in an empty text the password would
    // be absent too.
    EXPECT_TRUE(log.contains(QStringLiteral(" I qor.app: QOR Plus ended"))) << "no end in the log at "
                                                                          << qPrintable(LogFile(home.path()));
    EXPECT_FALSE(log.contains(password)) << "the password reached the log";
}

// The function gives each case the signal's name instead of an index. Whatever is not SIGTERM or
// SIGINT is called SIGHUP, so a further signal needs its own branch: names within a suite must be
// unique.
INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& AInfo) {
                             return AInfo.param == SIGTERM ? std::string("SIGTERM")
                                    : AInfo.param == SIGINT ? std::string("SIGINT")
                                                            : std::string("SIGHUP");
                         });

}  // namespace
