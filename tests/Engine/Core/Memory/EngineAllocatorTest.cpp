/*
 * Checks that EngineAlloc and EngineFree go to the installed allocator, and to the memory hooks
 * when none is installed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Memory/EngineHeap.h"
#include "Engine/Core/Memory/MemoryHooks.h"

namespace {

// Records each call and hands out the same buffer every time, so it can serve only one live block.
class FakeAllocator : public EngineAllocator {
public:
    void* AllocTagged(size_t size, const char*, uint32_t) override { return Alloc(size); }
    void* Alloc(size_t size) override
    {
        allocs.push_back(size);
        return storage;
    }
    void Free(void* block) override { frees.push_back(block); }
    void Report() override {}
    void ReleaseEmptyChunks() override {}

    char storage[32];
    std::vector<size_t> allocs;
    std::vector<void*> frees;
};

TEST(EngineAllocator, FallsBackToTheMemoryHooksUntilAnAllocatorIsSet)
{
    // The test needs the null state, so other tests must uninstall what they set.
    ASSERT_EQ(GetEngineAllocator(), nullptr);
    void* p = EngineAlloc(72);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(EngineHeap::DescribeBlock(p).requestedSize, 72u);
    EngineFree(p);
}

TEST(EngineAllocator, UsesTheInstalledAllocator)
{
    FakeAllocator fake;
    SetEngineAllocator(&fake);
    void* p = EngineAlloc(24);
    EngineFree(p);
    // Uninstalled before the checks, since the fake is a local that dies with this test.
    SetEngineAllocator(nullptr);
    EXPECT_EQ(p, fake.storage);
    EXPECT_EQ(fake.allocs, std::vector<size_t>{24});
    EXPECT_EQ(fake.frees, std::vector<void*>{fake.storage});
}

} // namespace
