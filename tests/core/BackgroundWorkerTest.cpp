/*
 * Checks that both pools of the background worker get the same thread limit, taken from the
 * configuration but never below the processor count.
 */
#include "QOR.Data.Properties.h"
#include "QOR.Threads.BackgroundWorker.h"
#include "TestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(BackgroundWorker, PoolSizeFollowsTheSettingAndTheProcessors)
{
    struct TCase {
        const char* Config;
        int Size;  // before the processor count is taken into account
    } cases[] = {
        {"", 8},
        {"[advanced]\nmaxthreadsbg=2\n", 10},
        {"[advanced]\nmaxthreadsbg=3\n", 3},
        {"[advanced]\nmaxthreadsbg=40\n", 5},
    };
    const int processors = QThread::idealThreadCount();
    for (const TCase& c : cases) {
        qortest::TScopedDataHome home;
        qortest::WriteFile(TPropertiesHandling::ConfigFileName(), c.Config);
        TQORBGWorker worker;
        // With a setting of 3 on 8 processors the limit is 8; with 2 on one processor it is 10. No
        // setting counts as 8, and 40 as 5.
        EXPECT_EQ(worker.WorkerThread().maxThreadCount(), std::max(c.Size, processors)) << c.Config;
        EXPECT_EQ(worker.WorkerThreadPP().maxThreadCount(), worker.WorkerThread().maxThreadCount());
    }
    EXPECT_EQ(TQORBGWorker::PoolSize(3, 8), 8);
    EXPECT_EQ(TQORBGWorker::PoolSize(2, 1), 10);
    EXPECT_EQ(TQORBGWorker::PoolSize(5, 4), 5);
}

}  // namespace
