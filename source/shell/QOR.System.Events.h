#pragma once
// What the desktop tells the program while it runs: sleep, wake, power-off,
// clock changes, the application's activation and end, and the network's
// reachability. One interface, so that the hub's reactions are tested with
// a source that the test drives; the desktop's source follows logind on the
// system bus, a timer descriptor for clock changes and QNetworkInformation
// (else a probe of its own). Main thread only.

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class TSystemEventSource {
public:
    virtual ~TSystemEventSource() = default;

    // Set by the listener; each may be empty. Called on the main thread.
    struct THandlers {
        std::function<void()> Sleep;
        std::function<void()> Wake;
        std::function<void()> PowerOff;
        std::function<void()> ClockChanged;
        std::function<void()> BecameActive;
        std::function<void()> WillTerminate;
        std::function<void(bool AConnected)> ConnectivityChanged;
    };
    THandlers Handlers;

    // False when sleep and wake cannot be followed (no system bus, no logind).
    virtual bool FollowsSleep() const = 0;
    virtual bool IsConnected() const = 0;
    // The reaction to Sleep is done: the machine may go to sleep now.
    virtual void SleepMayProceed() {}
};

// The desktop's source.
class TDesktopEventSource : public QObject, public TSystemEventSource {
    Q_OBJECT

public:
    // The system bus unless another is given (tests give a private one).
    explicit TDesktopEventSource(const QDBusConnection& ABus = QDBusConnection::systemBus());
    ~TDesktopEventSource() override;

    bool FollowsSleep() const override { return FFollowsSleep; }
    bool IsConnected() const override { return FConnected; }
    void SleepMayProceed() override;

    // The probe's interval where QNetworkInformation tells nothing.
    static constexpr int ProbeIntervalMs = 10000;

private Q_SLOTS:
    void DoPrepareForSleep(bool AStart);
    void DoPrepareForShutdown(bool AStart);

private:
    void FollowLogind();
    void Inhibit(const QString& AWhat);
    void FollowClock();
    void ArmClockTimer();
    void FollowReachability();
    void SetConnected(bool AConnected);
    static bool ProbeConnected();
    void FollowApplication();

    QDBusConnection FBus;
    bool FFollowsSleep = false;
    bool FConnected = true;
    // Held while the machine must wait for us; closing releases it.
    QDBusUnixFileDescriptor FSleepDelay;
    QDBusUnixFileDescriptor FShutdownDelay;
    int FClockFd = -1;
    QTimer FProbe;
};
