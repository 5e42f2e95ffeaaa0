#pragma once
// The C library allocator's settings for a process that runs all day with
// some twenty picture and feed threads beside the window.

namespace qor {

// Before the first thread: the threads share a few arenas instead of
// one each, so that each arena's free memory after its peak is not kept
// apart, and blocks from MmapThresholdBytes up (row drawings, frames,
// answers) are mapped alone, so that they go back to the system when
// freed instead of leaving holes in the heap. No effect outside glibc.
void TuneAllocator();

// Hands the allocator's free pages back to the system; for calm moments
// such as the end of the start-up, never in a hot loop.
void ReturnFreeMemory();

inline constexpr int AllocatorArenas = 2;
inline constexpr int MmapThresholdBytes = 128 * 1024;

}  // namespace qor
