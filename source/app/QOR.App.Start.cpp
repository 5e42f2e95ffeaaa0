#include "QOR.App.Start.h"

#include "CodeSiteLogging.h"
#include "QOR.App.CommandLine.h"
#include "QOR.GUI.WebCompositing.h"
#include "QOR.Database.Prompts.h"
#include "QOR.GUI.LookStyle.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Main.Run.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "QOR.OSX.Running.h"
#include "QOR.Platform.Crash.h"
#include "QOR.Platform.Desktop.h"
#include "QOR.Platform.Memory.h"
#include "QOR.Utils.Layout.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Start.h"
#include "uDMMain.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QThread>
#include <QTranslator>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {


constexpr int TerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

int SignalPipe[2] = {-1, -1};

void LogSignal(int ASignal)
{
    const char* name = ASignal == SIGTERM  ? "SIGTERM"
                       : ASignal == SIGINT ? "SIGINT"
                       : ASignal == SIGHUP ? "SIGHUP"
                                           : "?";
    qCInfo(lcApp).nospace() << "signal " << ASignal << " (" << name << ") received: the program ends";
}

extern "C" void OnTerminationSignal(int ASignal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(ASignal);
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &number, 1);
    errno = saved;
}

}  // namespace

// --- steps -------------------------------------------------------------------------

void SetProgramNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("qorplus"));
    QCoreApplication::setApplicationVersion(TMiscUtils::GetVersion());
}

void SetDesktopIdentity()
{
    const QString id = qor::ApplicationId();
    QGuiApplication::setDesktopFileName(id);
    QGuiApplication::setWindowIcon(
        QIcon::fromTheme(id, QIcon(TMiscUtils::GetResourcesDir() + QStringLiteral("icons/") + id + QStringLiteral(".svg"))));
}

bool LoadGermanTexts(QCoreApplication& AApp)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool all = true;
    for (const char* name : {"qtbase", "qtmultimedia", "qtwebengine"}) {
        auto* translator = new QTranslator(&AApp);
        if (translator->load(QLocale(QLocale::German), QString::fromLatin1(name), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
            all = false;
            qCWarning(lcApp).noquote() << "no German texts for" << name << "in" << folder
                                       << "(package qt6-translations-l10n)";
        }
    }
    return all;
}

// --- application object ------------------------------------------------------------

TQORApplication::TQORApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    ChooseWebCompositing();
    TLookStyle::Install();
}

bool TQORApplication::notify(QObject* AReceiver, QEvent* AEvent)
{
    try {
        return QApplication::notify(AReceiver, AEvent);
    } catch (const std::exception& AError) {
        CodeSite().SendException(AError, true);
    } catch (...) {
        qCCritical(lcApp) << "unknown exception in the event loop";
    }
    return false;
}

// --- termination signals -------------------------------------------------------------

TTerminationSignals::TTerminationSignals(QObject* AParent) : QObject(AParent)
{
    if (SignalPipe[0] < 0 && ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcApp) << "termination signals are not caught: no pipe";
        return;
    }
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TTerminationSignals::Drain);
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : TerminationSignals)
        ::sigaction(number, &action, nullptr);
}

TTerminationSignals::~TTerminationSignals()
{
    for (int number : TerminationSignals)
        std::signal(number, SIG_DFL);
}

void TTerminationSignals::Drain()
{
    unsigned char number = 0;
    while (::read(SignalPipe[0], &number, 1) == 1)
        Q_EMIT Received(number);
}

TSignalShutdown::TSignalShutdown(TTerminationSignals& ASignals, TDMMain& AHub) : FHub(AHub)
{
    FRetry.setInterval(200);
    connect(&FRetry, &QTimer::timeout, this, &TSignalShutdown::Step);
    connect(&ASignals, &TTerminationSignals::Received, this, [this](int ASignal) {
        LogSignal(ASignal);
        if (FRequested)
            return;
        FRequested = true;
        FRetry.start();
        Step();
    });
}

void TSignalShutdown::Step()
{
    // Past this the close goes ahead whatever holds it, so that a question
    // that will not close cannot keep the program from ending; the
    // watchdog bounds the rest.
    constexpr int PatientSteps = 50;  // of 200 ms
    const bool patient = ++FSteps <= PatientSteps;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && patient) {
        modal->close();
        return;
    }
    // A loop within the main loop (a keyring question waiting for its
    // answer) has callers below it that the shut-down would pull the hub
    // away from: the close waits until it has returned.
    if (QThread::currentThread()->loopLevel() > 1 && patient)
        return;
    if (FWindow.isNull())
        return;  // not made yet: the close follows once it is
    if (FHalted && !FWindow->isVisible()) {
        // The shut-down has run. Windows still open beside the main window
        // (the first-start wizard) must not hold the loop, and must not be
        // asked to close either: the hub they would report to is gone.
        FRetry.stop();
        QCoreApplication::exit(0);
        return;
    }
    FHalted = true;
    FHub.DoHalt();
}

// --- the database's questions ------------------------------------------------------

