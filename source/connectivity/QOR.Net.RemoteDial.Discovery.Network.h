#pragma once
// The program's own discovery exchange with the companion dial app:
// a UDP datagram {"type":"discover"} to the configured address and port
// ([dialpairing] of the service configuration; a broadcast address on a
// real network), answered by one datagram per manager
// {"type":"manager","id","text","port"}; pairing is one TCP connection to
// that port carrying JSON lines:
//   -> {"type":"pair","id"}
//   <- {"type":"password"}                 -> {"type":"password","password"}
//   <- {"type":"refused"}                  (wrong password; the phone closes)
//   <- {"type":"profiles","profiles":[{"id","text","resources":{...}}]}
//   -> {"type":"string","profile","description","value"}
//   <- {"type":"resource","profile","description","value","stream"}

#include "QOR.Net.RemoteDial.Discovery.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

class QTcpSocket;
class QUdpSocket;
class TQORServiceConfig;

class TQORDialNetworkDiscovery : public TQORDialDiscovery {
public:
    explicit TQORDialNetworkDiscovery(const TQORServiceConfig& AConfig, QObject* AParent = nullptr);
    ~TQORDialNetworkDiscovery() override;

    QString OwnProfileIdentifier() const override { return FOwnIdentifier; }
    void DiscoverManagers(int ATimeoutMs) override;
    void CancelDiscoverManagers() override;
    QList<TQORDialManagerInfo> RemoteManagers() const override { return FManagers; }
    bool PairManager(const TQORDialManagerInfo& AManager) override;
    bool UnPairAll() override;
    bool Connect(const TQORDialProfileInfo& AProfile) override;
    QString ReadResource(const TQORDialProfileInfo& AProfile, const QString& AName) const override;
    bool SendString(const TQORDialProfileInfo& AProfile, const QString& ADescription, const QString& AValue) override;

private:
    struct TRemoteProfile {
        TQORDialProfileInfo Info;
        QHash<QString, QString> Resources;
    };

    void ReadDatagrams();
    void ReadLines();
    void HandleLine(const QByteArray& ALine);
    void ReadProfiles(const QByteArray& ALine);
    void Write(const QByteArray& AJsonLine);
    void ConnectionLost();

    QString FTarget;
    quint16 FPort = 0;
    QString FPassword;
    QString FOwnIdentifier;
    QUdpSocket* FUdp = nullptr;
    QTimer FDiscoveryEnd;
    QList<TQORDialManagerInfo> FManagers;
    QPointer<QTcpSocket> FPaired;
    QString FPairedManager;
    bool FProfilesReceived = false;
    QList<TRemoteProfile> FProfiles;
    QList<QString> FConnected;
};
