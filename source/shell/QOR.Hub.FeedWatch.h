#pragma once
// A listing feed that keeps failing is told to the user the way a lost
// connection is: a "Keine Verbindung" toast once it has failed for a while,
// "Verbindung Ok" when every class answers again. A single bad answer
// says nothing; the log has every change.

#include "QOR.Defines.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <set>

class THubFeedWatch : public QObject {
public:
    using TShowToast = std::function<void(const QString& ACaption, const QString& AMSG, TToastType AType)>;
    // ANoticeMs: how long a feed fails before the user is told.
    explicit THubFeedWatch(TShowToast AShowToast, int ANoticeMs = 30000);

    // Main thread: the feed of AType fails (AFault says how) or answers
    // again (AFault empty).
    void FeedState(TSearchEntryType AType, const QString& AFault);
    // The shut-down began: nothing more is shown.
    void Stop();

    bool NoticeShown() const { return FShown; }
    QTimer Timer;

private:
    void TimerElapsed();

    TShowToast FShowToast;
    std::set<TSearchEntryType> FFailing;
    bool FShown = false;
    bool FStopped = false;
};
