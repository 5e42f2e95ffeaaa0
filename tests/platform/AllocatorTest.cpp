// The allocator's settings take hold: the picture and feed threads share
// a few arenas, and large blocks go back to the system when freed.

#include "QOR.Platform.Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>

// A sanitizer brings an allocator of its own, which these settings do not reach.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QOR_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QOR_OWN_ALLOCATOR 1
#endif
#endif

namespace {

void SkipUnderASanitizer()
{
#ifdef QOR_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator";
#endif
}

// The arenas the C library holds now (main arena included).
int Arenas()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    malloc_info(0, out);
    std::fclose(out);
    const std::string xml(text, size);
    std::free(text);
    int count = 0;
    for (size_t at = xml.find("<heap nr="); at != std::string::npos; at = xml.find("<heap nr=", at + 1))
        ++count;
    return count;
}

void* volatile GSink = nullptr;

TEST(Allocator, ThreadsShareAFewArenas)
{
    SkipUnderASanitizer();
    if (testing::Test::IsSkipped())
        return;
    qor::TuneAllocator();
    const int before = Arenas();
    // Eight threads, each asking for memory for the first time while the others hold theirs.
    std::barrier all(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&all] {
            void* block = std::malloc(1000);
            GSink = block;
            all.arrive_and_wait();
            std::free(block);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_LE(Arenas(), std::max(before, qor::AllocatorArenas));
}

TEST(Allocator, ALargeBlockIsMappedAloneEvenAfterALargerOneWasFreed)
{
    SkipUnderASanitizer();
    if (testing::Test::IsSkipped())
        return;
    qor::TuneAllocator();
    // A larger mapped block freed: glibc's own threshold would rise to its size.
    GSink = std::malloc(8 << 20);
    std::free(GSink);
    const size_t mapped = mallinfo2().hblks;
    GSink = std::malloc(qor::MmapThresholdBytes);
    EXPECT_EQ(mallinfo2().hblks, mapped + 1);
    std::free(GSink);
    EXPECT_EQ(mallinfo2().hblks, mapped);
}

}  // namespace
