#include "QOR.Platform.MainThread.h"

#include "QOR.Platform.Handover.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

// One lock for the quit mark and every synchronised call in flight: a call
// is posted only while the application is not quitting, so none is posted
// after the application object began to go away.
std::mutex& QuitLock()
{
    static std::mutex lock;
    return lock;
}

bool GQuitting = false;
int GNextHandler = 0;

std::map<int, std::function<void()>>& QuitHandlers()
{
    static std::map<int, std::function<void()>> handlers;
    return handlers;
}

// The state of one synchronised call, shared by the waiting worker and the
// posted call: whoever comes first decides whether the work runs. Each call
// wakes only its own worker: one signal for all would wake every waiting
// worker at each call's end, and they would crowd the lock the main thread
// takes next.
struct TSyncCall {
    enum TState { scPending, scRunning, scDone, scAbandoned };
    TState State = scPending;
    std::condition_variable Changed;
};

// The calls whose workers wait, under the quit lock: the quit wakes them.
std::set<TSyncCall*>& WaitingCalls()
{
    static std::set<TSyncCall*> calls;
    return calls;
}

#ifdef QOR_THREAD_SANITIZER
// Stands for the lock of the main thread's event queue, which the sanitizer
// cannot see: a call is posted under it, and taken before a queued call
// reads what it carries, so the post (with what Qt made of the call) comes
// before the run. Recursive because the poster's own copies of the call
// pass it while it is held.
std::recursive_mutex& QueueGate()
{
    static std::recursive_mutex gate;
    return gate;
}

void PassQueueGate()
{
    std::lock_guard pass(QueueGate());
}

// Qt may drop a call unrun while it holds the queue's own lock, which a
// poster holding the gate waits for: a dropped call never waits here.
void TryPassQueueGate()
{
    if (QueueGate().try_lock())
        QueueGate().unlock();
}
#else
void PassQueueGate() {}
void TryPassQueueGate() {}
#endif

// A queued call, received where it runs or where it is dropped unrun.
struct TQueuedCall {
    std::function<void()> Work;

    explicit TQueuedCall(std::function<void()> AWork) : Work(std::move(AWork)) {}
    TQueuedCall(const TQueuedCall&) = default;
    TQueuedCall(TQueuedCall&&) = default;
    ~TQueuedCall() { TryPassQueueGate(); }

    void operator()()
    {
        PassQueueGate();
        Work();
    }
};

void OnApplicationGone()
{
    qor::BeginQuit();
}

// Each application object starts unmarked and marks the quit when it is
// destroyed: its post routines run before it waits for the global thread
// pool. Until then the main thread serves the calls, also while the hub
// waits for its own pools after the main loop.
void OnApplicationMade()
{
    {
        std::lock_guard lock(QuitLock());
        GQuitting = false;
    }
    qAddPostRoutine(OnApplicationGone);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(OnApplicationMade)

namespace qor {

bool IsMainThread()
{
    auto* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void QueueMainThread(std::function<void()> AWork)
{
    auto* app = QCoreApplication::instance();
    if (app == nullptr) {
        AWork();
        return;
    }
    TQueuedCall call(std::move(AWork));
#ifdef QOR_THREAD_SANITIZER
    std::lock_guard posting(QueueGate());
#endif
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

void QueueMainThread(QPointer<QObject> AReceiver, std::function<void()> AWork)
{
    // The guard is read only on the main thread, where its object dies.
    QueueMainThread([Receiver = std::move(AReceiver), Work = std::move(AWork)] {
        if (Receiver)
            Work();
    });
}

bool SynchronizeMainThread(const std::function<void()>& AWork)
{
    if (IsMainThread()) {
        AWork();
        return true;
    }
    auto call = std::make_shared<TSyncCall>();
    // The last copy of the posted call takes the token with it: a call that
    // is dropped unrun (its event deleted) releases the worker too.
    auto token = std::shared_ptr<void>(nullptr, [call](void*) {
        {
            std::lock_guard guard(QuitLock());
            if (call->State != TSyncCall::scPending)
                return;
            call->State = TSyncCall::scAbandoned;
        }
        call->Changed.notify_all();
    });
    std::function<void()> posted = [call, token, &AWork] {
        {
            std::lock_guard guard(QuitLock());
            if (call->State != TSyncCall::scPending)
                return;  // the worker gave up; AWork may be gone with it
            call->State = TSyncCall::scRunning;
        }
        struct TDone {
            std::shared_ptr<TSyncCall> Call;
            ~TDone()
            {
                {
                    std::lock_guard guard(QuitLock());
                    Call->State = TSyncCall::scDone;
                }
                Call->Changed.notify_all();
            }
        } done{call};
        AWork();
    };
    token.reset();
    std::unique_lock lock(QuitLock());
    if (GQuitting)
        return false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), posted, Qt::QueuedConnection);
    // Work already running on the main thread is waited for to its end: it
    // may use what the worker's frame holds.
    WaitingCalls().insert(call.get());
    call->Changed.wait(lock, [&] {
        return call->State == TSyncCall::scDone || call->State == TSyncCall::scAbandoned
            || (GQuitting && call->State == TSyncCall::scPending);
    });
    WaitingCalls().erase(call.get());
    if (call->State == TSyncCall::scDone)
        return true;
    call->State = TSyncCall::scAbandoned;
    return false;
}

void BeginQuit()
{
    std::map<int, std::function<void()>> handlers;
    {
        std::lock_guard lock(QuitLock());
        if (GQuitting)
            return;
        GQuitting = true;
        handlers = QuitHandlers();
        // Under the lock: a woken worker erases its call before it goes.
        for (TSyncCall* call : WaitingCalls())
            call->Changed.notify_all();
    }
    for (const auto& [id, handler] : handlers)
        if (handler)
            handler();
}

bool IsQuitting()
{
    std::lock_guard lock(QuitLock());
    return GQuitting;
}

int AddQuitHandler(std::function<void()> AHandler)
{
    std::lock_guard lock(QuitLock());
    const int id = ++GNextHandler;
    QuitHandlers().emplace(id, std::move(AHandler));
    return id;
}

void RemoveQuitHandler(int AId)
{
    std::lock_guard lock(QuitLock());
    QuitHandlers().erase(AId);
}

}  // namespace qor
