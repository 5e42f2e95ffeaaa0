#pragma once
// Hand work from any thread to the main (GUI) thread.

#include <QObject>
#include <QPointer>

#include <functional>

namespace qor {

// Runs AWork on the main thread later; returns at once.
void QueueMainThread(std::function<void()> AWork);

// Runs AWork later on the main thread, or never when AReceiver (an object
// of the main thread) is destroyed first: a late answer to a closed window
// is dropped. Take the guard on the main thread, before the work leaves for
// a worker: a worker must never make one from a raw pointer that may
// already dangle.
void QueueMainThread(QPointer<QObject> AReceiver, std::function<void()> AWork);

// Runs AWork on the main thread and returns when it has run. Called on the
// main thread itself, it runs AWork directly. Without an application object
// there is no main loop to wait for, so AWork runs on the calling thread.
void SynchronizeMainThread(const std::function<void()>& AWork);

bool IsMainThread();

}  // namespace qor
