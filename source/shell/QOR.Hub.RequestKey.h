#pragma once
// The hub's daily request key: eight hexadecimal characters that the result
// workers send in their user agent. It is made from the data service's date
// of the account data, a base text shared with the data service and the
// account's shared secret, and kept until that date moves to another day.

#include "QOR.Defines.h"
#include "QOR.Threads.Data.h"

#include <QString>

#include <mutex>

class THubRequestKey : public TRequestKeyProvider {
public:
    // Registers itself with the workers for its lifetime.
    THubRequestKey();
    ~THubRequestKey() override;
    THubRequestKey(const THubRequestKey&) = delete;
    THubRequestKey& operator=(const THubRequestKey&) = delete;

    // From the account data; the key follows at the next call.
    void SetAccountData(TDateTime ServerDate, const QString& SharedSecret);

    // Safe from any thread.
    QString GetCurHash() override;
    QString DataHash() { return GetCurHash(); }

    // The key of one day, secret and base text.
    static QString MakeKey(TDateTime ServerDate, const QString& ABase, const QString& SharedSecret);

private:
    std::mutex FLock;
    QString FCurHash;
    int FLastDayOfYear = 0;
    TDateTime FServerDate = 0;
    QString FSharedSecret;
};
