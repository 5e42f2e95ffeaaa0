#pragma once
// Hand-overs between threads that ThreadSanitizer can see.
//
// Debian's Qt is not built with the sanitizer, and QMutex on Linux works on
// futexes directly, so the sanitizer sees neither the lock of a posted event
// nor that of a thread pool: what a thread wrote before it handed work over
// looks unsynchronised to the thread that runs the work. The marks below
// tell the sanitizer about those hand-overs; outside its builds they are
// empty.

#include <QThreadPool>

#include <functional>

#if defined(__SANITIZE_THREAD__)
#define QOR_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QOR_THREAD_SANITIZER 1
#endif
#endif

#ifdef QOR_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* AAddress);
extern "C" void __tsan_release(void* AAddress);
// Everything the thread wrote before QOR_HANDOVER_SEND(key) is seen by the
// thread that passes QOR_HANDOVER_RECEIVE(key) after it.
#define QOR_HANDOVER_SEND(AKey) __tsan_release(const_cast<void*>(static_cast<const void*>(AKey)))
#define QOR_HANDOVER_RECEIVE(AKey) __tsan_acquire(const_cast<void*>(static_cast<const void*>(AKey)))
#else
#define QOR_HANDOVER_SEND(AKey) static_cast<void>(AKey)
#define QOR_HANDOVER_RECEIVE(AKey) static_cast<void>(AKey)
#endif

namespace qor {

// APool.start(AWork), with the hand-over to the pool thread marked.
void StartInPool(QThreadPool& APool, std::function<void()> AWork);

}  // namespace qor
