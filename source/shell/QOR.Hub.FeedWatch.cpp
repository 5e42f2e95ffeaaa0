/*
 * Turns the failures and recoveries of the feeds into at most one warning per outage and one
 * all-clear. FFailing holds the classes that fail now; the first failure starts the single-shot
 * timer, and its tick shows the warning if a class is still failing. Stop ends this for good.
 */
#include "QOR.Hub.FeedWatch.h"

THubFeedWatch::THubFeedWatch(TShowToast AShowToast, int ANoticeMs) : FShowToast(std::move(AShowToast))
{
    Timer.setSingleShot(true);
    Timer.setInterval(ANoticeMs);
    connect(&Timer, &QTimer::timeout, this, [this] { TimerElapsed(); });
}

void THubFeedWatch::FeedState(TSearchEntryType AType, const QString& AFault)
{
    if (FStopped)
        return;
    if (!AFault.isEmpty()) {
        FFailing.insert(AType);
        // A running timer is left alone, so that further failures do not put the warning off.
        if (!FShown && !Timer.isActive())
            Timer.start();
        return;
    }
    FFailing.erase(AType);
    if (!FFailing.empty())
        return;
    Timer.stop();
    // An outage that ended before the warning was shown passes silently.
    if (FShown && FShowToast)
        FShowToast(QStringLiteral("Verbindung Ok"), QStringLiteral("Der Datenserver antwortet wieder."), ttInfo);
    FShown = false;
}

void THubFeedWatch::Stop()
{
    FStopped = true;
    Timer.stop();
}

void THubFeedWatch::TimerElapsed()
{
    if (FStopped || FFailing.empty() || FShown)
        return;
    FShown = true;
    if (FShowToast)
        FShowToast(QStringLiteral("Keine Verbindung"),
                   QStringLiteral("Achtung: Der Datenserver antwortet nicht, es werden keine neuen Fahrzeuge gefunden."),
                   ttWarning);
}
