/*
 * Checks a pool that cuts caller-owned storage into equal blocks: the order in which they are
 * handed out, the count in use, and which requests and pointers are refused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/Memory/BlockPool.h"

namespace {

TEST(BlockPool, HandsOutBlocksInAddressOrderAndCountsThem)
{
    alignas(16) char storage[4 * 32];
    BlockPool pool(storage, sizeof storage, 32);
    EXPECT_EQ(pool.BlockCount(), 4u);
    std::vector<void*> blocks;
    // A request for 1 byte still uses up a whole block, so the second block starts at 32.
    for (int i = 0; i < 4; ++i)
        blocks.push_back(pool.Alloc(i == 0 ? 1 : 32));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(blocks[i], storage + 32 * i);
    EXPECT_EQ(pool.InUse(), 4u);
    EXPECT_EQ(pool.Alloc(1), nullptr);  // empty

    // A freed block is the next one handed out.
    EXPECT_TRUE(pool.Free(blocks[2]));
    EXPECT_EQ(pool.InUse(), 3u);
    EXPECT_EQ(pool.Alloc(8), blocks[2]);
    for (void* b : blocks)
        EXPECT_TRUE(pool.Free(b));
    EXPECT_EQ(pool.InUse(), 0u);
}

TEST(BlockPool, RefusesOversizedRequestsAndForeignPointers)
{
    // The pool sits inside a larger array so that an address just below it can be tried. Its 112
    // bytes hold three blocks of 32.
    alignas(16) char outer[32 + 3 * 32 + 16];
    char* storage = outer + 32;
    BlockPool pool(storage, 3 * 32 + 16, 32);  // a partial block at the end is unused
    EXPECT_EQ(pool.BlockCount(), 3u);
    EXPECT_EQ(pool.Alloc(33), nullptr);
    EXPECT_EQ(pool.InUse(), 0u);

    void* a = pool.Alloc(32);
    void* b = pool.Alloc(32);
    void* c = pool.Alloc(32);
    ASSERT_EQ(c, storage + 64);
    alignas(16) char other[32];
    EXPECT_FALSE(pool.Free(other));
    EXPECT_FALSE(pool.Free(storage + 65));  // past the last block's start
    EXPECT_FALSE(pool.Free(outer + 31));
    // The refused calls must not have changed the count.
    EXPECT_EQ(pool.InUse(), 3u);
    EXPECT_TRUE(pool.Free(c));
    EXPECT_TRUE(pool.Free(b));
    EXPECT_TRUE(pool.Free(a));
}

} // namespace
