#include "QOR.OSX.System.Notifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <atomic>

namespace {

std::atomic<TUserNotifier*> GFallback{nullptr};

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

QDBusMessage Call(const QString& AMethod)
{
    return QDBusMessage::createMethodCall(Service, Path, Service, AMethod);
}

}  // namespace

TUserNotifier* FallbackNotifier()
{
    return GFallback.load();
}

void SetFallbackNotifier(TUserNotifier* ANotifier)
{
    GFallback.store(ANotifier);
}

// --- the desktop's service -------------------------------------------------------

TDBusNotifier::TDBusNotifier(const QDBusConnection& ABus) : FBus(ABus) {}

TDBusNotifier::~TDBusNotifier() = default;

void TDBusNotifier::Present(const QString& AName, const QString& ATitle, const QString& ABody,
                            std::function<void()> AFailed)
{
    if (!FBus.isConnected()) {
        AFailed();
        return;
    }
    QDBusMessage message = Call(QStringLiteral("Notify"));
    // No sound of the service's own: the program plays its own.
    const QVariantMap hints{{QStringLiteral("suppress-sound"), true}};
    message << QCoreApplication::applicationName() << FShown.value(AName, 0u) << QString() << ATitle << ABody
            << QStringList() << hints << int(-1);
    // Asked without waiting: a service that hangs must not stall the hits.
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(message), &FContext);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &FContext,
                     [this, watcher, AName, AFailed = std::move(AFailed)] {
                         const QDBusPendingReply<uint> reply = *watcher;
                         if (reply.isError())
                             AFailed();
                         else
                             FShown.insert(AName, reply.value());
                         watcher->deleteLater();
                     });
}

void TDBusNotifier::WithdrawAll()
{
    if (FBus.isConnected())
        for (const uint id : std::as_const(FShown)) {
            QDBusMessage message = Call(QStringLiteral("CloseNotification"));
            message << id;
            FBus.call(message, QDBus::NoBlock);
        }
    FShown.clear();
}

// --- the centre ------------------------------------------------------------------

TNotificationCenter::TNotificationCenter(std::unique_ptr<TUserNotifier> ADesktop) : FDesktop(std::move(ADesktop)) {}

TNotificationCenter::~TNotificationCenter() = default;

void TNotificationCenter::PresentNotification(const QString& AName, const QString& ABody)
{
    const QString title = ABody.section(QLatin1Char('\n'), 0, 0);
    const QString text = ABody.section(QLatin1Char('\n'), 1);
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
