#pragma once
// Hand work from any thread to the main (GUI) thread.

#include <functional>

class QObject;

namespace qor {

// Runs AWork on the main thread later; returns at once.
void QueueMainThread(std::function<void()> AWork);

// Runs AWork later on the thread of AContext (the main thread for windows),
// or never when AContext is destroyed first: a late answer to a closed
// window is dropped.
void QueueMainThread(QObject* AContext, std::function<void()> AWork);

// Runs AWork on the main thread and returns when it has run. Called on the
// main thread itself, it runs AWork directly. Without an application object
// there is no main loop to wait for, so AWork runs on the calling thread.
void SynchronizeMainThread(const std::function<void()>& AWork);

bool IsMainThread();

}  // namespace qor
