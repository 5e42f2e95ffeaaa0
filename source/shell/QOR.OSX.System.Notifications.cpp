/*
 * Puts notifications on the desktop through the D-Bus service and hands them to the registered
 * fallback when the bus or the service fails. A text enters at TNotificationCenter, which splits
 * it; the D-Bus notifier queues it until the service's capabilities are known, because they decide
 * whether the body is escaped. The id in the service's answer is kept under the notification's
 * name, and this one table serves replacing, finding the clicked one and withdrawing. Clicks run
 * the other way, from the bus signal to the notifier's OnActivated and on to the centre's.
 */
#include "QOR.OSX.System.Notifications.h"

#include "QOR.Platform.Desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <atomic>

namespace {

// Not owned: the registering side has to set nullptr again before its notifier is destroyed.
std::atomic<TUserNotifier*> GFallback{nullptr};

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

QDBusMessage Call(const QString& AMethod)
{
    return QDBusMessage::createMethodCall(Service, Path, Service, AMethod);
}

// Sent with Notify and compared in ActionInvoked, so both must use this one key; the service
// reports it when the notification itself is clicked.
const QString DefaultAction = QStringLiteral("default");

// Hears the service's signals for its notifier.
class TNotifierSignals : public QObject {
    Q_OBJECT

public:
    // QtDBus delivers to slots of a QObject, which the notifier is not. The notifier owns this
    // object, so the reference holds.
    explicit TNotifierSignals(TDBusNotifier& ANotifier) : FNotifier(ANotifier) {}

public Q_SLOTS:
    void ActionInvoked(uint AID, const QString& AKey) { FNotifier.ActionInvoked(AID, AKey); }

private:
    TDBusNotifier& FNotifier;
};

}  // namespace

QString NotificationBodyText(const QString& ABody, bool AMarkup)
{
    if (!AMarkup)
        return ABody;
    QString text;
    text.reserve(ABody.size());
    for (const QChar c : ABody) {
        if (c == QLatin1Char('&'))
            text += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            text += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            text += QStringLiteral("&gt;");
        else
            text += c;
    }
    return text;
}

bool NotificationBodyIsMarkup(const QStringList& ACapabilities)
{
    for (const char* capability : {"body-markup", "body-hyperlinks", "body-images"})
        if (ACapabilities.contains(QLatin1String(capability)))
            return true;
    return false;
}

QString NotificationTitleText(const QString& ATitle)
{
    QString text = ATitle;
    // A control character becomes a space instead of vanishing, so neighbouring words stay apart;
    // those at the ends go with the trimming.
    for (QChar& c : text)
        if (c.unicode() < 32 || c.unicode() == 0x7F || c.unicode() == 0x85 || c.unicode() == 0x2028
            || c.unicode() == 0x2029)
            c = QLatin1Char(' ');
    return text.trimmed();
}

TUserNotifier* FallbackNotifier()
{
    return GFallback.load();
}

void SetFallbackNotifier(TUserNotifier* ANotifier)
{
    GFallback.store(ANotifier);
}

// --- the desktop's service -------------------------------------------------------

TDBusNotifier::TDBusNotifier(const QDBusConnection& ABus) : FBus(ABus), FSignals(std::make_unique<TNotifierSignals>(*this))
{
    if (FBus.isConnected())
        FBus.connect(Service, Path, Service, QStringLiteral("ActionInvoked"), FSignals.get(),
                     SLOT(ActionInvoked(uint, QString)));
}

TDBusNotifier::~TDBusNotifier() = default;

void TDBusNotifier::Present(const QString& AName, const QString& ATitle, const QString& ABody,
                            std::function<void()> AFailed)
{
    if (!FBus.isConnected()) {
        AFailed();
        return;
    }
    TPending notification{AName, ATitle, ABody, std::move(AFailed)};
    if (FCapabilities == caKnown) {
        Send(notification);
        return;
    }
    // Queued before asking: a notification that arrives while the question is open just joins the
    // queue, and the order of arrival is kept.
    FPending.push_back(std::move(notification));
    AskCapabilities();
}

