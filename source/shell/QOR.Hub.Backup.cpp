/*
 * Copies the main database to a temporary file, checks the copy and moves it in among the backups.
 * One entry point does this in a thread under a time limit, the other on the calling thread; both
 * go through MakeBackup and leave their outcome in BackupOK, BackupError and the settings'
 * LastBackup.
 */
#include "QOR.Hub.Backup.h"

#include "QOR.Data.Properties.h"
#include "QOR.Database.Files.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Log.h"
#include "QOR.Utils.Misc.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <thread>

namespace {

constexpr int PollMs = 25;

}  // namespace

qint64 THubBackup::LocalUnixTime()
{
    const QDateTime now = qor::Now();
    // Noon in a zone two hours ahead of UTC gives the seconds of noon UTC, 7200 more than true
    // Unix time, so compare it only with values made the same way.
    return QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch();
}

bool THubBackup::MakeBackup(const TLiteBackup& ABackup, const std::atomic<bool>& AStop, QString& AError) const
{
    const QString temp = TMiscUtils::GetQORBackupTempFile();
    // A file left by an interrupted run must not mix with the new copy.
    QFile::remove(temp);
    bool ok = ABackup.Run(TMiscUtils::GetQORDBFile(), temp, AStop, AError);
    // A copy of a damaged database must never push out an intact generation.
    if (ok && QuickCheckFile(temp) != TFileState::fsIntact) {
        ok = false;
        AError = QStringLiteral("the copy did not pass its check (is the database damaged?); the backups stay as "
                                "they were");
    }
    // A stop after the last step still counts as stopped: nothing moves in.
    if (ok && AStop.load()) {
        ok = false;
        AError = QStringLiteral("backup stopped");
    }
    // Read before StoreBackup, which moves the file away.
    const qint64 bytes = QFileInfo(temp).size();
    if (ok && !TMiscUtils::StoreBackup(temp)) {
        ok = false;
        AError = QStringLiteral("the backup could not be moved into place");
    }
    if (!ok) {
        QFile::remove(temp);
        qCWarning(lcDB).noquote() << "no backup:" << AError;
    } else {
        qCInfo(lcDB).noquote().nospace() << "backup made and checked (" << bytes << " bytes)";
    }
    return ok;
}

bool THubBackup::TryMakeDBBackupForShutdown(int ATimeoutMS, const std::function<void()>& AOnWait,
                                            TProperties& AProperties)
{
    BackupOK = false;
    BackupError.clear();
    const int limit = std::max(ATimeoutMS, 0);
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    bool ok = false;
    QString error;
    std::thread task([&] {
        // An exception that leaves a std::thread ends the program, so it becomes the error text
        // here and ok stays false.
        try {
            ok = MakeBackup(Backup, stop, error);
        } catch (const std::exception& AError) {
            error = QString::fromUtf8(AError.what());
        }
        finished.store(true);
    });
    QElapsedTimer elapsed;
    elapsed.start();
    // With a limit of 0 the body never runs, and stop is raised at once unless the thread has
    // already finished.
    while (!finished.load() && elapsed.elapsed() < limit) {
        if (AOnWait)
            AOnWait();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
    }
    if (!finished.load())
        stop.store(true);
    // The thread writes ok, error and the flags by reference, so it must end before they are read
    // or go out of scope. The call can therefore outlast the limit until the current step is done,
    // and a backup that still completes counts as made.
    task.join();
    BackupOK = ok;
    BackupError = error;
    if (BackupOK)
        AProperties.LastBackup = LocalUnixTime();
    return BackupOK;
}

bool THubBackup::MakeDBBackup(TProperties& AProperties)
{
    // Works on a copy, so the wrapped OnStep does not stay behind in Backup.
    TLiteBackup backup = Backup;
    const TLiteBackup::TOnStep step = Backup.OnStep;
    backup.OnStep = [step](int ARemaining, int ATotal) {
        if (step)
            step(ARemaining, ATotal);
        QCoreApplication::processEvents();
    };
    const std::atomic<bool> never{false};
    BackupError.clear();
    BackupOK = MakeBackup(backup, never, BackupError);
    if (BackupOK)
        AProperties.LastBackup = LocalUnixTime();
    return BackupOK;
}
