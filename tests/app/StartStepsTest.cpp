// The start-up steps in-process: the command line, Qt's German texts, the
// log file with its levels, rotation and blanked secrets, and exceptions
// that reach the event loop.

#include "CodeSiteLogging.h"
#include "QOR.App.CommandLine.h"
#include "QOR.App.Start.h"
#include "QOR.Hub.Guard.h"
#include "QOR.Platform.CredentialStore.h"
#include "QOR.Platform.Desktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>
#include <stdexcept>

namespace {

// Calls the start-up functions directly inside the test program, so the tests share one
// application, one process environment and CodeSite's one logger. A test that changes these has to
// reset what would disturb the next, such as a variable, a logging rule or the size limit. The log
// tests write through Qt's categories or CodeSite into a file of their own and read it back as
// text. A missing file reads as empty, so a check that a text is absent needs another beside it
// that finds one present.
QString ReadText(const QString& AFile)
{
    QFile file(AFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(CommandLine, Options)
{
    const QString program = QStringLiteral("qorplus");
    // Environment is compared as a list, so the order of the variables counts too. An empty
    // TextHas is contained in every text, so those rows check no message. The long row mixes
    // "--name value" with "--name=value", and both must be read alike.
    const struct {
        const char* Name;
        QStringList Arguments;
        TCommandLine::TAction Action;
        QList<QPair<QByteArray, QString>> Environment;
        const char* TextHas;
    } cases[] = {
        {"nothing", {}, TCommandLine::caRun, {}, ""},
        {"version", {QStringLiteral("--version")}, TCommandLine::caVersion, {}, "qorplus "},
        {"help", {QStringLiteral("--help")}, TCommandLine::caHelp, {}, "--services-config"},
        {"help names the variable", {QStringLiteral("-h")}, TCommandLine::caHelp, {}, "QOR_DATA_HOME"},
        {"help with Qt's options", {QStringLiteral("--help-all")}, TCommandLine::caHelp, {}, "--data-home"},
        {"folders and store",
         {QStringLiteral("--data-home"), QStringLiteral("/srv/qor"), QStringLiteral("--resources=/opt/res"),
          QStringLiteral("--services-config"), QStringLiteral("/etc/qor.ini"), QStringLiteral("--credential-store"),
          QStringLiteral("memory")},
         TCommandLine::caRun,
         {{"QOR_DATA_HOME", QStringLiteral("/srv/qor")},
          {"QOR_RESOURCES", QStringLiteral("/opt/res")},
          {"QOR_SERVICES_CONFIG", QStringLiteral("/etc/qor.ini")},
          {"QOR_CREDENTIAL_STORE", QStringLiteral("memory")}},
         ""},
        {"the window system's own options", {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                             QStringLiteral("-style=Fusion"), QStringLiteral("-reverse")},
         TCommandLine::caRun, {}, ""},
        {"unknown store", {QStringLiteral("--credential-store"), QStringLiteral("datei")}, TCommandLine::caError, {},
         "keyring"},
        {"option without its value", {QStringLiteral("--data-home")}, TCommandLine::caError, {}, "data-home"},
        {"unknown option", {QStringLiteral("--fenster")}, TCommandLine::caError, {}, "fenster"},
        {"stray argument", {QStringLiteral("irgendwas")}, TCommandLine::caError, {}, "irgendwas"},
    };
    for (const auto& c : cases) {
        // The program's name goes in front because the list has the shape of argv, whose first
        // entry is no option.
        const TCommandLine line = ReadCommandLine(QStringList{program} + c.Arguments);
        // Expectations rather than assertions, so one wrong row doesn't hide the others; the name
        // in the message tells which it was.
        EXPECT_EQ(line.Action, c.Action) << c.Name;
        EXPECT_EQ(line.Environment, c.Environment) << c.Name;
        EXPECT_TRUE(line.Text.contains(QString::fromUtf8(c.TextHas))) << c.Name << ": " << qPrintable(line.Text);
    }
}

TEST(CommandLine, AnOptionWinsOverItsVariable)
{
    // The variable gets a different value first, so the test fails if the option only fills in a
    // variable that is not set.
    qputenv("QOR_SERVICES_CONFIG", "/from/environment.ini");
    ApplyCommandLine(ReadCommandLine({QStringLiteral("qorplus"), QStringLiteral("--services-config=/from/option.ini")}));
    EXPECT_EQ(qEnvironmentVariable("QOR_SERVICES_CONFIG"), QStringLiteral("/from/option.ini"));
    // The environment belongs to the whole test program; left set, this path would reach later
    // tests.
    qunsetenv("QOR_SERVICES_CONFIG");
}

TEST(DesktopIdentity, TheDesktopEntryIsTheApplicationIdAndTheWindowsShowTheMark)
{
    SetDesktopIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), qor::ApplicationId());
    // Drawn at 64 by 64 so that fixed points can be probed. Column 32 is the middle; row 4, near
    // the top edge, must have the blue 45, 113, 186 and row 18 must be white.
    const QImage icon = QGuiApplication::windowIcon().pixmap(64, 64).toImage();
    ASSERT_FALSE(icon.isNull()) << "no window icon: the mark is missing from the resources";
    EXPECT_EQ(icon.pixelColor(32, 4), QColor(0x2d, 0x71, 0xba));  // the square
    EXPECT_EQ(icon.pixelColor(32, 18), QColor(Qt::white));        // the Q's bow
}

TEST(GermanTexts, QuestionsDatesAndTheWebEngineSpeakGerman)
{
    // Must come before the box is made, since its buttons take their texts when they are created.
    // Without the translations all that follows would fail, hence the assertion.
    ASSERT_TRUE(LoadGermanTexts(*qApp)) << "Qt's translations missing: install qt6-translations-l10n";
    QMessageBox box(QMessageBox::Question, QStringLiteral("QOR Plus"), QStringLiteral("Beenden?"),
                    QMessageBox::Yes | QMessageBox::No);
    // The texts may carry a mark for the shortcut key: "&Ja" is compared as "Ja".
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Ja"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Nein"));
    // Asks the loaded texts directly, by context and source text, so no print dialog has to be
    // opened.
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Drucken"));
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("März"));
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 19), QStringLiteral("dddd, d. MMMM yyyy")),
              QStringLiteral("Samstag, 19. Dezember 2026"));

    // The engine's own error page and what pages are told of the language.
    QWebEngineProfile profile;
    QWebEngineView view;
    // The page is the view's child and the view is declared after the profile, so the page is
    // destroyed first. A page must not outlive its profile.
    view.setPage(new QWebEnginePage(&profile, &view));
    view.resize(800, 600);
    view.show();
    // Made before the load begins, so the signal can't be missed.
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    quint16 port = 0;
    {
        QTcpServer probe;  // a free port that nothing listens on afterwards
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        // The system chose the port. The probe closes at the end of the block, so the load below
        // is refused locally and brings up the error page without any network.
        port = probe.serverPort();
    }
    view.load(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    // The signal also comes when a load fails, which is what is wanted here, so only its arrival
    // counts and not its argument.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > 0; }, 30000));
    // The page's language and its text, asked again until the error page is there.
    struct TSeen {
        QString Language, Text;
        int Pending = 0;
    };
    // The answers come later through callbacks, each holding its own share of this object. If the
    // wait runs out first, a late answer still finds it alive.
    auto seen = std::make_shared<TSeen>();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Both answers to the last round must be in before they are judged or asked for again, so
        // rounds never overlap.
        if (seen->Pending > 0)
            return false;
        if (!seen->Text.isEmpty() && !seen->Language.isEmpty())
            return true;
        // One for each of the two questions below. The first poll asks and returns false, the
        // answers bring this back to 0, and a later poll then either accepts both or asks anew.
        seen->Pending = 2;
        view.page()->runJavaScript(QStringLiteral("navigator.language"), [seen](const QVariant& A) {
            seen->Language = A.toString();
            --seen->Pending;
        });
        view.page()->toPlainText([seen](const QString& A) {
            seen->Text = A;
            --seen->Pending;
        });
        return false;
    }, 30000)) << qPrintable(seen->Language) << " / " << qPrintable(seen->Text);
    // Accepts plain "de" as well as a form with a region such as "de-DE".
    EXPECT_TRUE(seen->Language.startsWith(QLatin1String("de"))) << qPrintable(seen->Language);
    // The engine brings its own texts, apart from Qt's translations, so this shows that the
    // language reached it too.
    EXPECT_TRUE(seen->Text.contains(QStringLiteral("nicht erreichbar"))) << qPrintable(seen->Text);
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder qorplus is not made here, so installing the log has to create it.
        File = Dir.filePath(QStringLiteral("qorplus/debug.log"));
        InstallLogFile(File);
    }
    void TearDown() override
    {
        // The logger outlives the fixture, so a test's smaller limit would stay in force for the
        // next one.
        CodeSite().Logger().MaxBytes = 1024 * 1024;
        // Ends the writing while the folder still exists; Dir is removed only after this.
        CodeSite().SetEnableOutputToFile(false);
    }
    QTemporaryDir Dir;
    QString File;
};

