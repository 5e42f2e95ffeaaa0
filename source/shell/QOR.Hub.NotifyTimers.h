#pragma once
// The hub's two batch timers: hits that ask for an e-mail or an app
// notification wait in the hub's queues, and every tick sends all that
// wait in one request on the background pool.
//
// A flush takes the queue's records out before the send, so that the pool
// thread never sees a list the main thread appends to. After a failed send
// they go back in front of the records queued meanwhile and go out with
// the next flush; records queued during a send always wait for the next.
// While the service refuses them, each queue keeps at most
// MaxQueuedNotifications records: the oldest go first, with a log line.

#include "QOR.Defines.Notify.App.h"
#include "QOR.Defines.Notify.EMail.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <memory>

class TProperties;
class TQORNotifyClient;

class THubNotifyTimers : public QObject {
public:
    // What the timers read of the hub, all on the main thread.
    struct TServices {
        std::function<const TProperties&()> Settings;
        // The account's user name as the data service reported it.
        std::function<QString()> AccountName;
        // The login of the current session.
        std::function<QString()> LoginName;
        std::function<QString()> LoginPassword;
        std::function<bool()> IsShuttingDown;
        // Runs work on the hub's background pool.
        std::function<void(std::function<void()>)> RunInPool;
    };

    // The queues and the client belong to the hub and must outlive the
    // timers and every send they started.
    THubNotifyTimers(TEMailNotifyList& AMailNotifyList, TQORAppNotifyList& AAppNotifyList,
                     TQORNotifyClient& ANotifyClient, TServices AServices, QObject* AParent = nullptr);

    // A flush carries what one interval (5 s, 30 s) brought: a handful of
    // hits, a few dozen at a busy moment. A thousand is many minutes of the
    // busiest hits, hours of an ordinary day's, and a full queue still goes
    // out as one request of about a megabyte.
    static constexpr size_t MaxQueuedNotifications = 1000;

    QTimer tmrMailNotify;  // 30000 ms
    QTimer tmrAppNotify;   // 5000 ms

    bool EnableMails() const { return bEnableMails; }
    bool EnableAppNotify() const { return bEnableAppNotify; }
    // Switching on needs a recipient in the settings: false without one,
    // and nothing changes.
    bool SetMailStatus(bool Enable);
    void SetAppNotifyStatus(bool Enable);

    // Queue a record while its switch is on; otherwise it is dropped.
    void UMEMAIL_NOTIFY_ADD(std::unique_ptr<TEMailNotifyDataset> Data);
    void UMAPP_NOTIFY_ADD(std::unique_ptr<TQORAppNotifyDataset> Data);

    // The ticks of the two timers.
    void tmrMailNotifyTimer();
    void tmrAppNotifyTimer();
    // Shut-down: both timers off.
    void StopTimers();

    bool MailSending() const { return !FMailSending.empty(); }
    bool AppSending() const { return !FAppSending.empty(); }
    QDateTime LastMailNotify() const { return FLastMailNotify; }

    // The app batch: {"userid":<name>,"data": [<newest>,...,<oldest>]}.
    static QString AppBatch(const QString& AUserID, const TQORAppNotifyList& ARecords);

private:
    // "Automatisch": at most one mail in 31 s.
    bool MailIntervalWaits() const;
    // Runs ASend on the pool, then ADone with its outcome on the main thread.
    void RunSend(std::function<bool()> ASend, void (THubNotifyTimers::*ADone)(bool));
    void MailSent(bool ADelivered);
    void AppSent(bool ADelivered);
    void Restart(QTimer& ATimer);

    TEMailNotifyList& FMailNotifyList;
    TQORAppNotifyList& FAppNotifyList;
    TQORNotifyClient& FNotifyClient;
    TServices FServices;
    TEMailNotifyList FMailSending;
    TQORAppNotifyList FAppSending;
    QDateTime FLastMailNotify;
    QDateTime FLastAppNotify;
    bool bEnableMails = false;
    bool bEnableAppNotify = false;
    // Ends of sends that come after the timers are gone are dropped.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
