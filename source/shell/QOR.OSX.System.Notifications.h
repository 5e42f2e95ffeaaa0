#pragma once
// The desktop notifications of new and changed offers. The desktop's
// notification service (freedesktop, over the session bus) shows them;
// where none answers, the fallback the main window registers (its tray
// icon) does. Main thread only.

#include "QOR.Hub.Parts.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Notification texts go out as plain text. Where the service reads the
// body as markup, "&", "<" and ">" are escaped; the title is one line.
QString NotificationBodyText(const QString& ABody, bool AMarkup);
// Whether a service with these capabilities reads the body as markup: some
// announce only links or images and still parse it, so any of the three
// counts.
bool NotificationBodyIsMarkup(const QStringList& ACapabilities);
QString NotificationTitleText(const QString& ATitle);

// One way of showing a notification to the user.
class TUserNotifier {
public:
    virtual ~TUserNotifier() = default;
    // Runs on the main thread with the notification's name when the user
    // clicked it (its default action).
    std::function<void(const QString& AName)> OnActivated;
    // AName identifies the notification (it is not shown). AFailed runs
    // later on the main thread when it could not be shown.
    virtual void Present(const QString& AName, const QString& ATitle, const QString& ABody,
                         std::function<void()> AFailed) = 0;
    // Withdraws every notification shown so far.
    virtual void WithdrawAll() {}
};

// The freedesktop notification service (org.freedesktop.Notifications).
class TDBusNotifier : public TUserNotifier {
public:
    // The session bus unless another is given.
    explicit TDBusNotifier(const QDBusConnection& ABus = QDBusConnection::sessionBus());
    ~TDBusNotifier() override;
    void Present(const QString& AName, const QString& ATitle, const QString& ABody,
                 std::function<void()> AFailed) override;
    void WithdrawAll() override;

    // Called by the service's signal.
    void ActionInvoked(uint AID, const QString& AKey);
    // The service's id of the notification AName, 0 until its answer came.
    uint ShownID(const QString& AName) const { return FShown.value(AName, 0u); }

private:
    struct TPending {
        QString Name, Title, Body;
        std::function<void()> Failed;
    };
    void AskCapabilities();
    void Send(const TPending& ANotification);

    QDBusConnection FBus;
    QObject FContext;  // answers that come after the notifier are dropped
    std::unique_ptr<QObject> FSignals;
    QHash<QString, uint> FShown;  // name -> the service's id
    enum TCapabilities : std::uint8_t { caUnknown, caAsking, caKnown } FCapabilities = caUnknown;
    bool FBodyMarkup = true;  // until the service says otherwise
    std::vector<TPending> FPending;  // waiting for the capabilities
};

// The fallback; nullptr while the main window registered none.
TUserNotifier* FallbackNotifier();
void SetFallbackNotifier(TUserNotifier* ANotifier);

// The hub's notification centre.
class TNotificationCenter : public THubPart {
public:
    // Without ADesktop only the fallback shows notifications.
    explicit TNotificationCenter(std::unique_ptr<TUserNotifier> ADesktop);
    ~TNotificationCenter() override;

    // The user clicked the notification of this name.
    std::function<void(const QString& AName)> OnActivated;

    // The body's first line is the title, the rest the text.
    void PresentNotification(const QString& AName, const QString& ABody);
    // Shut-down: the notifications shown are withdrawn.
    void Stop() override;

private:
    std::unique_ptr<TUserNotifier> FDesktop;
};
