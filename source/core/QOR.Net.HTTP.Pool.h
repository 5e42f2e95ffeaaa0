#pragma once
// A few kept clients per host for short requests that come in runs (the
// pictures of the hits): a request borrows an idle client of its host, so
// that the TLS connection of the one before serves it, and gives it back
// when done. The clients share the process's certificate store and TLS
// session cache as every TQORHTTP does. A client keeps the proxy it was
// made with, so a changed proxy setting empties the pool.

#include "QOR.Net.HTTP.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TQORHTTPPool {
public:
    // AKeptPerHost idle clients are kept for each host; more run at once
    // when asked, and the extra ones close when given back.
    explicit TQORHTTPPool(int AKeptPerHost = 4);
    ~TQORHTTPPool();
    TQORHTTPPool(const TQORHTTPPool&) = delete;
    TQORHTTPPool& operator=(const TQORHTTPPool&) = delete;

    // A client of the URL's host for the time of the lease; any thread.
    class TLease {
    public:
        TLease(TQORHTTPPool& APool, QString AHost, quint64 AGeneration, std::unique_ptr<TQORHTTP> AClient);
        ~TLease();
        TLease(TLease&&) = default;
        TLease(const TLease&) = delete;
        TLease& operator=(const TLease&) = delete;
        TLease& operator=(TLease&&) = delete;
        TQORHTTP& operator*() const { return *FClient; }
        TQORHTTP* operator->() const { return FClient.get(); }
        // The client goes with the lease instead of back (its request failed).
        void Discard() { FClient.reset(); }

    private:
        TQORHTTPPool* FPool;
        QString FHost;
        quint64 FGeneration;
        std::unique_ptr<TQORHTTP> FClient;
    };
    TLease Borrow(const QString& AURL);

    // Idle clients kept for the URL's host.
    int Idle(const QString& AURL) const;

private:
    using TClients = std::vector<std::unique_ptr<TQORHTTP>>;
    static QString HostKey(const QString& AURL);
    // Under FLock: when the proxy a new client takes is not the one the
    // idle clients were made with, they move to AGone, to close outside the lock.
    void FollowProxy(TClients& AGone);
    void GiveBack(const QString& AHost, quint64 AGeneration, std::unique_ptr<TQORHTTP> AClient);

    const int FKeptPerHost;
    mutable std::mutex FLock;
    std::map<QString, TClients> FIdle;
    QString FProxy;
    // Counts the proxy changes seen; a client borrowed before one is not kept.
    quint64 FGeneration = 0;
};
