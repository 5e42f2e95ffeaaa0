#pragma once
// The backup of the main database at shut-down. The copy is written to a
// temporary file next to the generations and moved in only when it is
// complete, so an interrupted or timed-out backup leaves the previous
// generations as they were and costs none of them.

#include "QOR.Database.Backup.h"

#include <QString>

#include <atomic>
#include <functional>

class TProperties;

class THubBackup {
public:
    // The copy's steps; tests set small steps and watch them.
    TLiteBackup Backup;

    // The outcome of the last attempt.
    bool BackupOK = false;
    QString BackupError;

    // Backs up in a thread of its own and waits at most ATimeoutMS (a
    // negative limit counts as 0), calling AOnWait and handling pending
    // events every 25 ms. A backup still running at the limit is stopped
    // between two steps and gives false. On success AProperties' LastBackup
    // is now.
    bool TryMakeDBBackupForShutdown(int ATimeoutMS, const std::function<void()>& AOnWait, TProperties& AProperties);
    // The same at once on the calling thread, handling pending events
    // between steps.
    bool MakeDBBackup(TProperties& AProperties);

    // One attempt on the calling thread: the copy into the temporary file
    // and, when it is complete and AStop was not raised, its move into the
    // generations. The temporary file never stays.
    bool MakeBackup(const TLiteBackup& ABackup, const std::atomic<bool>& AStop, QString& AError) const;

    // Seconds since 1970 of the local clock's now, read as if it were UTC.
    static qint64 LocalUnixTime();
};
