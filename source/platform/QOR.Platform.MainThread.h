#pragma once
// Hand work from any thread to the main (GUI) thread.

#include <QObject>
#include <QPointer>

#include <functional>

namespace qor {

// Runs AWork on the main thread later; returns at once. Once the
// application object is gone, AWork is dropped unrun.
void QueueMainThread(std::function<void()> AWork);

// Runs AWork later on the main thread, or never when AReceiver (an object
// of the main thread) is destroyed first: a late answer to a closed window
// is dropped. Take the guard on the main thread, before the work leaves for
// a worker: a worker must never make one from a raw pointer that may
// already dangle.
void QueueMainThread(QPointer<QObject> AReceiver, std::function<void()> AWork);

// Runs AWork on the main thread and returns true when it has run. Called on
// the main thread itself, it runs AWork directly. Without an application
// object there is no main loop to wait for, so AWork runs on the calling
// thread. Once the application quits (see BeginQuit) the main thread serves
// no more calls: the wait gives up, AWork never runs and the result is
// false, so a worker cannot hold the exit that waits for it. Once the
// application object is gone, AWork runs on no thread at all.
bool SynchronizeMainThread(const std::function<void()>& AWork);

// The thread that made the application object (that object gone too);
// without one ever made, every thread.
bool IsMainThread();

// Marks the calling thread as one of background work (the pools' threads
// and the feed's workers): it keeps its full share of the CPU, but when it
// wakes it does not preempt the thread running on its CPU, most often the
// main thread, whose timers and paints would otherwise wait for a download
// or a decode. Once per thread is enough; later calls cost nothing.
void MarkBackgroundThread();

// Marks the application as quitting: every synchronised call still waiting
// gives up, later ones give up at once, and the quit handlers run (once).
// Happens by itself when the application object is destroyed, before it
// waits for the global thread pool; a new application object starts
// unmarked.
void BeginQuit();
bool IsQuitting();

// AHandler runs on the thread that begins the quit, e.g. to abort open
// network requests so that the thread pools they run on end soon. Returns
// an id for RemoveQuitHandler.
int AddQuitHandler(std::function<void()> AHandler);
void RemoveQuitHandler(int AId);

}  // namespace qor
