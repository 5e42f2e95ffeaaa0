#pragma once
// The program's own discovery exchange with the companion dial app:
// a UDP datagram {"type":"discover"} to the configured address and port
// ([dialpairing] of the service configuration; a broadcast address on a
// real network), answered by one datagram per manager
// {"type":"manager","id","text","port"}. The socket is open only while a
// discovery runs.
//
// Pairing is one TCP connection to the address the chosen manager answered
// from and the port it named, carrying JSON lines:
//   -> {"type":"pair","id","nonce"}
//   <- {"type":"confirmed","nonce","proof"}  the user entered the check code
//                                            on the phone and confirmed
//   <- {"type":"refused"}                    the user declined
//   -> {"type":"password","password"}        only after a proof that holds
//   <- {"type":"refused"}                    (wrong password; the phone closes)
//   <- {"type":"profiles","profiles":[{"id","text","resources":{...}}]}
//   -> {"type":"string","profile","description","value"}
//   <- {"type":"resource","profile","description","value","stream"}
// The check code is shown to the user only; the proof is the lower-case hex
// HMAC-SHA256 keyed with it over ProofText(our nonce, the phone's nonce), so
// only the phone on which the user entered the code can give it. Any other
// message before the pairing is complete ends it.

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
    QString CheckCode() const override { return FCheckCode; }
    bool UnPairAll() override;
    bool Connect(const TQORDialProfileInfo& AProfile) override;
    QString ReadResource(const TQORDialProfileInfo& AProfile, const QString& AName) const override;
    bool SendString(const TQORDialProfileInfo& AProfile, const QString& ADescription, const QString& AValue) override;

    // The local port of the discovery socket; 0 while no discovery runs.
    quint16 DiscoveryPort() const;

    // What the proof covers; the phone's side computes the same.
    static QByteArray ProofText(const QByteArray& AOurNonce, const QByteArray& APhoneNonce);
    static QByteArray Proof(const QString& ACheckCode, const QByteArray& AOurNonce, const QByteArray& APhoneNonce);

private:
    enum class TStep { Confirm, Profiles, Paired };
    struct TRemoteProfile {
        TQORDialProfileInfo Info;
        QHash<QString, QString> Resources;
    };

    void CloseDiscovery();
    void ReadDatagrams();
    void ReadLines();
    void HandleLine(const QByteArray& ALine);
    void Confirmed(const QByteArray& ALine);
    void ReadProfiles(const QByteArray& ALine);
    void Write(const QByteArray& AJsonLine);
    void Fail();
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
    TStep FStep = TStep::Confirm;
    QString FCheckCode;
    QByteArray FNonce;
    QList<TRemoteProfile> FProfiles;
    QList<QString> FConnected;
};
