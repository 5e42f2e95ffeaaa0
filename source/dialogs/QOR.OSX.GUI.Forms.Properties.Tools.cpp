/*
 * Deletes the browser cache folder and copies the database while the window stays usable. The
 * sheet starts a TDatabaseCopy, which runs CopyDatabase on its own thread; progress and outcome
 * are queued to the main thread and emitted there as signals that the sheet shows and passes on.
 * In the other direction there is the atomic flag FStop, set by Cancel and the destructor and read
 * by the copy.
 */
#include "QOR.OSX.GUI.Forms.Properties.Tools.h"

#include "QOR.Database.Backup.h"
#include "QOR.OSX.Running.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Platform.Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <cstdio>

QString TPropertiesTools::BrowserCacheDir()
{
    return qor::CacheHome() + QLatin1Char('/') + QLatin1String(TQORRunning::BundleIdentifier);
}

// A missing folder counts as success. After false, part of the content may already be gone.
bool TPropertiesTools::DeleteBrowserCache()
{
    QDir cache(BrowserCacheDir());
    return !cache.exists() || cache.removeRecursively();
}

// Copies into a temporary file and renames it as the last step, so a false result leaves a former
// target as it was.
bool TPropertiesTools::CopyDatabase(const QString& ASource, const QString& ATarget, QString& AError,
                                    const std::atomic<bool>& AStop, const TOnProgress& AOnProgress)
{
    if (!QFile::exists(ASource)) {
        AError = QStringLiteral("no database at ") + ASource;
        return false;
    }
    // A file of our own beside the target (0600): a rename within one
    // folder replaces the target whole or not at all.
    QTemporaryFile part(ATarget + QStringLiteral(".XXXXXX"));
    if (!part.open()) {
        AError = part.errorString();
        return false;
    }
    // Closing keeps the file and its name for the backup to write to; it is still removed at the
    // end unless the rename succeeds.
    part.close();
    TLiteBackup backup;
    // The backup reports what remains, the caller wants what is done: 50 left of 200 becomes 150
    // of 200.
    if (AOnProgress)
        backup.OnStep = [&AOnProgress](int ARemaining, int ATotal) { AOnProgress(ATotal - ARemaining, ATotal); };
    bool ok = backup.Run(ASource, part.fileName(), AStop, AError);
    // A stop that comes as the backup completes still counts, up to the rename.
    if (ok && AStop.load()) {
        ok = false;
        AError = QStringLiteral("backup stopped");
    }
    // std::rename replaces an existing target, which QFile::rename refuses to do.
    if (ok && std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(ATarget).constData()) != 0) {
        ok = false;
        AError = QStringLiteral("the copy could not be moved to ") + ATarget;
    }
    if (ok)
        part.setAutoRemove(false);  // it is the target now
    return ok;
}

// --- the copy on its thread -----------------------------------------------------

TDatabaseCopy::TDatabaseCopy(const QString& ASource, const QString& ATarget, QObject* AParent)
    : QObject(AParent), FSource(ASource), FTarget(ATarget)
{
}

// The thread uses this object's members, and destroying a joinable std::thread ends the program,
// so this waits for the copy.
TDatabaseCopy::~TDatabaseCopy()
{
    FStop = true;
    if (FThread.joinable())
        FThread.join();
}

void TDatabaseCopy::Start()
{
    // The thread stays joinable after its work is done, so one object makes one copy.
    if (FThread.joinable())
        return;
    const QPointer<QObject> guard(this);
    FThread = std::thread([this, guard] {
        QString error;
        const auto progress = [this, guard](int ADone, int ATotal) {
            qor::QueueMainThread(guard, [this, ADone, ATotal] { Q_EMIT Progress(ADone, ATotal); });
        };
        bool ok = false;
        // An exception leaving the thread function would end the program; here it becomes the
        // error text.
        try {
            ok = TPropertiesTools::CopyDatabase(FSource, FTarget, error, FStop, progress);
        } catch (const std::exception& AError) {
            error = QString::fromUtf8(AError.what());
        }
        // A stop that comes too late to prevent the copy is reported as success.
        const bool cancelled = !ok && FStop.load();
        qor::QueueMainThread(guard, [this, ok, cancelled, error] { Q_EMIT Finished(ok, cancelled, error); });
    });
}

void TDatabaseCopy::Cancel()
{
    FStop = true;
}

// --- the sheet ---------------------------------------------------------------------

TDatabaseCopySheet::TDatabaseCopySheet(const QString& ASource, const QString& ATarget, TOnDone AOnDone,
                                       QWidget* AParent)
    : QDialog(AParent), FCopy(new TDatabaseCopy(ASource, ATarget, this)), FOnDone(std::move(AOnDone)),
      FBar(new QProgressBar(this)), FCancel(new QPushButton(QStringLiteral("Abbrechen"), this))
{
    setObjectName(QStringLiteral("frDBBackupProgress"));
    setWindowTitle(QStringLiteral("DB Sicherung"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Datenbank wird gesichert ..."), this);
    text->setObjectName(QStringLiteral("lblDBBackup"));
    layout->addWidget(text);
    FBar->setObjectName(QStringLiteral("pbDBBackup"));
    FBar->setRange(0, 0);  // busy until the first step names the total
    layout->addWidget(FBar);
    FCancel->setObjectName(QStringLiteral("pcmdDBBackupCancel"));
    layout->addWidget(FCancel, 0, Qt::AlignRight);
    connect(FCancel, &QPushButton::clicked, this, [this] {
        FCancel->setEnabled(false);
        FCopy->Cancel();
    });
    connect(FCopy, &TDatabaseCopy::Progress, this, &TDatabaseCopySheet::Step);
    connect(FCopy, &TDatabaseCopy::Finished, this, &TDatabaseCopySheet::Ended);
    FCopy->Start();
}

void TDatabaseCopySheet::Step(int ADone, int ATotal)
{
    FBar->setRange(0, ATotal);
    FBar->setValue(ADone);
}

void TDatabaseCopySheet::Ended(bool AOk, bool ACancelled, const QString& AError)
{
    // The callback is copied before the sheet closes, since closing deletes it. A cancelled copy
    // gets an empty one and ends silently.
    const TOnDone done = ACancelled ? TOnDone() : FOnDone;
    close();
    if (done)
        done(AOk, AError);
}
