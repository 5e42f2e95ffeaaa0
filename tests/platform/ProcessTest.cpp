// Whether a started program still runs: the hub watches the updater by it.

#include "QOR.Platform.Process.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

char StateOf(pid_t APid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(APid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && end + 2 < line.size() ? line[end + 2] : '?';
}

TEST(ProcessRunning, AnEndedChildNotYetReapedHasEnded)
{
    EXPECT_TRUE(qor::IsProcessRunning(::getpid()));
    EXPECT_FALSE(qor::IsProcessRunning(0));
    EXPECT_FALSE(qor::IsProcessRunning(-1));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    // Until it is reaped the ended child answers a signal like a running one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (StateOf(child) != 'Z' && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(StateOf(child), 'Z');
    EXPECT_FALSE(qor::IsProcessRunning(child));
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_FALSE(qor::IsProcessRunning(child));
}

}  // namespace
