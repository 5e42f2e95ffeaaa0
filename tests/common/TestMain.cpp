// Test programs run with a Qt application object so that queued calls,
// timers and sockets work as they do in the program.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "QOR.Platform.Handover.h"

#ifdef QOR_THREAD_SANITIZER
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
#ifdef QOR_THREAD_SANITIZER
    // The thread sanitizer loses the starting thread's locks when a child
    // process is started while no other thread lives: one idle thread for
    // the whole run keeps the program threaded.
    std::mutex idleLock;
    std::condition_variable idleEnd;
    bool ending = false;
    std::thread idle([&] {
        std::unique_lock lock(idleLock);
        idleEnd.wait(lock, [&] { return ending; });
    });
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef QOR_THREAD_SANITIZER
    {
        std::lock_guard lock(idleLock);
        ending = true;
    }
    idleEnd.notify_all();
    idle.join();
#endif
    return result;
}
