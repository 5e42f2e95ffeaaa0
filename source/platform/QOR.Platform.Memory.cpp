#include "QOR.Platform.Memory.h"

#include <cstdlib>  // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qor {

void TuneAllocator()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, AllocatorArenas);
    // A fixed threshold: glibc would otherwise raise it to the size of each
    // mapped block freed, up to 32 MB, and keep such blocks in the heap.
    mallopt(M_MMAP_THRESHOLD, MmapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, MmapThresholdBytes);
#endif
}

}  // namespace qor
