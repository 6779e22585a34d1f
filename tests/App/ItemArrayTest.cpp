// The display enumeration's growable array of pointers or copied values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "App/ItemArray.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Platform/Direct3D/D3D9.h"

namespace {

// Records the sizes asked of the hooks; refuses every allocation while `refuse` is set.
std::vector<size_t> g_asked;
// Must be cleared for each test, as SetUp() does, because it outlives the fixture object.
bool g_refuse = false;

void* RecordingAlloc(size_t size)
{
    // Noted before the refusal, so g_asked also lists requests that got no memory.
    g_asked.push_back(size);
    return g_refuse ? nullptr : std::malloc(size);
}

void* RecordingAllocTagged(size_t size, const char*, uint32_t)
{
    // Both hooks share one record, so the tests need not know which of them the array calls.
    return RecordingAlloc(size);
}

void RecordingFree(void* block)
{
    std::free(block);
}

class ItemArrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_asked.clear();
        g_refuse = false;
        const MemoryHooks recording = {RecordingAlloc, RecordingAllocTagged, RecordingFree, nullptr, nullptr};
        // Saves the hooks in force and installs the recording ones. Arrays must be local to a test
        // body: they are then destroyed before TearDown(), and their blocks go back through
        // RecordingFree() to the allocator they came from.
        SetMemoryHooks(&m_previous, &recording);
    }
    void TearDown() override
    {
        MemoryHooks recording{};
        SetMemoryHooks(&recording, &m_previous);
    }

    MemoryHooks m_previous{};
};

TEST_F(ItemArrayTest, ValuesAreCopiedAndGrowBy16ThenDoubling)
{
    ItemArray modes(false, sizeof(D3DDISPLAYMODE));
    // Forty items pass two limits: the 17th grows the block from 16 to 32 slots and the 33rd from
    // 32 to 64.
    for (UINT i = 0; i < 40; ++i) {
        D3DDISPLAYMODE mode{640 + i, 480, 60, D3DFMT_X8R8G8B8};
        ASSERT_EQ(modes.Add(&mode), S_OK);
        mode.Width = 0; // the array keeps its own copy
    }
    const size_t size = sizeof(D3DDISPLAYMODE);
    EXPECT_EQ(g_asked, (std::vector<size_t>{16 * size, 32 * size, 64 * size}));
    ASSERT_EQ(modes.Count(), 40u);
    for (UINT i = 0; i < 40; ++i)
        EXPECT_EQ(modes.GetValue<D3DDISPLAYMODE>(i).Width, 640 + i) << i;
    // An index equal to the count is already out of range and gives null.
    EXPECT_EQ(modes.Get(40), nullptr);

    D3DDISPLAYMODE same{650, 480, 60, D3DFMT_X8R8G8B8};
    // Differs from a stored mode in the refresh rate alone, which is enough to make it another
    // item.
    D3DDISPLAYMODE other{650, 480, 75, D3DFMT_X8R8G8B8};
    EXPECT_TRUE(modes.Contains(&same)) << "values compare byte for byte";
    EXPECT_FALSE(modes.Contains(&other));
    modes.Clear();
    EXPECT_EQ(modes.Count(), 0u);
    EXPECT_FALSE(modes.Contains(&same));
}

TEST_F(ItemArrayTest, PointersCompareByIdentity)
{
    int a = 7, b = 7;
    // For pointers the item size may be 0, as a slot is always the size of a pointer.
    ItemArray pointers(true, 0);
    ASSERT_EQ(pointers.Add(&a), S_OK);
    EXPECT_EQ(g_asked, std::vector<size_t>{16 * sizeof(void*)});
    EXPECT_EQ(pointers.GetPointer<int>(0), &a);
    EXPECT_TRUE(pointers.Contains(&a));
    EXPECT_FALSE(pointers.Contains(&b)) << "an equal value elsewhere is another item";
}

TEST_F(ItemArrayTest, NoItemSizeOrNoMemoryRefusesTheItem)
{
    D3DFORMAT format = D3DFMT_X8R8G8B8;
    ItemArray empty(false, 0);
    // By value, a size of 0 is refused before any memory is asked for, which the empty record
    // below confirms.
    EXPECT_EQ(empty.Add(&format), E_FAIL);
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_TRUE(g_asked.empty());

    ItemArray formats(false, sizeof(D3DFORMAT));
    // Fills the first block exactly, so the next Add() has to grow and meets the refusal.
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(formats.Add(&format), S_OK);
    g_refuse = true;
    EXPECT_EQ(formats.Add(&format), E_OUTOFMEMORY);
    EXPECT_EQ(formats.Count(), 16u);
    EXPECT_EQ(formats.GetValue<D3DFORMAT>(15), D3DFMT_X8R8G8B8) << "the items held stay";
}

} // namespace
