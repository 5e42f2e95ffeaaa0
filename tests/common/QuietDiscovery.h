#pragma once
// A phone discovery that finds nothing and pairs with nothing: for windows
// opened only to be looked at.

#include "QOR.Net.RemoteDial.Discovery.h"

namespace qortest {

class TQuietDiscovery : public TQORDialDiscovery {
public:
    QString OwnProfileIdentifier() const override { return QStringLiteral("own"); }
    void DiscoverManagers(int) override {}
    void CancelDiscoverManagers() override {}
    QList<TQORDialManagerInfo> RemoteManagers() const override { return {}; }
    bool PairManager(const TQORDialManagerInfo&) override { return false; }
    QString CheckCode() const override { return QString(); }
    bool UnPairAll() override { return true; }
    bool Connect(const TQORDialProfileInfo&) override { return false; }
    QString ReadResource(const TQORDialProfileInfo&, const QString&) const override { return QString(); }
    bool SendString(const TQORDialProfileInfo&, const QString&, const QString&) override { return false; }
};

}  // namespace qortest
