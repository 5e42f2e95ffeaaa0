#pragma once
// One call handed to the companion phone app: a thread of its own tries the
// phone directly (one TCP exchange), falls back to the maker's relay where
// the dial mode allows it, may ask the relay for the phone's new address
// and retry, and tells the hub what the phone refused or where it went.

#include <QString>

// What the hub hears of a call, on the main thread. Registered by the hub;
// while none is registered the reports are dropped.
class TQORRemoteDialEvents {
public:
    virtual ~TQORRemoteDialEvents() = default;
    virtual void WM_QORDIAL_INVALID_PAIRINGCODE() = 0;
    virtual void WM_QORDIAL_COULD_NOT_CONNECT() = 0;
    virtual void WM_QORDIAL_GOT_NEW_IP(const QString& ANewIP, int AIndex) = 0;
};

TQORRemoteDialEvents* RemoteDialEvents();
void SetRemoteDialEvents(TQORRemoteDialEvents* AEvents);

struct TQORRemoteDialCall {
    QString Host;
    QString Port;
    QString Code;      // the connection code, which names the phone at the relay
    QString JSONData;  // the call message
    int Mode = 0;      // 0 automatic, 1 direct only, anything else the relay only
    int ProfileIndex = -1;
    bool ReSyncIP = false;
};

class TQORRemoteDialThread {
public:
    explicit TQORRemoteDialThread(TQORRemoteDialCall ACall) : FCall(std::move(ACall)) {}
    // The whole call, on the calling thread.
    void Execute();

    enum TExchange { exDelivered, exRefused, exFailed };
    TExchange DirectExchange() const;
    bool SendRelay() const;
    // The phone's address as the relay knows it; empty when there is none
    // or the answer is no address.
    QString QueryAddress() const;
    // The relay's body: {"code":..,"data":{..}}, compact, ASCII.
    static QByteArray RelayBody(const QString& ACode, const QString& AJSONData);
    // Only an IP address or a host name is taken as an address.
    static bool IsAddress(const QString& AText);

private:
    TQORRemoteDialCall FCall;
};

class TQORRemoteDialHandling {
public:
    // Starts the call's thread and returns at once.
    void MakeCall(const QString& Host, const QString& Port, const QString& ConCode, const QString& JSONData, int Mode,
                  int AProfileIndex, bool AReSyncIP);
    // Calls whose threads still run; WaitForCalls waits until none does or
    // the time is up (shut-down, tests).
    static int RunningCalls();
    static bool WaitForCalls(int ATimeoutMs);
};