bool TDBOpenFailureDialogs::AskYesNo(const QString& AText)
{
    EndIfInterrupted();
    qCInfo(lcDB) << "question about the database open";
    const bool yes = TDialogService::MessageDlg(nullptr, TMsgDlgType::mtError, AText,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                     == QMessageBox::Yes;
    EndIfInterrupted();
    return yes;
}

void TDBOpenFailureDialogs::ShowError(const QString& AText)
{
    TDialogService::MessageDlg(nullptr, TMsgDlgType::mtError, AText, QMessageBox::Close, QMessageBox::Close);
}

void TDBOpenFailureDialogs::ShowInformation(const QString& AText)
{
    TDialogService::MessageDlg(nullptr, TMsgDlgType::mtInformation, AText, QMessageBox::Ok, QMessageBox::Ok);
}

void TDBOpenFailureDialogs::Interrupt(int ASignal)
{
    LogSignal(ASignal);
    FSignal = ASignal;
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
}

void TDBOpenFailureDialogs::EndIfInterrupted() const
{
    if (!FSignal)
        return;
    // Nothing is open yet that a shut-down would have to close.
    qCInfo(lcApp) << "QOR Plus ended, the question about the database stays open";
    std::exit(0);
}

// --- the whole road -------------------------------------------------------------------

void PrepareProcess()
{
    // Before any thread of the program asks for memory.
    qor::TuneAllocator();
    // Before the log opens in its new place, so that the old one moves whole.
    const TLayoutMove moved = MoveOldLayout();
    InstallLogFile();
    // Read before this run writes its first line.
    const QString crash = qor::LastRunCrash(CodeSite().OutputFile());
    qCInfo(lcApp).noquote() << "QOR Plus" << TMiscUtils::GetVersion() << "starting, process"
                            << QCoreApplication::applicationPid();
    for (const QString& line : moved.Moved)
        qCInfo(lcApp).noquote() << "moved to the desktop's folders:" << line;
    for (const QString& line : moved.Failed)
        qCWarning(lcApp).noquote() << "not moved to the desktop's folders:" << line;
    if (!crash.isEmpty())
        qCWarning(lcApp).noquote() << "the last run ended by a crash:" << crash;
    if (qor::LimitCoreDumps())
        qCInfo(lcApp) << "core dumps stay on";
    if (!qor::InstallCrashTrace(CodeSite().OutputFile()))
        qCInfo(lcApp) << "no crash trace of our own: the sanitizer reports crashes";
    qor::TTimedStep step(lcApp(), "start-up: drawing back end and web engine");
    ApplyDrawingChoice(ChooseDrawingBackEnd());
    std::srand(unsigned(std::time(nullptr)));
    TWebBrowser::PrepareWebEngine();
}

int RunProgram(int argc, char** argv)
{
    {
        // A plain application object for the command line: --help and
        // --version need no display.
        QCoreApplication early(argc, argv);
        SetProgramNames();
        QTranslator qtTexts;
        if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qtTexts);
        const TCommandLine line = ReadCommandLine(QCoreApplication::arguments());
        if (line.Action != TCommandLine::caRun) {
            std::FILE* out = line.Action == TCommandLine::caError ? stderr : stdout;
            std::fputs(line.Text.toLocal8Bit().constData(), out);
            return line.Action == TCommandLine::caError ? 2 : 0;
        }
        ApplyCommandLine(line);
    }

    PrepareProcess();
    std::optional<qor::TTimedStep> step(std::in_place, lcApp(), "start-up: application object");
    TQORApplication app(argc, argv);
    SetProgramNames();
    SetDesktopIdentity();
    LoadGermanTexts(app);
    TTerminationSignals signals;
    step.reset();

    // One copy per user: a second start brings the first to the front and ends.
    if (TQORRunning::IsQORRunning()) {
        qCInfo(lcApp) << "already running: the running copy comes to the front, this one ends";
        TQORRunning::RestoreQOR();
        return 0;
    }
    if (TMiscUtils::IsStartFromDMG()) {
        TDialogService::MessageDlg(nullptr, TMsgDlgType::mtInformation, StartFromDMGText(qor::PreferredLanguages()),
                                   QMessageBox::Ok, QMessageBox::Ok);
        return 0;
    }

    // The window's shut-down takes the signals once the hub is made; a
    // question of the database's opening waits for an answer before that.
    TDBOpenFailureDialogs dialogs;
    const auto early = QObject::connect(&signals, &TTerminationSignals::Received, &signals,
                                        [&dialogs](int ASignal) { dialogs.Interrupt(ASignal); });
    step.emplace(lcApp(), "start-up: hub");
    TDMMain hub(nullptr, &dialogs);
    step.reset();
    QObject::disconnect(early);
    TSignalShutdown onSignal(signals, hub);
    if (dialogs.Interrupted())
        Q_EMIT signals.Received(dialogs.Interrupted());
    QElapsedTimer window;
    window.start();
    const int status = RunMainWindow(app, hub, [&onSignal, &window](TMain& AWindow) {
        onSignal.SetWindow(&AWindow);
        QTimer::singleShot(0, &AWindow, [&window] {
            qCInfo(lcApp).nospace() << "main window shown, after " << window.elapsed() << " ms";
        });
    });
    hub.UnloadData();
    qCInfo(lcApp) << "QOR Plus ended, exit code" << status;
    return status;
}
