#pragma once
// Starts the local stand-in of the maker's services (qor_standin) on a free
// loopback port for the lifetime of the object, with a data folder and a
// service configuration of its own, and points QOR_SERVICES_CONFIG at that
// configuration. With AHttps it speaks HTTPS with a certificate made for
// the test run; CAFile() is that certificate.

#include "TestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace qortest {

class TStandIn {
public:
    // AArguments go to the program as well (for example "--feed-seed", "7").
    explicit TStandIn(bool AHttps = false, const QStringList& AArguments = {});
    ~TStandIn();

    bool IsRunning() const { return FPort > 0; }
    // Ends the stand-in but keeps its configuration in force: the services
    // are then down where the program looks for them.
    void Stop();
    int Port() const { return FPort; }
    QString BaseURL() const;
    QString DataDir() const { return FDir.path(); }
    QString ConfigFile() const { return FDir.filePath(QStringLiteral("services.ini")); }
    QString CAFile() const;

    // A file the services answer with (for example the version file).
    void WriteData(const QString& AName, const QByteArray& AContent) const;
    // A fault switch for one path ("status:500", "slow:2000", "garbage"; empty clears).
    void SetFault(const QString& APath, const QString& AFault) const;
    // The n-th request body an endpoint kept ("send", "postdata" ...; n
    // counts from 1); empty when there was none.
    QByteArray Received(const QString& AEndpoint, int AN = 1) const;
    // How many requests of APath a "slow" switch has held back so far,
    // counted as they arrive.
    int Slowed(const QString& APath) const;

private:
    QTemporaryDir FDir;
    QProcess FProcess;
    int FPort = 0;
    bool FHttps;
    std::unique_ptr<TScopedEnv> FServices;
};

// A test suite whose tests share one stand-in, started before the first
// test and ended after the last.
template <bool AHttps>
class TStandInSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StandIn = new TStandIn(AHttps); }
    static void TearDownTestSuite()
    {
        delete StandIn;
        StandIn = nullptr;
    }

    static inline TStandIn* StandIn = nullptr;
};

}  // namespace qortest
