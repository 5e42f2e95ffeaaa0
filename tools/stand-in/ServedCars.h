#pragma once
// The car listings the listing feed has handed out, noted for the services
// that answer about them (the price data). Any thread.

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

class TServedCars {
public:
    using TClock = std::chrono::steady_clock;

    void Note(std::int64_t AN);
    // The listing numbers served within the last ASeconds, each once, in
    // the order they were first served.
    std::vector<std::int64_t> Recent(int ASeconds) const;

private:
    mutable std::mutex FLock;
    std::deque<std::pair<TClock::time_point, std::int64_t>> FServed;
};
