/*
 * Checks a bump allocator that works on two equal buffers and gives out blocks from both ends of
 * the current one. The fixture sets up 0x28000-byte buffers and collects the diagnostics text, so
 * the tests compare returned addresses, the free byte count that PushMark returns, and the exact
 * messages. Tests that need a small buffer call Init again over the fixture's one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/FrameScratch.h"

namespace {

class FrameScratchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        logged.clear();
        SetTextOutput([](const char* text) { logged.push_back(text); }, nullptr);
        FrameScratch::Init(0x28000);
    }
    void TearDown() override
    {
        FrameScratch::Shutdown();
        ResetTextOutput();
    }
    // Static so that the captureless lambda in SetUp can reach it; it therefore outlives each test
    // and has to be cleared there.
    static inline std::vector<std::string> logged;
};

TEST_F(FrameScratchTest, BumpsFromBothEnds)
{
    const char* start = static_cast<const char*>(FrameScratch::CurrentBuffer());
    // PushMark returns the bytes still free between the two ends: 0x28000 = 163840 while nothing
    // is allocated.
    EXPECT_EQ(FrameScratch::PushMark(), 163840u);
    FrameScratch::PopMark();
    char* a = static_cast<char*>(FrameScratch::Alloc(1));
    char* b = static_cast<char*>(FrameScratch::Alloc(1));
    EXPECT_EQ(a, start);
    // Sizes round up to 8, so the 1-byte block a moves b on by 8.
    EXPECT_EQ(b - a, 8);
    char* top = static_cast<char*>(FrameScratch::AllocFromTop(10));
    // The top end hands out steps of 16 in this case: 10 bytes become 16.
    EXPECT_EQ(top, start + 0x28000 - 16);
    // Two 8-byte blocks at the bottom and 16 bytes at the top are gone.
    EXPECT_EQ(FrameScratch::PushMark(), 163840u - 16 - 16);
    FrameScratch::Alloc(100);
    FrameScratch::PopMark();
    EXPECT_EQ(FrameScratch::Alloc(8), b + 8);  // the pop gave the 100 bytes back
    EXPECT_TRUE(logged.empty());
}

TEST_F(FrameScratchTest, InitRoundsTheSizeTo16)
{
    FrameScratch::Init(100);
    // 100 is not a multiple of 16; the next one is 7 * 16 = 112.
    EXPECT_EQ(FrameScratch::BufferSize(), 112u);
    EXPECT_EQ(FrameScratch::PushMark(), 112u);
}

TEST_F(FrameScratchTest, BlocksLiveUntilTheSecondSwap)
{
    const void* first = FrameScratch::CurrentBuffer();
    char* block = static_cast<char*>(FrameScratch::Alloc(32));
    FrameScratch::Swap();
    const void* second = FrameScratch::CurrentBuffer();
    EXPECT_NE(second, first);
    char* other = static_cast<char*>(FrameScratch::Alloc(32));
    EXPECT_TRUE(other < block || other >= block + 0x28000);  // not reused yet
    EXPECT_EQ(FrameScratch::PushMark(), 0x28000u - 32);     // the swap reset the new buffer
    FrameScratch::Swap();
    EXPECT_EQ(FrameScratch::CurrentBuffer(), first);
    // The second swap came back to the first buffer and reset it, so the old block's address is
    // handed out again.
    EXPECT_EQ(FrameScratch::Alloc(8), block);
}

TEST_F(FrameScratchTest, OverflowReturnsNullAndLogsOnce)
{
    FrameScratch::Init(64);
    EXPECT_EQ(FrameScratch::Alloc(65), nullptr);
    // The refused request took nothing: all 64 bytes are still there, and this leaves 32, then
    // Alloc(24) leaves 8.
    EXPECT_NE(FrameScratch::AllocFromTop(32), nullptr);
    EXPECT_NE(FrameScratch::Alloc(24), nullptr);
    EXPECT_EQ(FrameScratch::Alloc(9), nullptr);  // 8 left, 16 asked
    EXPECT_EQ(FrameScratch::AllocFromTop(9), nullptr);
    EXPECT_NE(FrameScratch::Alloc(8), nullptr);  // exactly the rest
    EXPECT_EQ(FrameScratch::Alloc(1), nullptr);
    EXPECT_EQ(FrameScratch::PushMark(), 0u);
    FrameScratch::PopMark();
    // Four requests fail above, but only the first is logged, with the size as asked and not
    // rounded.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "FrameScratch: Alloc of 65 bytes does not fit (64 of 64 bytes free)\n");
}

TEST_F(FrameScratchTest, MarksDeeperThanTheStackStillBalance)
{
    char* before = static_cast<char*>(FrameScratch::Alloc(8));
    // Five pushes go past the 15 marks that are stored. They must still be counted, or the 20 pops
    // would not pair up and the last one would not restore the position right after before.
    for (int i = 0; i < 20; ++i) {
        FrameScratch::PushMark();
        FrameScratch::Alloc(16);
    }
    for (int i = 0; i < 20; ++i)
        FrameScratch::PopMark();
    EXPECT_EQ(FrameScratch::Alloc(8), before + 8);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "FrameScratch: more than 15 nested marks\n");

    FrameScratch::Init(64);
    FrameScratch::PopMark();  // nothing pushed: refused
    // The refused pop leaves the position at the start of the new buffer.
    EXPECT_EQ(FrameScratch::Alloc(8), FrameScratch::CurrentBuffer());
    EXPECT_EQ(logged.back(), "FrameScratch: PopMark without PushMark\n");
}

TEST(FrameScratch, NothingBeforeInit)
{
    // No fixture here, so Shutdown makes sure of the uninitialised state whatever ran earlier.
    FrameScratch::Shutdown();
    EXPECT_FALSE(FrameScratch::IsInitialised());
    EXPECT_EQ(FrameScratch::Alloc(8), nullptr);
    EXPECT_EQ(FrameScratch::PushMark(), 0u);
    FrameScratch::Swap();
    FrameScratch::PopMark();
}

} // namespace
