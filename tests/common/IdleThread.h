#pragma once
// The thread sanitizer loses the starting thread's locks when a child
// process is started while no other thread lives: in its builds a test
// program keeps one idle thread for the whole run, so that it stays
// threaded. Elsewhere this is nothing.

#include "QOR.Platform.Handover.h"

#ifdef QOR_THREAD_SANITIZER
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace qortest {

#ifdef QOR_THREAD_SANITIZER
class TIdleThread {
public:
    TIdleThread()
        : FThread([this] {
              std::unique_lock lock(FLock);
              FEnd.wait(lock, [this] { return FEnding; });
          })
    {
    }
    ~TIdleThread()
    {
        {
            std::lock_guard lock(FLock);
            FEnding = true;
        }
        FEnd.notify_all();
        FThread.join();
    }
    TIdleThread(const TIdleThread&) = delete;
    TIdleThread& operator=(const TIdleThread&) = delete;

private:
    std::mutex FLock;
    std::condition_variable FEnd;
    bool FEnding = false;
    std::thread FThread;
};
#else
class TIdleThread {};
#endif

}  // namespace qortest
