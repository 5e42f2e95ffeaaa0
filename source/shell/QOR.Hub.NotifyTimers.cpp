#include "QOR.Hub.NotifyTimers.h"

#include "QOR.Data.Properties.h"
#include "QOR.Net.Notify.App.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Threads.Misc.h"

#include <QStringList>

#include <iterator>
#include <utility>

namespace {

// The settings dialog's choice "Automatisch".
constexpr int MailIntervalAutomatic = 6;
constexpr qint64 MailIntervalAutomaticSecs = 31;

// The records of ASending in front of those queued meanwhile.
template <class T>
void PutBack(TObjectList<T>& AQueue, TObjectList<T>& ASending)
{
    AQueue.insert(AQueue.begin(), std::make_move_iterator(ASending.begin()), std::make_move_iterator(ASending.end()));
    ASending.clear();
}

}  // namespace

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
    tmrMailNotify.callOnTimeout(this, &THubNotifyTimers::tmrMailNotifyTimer);
    tmrAppNotify.callOnTimeout(this, &THubNotifyTimers::tmrAppNotifyTimer);
}

bool THubNotifyTimers::SetMailStatus(bool Enable)
{
    if (Enable && FServices.Settings().MailNotifyReciever.isEmpty())
        return false;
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
        FMailNotifyList.push_back(std::move(Data));
}

void THubNotifyTimers::UMAPP_NOTIFY_ADD(std::unique_ptr<TQORAppNotifyDataset> Data)
{
    if (bEnableAppNotify && Data)
        FAppNotifyList.push_back(std::move(Data));
}

void THubNotifyTimers::StopTimers()
{
    tmrMailNotify.stop();
    tmrAppNotify.stop();
}

bool THubNotifyTimers::MailIntervalWaits() const
{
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
    tmrMailNotify.stop();
    FMailSending = std::move(FMailNotifyList);
    FMailNotifyList.clear();
    QStringList texts;
    for (const auto& record : FMailSending)
        texts << record->Text();
    TMailNotify mail(texts, FServices.Settings().MailNotifyReciever, FServices.LoginName(), FServices.LoginPassword());
    FServices.RunInPool([this, alive = std::weak_ptr<int>(FAlive), mail]() mutable {
        const bool delivered = mail.Execute();
        qor::QueueMainThread([this, alive, delivered] {
            if (alive.lock())
                MailSent(delivered);
        });
    });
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
    const QString batch = AppBatch(FServices.AccountName(), FAppSending);
    TQORNotifyClient& client = FNotifyClient;
    FServices.RunInPool([this, alive = std::weak_ptr<int>(FAlive), &client, batch] {
        const bool delivered = client.SendData(batch);
        qor::QueueMainThread([this, alive, delivered] {
            if (alive.lock())
                AppSent(delivered);
        });
    });
}

void THubNotifyTimers::MailSent(bool ADelivered)
{
    if (ADelivered)
        FMailSending.clear();
    else
        PutBack(FMailNotifyList, FMailSending);
    Restart(tmrMailNotify);
}

void THubNotifyTimers::AppSent(bool ADelivered)
{
    if (ADelivered)
        FAppSending.clear();
    else
        PutBack(FAppNotifyList, FAppSending);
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
    for (auto record = ARecords.rbegin(); record != ARecords.rend(); ++record)
        data << (*record)->Data;
    return QStringLiteral("{\"userid\":") + QString::fromStdString(TOrderedJson(AUserID.toStdString()).dump())
           + QStringLiteral(",\"data\": [") + data.join(QLatin1Char(',')) + QStringLiteral("]}");
}
