#pragma once
// Copies one SQLite file to another with the engine's online backup, a few
// pages per step, so that writers of the source may go on meanwhile and a
// stop request ends the copy between two steps.

#include <QString>

#include <atomic>
#include <functional>

class TLiteBackup {
public:
    // Called after every step with the pages still to copy and the total;
    // tests use it to stop the copy at a chosen step.
    using TOnStep = std::function<void(int ARemaining, int ATotal)>;

    int PagesPerStep = 64;
    // Pause before a step is tried again while the source is locked.
    int LockRetryMs = 25;
    TOnStep OnStep;

    // Writes the whole of ASource into ATarget (created or replaced). False
    // with AError when either file cannot be opened, a step fails or AStop
    // was raised before the last page; ATarget is then unusable and left to
    // the caller to remove.
    bool Run(const QString& ASource, const QString& ATarget, const std::atomic<bool>& AStop, QString& AError) const;
};