void TDBusNotifier::AskCapabilities()
{
    if (FCapabilities != caUnknown)
        return;
    FCapabilities = caAsking;
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(Call(QStringLiteral("GetCapabilities"))), &FContext);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &FContext, [this, watcher] {
        const QDBusPendingReply<QStringList> reply = *watcher;
        watcher->deleteLater();
        if (reply.isError()) {
            // No answer: try again with the next notification, and let the
            // waiting ones take their chance (or their fallback) now.
            FCapabilities = caUnknown;
        } else {
            FCapabilities = caKnown;
            FBodyMarkup = NotificationBodyIsMarkup(reply.value());
        }
        // After an error FBodyMarkup still has its initial true, so the waiting bodies go out
        // escaped. The queue is emptied first, so each of them is sent once.
        std::vector<TPending> pending;
        pending.swap(FPending);
        for (const TPending& notification : pending)
            Send(notification);
    });
}

void TDBusNotifier::Send(const TPending& ANotification)
{
    // Arguments in the order Notify prescribes. The id 0 asks for a new notification, a known id
    // replaces the one shown under that name, and -1 leaves the duration to the service.
    QDBusMessage message = Call(QStringLiteral("Notify"));
    // No sound of the service's own: the program plays its own.
    const QVariantMap hints{{QStringLiteral("suppress-sound"), true},
                            {QStringLiteral("desktop-entry"), qor::ApplicationId()}};
    // The icon by its theme name, as the desktop entry names it.
    message << qor::ApplicationDisplayName() << FShown.value(ANotification.Name, 0u) << qor::ApplicationId()
            << NotificationTitleText(ANotification.Title) << NotificationBodyText(ANotification.Body, FBodyMarkup)
            << QStringList{DefaultAction, QStringLiteral("Anzeigen")} << hints << int(-1);
    // Asked without waiting: a service that hangs must not stall the hits.
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(message), &FContext);
    // Name and handler are copied, since ANotification is gone when the answer comes.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &FContext,
                     [this, watcher, AName = ANotification.Name, AFailed = ANotification.Failed] {
                         const QDBusPendingReply<uint> reply = *watcher;
                         if (reply.isError())
                             AFailed();
                         else
                             FShown.insert(AName, reply.value());
                         watcher->deleteLater();
                     });
}

void TDBusNotifier::ActionInvoked(uint AID, const QString& AKey)
{
    // Every action of ours is the default one; ids of other programs'
    // notifications are not in the list.
    if (AKey != DefaultAction || !OnActivated)
        return;
    for (auto it = FShown.cbegin(); it != FShown.cend(); ++it)
        if (it.value() == AID) {
            OnActivated(it.key());
            return;
        }
}

void TDBusNotifier::WithdrawAll()
{
    if (FBus.isConnected())
        for (const uint id : std::as_const(FShown)) {
            QDBusMessage message = Call(QStringLiteral("CloseNotification"));
            message << id;
            // Sent without waiting for a reply, so a slow service cannot hold up the shut-down.
            FBus.call(message, QDBus::NoBlock);
        }
    FShown.clear();
}

// --- the centre ------------------------------------------------------------------

TNotificationCenter::TNotificationCenter(std::unique_ptr<TUserNotifier> ADesktop) : FDesktop(std::move(ADesktop))
{
    if (FDesktop)
        FDesktop->OnActivated = [this](const QString& AName) {
            if (OnActivated)
                OnActivated(AName);
        };
}

TNotificationCenter::~TNotificationCenter() = default;

void TNotificationCenter::PresentNotification(const QString& AName, const QString& ABody)
{
    // The lines Kombi, 9.900 and Berlin give the title Kombi and a text of the other two; a single
    // line leaves the text empty.
    const QString title = NotificationTitleText(ABody.section(QLatin1Char('\n'), 0, 0));
    const QString text = ABody.section(QLatin1Char('\n'), 1);
    // The fallback is looked up when it is needed, which may be long after this call. Its own
    // failure gets an empty handler, so the chain ends there.
    auto fallback = [AName, title, text] {
        if (TUserNotifier* tray = FallbackNotifier())
            tray->Present(AName, title, text, [] {});
    };
    if (FDesktop)
        FDesktop->Present(AName, title, text, fallback);
    else
        fallback();
}

void TNotificationCenter::Stop()
{
    if (FDesktop)
        FDesktop->WithdrawAll();
    if (TUserNotifier* tray = FallbackNotifier())
        tray->WithdrawAll();
}

#include "QOR.OSX.System.Notifications.moc"
