#pragma once
// No exception may reach the event loop or end a pool thread: queued calls,
// timers, handlers and tasks of the hub run through these, which log what
// they catch and go on.

#include <functional>

namespace qor {

// Runs AWork; an exception is logged under AWhere and dropped.
void Guarded(const char* AWhere, const std::function<void()>& AWork);

// AWork wrapped for later: a queued call or a timer's slot.
std::function<void()> GuardedCall(const char* AWhere, std::function<void()> AWork);

}  // namespace qor