TEST_F(LogFile, KeepsInfoAndAboveAndTracingAtItsLevel)
{
    qCInfo(lcApp) << "Anmeldung gestartet";
    qCDebug(lcApp) << "Einzelheit";
    CodeSite().SendError(QStringLiteral("Anfrage fehlgeschlagen"));
    CodeSite().EnterMethod(QStringLiteral("TDMMain.Init"));
    CodeSite().SendException(std::runtime_error("kaputt"));
    // Read while the log is still in use, so each line must have reached the file by the time its
    // call returned.
    const QString log = ReadText(File);
    EXPECT_TRUE(log.contains(QStringLiteral(" I qor.app: Anmeldung gestartet"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral(" W qor.app: Anfrage fehlgeschlagen"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral(" E qor.app: exception: kaputt"))) << qPrintable(log);
    EXPECT_FALSE(log.contains(QStringLiteral("Einzelheit")));
    EXPECT_FALSE(log.contains(QStringLiteral("TDMMain.Init")));
    // Masks out all but the read rights of group and others and expects none left: the log is for
    // its owner alone.
    EXPECT_EQ(QFile(File).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // The levels are QLoggingCategory's: rules switch tracing on.
    QLoggingCategory::setFilterRules(QStringLiteral("qor.trace.debug=true"));
    CodeSite().EnterMethod(QStringLiteral("TDMMain.Init"));
    // Rules hold for the whole process. This turns debug lines off again for every category,
    // tracing included.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    EXPECT_TRUE(ReadText(File).contains(QStringLiteral("D qor.trace: -> TDMMain.Init")));
}

TEST_F(LogFile, BlanksEverySecretAStoreHasSeen)
{
    qor::TMemoryCredentialStore store(false);
    // The log is told nothing of this secret; writing it to a store must be enough to have it
    // blanked from then on.
    ASSERT_TRUE(store.WriteSecret(QStringLiteral("account/password"), QStringLiteral("Kennwort-4711")));
    qCWarning(lcApp) << "Anmeldung mit Kennwort-4711 abgelehnt";
    const QString log = ReadText(File);
    EXPECT_FALSE(log.contains(QStringLiteral("Kennwort-4711")));
    // Shows that only the secret was replaced and the rest of the line kept; a dropped line would
    // pass the check above.
    EXPECT_TRUE(log.contains(QStringLiteral("Anmeldung mit *** abgelehnt"))) << qPrintable(log);
}

TEST_F(LogFile, RotatesByRenamesAndStaysSmall)
{
    TLogger& logger = CodeSite().Logger();
    logger.MaxBytes = 2000;
    // A line takes about 45 bytes with its time, so 400 lines make some 18000, far more than three
    // files of 2000 hold. The log must therefore rotate several times and let its oldest part go.
    for (int i = 0; i < 400; ++i)
        qCInfo(lcApp) << "Zeile" << i;
    const QStringList files = QDir(QFileInfo(File).absolutePath()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, QStringList({QStringLiteral("debug.log"), QStringLiteral("debug.log.1"), QStringLiteral("debug.log.2")}));
    // The limit holds for the finished files, so a line that no longer fits has to start a new
    // file instead of running over.
    for (const QString& name : files)
        EXPECT_LE(QFileInfo(QDir(QFileInfo(File).absolutePath()).filePath(name)).size(), 2000) << qPrintable(name);
    // The newest line is in the current file, the one before it never lost.
    EXPECT_TRUE(ReadText(File).contains(QStringLiteral("Zeile 399")));
    EXPECT_TRUE((ReadText(File) + ReadText(File + QStringLiteral(".1"))).contains(QStringLiteral("Zeile 398")));
}

// An object whose events throw, as a faulty slot or handler would.
class TThrowing : public QObject {
public:
    bool event(QEvent* AEvent) override
    {
        // Only this type throws; other events go to the base class, so the object otherwise
        // behaves as usual.
        if (AEvent->type() == QEvent::User)
            throw std::runtime_error("Fehler im Ereignis");
        return QObject::event(AEvent);
    }
};

TEST_F(LogFile, ExceptionsAtTheEventLoopAndThreadBoundariesAreLoggedAndDropped)
{
    TThrowing receiver;
    QEvent event(QEvent::User);
    // sendEvent delivers at once, so the exception has been caught and logged by the time it
    // returns.
    QCoreApplication::sendEvent(&receiver, &event);  // would end the program without the application's catch
    // The first argument names the work and begins the log line: "Bildladen failed: Netz weg".
    qor::Guarded("Bildladen", [] { throw std::runtime_error("Netz weg"); });
    const QString log = ReadText(File);
    EXPECT_TRUE(log.contains(QStringLiteral("E qor.app: unhandled exception: Fehler im Ereignis"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Bildladen failed: Netz weg"))) << qPrintable(log);
}

}  // namespace

namespace {

TEST_F(LogFile, WhatATaskThrowsIsLoggedWithWhereItHappened)
{
    try {
        throw std::runtime_error("Antwort unlesbar");
    } catch (...) {
        // Only the place is passed. The exception is the one being handled, so this call belongs
        // inside a catch block.
        LogCaughtException("result worker");
    }
    try {
        // An int has no what() to quote, so the log can say only "unknown exception" and where it
        // was caught.
        throw 42;
    } catch (...) {
        LogCaughtException("reload job");
    }
    const QString log = ReadText(File);
    EXPECT_TRUE(log.contains(QStringLiteral("E qor.app: result worker exception: Antwort unlesbar"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("E qor.app: reload job unknown exception"))) << qPrintable(log);
}

}  // namespace
