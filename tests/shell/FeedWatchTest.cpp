// A listing feed that keeps failing is told to the user like a lost
// connection; a short failure says nothing.

#include "QOR.Hub.FeedWatch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

class FeedWatch : public ::testing::Test {
protected:
    QStringList Toasts;
    THubFeedWatch Watch{[this](const QString& ACaption, const QString&, TToastType) { Toasts << ACaption; }, 50};
};

TEST_F(FeedWatch, AFailureThatHealsInTimeSaysNothing)
{
    Watch.FeedState(sePKW, QStringLiteral("no answer"));
    Watch.FeedState(sePKW, QString());
    // The notice is no longer due.
    EXPECT_FALSE(Watch.Timer.isActive());
    EXPECT_TRUE(Toasts.isEmpty());
}

TEST_F(FeedWatch, AFeedThatKeepsFailingIsToldOnceAndItsRecoveryToo)
{
    Watch.FeedState(sePKW, QStringLiteral("no answer"));
    Watch.FeedState(seBike, QStringLiteral("status 500"));
    ASSERT_TRUE(qortest::WaitFor([&] { return !Toasts.isEmpty(); }));
    EXPECT_EQ(Toasts, QStringList{QStringLiteral("Keine Verbindung")});
    EXPECT_TRUE(Watch.NoticeShown());
    // One class answering again is not the connection back.
    Watch.FeedState(sePKW, QString());
    Watch.FeedState(seBike, QStringLiteral("no answer"));
    EXPECT_EQ(Toasts.size(), 1);
    Watch.FeedState(seBike, QString());
    EXPECT_EQ(Toasts, QStringList({QStringLiteral("Keine Verbindung"), QStringLiteral("Verbindung Ok")}));
    EXPECT_FALSE(Watch.NoticeShown());
}

TEST_F(FeedWatch, NothingAfterTheShutDownBegan)
{
    Watch.FeedState(sePKW, QStringLiteral("no answer"));
    Watch.Stop();
    EXPECT_FALSE(Watch.Timer.isActive());
    Watch.FeedState(seBike, QStringLiteral("no answer"));
    EXPECT_FALSE(Watch.Timer.isActive());
    EXPECT_TRUE(Toasts.isEmpty());
}

}  // namespace
