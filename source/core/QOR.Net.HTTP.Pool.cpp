/*
 * Lends out TQORHTTP clients from idle lists, one list for each scheme, host and port. Borrow
 * takes an idle client or makes one, and the lease's destructor hands it to GiveBack with the
 * generation it was borrowed under. One mutex guards the lists, the proxy key and the generation,
 * while clients are made and closed outside it. The pool must outlive its leases, which hold a
 * plain pointer to it.
 */
#include "QOR.Net.HTTP.Pool.h"

#include <QUrl>

#include <algorithm>

TQORHTTPPool::TQORHTTPPool(int AKeptPerHost) : FKeptPerHost(std::max(AKeptPerHost, 1)), FProxy(ProxyKey(CurrentProxySetting())) {}

TQORHTTPPool::~TQORHTTPPool() = default;

QString TQORHTTPPool::HostKey(const QString& AURL)
{
    // Scheme, host and port: a connection serves exactly these.
    const QUrl url(AURL);
    // An address without a port gets 80 for http and 443 otherwise, so it shares the list of one
    // that names that port.
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':')
           + QString::number(url.port(url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443));
}

void TQORHTTPPool::FollowProxy(TClients& AGone)
{
    QString proxy = ProxyKey(CurrentProxySetting());
    if (proxy == FProxy)
        return;
    FProxy = std::move(proxy);
    ++FGeneration;
    for (auto& [host, idle] : FIdle)
        std::move(idle.begin(), idle.end(), std::back_inserter(AGone));
    FIdle.clear();
}

TQORHTTPPool::TLease TQORHTTPPool::Borrow(const QString& AURL)
{
    const QString host = HostKey(AURL);
    std::unique_ptr<TQORHTTP> client;
    TClients gone;
    quint64 generation = 0;
    {
        std::lock_guard lock(FLock);
        FollowProxy(gone);
        generation = FGeneration;
        auto it = FIdle.find(host);
        if (it != FIdle.end() && !it->second.empty()) {
            client = std::move(it->second.back());
            it->second.pop_back();
        }
    }
    if (!client)
        client = std::make_unique<TQORHTTP>();
    return TLease(*this, host, generation, std::move(client));
}

int TQORHTTPPool::Idle(const QString& AURL) const
{
    std::lock_guard lock(FLock);
    const auto it = FIdle.find(HostKey(AURL));
    return it == FIdle.end() ? 0 : int(it->second.size());
}

void TQORHTTPPool::GiveBack(const QString& AHost, quint64 AGeneration, std::unique_ptr<TQORHTTP> AClient)
{
    std::unique_ptr<TQORHTTP> extra;
    {
        std::lock_guard lock(FLock);
        TClients& idle = FIdle[AHost];
        // A client lent before a proxy change has an older generation and is closed even when
        // there is room.
        if (AGeneration == FGeneration && int(idle.size()) < FKeptPerHost)
            idle.push_back(std::move(AClient));
        else
            extra = std::move(AClient);
    }
    // An extra client closes its connection outside the lock.
}

TQORHTTPPool::TLease::TLease(TQORHTTPPool& APool, QString AHost, quint64 AGeneration, std::unique_ptr<TQORHTTP> AClient)
    : FPool(&APool), FHost(std::move(AHost)), FGeneration(AGeneration), FClient(std::move(AClient))
{
}

TQORHTTPPool::TLease::~TLease()
{
    // FClient is null after Discard or a move, so each client goes back at most once.
    if (FClient)
        FPool->GiveBack(FHost, FGeneration, std::move(FClient));
}
