/*
 * Collects notification records in two queues and sends each queue as one batch whenever its timer
 * ticks. A tick moves the queue into a sending list, stops its timer and hands the request to the
 * pool; the outcome returns to the main thread, which puts failed records back and starts the
 * timer again. Queues, sending lists and switches are touched on the main thread only, so they
 * need no lock. A sending list that is not empty marks a send under way, and mail and app run
 * independently of each other.
 */
#include "QOR.Hub.NotifyTimers.h"

#include "QOR.Data.Properties.h"
#include "QOR.Hub.Guard.h"
#include "QOR.Net.Notify.App.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Log.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Threads.Misc.h"

#include <QDebug>
#include <QStringList>

#include <cstddef>
#include <iterator>
#include <utility>

namespace {

// The settings dialog's choice "Automatisch".
constexpr int MailIntervalAutomatic = 6;
constexpr qint64 MailIntervalAutomaticSecs = 31;

// A service that keeps refusing must not make the queue grow without end.
template <class T>
void DropOldest(TObjectList<T>& AQueue, const char* AKind)
{
    if (AQueue.size() <= THubNotifyTimers::MaxQueuedNotifications)
        return;
    // New records are appended, so the oldest stand at the front: with 1003 waiting, the first 3
    // go.
    const size_t dropped = AQueue.size() - THubNotifyTimers::MaxQueuedNotifications;
    AQueue.erase(AQueue.begin(), AQueue.begin() + std::ptrdiff_t(dropped));
    qCWarning(lcNotify).nospace() << AKind << " notifications: queue full, the " << dropped
                         << " oldest dropped, " << AQueue.size() << " wait";
}

template <class T>
void Queue(TObjectList<T>& AQueue, std::unique_ptr<T> ARecord, const char* AKind)
{
    AQueue.push_back(std::move(ARecord));
    DropOldest(AQueue, AKind);
}

// After a failed send the records go back in front of those queued meanwhile.
template <class T>
void EndSend(TObjectList<T>& AQueue, TObjectList<T>& ASending, bool ADelivered, const char* AKind)
{
    // Moved as one block, so the records keep their order and stay older than those queued
    // meanwhile.
    if (!ADelivered)
        AQueue.insert(AQueue.begin(), std::make_move_iterator(ASending.begin()), std::make_move_iterator(ASending.end()));
    // Must be emptied after either outcome: MailSending and AppSending read it, and a record left
    // here would block every later flush.
    ASending.clear();
    // Returned and new records together may exceed the limit, so it is applied again.
    DropOldest(AQueue, AKind);
}

const char* const MailKind = "e-mail";
const char* const AppKind = "app";

}  // namespace

// The time of the last mail starts at construction, so with the automatic interval the first mail
// also waits until 31 s have passed.
THubNotifyTimers::THubNotifyTimers(TEMailNotifyList& AMailNotifyList, TQORAppNotifyList& AAppNotifyList,
                                   TQORNotifyClient& ANotifyClient, TServices AServices, QObject* AParent)
    : QObject(AParent),
      FMailNotifyList(AMailNotifyList),
      FAppNotifyList(AAppNotifyList),
      FNotifyClient(ANotifyClient),
      FServices(std::move(AServices)),
      FLastMailNotify(qor::Now()),
      FLastAppNotify(qor::Now())
{
    tmrMailNotify.setInterval(30000);
    tmrAppNotify.setInterval(5000);
    tmrMailNotify.callOnTimeout(this, qor::GuardedCall("mail notification timer", [this] { tmrMailNotifyTimer(); }));
    tmrAppNotify.callOnTimeout(this, qor::GuardedCall("app notification timer", [this] { tmrAppNotifyTimer(); }));
}

bool THubNotifyTimers::SetMailStatus(bool Enable)
{
    if (Enable && FServices.Settings().MailNotifyReciever.isEmpty())
        return false;
    // Switching off keeps the records already queued; they wait until the timer runs again.
    bEnableMails = Enable;
    if (Enable)
        tmrMailNotify.start();
    else
        tmrMailNotify.stop();
    return true;
}

void THubNotifyTimers::SetAppNotifyStatus(bool Enable)
{
    bEnableAppNotify = Enable;
    if (Enable)
        tmrAppNotify.start();
    else
        tmrAppNotify.stop();
}

void THubNotifyTimers::UMEMAIL_NOTIFY_ADD(std::unique_ptr<TEMailNotifyDataset> Data)
{
    if (bEnableMails && Data)
        Queue(FMailNotifyList, std::move(Data), MailKind);
}

