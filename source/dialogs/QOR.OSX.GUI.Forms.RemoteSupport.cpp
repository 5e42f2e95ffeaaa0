/*
 * Downloads the remote support archive, unpacks it and offers to start the tool, all from one
 * small dialog with a start page and a progress page. The network transfer and the unpacking run
 * in the global thread pool; workers touch no widget but queue their results to the window's
 * thread, where DownloadFinished leads to Install and InstallFinished ends the run. Window and
 * worker share an atomic cancel flag and the temporary folder through shared pointers, so both
 * outlive a closed window. The caption of the cancel button and bForceClose decide together
 * whether the dialog may close.
 */
#include "QOR.OSX.GUI.Forms.RemoteSupport.h"

#include "QOR.GUI.Accessibility.h"
#include "QOR.Dialogs.RemoteTool.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.Net.HTTP.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.Log.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

namespace {

// The caption doubles as state: ShowFinish puts it on the cancel button, and cmdDownloadAbortClick
// and CanClose compare against it. Setting this text anywhere else would make the window closable.
const QString Finish = QStringLiteral("Beenden");
constexpr qint64 ProgressIntervalMs = 100;  // at most ten updates a second
// 268435456 bytes, handed to the client as the largest body it may take. The value fits an int,
// which the progress bar needs.
constexpr qint64 MaxArchiveBytes = 256LL * 1024 * 1024;
// Set once on the client that sends both requests, so it applies to the GET as well as the HEAD.
constexpr int HeadTimeout = 15;

// Milliseconds since the first call, unaffected by changes of the system clock. Only differences
// between two results are meaningful.
qint64 MonotonicMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

// The caller owns the returned client; StartDownload puts it into a unique_ptr at once.
TQORHTTP* NewClient()
{
    auto* http = new TQORHTTP();
    http->SetAllowCookies(true);
    http->SetUserAgent(QStringLiteral("QOR Plus"));
    http->SetTimeout(HeadTimeout);
    return http;
}

// Runs AWork on the window's thread unless the window is gone by then.
void ToWindow(const QPointer<TRemoteSupportForm>& AWindow, std::function<void(TRemoteSupportForm&)> AWork)
{
    // The pointer is tested inside the queued work, on the thread that destroys the window. A test
    // in the worker could be outdated by the time the work runs.
    qor::QueueMainThread([AWindow, work = std::move(AWork)] {
        if (AWindow)
            work(*AWindow);
    });
}

}  // namespace

TRemoteSupportForm::TRemoteSupportForm(QWidget* AParent) : QDialog(AParent)
{
    // A replaceable clock: StartDownload and ReportProgress read the time through this member, so
    // both must see the same source during one download.
    TickCount = MonotonicMs;
    // QTemporaryDir replaces the X's with random characters and deletes the folder with its last
    // owner. Workers hold a share too, so the folder stays until the last of them has ended.
    FDownloadDir = std::make_shared<QTemporaryDir>(TMiscUtils::GetQORTempDir() + QStringLiteral("remote-XXXXXX"));
    setWindowTitle(QStringLiteral("QOR Plus Remote Support"));
    setFixedSize(353, 300);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* lblInfo = new QLabel(QStringLiteral("QOR Plus Remote Support"), this);
    QFont big = lblInfo->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblInfo->setFont(big);
    // The same support number as the login window's.
    const QString phone = TQORServiceConfig::Current()->Value(QStringLiteral("support"), QStringLiteral("phone"));
    auto* lblPhone = new QLabel(phone, this);
    lblPhone->setObjectName(QStringLiteral("lblPhone"));

    tcMain = new QStackedWidget(this);
    // Both pages are built up front because CanClose reads the cancel button of the download page
    // even while the start page is showing.
    tiStart = MakeStartPage();
    tiDownload = MakeDownloadPage();
    tcMain->addWidget(tiStart);
    tcMain->addWidget(tiDownload);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addWidget(new QLabel(QStringLiteral("Sie haben Fragen ?"), this));
    auto* phoneRow = new QHBoxLayout();
    phoneRow->addWidget(lblPhone);
    phoneRow->addWidget(new QLabel(QStringLiteral("(Zum Ortstarif)"), this));
    phoneRow->addStretch();
    layout->addLayout(phoneRow);
    layout->addWidget(tcMain, 1);
    qor::MakeAccessible(this);
}

// Tells a running worker to stop but does not wait for it. The flag is null until the first
// download starts; the worker keeps its own share of it.
TRemoteSupportForm::~TRemoteSupportForm()
{
    if (FCanceled)
        *FCanceled = true;
}

