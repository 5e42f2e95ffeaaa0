// The manual time of the tests: its timers fire at their own moments, in
// order, repeat while enabled, and start their count afresh when re-timed.

#include "QOR.Platform.Timer.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(ManualTime, TimersFireInOrderAtTheirOwnMoments)
{
    const QDateTime start(QDate(2026, 3, 2), QTime(9, 0));
    auto time = qor::TManualTime::Install(start);
    QStringList fired;
    std::unique_ptr<qor::TTimer> slow = qor::NewTimer(), fast = qor::NewTimer();
    slow->SetInterval(2500);
    fast->SetInterval(1000);
    slow->OnTimer = [&] { fired << "slow " + QString::number(start.msecsTo(qor::Now())); };
    fast->OnTimer = [&] {
        fired << "fast " + QString::number(start.msecsTo(qor::Now()));
        if (fired.size() == 2)
            fast->SetEnabled(false);
    };
    slow->SetEnabled(true);
    fast->SetEnabled(true);
    time->Advance(5500);
    EXPECT_EQ(fired, (QStringList{"fast 1000", "fast 2000", "slow 2500", "slow 5000"}));
    EXPECT_EQ(qor::Now(), start.addMSecs(5500));

    // A new interval counts from now.
    fired.clear();
    slow->SetInterval(1000);
    time->Advance(999);
    EXPECT_TRUE(fired.isEmpty());
    time->Advance(1);
    EXPECT_EQ(fired, QStringList{"slow 6500"});
    time->Uninstall();
}

}  // namespace
