// The allocator's settings take hold: the picture and feed threads share
// a few arenas, and large blocks go back to the system when freed.

#include "QOR.Platform.Memory.h"

#include <gtest/gtest.h>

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

// Twice as many threads as the arenas allowed, each asking for memory for
// the first time while the others hold theirs: the arenas there are
// afterwards.
int ArenasAfterManyThreads()
{
    constexpr int count = 2 * qor::AllocatorArenas;
    std::barrier all(count);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&all] {
            void* block = std::malloc(1000);
            GSink = block;
            all.arrive_and_wait();
            std::free(block);
        });
    for (std::thread& thread : threads)
        thread.join();
    return Arenas();
}

// Whether a block of the threshold's size is mapped alone and unmapped when
// freed, after a larger mapped block was freed (glibc's own threshold would
// rise to that block's size and keep the next ones in the heap).
bool ThresholdHolds()
{
    GSink = std::malloc(8 << 20);
    std::free(GSink);
    const size_t mapped = mallinfo2().hblks;
    GSink = std::malloc(qor::MmapThresholdBytes);
    const size_t held = mallinfo2().hblks;
    std::free(GSink);
    std::fprintf(stderr, "mapped blocks: %zu, holding one: %zu, freed: %zu\n", mapped, held, mallinfo2().hblks);
    return held == mapped + 1 && mallinfo2().hblks == mapped;
}

// Each check in a process of its own, with the settings made first as the
// program makes them: glibc fixes its arena limit once it has more than
// eight arenas, and other tests' threads would share the heap.
class Allocator : public testing::Test {
protected:
    void SetUp() override
    {
#ifdef QOR_OWN_ALLOCATOR
        GTEST_SKIP() << "the sanitizer's allocator";
#endif
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(Allocator, ThreadsShareAFewArenas)
{
    EXPECT_EXIT(
        {
            qor::TuneAllocator();
            const int arenas = ArenasAfterManyThreads();
            std::fprintf(stderr, "arenas: %d\n", arenas);
            std::exit(arenas <= qor::AllocatorArenas ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Allocator, ALargeBlockIsMappedAloneEvenAfterALargerOneWasFreed)
{
    EXPECT_EXIT(
        {
            qor::TuneAllocator();
            std::exit(ThresholdHolds() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