QWidget* TRemoteSupportForm::MakeStartPage()
{
    auto* page = new QWidget(this);
    auto* text = new QLabel(QStringLiteral("Sie haben das <b>Remote Support Modul</b> noch nicht heruntergeladen.<br><br>"
                                           "Soll der Download nun gestartet werden (Downloadgröße ca. <b>50 MB</b>) ?"),
                            page);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    cmdStartDownload = new QPushButton(QStringLiteral("Download Starten"), page);
    cmdStartDownload->setDefault(true);
    cmdAbort = new QPushButton(QStringLiteral("Abbrechen"), page);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(cmdAbort);
    buttons->addWidget(cmdStartDownload);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(text, 1);
    layout->addLayout(buttons);
    connect(cmdStartDownload, &QPushButton::clicked, this, &TRemoteSupportForm::cmdStartDownloadClick);
    // reject is virtual, so this click also passes the CanClose test of the override below.
    connect(cmdAbort, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget* TRemoteSupportForm::MakeDownloadPage()
{
    auto* page = new QWidget(this);
    pbStatus = new QProgressBar(page);
    pbStatus->setTextVisible(false);
    lblDownloadStatus = new QLabel(QStringLiteral("Lade..."), page);
    lblDownloadStatus->setWordWrap(true);
    lblDownloadProgress = new QLabel(page);
    cmdDownloadAbort = new QPushButton(QStringLiteral("Abbrechen"), page);
    // Off until StartDownload has created the cancel flag; before that there is nothing to cancel.
    cmdDownloadAbort->setEnabled(false);
    cmdRemoteSupport = new QPushButton(QStringLiteral("Remote Support starten"), page);
    cmdRemoteSupport->setVisible(false);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(lblDownloadProgress, 1);
    buttons->addWidget(cmdDownloadAbort);
    buttons->addWidget(cmdRemoteSupport);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(pbStatus);
    layout->addWidget(lblDownloadStatus);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(cmdDownloadAbort, &QPushButton::clicked, this, &TRemoteSupportForm::cmdDownloadAbortClick);
    connect(cmdRemoteSupport, &QPushButton::clicked, this, &TRemoteSupportForm::cmdRemoteSupportClick);
    return page;
}

// Returns 0 as soon as the window is open, whatever the user does later. The window has no parent
// and is freed by the finished handler, which starts the tool only after an accepted end.
int TRemoteSupportForm::ShowRemoteTool()
{
    auto* window = new TRemoteSupportForm();
    connect(window, &QDialog::finished, window, [window](int AResult) {
        if (AResult == QDialog::Accepted && !TMiscUtils::StartRemoteTool())
            qCWarning(lcSystem, "remote support: the tool is not in the files folder");
        // Deferred deletion, since the window is still emitting its own signal here.
        window->deleteLater();
    });
    window->open();
    return 0;
}

QString TRemoteSupportForm::DownloadURL()
{
    return TQORServiceConfig::Current()->BaseURL(QStringLiteral("website")) + QStringLiteral("/download/full/QuickSupport.zip");
}

QString TRemoteSupportForm::ArchiveFile() const
{
    // An invalid folder gives a path that cannot be written: the download fails.
    return FDownloadDir->isValid() ? FDownloadDir->filePath(QStringLiteral("rtool.zip")) : QString();
}

void TRemoteSupportForm::cmdStartDownloadClick()
{
    tcMain->setCurrentWidget(tiDownload);
    // From here on the window refuses to close until a button handler sets the flag again or the
    // cancel button reads Finish.
    bForceClose = false;
    QTimer::singleShot(StartDelay, this, &TRemoteSupportForm::StartDownload);
}

// Prepares the state on the window's thread, then hands copies of everything the worker needs to
// the pool. The worker sends a HEAD for the length, a GET for the archive, writes the file and
// reports exactly one end to DownloadFinished.
void TRemoteSupportForm::StartDownload()
{
    QFile::remove(ArchiveFile());
    pbStatus->setRange(0, 0);  // busy until the length is known
    lblDownloadProgress->setText(DownloadSpeedText(0, 1));
    // A new flag for each stage, so that a worker still holding an older one is not affected.
    FCanceled = std::make_shared<std::atomic_bool>(false);
    FDownloading = true;
    FGlobalStart = TickCount();
    cmdDownloadAbort->setEnabled(true);
    const QPointer<TRemoteSupportForm> window(this);
    const auto canceled = FCanceled;
    const QString url = DownloadURL();
    const QString archive = ArchiveFile();
    // Capturing the folder keeps it on disk while the worker writes, even if the window is
    // destroyed meanwhile.
    qor::StartInPool(*QThreadPool::globalInstance(), [window, canceled, url, archive, folder = FDownloadDir] {
        std::unique_ptr<TQORHTTP> http(NewClient());
        // Starts one interval in the past so that the first chunk is reported at once: at 0 ms, 0
        // - (-100) = 100 passes the test. After that, a chunk at 60 ms is skipped and one at 100
        // ms is reported.
        qint64 lastReport = -ProgressIntervalMs;
        QElapsedTimer throttle;
        throttle.start();
        http->FClient.MaxBody = MaxArchiveBytes;
        http->FClient.OnReceive = [&](qint64 AReceived) {
            if (throttle.elapsed() - lastReport >= ProgressIntervalMs) {
                lastReport = throttle.elapsed();
                ToWindow(window, [AReceived](TRemoteSupportForm& AForm) { AForm.ReportProgress(AReceived); });
            }
            // Checked for each received chunk, also for those the throttle does not report, so a
            // cancel does not wait for the next progress update.
            return !*canceled;
        };
        http->HTTPMethod(QStringLiteral("HEAD"), url, false);
        // -1 stands for no answer. A failed HEAD does not stop the download; the bar merely stays
        // in its busy state.
        const qint64 length = http->Response() ? http->Response()->ContentLength : -1;
        ToWindow(window, [length](TRemoteSupportForm& AForm) { AForm.DownloadLength(length); });
        // The assumed end until something better is known: it remains when no answer came or when
        // the GET was skipped after a cancel.
        TDownloadEnd end = deNoConnection;
        int status = 0;
        const bool answered = !*canceled && http->HTTPMethod(QStringLiteral("GET"), url, false);
        if (const TQORHTTPResponse* response = http->Response(); response && response->Status > 0) {
            status = response->Status;
            // A 200 whose body broke off is a lost connection, not a refusal.
            end = status == 200 ? deNoConnection : deStatus;
        }
        // A status of 200 also proves that the response exists, so it can be read below without
        // another null test.
        if (answered && status == 200) {
            QFile file(archive);
            // Binary answers of declared length are kept in Document.
            const QByteArray body = http->Response()->Body.isEmpty() ? http->Document().data() : http->Response()->Body;
            // A short write counts as a failure too: if 10 of 20 bytes reach the file, the end is
            // deDisk and nothing is unpacked.
            const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(body) == body.size();
            end = written ? deDone : deDisk;
        }
        ToWindow(window, [end, status](TRemoteSupportForm& AForm) { AForm.DownloadFinished(end, status); });
    });
}

void TRemoteSupportForm::DownloadLength(qint64 ALength)
{
    // The progress bar counts in int. An unknown, zero or larger length leaves the range at 0 to
    // 0, which Qt draws as a busy bar.
    if (ALength > 0 && ALength <= std::numeric_limits<int>::max())
        pbStatus->setRange(0, int(ALength));
    pbStatus->setValue(0);
}

void TRemoteSupportForm::ReportProgress(qint64 ABytes)
{
    // Drops reports that arrive after the end, which would otherwise refill the cleared speed
    // text.
    if (!FDownloading)
        return;
    // A maximum of 0 means the length is unknown. Otherwise the value is capped: 1200 bytes
    // received of 1000 announced show as 1000.
    if (pbStatus->maximum() > 0)
        pbStatus->setValue(int(qMin<qint64>(ABytes, pbStatus->maximum())));
    lblDownloadProgress->setText(DownloadSpeedText(ABytes, TickCount() - FGlobalStart));
}

QString DownloadFailureText(TDownloadEnd AEnd, int AStatus)
{
    switch (AEnd) {
    case deDone: return QString();
    case deNoConnection:
        return QStringLiteral("Die Verbindung zum Download-Server kam nicht zustande oder brach ab: Bitte prüfen "
                              "Sie die Internetverbindung und probieren Sie es erneut.");
    case deStatus:
        return QStringLiteral("Der Download-Server hat den Download abgelehnt (HTTP-Status %1): Bitte probieren Sie "
                              "es später erneut.")
            .arg(AStatus);
    case deDisk:
        return QStringLiteral("Das Archiv konnte nicht auf dem Datenträger gespeichert werden: Bitte prüfen Sie "
                              "den freien Speicherplatz.");
    }
    return QString();
}

void TRemoteSupportForm::DownloadFinished(TDownloadEnd AEnd, int AStatus)
{
    FDownloading = false;
    lblDownloadProgress->clear();
    if (AEnd != deDone) {
        // A cancelled transfer reaches this point as an ordinary failure such as deNoConnection;
        // bWasCanceled replaces its error text.
        ShowFinish(bWasCanceled ? QStringLiteral("Abgebrochen.") : DownloadFailureText(AEnd, AStatus));
        return;
    }
    lblDownloadStatus->setText(QStringLiteral("Download abgeschlossen."));
    Install();
}

// Second stage, entered only after a complete download. The archive and the expected digest go to
// InstallRemoteTool in the pool, and its result returns through InstallFinished.
void TRemoteSupportForm::Install()
{
    lblDownloadStatus->setText(QStringLiteral("Entpacke..."));
    // Cancel stays at hand while unpacking.
    FUnpacking = true;
    // Created before the delay starts, so a cancel during the delay sets the same flag that the
    // worker receives later.
    FCanceled = std::make_shared<std::atomic_bool>(false);
    QTimer::singleShot(UnpackDelay, this, [this] {
        pbStatus->hide();
        const QPointer<TRemoteSupportForm> window(this);
        const QString archive = ArchiveFile();
        const QString digest = ExpectedRemoteToolDigest();
        qor::StartInPool(*QThreadPool::globalInstance(), [window, archive, digest, canceled = FCanceled, writer = UnpackWriter,
                                              folder = FDownloadDir] {
            TUnpackOptions options;
            // A bare pointer, valid because the worker's captured share keeps the flag alive for
            // the whole call.
            options.Cancel = canceled.get();
            options.Writer = writer;
            const TUnpackResult result = InstallRemoteTool(archive, digest, options);
            ToWindow(window, [result](TRemoteSupportForm& AForm) { AForm.InstallFinished(result); });
        });
    });
}

void TRemoteSupportForm::InstallFinished(TUnpackResult AResult)
{
    FUnpacking = false;
    switch (AResult) {
    // Success alone leaves the switch and reaches the lines that offer the start button; the other
    // results end in ShowFinish and return.
    case urDone: break;
    case urCanceled: ShowFinish(QStringLiteral("Abgebrochen.")); return;
    case urNoSpace:
        ShowFinish(QStringLiteral("Zum Entpacken ist nicht genug freier Speicherplatz vorhanden.\n"
                                  "Bitte schaffen Sie Platz und probieren Sie es erneut."));
        return;
    case urFailed:
        ShowFinish(QStringLiteral("Es ist ein Fehler beim Download aufgetreten.\nBitte probieren Sie es später erneut."));
        return;
    case urBadDigest:
        ShowFinish(QStringLiteral("Die Prüfsumme des heruntergeladenen Archivs stimmt nicht: Es wurde nichts "
                                  "installiert, bitte probieren Sie es später erneut."));
        return;
    case urOversized:
        ShowFinish(QStringLiteral("Das heruntergeladene Archiv ist fehlerhaft: Eine Datei darin ist größer als angegeben.\n"
                                  "Es wurde nichts installiert. Bitte probieren Sie es später erneut."));
        return;
    }
    cmdDownloadAbort->hide();
    cmdRemoteSupport->show();
    lblDownloadStatus->setText(QStringLiteral("Abgeschlossen."));
}

// Common end of failed and cancelled runs. The button must be enabled again because a cancel
// during unpacking has switched it off.
void TRemoteSupportForm::ShowFinish(const QString& AStatus)
{
    lblDownloadStatus->setText(AStatus);
    cmdDownloadAbort->setText(Finish);
    cmdDownloadAbort->setEnabled(true);
    cmdDownloadAbort->show();
}

// One button with three roles, tested in this order: close after the end, cancel the unpacking
// without a question, cancel the download after a confirmation.
void TRemoteSupportForm::cmdDownloadAbortClick()
{
    if (cmdDownloadAbort->text() == Finish) {
        bForceClose = true;
        reject();
        return;
    }
    if (FUnpacking) {
        // Prevents a second click while the worker winds down; InstallFinished brings the button
        // back through ShowFinish or hides it after success.
        cmdDownloadAbort->setEnabled(false);
        bWasCanceled = true;
        *FCanceled = true;
        return;
    }
    if (!FDownloading)
        return;
    // The transfer goes on while the question is open. FCanceled is read only after the answer, so
    // if unpacking has begun by then, its flag is the one that gets set.
    if (TDialogService::MessageDlg(this, TMsgDlgType::mtConfirmation,
                                   QStringLiteral("Soll der Download wirklich abgebrochen werden?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    bWasCanceled = true;
    *FCanceled = true;
}

void TRemoteSupportForm::cmdRemoteSupportClick()
{
    bForceClose = true;
    // The accepted result makes the finished handler in ShowRemoteTool start the tool.
    accept();
}

bool TRemoteSupportForm::CanClose() const
{
    return bForceClose || cmdDownloadAbort->text() == Finish;
}

// Escape ends in reject as well, so without this test it would close the window in the middle of a
// download.
void TRemoteSupportForm::reject()
{
    if (CanClose())
        QDialog::reject();
}

void TRemoteSupportForm::closeEvent(QCloseEvent* AEvent)
{
    // Ignoring the event keeps the window open when it is closed from the title bar during a run.
    if (!CanClose()) {
        AEvent->ignore();
        return;
    }
    QDialog::closeEvent(AEvent);
}
