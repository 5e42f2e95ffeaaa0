/*
 * Keeps a locked queue of noted numbers with their times: noting appends and drops expired
 * entries, asking filters by age.
 */
#include "ServedCars.h"

#include <set>

namespace {

// Older notes are of no use to anyone.
constexpr int KeptSeconds = 600;

}  // namespace

void TServedCars::Note(std::int64_t AN)
{
    const TClock::time_point now = TClock::now();
    std::lock_guard lock(FLock);
    FServed.emplace_back(now, AN);
    while (!FServed.empty() && now - FServed.front().first > std::chrono::seconds(KeptSeconds))
        FServed.pop_front();
}

std::vector<std::int64_t> TServedCars::Recent(int ASeconds) const
{
    const TClock::time_point from = TClock::now() - std::chrono::seconds(ASeconds);
    std::lock_guard lock(FLock);
    std::vector<std::int64_t> recent;
    std::set<std::int64_t> seen;
    // The age test comes first: a number noted 50 and 5 seconds ago, asked for 10, still counts
    // through its later note.
    for (const auto& [at, n] : FServed)
        if (at >= from && seen.insert(n).second)
            recent.push_back(n);
    return recent;
}
