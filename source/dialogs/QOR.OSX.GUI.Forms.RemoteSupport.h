#pragma once
// Offers to download the remote-support tool, shows the download's
// progress, checks and unpacks the archive and then starts the tool. The
// download and the unpacking run on a worker; what they report reaches the
// window on the main thread, and nothing once the window is gone.

#include "QOR.Dialogs.RemoteTool.h"

#include <QDialog>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTemporaryDir;

// How a download ended; deStatus goes with the server's HTTP status.
enum TDownloadEnd { deDone, deNoConnection, deStatus, deDisk };

// The German sentence saying what failed (empty for success).
QString DownloadFailureText(TDownloadEnd AEnd, int AStatus);

class TRemoteSupportForm : public QDialog {
    Q_OBJECT
public:
    explicit TRemoteSupportForm(QWidget* AParent = nullptr);
    ~TRemoteSupportForm() override;

    // Shows the window modally (owned by the application); once it has
    // closed with OK the tool is started. Returns 0.
    static int ShowRemoteTool();

    // The download's address on the maker's web host.
    static QString DownloadURL();
    // Where this window downloads the archive to: a folder of its own, so
    // that two windows or programs never share the file.
    QString ArchiveFile() const;

    // Milliseconds of a monotonic clock; tests replace it.
    std::function<qint64()> TickCount;
    // Pauses between the steps (start, unpacking) in ms; tests shorten them.
    int StartDelay = 250;
    int UnpackDelay = 500;
    // How the unpacking writes its files; tests make it fail or wait.
    TUnpackWriter UnpackWriter;

    // Shows the progress of ABytes received (called by the download).
    void ReportProgress(qint64 ABytes);

    QStackedWidget* tcMain = nullptr;
    QWidget* tiStart = nullptr;
    QWidget* tiDownload = nullptr;
    QPushButton* cmdStartDownload = nullptr;
    QPushButton* cmdAbort = nullptr;
    QProgressBar* pbStatus = nullptr;
    QLabel* lblDownloadStatus = nullptr;
    QLabel* lblDownloadProgress = nullptr;
    QPushButton* cmdDownloadAbort = nullptr;
    QPushButton* cmdRemoteSupport = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* AEvent) override;

private:
    QWidget* MakeStartPage();
    QWidget* MakeDownloadPage();
    void cmdStartDownloadClick();
    void StartDownload();
    void DownloadLength(qint64 ALength);
    void DownloadFinished(TDownloadEnd AEnd, int AStatus);
    void Install();
    void InstallFinished(TUnpackResult AResult);
    void cmdDownloadAbortClick();
    void cmdRemoteSupportClick();
    void ShowFinish(const QString& AStatus);
    bool CanClose() const;

    qint64 FGlobalStart = 0;
    bool bForceClose = true;
    std::shared_ptr<std::atomic_bool> FCanceled;
    // Kept by the workers too: removed once neither needs it.
    std::shared_ptr<QTemporaryDir> FDownloadDir;
    bool bWasCanceled = false;
    bool FDownloading = false;
    bool FUnpacking = false;
};
