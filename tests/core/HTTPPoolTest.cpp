// The kept clients of the picture downloads: per host, a few at most.

#include "QOR.Net.HTTP.Pool.h"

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

}  // namespace
