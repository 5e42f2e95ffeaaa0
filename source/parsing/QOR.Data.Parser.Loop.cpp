#include "QOR.Data.Parser.Loop.h"

#include "QOR.Platform.Handover.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <memory>

namespace {

bool SafeTest(const std::function<bool(int)>& ATest, int AIndex)
{
    try {
        return ATest(AIndex);
    } catch (...) {
        return false;
    }
}

// Shared by the caller and its helpers; a helper that starts late finds no
// run left and never touches the test (which lives on the caller's stack).
struct TLoopState {
    const std::function<bool(int)>* Test = nullptr;
    int Count = 0;
    int Runs = 0;
    std::atomic<int> NextRun{0};
    std::atomic<int> Lowest{INT_MAX};
    std::atomic<int> InFlight{0};

    void Accept(int AIndex)
    {
        int current = Lowest.load();
        while (AIndex < current && !Lowest.compare_exchange_weak(current, AIndex)) {
        }
    }

    void Work()
    {
        while (true) {
            InFlight.fetch_add(1);
            const int run = NextRun.fetch_add(1);
            const int first = run * TMaskLoop::Stride;
            if (run < Runs && first < Lowest.load()) {
                const int last = std::min(first + TMaskLoop::Stride, Count);
                for (int i = first; i < last && i < Lowest.load(); ++i) {
                    if (SafeTest(*Test, i)) {
                        Accept(i);
                        break;
                    }
                }
            } else if (run < Runs) {
                NextRun.store(Runs);  // every later run starts above the claim
            }
            const bool more = run < Runs;
            if (InFlight.fetch_sub(1) == 1)
                InFlight.notify_all();
            if (!more)
                return;
        }
    }
};

} // namespace

TMaskLoop::TMaskLoop(int AHelpers, std::int64_t AParallelFromNs)
    : FHelpers(AHelpers < 0 ? std::max(QThread::idealThreadCount() - 1, 0) : AHelpers),
      FParallelFromNs(AParallelFromNs)
{
    FPool.setMaxThreadCount(std::max(FHelpers, 1));
    FPool.setExpiryTimeout(-1);  // helpers stay for the worker's whole run
}

TMaskLoop::~TMaskLoop()
{
    FPool.waitForDone();
}

int TMaskLoop::Sequential(int ACount, const std::function<bool(int)>& ATest) const
{
    for (int i = 0; i < ACount; ++i)
        if (SafeTest(ATest, i))
            return i;
    return -1;
}

int TMaskLoop::FindFirst(int ACount, const std::function<bool(int)>& ATest)
{
    if (ACount <= 0)
        return -1;
    if (ACount <= Stride || FHelpers == 0)
        return Sequential(ACount, ATest);
    // Every 64th call measures the sequential cost anew.
    if (FSequentialNs >= FParallelFromNs && ++FCalls % 64 != 0)
        return Parallel(ACount, ATest);
    const auto start = std::chrono::steady_clock::now();
    const int found = Sequential(ACount, ATest);
    const std::int64_t ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    // The least of the last calls: a call the scheduler held up only took
    // longer, and on a busy machine a mean of such calls would hand cheap
    // masks to the helpers.
    FRecentNs[FRecentNext] = ns;
    FRecentNext = (FRecentNext + 1) % FRecentNs.size();
    FSequentialNs = *std::min_element(FRecentNs.begin(), FRecentNs.end());
    return found;
}

int TMaskLoop::Parallel(int ACount, const std::function<bool(int)>& ATest)
{
    const int runs = (ACount + Stride - 1) / Stride;
    auto state = std::make_shared<TLoopState>();
    state->Test = &ATest;
    state->Count = ACount;
    state->Runs = runs;
    const int helpers = std::min(FHelpers, runs - 1);
    for (int h = 0; h < helpers; ++h)
        qor::StartInPool(FPool, [state] { state->Work(); });
    state->Work();
    for (int n = state->InFlight.load(); n != 0; n = state->InFlight.load())
        state->InFlight.wait(n);
    const int lowest = state->Lowest.load();
    return lowest == INT_MAX ? -1 : lowest;
}
