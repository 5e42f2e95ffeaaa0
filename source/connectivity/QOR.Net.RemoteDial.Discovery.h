#pragma once
// Finding and pairing the companion dial app on the local network. The
// pairing window works against this interface only; the program's own
// exchange (QOR.Net.RemoteDial.Discovery.Network) and the tests' fakes
// implement it. Every signal arrives on the main thread.

#include <QList>
#include <QObject>
#include <QString>

// A phone's manager as the last discovery found it.
struct TQORDialManagerInfo {
    QString ManagerIdentifier;
    QString ManagerText;  // "QOR Dial - <phone name>" and the like
    QString Address;
    quint16 Port = 0;
};

// An app profile of a paired phone.
struct TQORDialProfileInfo {
    QString ProfileIdentifier;
    QString ManagerIdentifier;
    QString ProfileText;
};

class TQORDialDiscovery : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Our own app profile: its text is the one a phone's profile must carry.
    static QString AppProfileText() { return QStringLiteral("Device Connection Info"); }
    virtual QString OwnProfileIdentifier() const = 0;

    // Looks for managers for ATimeoutMs; EndManagersDiscovery follows.
    virtual void DiscoverManagers(int ATimeoutMs) = 0;
    // Stops a running discovery without its end signal.
    virtual void CancelDiscoverManagers() = 0;
    virtual QList<TQORDialManagerInfo> RemoteManagers() const = 0;

    // Starts the pairing with exactly this manager (its address and port);
    // false when it cannot even be started. A pairing that fails later
    // raises PairingFailed; one that succeeds, the end of the phone's
    // profile discovery.
    virtual bool PairManager(const TQORDialManagerInfo& AManager) = 0;
    // The check code of the pairing under way, for the user to enter on the
    // phone; it never goes over the network.
    virtual QString CheckCode() const = 0;
    // Ends every pairing; false when that failed.
    virtual bool UnPairAll() = 0;

    // Connects our profile to a discovered one of a paired phone.
    virtual bool Connect(const TQORDialProfileInfo& AProfile) = 0;
    // A resource the phone shares through its profile, as text.
    virtual QString ReadResource(const TQORDialProfileInfo& AProfile, const QString& AName) const = 0;
    // Sends the phone one string through its profile.
    virtual bool SendString(const TQORDialProfileInfo& AProfile, const QString& ADescription, const QString& AValue) = 0;

Q_SIGNALS:
    void EndManagersDiscovery(const QList<TQORDialManagerInfo>& AManagers);
    void EndProfilesDiscovery(const QList<TQORDialProfileInfo>& AProfiles);
    void PairingFailed();
    // A resource the phone offers; AIsStream when it came as a stream.
    void ResourceReceived(const TQORDialProfileInfo& AProfile, const QString& ADescription, const QString& AValue,
                          bool AIsStream);
    void ProfileDisconnected(const TQORDialProfileInfo& AProfile);
};

// Whether a phone's "Host" can be used: an IP address or a host name, no
// blanks, no scheme, at most 253 characters.
bool IsDialHostValid(const QString& AHost);
