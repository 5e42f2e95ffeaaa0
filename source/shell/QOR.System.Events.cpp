/*
 * Turns signals from logind, the kernel and Qt into calls of the handlers its listener has set.
 * The constructor connects the four sources one after another; a source that is not there leaves
 * its events out, except reachability, which then falls back on a timed probe. For sleep it holds
 * a delay lock that runs in a circle: taken at the start, given up by SleepMayProceed, taken again
 * on waking. Handlers are looked up when an event arrives, so they can be set after construction.
 */
#include "QOR.System.Events.h"

#include "QOR.Platform.Log.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QtDebug>

#include <limits>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

const QString LogindService = QStringLiteral("org.freedesktop.login1");
const QString LogindPath = QStringLiteral("/org/freedesktop/login1");
const QString LogindManager = QStringLiteral("org.freedesktop.login1.Manager");

// Calling an empty std::function throws, so handlers the listener left out are passed over.
template <class F>
void Call(const std::function<F>& AHandler, auto... AArgs)
{
    if (AHandler)
        AHandler(AArgs...);
}

}  // namespace

TDesktopEventSource::TDesktopEventSource(const QDBusConnection& ABus) : FBus(ABus)
{
    FollowLogind();
    FollowClock();
    FollowReachability();
    FollowApplication();
}

TDesktopEventSource::~TDesktopEventSource()
{
#ifdef __linux__
    if (FClockFd >= 0)
        ::close(FClockFd);
#endif
}

// --- sleep, wake and power-off ------------------------------------------------

void TDesktopEventSource::FollowLogind()
{
    const bool present = FBus.isConnected() && FBus.interface()
                         && FBus.interface()->isServiceRegistered(LogindService).value();
    // True only when both signals are connected. Without them no lock is taken, since nobody would
    // learn when to give it up.
    FFollowsSleep = present
                    && FBus.connect(LogindService, LogindPath, LogindManager, QStringLiteral("PrepareForSleep"), this,
                                    SLOT(DoPrepareForSleep(bool)))
                    && FBus.connect(LogindService, LogindPath, LogindManager, QStringLiteral("PrepareForShutdown"),
                                    this, SLOT(DoPrepareForShutdown(bool)));
    if (!FFollowsSleep) {
        qCInfo(lcSystem, "no logind on the system bus: sleep and wake are not followed");
        return;
    }
    Inhibit(QStringLiteral("sleep"));
    Inhibit(QStringLiteral("shutdown"));
}

// Asks for a delay lock; the answer comes later (logind may be slow to
// answer, and the start must not wait for it).
void TDesktopEventSource::Inhibit(const QString& AWhat)
{
    QDBusMessage call = QDBusMessage::createMethodCall(LogindService, LogindPath, LogindManager,
                                                       QStringLiteral("Inhibit"));
    // In logind's order: what to hold, who asks, why, and the mode. A delay holds the machine only
    // up to logind's own time limit.
    call << AWhat << QStringLiteral("QOR Plus") << QStringLiteral("Die Fahrzeugsuche wird angehalten.")
         << QStringLiteral("delay");
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, AWhat](QDBusPendingCallWatcher* AWatcher) {
        AWatcher->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *AWatcher;
        if (reply.isError())
            return;
        (AWhat == QLatin1String("sleep") ? FSleepDelay : FShutdownDelay) = reply.value();
    });
}

void TDesktopEventSource::SleepMayProceed()
{
    // Replacing the descriptor closes the old one, which logind takes as the release.
    FSleepDelay = QDBusUnixFileDescriptor();
}

void TDesktopEventSource::DoPrepareForSleep(bool AStart)
{
    if (AStart) {
        Call(Handlers.Sleep);
        return;
    }
    // Awake again: the next sleep waits for us as well.
    if (!FSleepDelay.isValid())
        Inhibit(QStringLiteral("sleep"));
    Call(Handlers.Wake);
}

void TDesktopEventSource::DoPrepareForShutdown(bool AStart)
{
    if (AStart) {
        // The lock is held until this source goes with the hub.
        Call(Handlers.PowerOff);
        return;
    }
    // The shut-down was called off. The lock is normally still held, so this asks only when none
    // was received.
    if (!FShutdownDelay.isValid())
        Inhibit(QStringLiteral("shutdown"));
}

// --- clock changes ----------------------------------------------------------------

// A timer descriptor on the wall clock, armed far ahead, is cancelled by
// the kernel whenever the clock is set.
void TDesktopEventSource::FollowClock()
{
#ifdef __linux__
    // Non-blocking, so that a read without a result returns instead of stalling the main thread.
    FClockFd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (FClockFd < 0)
        return;
    ArmClockTimer();
    auto* notifier = new QSocketNotifier(FClockFd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        quint64 expirations = 0;
        // The failed read with ECANCELED is the sign of a set clock; a successful one only means
        // that the time was reached. errno is tested before another call can change it.
        const bool cancelled = ::read(FClockFd, &expirations, sizeof expirations) < 0 && errno == ECANCELED;
        ArmClockTimer();
        if (cancelled)
            Call(Handlers.ClockChanged);
    });
#endif
}

void TDesktopEventSource::ArmClockTimer()
{
#ifdef __linux__
    itimerspec spec{};
    // Half the largest time_t is a date that will not come. Cancelling on a set clock works only
    // with an absolute time on the wall clock.
    spec.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    ::timerfd_settime(FClockFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr);
#endif
}

// --- reachability ---------------------------------------------------------------

void TDesktopEventSource::FollowReachability()
{
    using TInfo = QNetworkInformation;
    // A backend that answers Unknown counts as none; taken at its word it would read as offline,
    // since only Online counts as connected.
    if (TInfo::loadBackendByFeatures(TInfo::Feature::Reachability) && TInfo::instance()
        && TInfo::instance()->reachability() != TInfo::Reachability::Unknown) {
        const auto online = [](TInfo::Reachability AValue) { return AValue == TInfo::Reachability::Online; };
        // The starting state is stored without a call; ConnectivityChanged tells of changes only.
        FConnected = online(TInfo::instance()->reachability());
        connect(TInfo::instance(), &TInfo::reachabilityChanged, this,
                [this, online](TInfo::Reachability AValue) { SetConnected(online(AValue)); });
        return;
    }
    FConnected = ProbeConnected();
    FProbe.setInterval(ProbeIntervalMs);
    connect(&FProbe, &QTimer::timeout, this, [this] { SetConnected(ProbeConnected()); });
    FProbe.start();
}

void TDesktopEventSource::SetConnected(bool AConnected)
{
    if (AConnected == FConnected)
        return;
    // Stored before the call, so IsConnected already gives the new value inside the handler.
    FConnected = AConnected;
    Call(Handlers.ConnectivityChanged, AConnected);
}

// Connected while an interface other than the loopback is up with an
// address beyond its own link.
bool TDesktopEventSource::ProbeConnected()
{
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        // A link-local address alone, as an interface gives itself when no server assigns one,
        // does not count.
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            if (!entry.ip().isLoopback() && !entry.ip().isLinkLocal())
                return true;
    }
    return false;
}

// --- the application ----------------------------------------------------------------

void TDesktopEventSource::FollowApplication()
{
    // Activation exists only in a GUI application; under a plain QCoreApplication just the end is
    // followed.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState AState) {
            if (AState == Qt::ApplicationActive)
                Call(Handlers.BecameActive);
        });
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { Call(Handlers.WillTerminate); });
}
