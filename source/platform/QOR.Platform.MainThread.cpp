#include "QOR.Platform.MainThread.h"

#include "QOR.Platform.Handover.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace {

// One lock for the quit mark and every synchronised call in flight: a call
// is posted only while the application is not quitting, so none is posted
// after the application object began to go away.
std::mutex& QuitLock()
{
    static std::mutex lock;
    return lock;
}

std::atomic<bool> GQuitting{false};
int GNextHandler = 0;

// Where the application object stands: a program that never made one has
// no main loop, and its calling thread stands in for the main thread; once
// the object is gone, no thread does, and no call for the main thread runs
// any more. The main thread is the one that made the object.
enum TApplication { apNone, apLiving, apGone };
std::atomic<TApplication> GApplication{apNone};
std::atomic<std::thread::id> GMainThread{};

std::map<int, std::function<void()>>& QuitHandlers()
{
    static std::map<int, std::function<void()>> handlers;
    return handlers;
}

// The state of one synchronised call, shared by the waiting worker and the
// posted call: whoever moves it out of pending first decides whether the
// work runs. The state is atomic so that the main thread, woken by the post
// while the poster still holds the quit lock, never waits for that lock.
// Each call has its own lock and signal: it wakes only its own worker.
struct TSyncCall {
    enum TState { scPending, scRunning, scDone, scAbandoned };
    std::atomic<TState> State{scPending};
    std::mutex Lock;
    std::condition_variable Changed;

    bool Claim(TState ATo)
    {
        TState pending = scPending;
        return State.compare_exchange_strong(pending, ATo);
    }
    // After a change of the state, or of the quit mark, that the worker waits for.
    void Wake()
    {
        { std::lock_guard pass(Lock); }
        Changed.notify_all();
    }
    void Finish()
    {
        State = scDone;
        Wake();
    }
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

// Posts AWork to the application object's queue; the caller holds the
// quit lock and has seen the object alive.
void PostToApplication(std::function<void()> AWork)
{
    TQueuedCall call(std::move(AWork));
#ifdef QOR_THREAD_SANITIZER
    std::lock_guard posting(QueueGate());
#endif
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

void OnApplicationGone()
{
    qor::BeginQuit();
    // Under the quit lock: a call posted under it found the object alive.
    std::lock_guard lock(QuitLock());
    GApplication = apGone;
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
        GMainThread = std::this_thread::get_id();
        GApplication = apLiving;
    }
    qAddPostRoutine(OnApplicationGone);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(OnApplicationMade)

namespace qor {

bool IsMainThread()
{
    return GApplication == apNone || std::this_thread::get_id() == GMainThread.load();
}

void MarkBackgroundThread()
{
#ifdef __linux__
    thread_local bool marked = false;
    if (marked)
        return;
    marked = true;
    const sched_param normal{};
    sched_setscheduler(0, SCHED_BATCH, &normal);
#endif
}

void QueueMainThread(std::function<void()> AWork)
{
    if (GApplication == apNone) {
        AWork();
        return;
    }
    std::lock_guard lock(QuitLock());
    if (GApplication == apGone)
        return;  // nobody is left to run it
    PostToApplication(std::move(AWork));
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
    if (GApplication == apGone)
        return false;
    if (IsMainThread()) {
        AWork();
        return true;
    }
    auto call = std::make_shared<TSyncCall>();
    // The last copy of the posted call takes the token with it: a call that
    // is dropped unrun (its event deleted) releases the worker too.
    auto token = std::shared_ptr<void>(nullptr, [call](void*) {
        if (call->Claim(TSyncCall::scAbandoned))
            call->Wake();
    });
    std::function<void()> posted = [call, token, &AWork] {
        if (!call->Claim(TSyncCall::scRunning))
            return;  // the worker gave up; AWork may be gone with it
        struct TDone {
            std::shared_ptr<TSyncCall> Call;
            ~TDone() { Call->Finish(); }
        } done{call};
        AWork();
    };
    token.reset();
    {
        std::lock_guard lock(QuitLock());
        if (GQuitting)
            return false;
        PostToApplication(std::move(posted));
        WaitingCalls().insert(call.get());
    }
    // Work already running on the main thread is waited for to its end: it
    // may use what the worker's frame holds.
    bool done = false;
    {
        std::unique_lock lock(call->Lock);
        for (;;) {
            const TSyncCall::TState state = call->State;
            if (state == TSyncCall::scDone || state == TSyncCall::scAbandoned)
                break;
            // Once quitting, a call the main thread has not taken yet is given up.
            if (state == TSyncCall::scPending && GQuitting && call->Claim(TSyncCall::scAbandoned))
                break;
            call->Changed.wait(lock);
        }
        done = call->State == TSyncCall::scDone;
    }
    std::lock_guard lock(QuitLock());
    WaitingCalls().erase(call.get());
    return done;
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
            call->Wake();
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
