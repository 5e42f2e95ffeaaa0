// The kept clients of the picture downloads: per host, a few at most, and
// always through the proxy of the settings in force.

#include "FakeHub.h"
#include "QOR.Net.HTTP.Pool.h"
#include "StandIn.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

TEST(HTTPPool, ClientsAreKeptPerHostAndAFewAtMost)
{
    TQORHTTPPool pool(2);
    const QString host = QStringLiteral("https://pictures.example/a/1.jpg");
    {
        std::vector<TQORHTTPPool::TLease> leases;
        for (int i = 0; i < 3; ++i)
            leases.push_back(pool.Borrow(host));
        EXPECT_EQ(pool.Idle(host), 0) << "every client is out";
    }
    EXPECT_EQ(pool.Idle(host), 2) << "the third closes when given back";

    // The same scheme, host and port share their clients; another does not.
    struct TCase {
        const char* URL;
        int Idle;
    };
    for (const TCase c : {TCase{"https://PICTURES.example:443/b/2.png", 2}, TCase{"https://pictures.example/", 2},
                          TCase{"http://pictures.example/a/1.jpg", 0}, TCase{"https://pictures.example:8443/a/1.jpg", 0},
                          TCase{"https://other.example/a/1.jpg", 0}})
        EXPECT_EQ(pool.Idle(QString::fromLatin1(c.URL)), c.Idle) << c.URL;

    // A borrowed client is one of those kept.
    const TQORHTTP* kept = nullptr;
    {
        TQORHTTPPool::TLease lease = pool.Borrow(host);
        kept = &*lease;
        EXPECT_EQ(pool.Idle(host), 1);
    }
    TQORHTTPPool::TLease again = pool.Borrow(host);
    TQORHTTPPool::TLease other = pool.Borrow(host);
    EXPECT_TRUE(&*again == kept || &*other == kept);
}

TEST(HTTPPool, AClientWhoseRequestFailedIsNotKept)
{
    TQORHTTPPool pool(4);
    const QString host = QStringLiteral("https://pictures.example/1.jpg");
    {
        TQORHTTPPool::TLease lease = pool.Borrow(host);
        lease.Discard();
    }
    EXPECT_EQ(pool.Idle(host), 0);
    {
        std::optional<TQORHTTPPool::TLease> moved;
        TQORHTTPPool::TLease lease = pool.Borrow(host);
        moved.emplace(std::move(lease));
    }
    EXPECT_EQ(pool.Idle(host), 1) << "a moved lease gives its client back once";
}

// Requests a stand-in answered as a proxy so far, asked past any proxy.
int Proxied(const qortest::TStandIn& AProxy)
{
    TQORHTTP http;
    ApplyProxySettings(http, TQORProxySetting());
    http.HTTPMethod(QStringLiteral("GET"), AProxy.BaseURL() + QStringLiteral("/proxied"), true);
    return http.Text().toInt();
}

TEST(HTTPPool, AChangedProxySettingTakesTheNextRequestThroughTheNewProxy)
{
    qortest::TStandIn first;
    qortest::TStandIn second;
    ASSERT_TRUE(first.IsRunning() && second.IsRunning());
    TFakeHub hub;
    hub.Properties.UseProxyServer = true;
    hub.Properties.ProxyServer = QStringLiteral("127.0.0.1");
    TQORHTTPPool pool;
    const QString picture = QStringLiteral("http://pictures.invalid/feed/pictures/1/1.png");
    const auto get = [&] {
        TQORHTTPPool::TLease lease = pool.Borrow(picture);
        lease->SetKeepAlive(true);
        return lease->HTTPMethod(QStringLiteral("GET"), picture, true) && lease->ResultCode() == 200;
    };

    hub.Properties.ProxyPort = first.Port();
    ASSERT_TRUE(get());
    ASSERT_TRUE(get());
    EXPECT_EQ(pool.Idle(picture), 1) << "a kept client for the host";
    // Changed as the settings dialog does: in place, while the pool holds clients.
    hub.Properties.ProxyPort = second.Port();
    ASSERT_TRUE(get());
    EXPECT_EQ(Proxied(first), 2);
    EXPECT_EQ(Proxied(second), 1);

    hub.Properties.UseProxyServer = false;
    EXPECT_TRUE(pool.Borrow(picture)->ProxyHost.isEmpty()) << "and off again";
}

}  // namespace
