#pragma once
// Copies one SQLite file to another with the engine's online backup, a few
// pages per step, so that a stop request ends the copy between two steps.
// The copy reads one snapshot of the source, held by a read transaction
// from the first step to the last: writers of the source go on meanwhile
// (the main database keeps a write-ahead log), and their commits do not
// restart the copy, which would otherwise never end while they write.

#include <QString>

#include <atomic>
#include <functional>

class TLiteBackup {
public:
    // Called after every step with the pages still to copy and the total;
    // tests use it to stop the copy at a chosen step, windows to show it.
    using TOnStep = std::function<void(int ARemaining, int ATotal)>;

    int PagesPerStep = 64;
    // Pause before a step is tried again while the source is locked.
    int LockRetryMs = 25;
    // Should the copy start over anyway (a source without a snapshot to
    // hold), it copies the rest in one step after this many restarts.
    int MaxRestarts = 3;
    TOnStep OnStep;

    // Writes the whole of ASource into ATarget (created or replaced). False
    // with AError when either file cannot be opened, a step fails or AStop
    // was raised before the last page; ATarget is then unusable and left to
    // the caller to remove.
    bool Run(const QString& ASource, const QString& ATarget, const std::atomic<bool>& AStop, QString& AError) const;
};
