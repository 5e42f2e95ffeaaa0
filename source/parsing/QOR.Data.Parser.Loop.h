#pragma once
// The parallel loop over a worker's masks: which is the lowest mask index
// whose test accepts? Indexes go out in runs of ten; the calling thread
// takes runs itself while helper threads of the loop's own pool take
// others, and no index above an accepting one is started. The answer does
// not depend on timing.

#include <QThreadPool>

#include <functional>

class TMaskLoop {
public:
    // AHelpers: helper threads besides the caller; -1 for the machine's
    // processors less one, 0 to test every mask on the calling thread.
    explicit TMaskLoop(int AHelpers = -1);
    ~TMaskLoop();

    static constexpr int Stride = 10;

    // The lowest index below ACount that ATest accepts, -1 when none. A test
    // that throws counts as rejecting.
    int FindFirst(int ACount, const std::function<bool(int)>& ATest);

private:
    QThreadPool FPool;
    int FHelpers;
};