void THubNotifyTimers::UMAPP_NOTIFY_ADD(std::unique_ptr<TQORAppNotifyDataset> Data)
{
    if (bEnableAppNotify && Data)
        Queue(FAppNotifyList, std::move(Data), AppKind);
}

void THubNotifyTimers::StopTimers()
{
    tmrMailNotify.stop();
    tmrAppNotify.stop();
}

bool THubNotifyTimers::MailIntervalWaits() const
{
    // Only the automatic choice waits. A tick 30 s after the last flush is still too early, so the
    // mail goes with a later one.
    return FServices.Settings().MailNotifyInterval == MailIntervalAutomatic
           && FLastMailNotify.secsTo(qor::Now()) < MailIntervalAutomaticSecs;
}

void THubNotifyTimers::tmrMailNotifyTimer()
{
    if (FServices.IsShuttingDown()) {
        tmrMailNotify.stop();
        return;
    }
    if (FMailNotifyList.empty() || MailSending() || MailIntervalWaits())
        return;
    FLastMailNotify = qor::Now();
    // The timer rests during the send, and MailSent starts it again. A slow service therefore gets
    // no second request on top of the first.
    tmrMailNotify.stop();
    FMailSending = std::move(FMailNotifyList);
    // Makes the queue empty whatever the move left in it, as new records are appended during the
    // send.
    FMailNotifyList.clear();
    QStringList texts;
    for (const auto& record : FMailSending)
        texts << record->Text();
    // Settings and login are read here on the main thread; the pool gets a finished mail of its
    // own.
    TMailNotify mail(texts, FServices.Settings().MailNotifyReciever, FServices.LoginName(), FServices.LoginPassword());
    RunSend([mail]() mutable { return mail.Execute(); }, &THubNotifyTimers::MailSent);
}

void THubNotifyTimers::tmrAppNotifyTimer()
{
    if (FServices.IsShuttingDown()) {
        tmrAppNotify.stop();
        return;
    }
    if (FAppNotifyList.empty() || AppSending())
        return;
    FLastAppNotify = qor::Now();
    tmrAppNotify.stop();
    FAppSending = std::move(FAppNotifyList);
    FAppNotifyList.clear();
    // The batch is a text of its own, so the pool thread does not touch the records, which stay in
    // FAppSending in case the send fails.
    const QString batch = AppBatch(FServices.AccountName(), FAppSending);
    RunSend([&client = FNotifyClient, batch] { return client.SendData(batch); }, &THubNotifyTimers::AppSent);
}

void THubNotifyTimers::RunSend(std::function<bool()> ASend, void (THubNotifyTimers::*ADone)(bool))
{
    // The pool part uses only what it captured and does not touch the object. The weak pointer is
    // checked on the main thread, just before the member is called, because the timers may be gone
    // by then.
    FServices.RunInPool([this, alive = std::weak_ptr<int>(FAlive), send = std::move(ASend), ADone] {
        const bool delivered = send();
        qor::QueueMainThread([this, alive, delivered, ADone] {
            if (alive.lock())
                (this->*ADone)(delivered);
        });
    });
}

void THubNotifyTimers::MailSent(bool ADelivered)
{
    EndSend(FMailNotifyList, FMailSending, ADelivered, MailKind);
    Restart(tmrMailNotify);
}

void THubNotifyTimers::AppSent(bool ADelivered)
{
    EndSend(FAppNotifyList, FAppSending, ADelivered, AppKind);
    Restart(tmrAppNotify);
}

// Also after the switch went off during the send: what waits still goes.
void THubNotifyTimers::Restart(QTimer& ATimer)
{
    if (!FServices.IsShuttingDown())
        ATimer.start();
}

QString THubNotifyTimers::AppBatch(const QString& AUserID, const TQORAppNotifyList& ARecords)
{
    QStringList data;
    // Walks backwards, as the newest record stands at the end of the list.
    for (auto record = ARecords.rbegin(); record != ARecords.rend(); ++record)
        data << (*record)->Data;
    // The name is written as a JSON string, while each record's Data goes in as it is and so must
    // be valid JSON itself. For user ab with records 1, then 2, the result is
    // {"userid":"ab","data": [2,1]}.
    return QStringLiteral("{\"userid\":") + QString::fromStdString(TOrderedJson(AUserID.toStdString()).dump())
           + QStringLiteral(",\"data\": [") + data.join(QLatin1Char(',')) + QStringLiteral("]}");
}
