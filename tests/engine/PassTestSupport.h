#pragma once
// Manual time for the tests of the timed services: the clock moves on in
// steps of a second, and a pass that starts on the way ends before the
// next step, as it would in the seconds the clock stands for.

#include "QOR.Data.PassService.h"
#include "QOR.Platform.Timer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace passtest {

inline void AdvancePasses(qor::TManualTime& ATime, const TQORPassService& AService, qint64 AMs)
{
    constexpr qint64 StepMs = 1000;
    for (qint64 left = AMs; left > 0;) {
        const qint64 step = std::min(left, StepMs);
        ATime.Advance(step);
        left -= step;
        ASSERT_TRUE(qortest::WaitFor([&] { return !AService.PassRunning(); }, 10000));
    }
}

}  // namespace passtest
