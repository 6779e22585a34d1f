/*
 * Checks the replaceable table of allocation functions behind MemAlloc and MemFree: first that the
 * default entries lead to the engine heap, then that a swapped-in table receives the calls and the
 * old one can be put back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/Memory/EngineHeap.h"
#include "Engine/Core/Memory/MemoryHooks.h"

namespace {

std::vector<size_t> g_allocs;
std::vector<void*> g_frees;
char g_block[64];

// Records the size and returns the same static block for every request, which is enough for
// comparing addresses but not for holding two allocations at once.
void* CountingAlloc(size_t size)
{
    g_allocs.push_back(size);
    return g_block;
}

void* CountingAllocTagged(size_t size, const char*, uint32_t)
{
    return CountingAlloc(size);
}

void CountingFree(void* block)
{
    g_frees.push_back(block);
}

TEST(MemoryHooks, DefaultsAreTheEngineHeap)
{
    const MemoryHooks& hooks = CurrentMemoryHooks();
    EXPECT_EQ(hooks.Report, nullptr);
    EXPECT_EQ(hooks.Shutdown, nullptr);
    void* p = MemAlloc(100);
    ASSERT_NE(p, nullptr);
    EngineHeapBlock block = EngineHeap::DescribeBlock(p);
    EXPECT_EQ(block.requestedSize, 100u);
    EXPECT_FALSE(block.free);
    void* q = hooks.AllocTagged(40, "tag", 0);
    EXPECT_EQ(EngineHeap::DescribeBlock(q).requestedSize, 40u);
    MemFree(q);
    MemFree(p);
}

TEST(MemoryHooks, SetMemoryHooksSwapsAllFiveEntries)
{
    g_allocs.clear();
    g_frees.clear();
    auto shutdown = [] {};
    auto report = [] {};
    const MemoryHooks counting = {CountingAlloc, CountingAllocTagged, CountingFree, report, shutdown};
    MemoryHooks previous{};
    // A copy, not a reference, so that it still holds the default entries after the swap.
    const MemoryHooks defaults = CurrentMemoryHooks();
    EXPECT_EQ(SetMemoryHooks(&previous, &counting), &previous);
    EXPECT_EQ(previous.Alloc, defaults.Alloc);
    EXPECT_EQ(previous.Free, defaults.Free);

    EXPECT_EQ(MemAlloc(12), g_block);
    MemFree(g_block);
    EXPECT_EQ(g_allocs, std::vector<size_t>{12});
    EXPECT_EQ(g_frees, std::vector<void*>{g_block});
    EXPECT_EQ(CurrentMemoryHooks().Report, counting.Report);
    EXPECT_EQ(CurrentMemoryHooks().Shutdown, counting.Shutdown);

    MemoryHooks replaced{};
    // Puts the defaults back, which later tests in the same program depend on; the table that was
    // in force comes out through the first argument.
    SetMemoryHooks(&replaced, &previous);
    EXPECT_EQ(replaced.Alloc, CountingAlloc);
    EXPECT_EQ(CurrentMemoryHooks().Alloc, defaults.Alloc);
    EXPECT_EQ(CurrentMemoryHooks().Shutdown, nullptr);
}

} // namespace
