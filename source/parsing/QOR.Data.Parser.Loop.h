#pragma once
// The parallel loop over a worker's masks: which is the lowest mask index
// whose test accepts? Indexes go out in runs of ten; the calling thread
// takes runs itself while helper threads of the loop's own pool take
// others, and no index above an accepting one is started. The answer does
// not depend on timing.
//
// Handing runs to other threads costs more than testing a hundred simple
// masks, so the loop stays on the calling thread while a listing's masks
// take less than ParallelFromNs to test there; it measures that as it goes,
// by the quickest of its recent calls, which the scheduler did not delay.

#include <QThreadPool>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

class TMaskLoop {
public:
    static constexpr std::int64_t ParallelFromNs = 100000;

    // AHelpers: helper threads besides the caller; -1 for the machine's
    // processors less one, 0 to test every mask on the calling thread.
    explicit TMaskLoop(int AHelpers = -1, std::int64_t AParallelFromNs = ParallelFromNs);
    ~TMaskLoop();

    static constexpr int Stride = 10;

    // The lowest index below ACount that ATest accepts, -1 when none. A test
    // that throws counts as rejecting.
    int FindFirst(int ACount, const std::function<bool(int)>& ATest);
    // Whether calls now go to the helpers: the masks took ParallelFromNs or more.
    bool Shares() const { return FHelpers > 0 && FSequentialNs >= FParallelFromNs; }

private:
    int Sequential(int ACount, const std::function<bool(int)>& ATest) const;
    int Parallel(int ACount, const std::function<bool(int)>& ATest);

    QThreadPool FPool;
    int FHelpers;
    std::int64_t FParallelFromNs;
    std::int64_t FSequentialNs = 0;  // the least of the recent sequential calls
    std::array<std::int64_t, 8> FRecentNs{};
    size_t FRecentNext = 0;
    unsigned FCalls = 0;
};
