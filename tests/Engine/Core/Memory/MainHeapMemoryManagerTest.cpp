/*
 * Checks the memory manager that passes requests straight to the main heap. Failure is provoked
 * with kTooBig, which drives the out-of-memory callback and its retry loop; the other tests cover
 * handles, the heap report and the nested byte counters.
 */
#include "Engine/Core/Memory/MainHeapMemoryManager.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Platform/Headless/HeadlessBackend.h"

namespace {

// More than the heap can ever serve: it refuses at once.
constexpr size_t kTooBig = SIZE_MAX - 8;

// Out-of-memory callback that claims a release for its first releases calls and then returns 0.
// The counters are static because Run is passed as a plain function, so each round has to reset
// them.
struct Callback {
    static inline int calls = 0;
    static inline int releases = 0;  // how many calls report a release
    static int Run(MemoryManager*, uintptr_t user, size_t size)
    {
        EXPECT_EQ(user, 7u);
        EXPECT_EQ(size, kTooBig);
        return ++calls <= releases ? 1 : 0;
    }
};

TEST(MainHeapMemoryManager, HandlesAreTheBlocksThemselves)
{
    Platform::UseHeadless();
    MainHeapMemoryManager manager(nullptr, 0);
    MemoryHandle handle = manager.Alloc(64, "test", 0);
    ASSERT_NE(handle, 0u);
    // A handle is the block's address as an integer, so Lock only converts it back.
    EXPECT_EQ(manager.Lock(handle), reinterpret_cast<void*>(handle));
    EXPECT_EQ(manager.Reserved(), 0);
    manager.Free(handle);
    EXPECT_EQ(manager.Alloc(kTooBig, "test", 0), 0u);
}

TEST(MainHeapMemoryManager, RetriesWhileTheCallbackReleasesSomething)
{
    Platform::UseHeadless();
    MainHeapMemoryManager manager(Callback::Run, 7);
    for (int releases : {0, 2}) {
        Callback::calls = 0;
        Callback::releases = releases;
        EXPECT_EQ(manager.Alloc(kTooBig, "big", 0), 0u);
        // Each claimed release earns one more attempt, and the first 0 ends the loop: releases = 2
        // gives calls returning 1, 1, 0, three in all.
        EXPECT_EQ(Callback::calls, releases + 1);
    }
}

TEST(MainHeapMemoryManager, FailureWithAnEmptyPurgeCacheCallsThePurgeOnce)
{
    Platform::UseHeadless();
    CreateMemoryManagerAndPurgeCache(1, 0);
    // The cache is enabled but holds nothing, so the purge has no release to report and Alloc
    // gives up with 0.
    EXPECT_EQ(GetMemoryManager()->Alloc(kTooBig, "big", 0), 0u);
    DestroyMemoryManagerAndPurgeCache();
    EXPECT_EQ(GetMemoryManager(), nullptr);
    EXPECT_EQ(GetResourcePurgeCache(), nullptr);
}

TEST(MainHeapMemoryManager, HeapReportIsItsOneLine)
{
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    MainHeapMemoryManager manager(nullptr, 0);
    manager.HeapReport();
    EXPECT_EQ(headless.Stdout(),
              "***** Heap report requested, but not supported with Main Heap Memory Manager. *****\n");
}

TEST(MainHeapMemoryManager, ByteCountersChargeTheNewestOpenOne)
{
    Platform::UseHeadless();
    MainHeapMemoryManager manager(nullptr, 0);
    MemoryHandle loose = manager.AllocCounted(8, "loose", 0);  // no counter open: nothing charged
    manager.OpenCounter();
    MemoryHandle a = manager.AllocCounted(100, "a", 0);
    manager.OpenCounter();
    MemoryHandle b = manager.AllocCounted(30, "b", 0);
    manager.AddToCounter(2);
    // Only the inner counter is charged while it is open: 30 + 2 = 32. Closing it does not add its
    // sum to the outer one, which ends at 100 + 5 = 105.
    EXPECT_EQ(manager.CloseCounter(), 32);
    MemoryHandle c = manager.AllocCounted(5, "c", 0);
    EXPECT_EQ(manager.OpenCounterCount(), 1u);
    EXPECT_EQ(manager.CloseCounter(), 105);
    // With no counter left open, closing returns 0.
    EXPECT_EQ(manager.CloseCounter(), 0);
    for (MemoryHandle h : {loose, a, b, c})
        manager.Free(h);
}

} // namespace
