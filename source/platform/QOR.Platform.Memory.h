#pragma once
// The C library allocator's settings for a process that runs all day with
// some twenty picture and feed threads beside the window.

namespace qor {

// First in the process (glibc fixes its arena limit for good once it has
// more than eight arenas): the threads share a few arenas instead of one
// each, so that each arena's free memory after its peak is not kept apart
// (eight: with two, the picture threads waited on each other's
// allocations); blocks from MmapThresholdBytes up (row drawings,
// frames, answers) are mapped alone, so that they go back to the system
// when freed instead of leaving holes in the heap; free memory of that
// size at an arena's top goes back too. No effect outside glibc.
void TuneAllocator();

inline constexpr int AllocatorArenas = 8;
inline constexpr int MmapThresholdBytes = 128 * 1024;

}  // namespace qor
