#pragma once
// A few kept clients per host for short requests that come in runs (the
// pictures of the hits): a request borrows an idle client of its host, so
// that the TLS connection of the one before serves it, and gives it back
// when done. The clients share the process's certificate store and TLS
// session cache as every TQORHTTP does.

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
        TLease(TQORHTTPPool& APool, QString AHost, std::unique_ptr<TQORHTTP> AClient);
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
        std::unique_ptr<TQORHTTP> FClient;
    };
    TLease Borrow(const QString& AURL);

    // Idle clients kept for the URL's host.
    int Idle(const QString& AURL) const;

private:
    static QString HostKey(const QString& AURL);
    void GiveBack(const QString& AHost, std::unique_ptr<TQORHTTP> AClient);

    const int FKeptPerHost;
    mutable std::mutex FLock;
    std::map<QString, std::vector<std::unique_ptr<TQORHTTP>>> FIdle;
};
