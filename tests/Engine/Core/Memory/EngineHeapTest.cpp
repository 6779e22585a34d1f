/*
 * Checks the engine heap: how it takes chunks from the platform, splits and merges regions,
 * chooses a free block, and reports what it holds. The heap is global, so a fixture empties it
 * around each test and swaps the headless backend's chunk source to record, reserve or refuse
 * chunks. The first tests pin single rules with sizes chosen to hit their limits. Two long random
 * runs follow, one checking the contents of live blocks and the structure of the heap, the other
 * comparing each address with a plain model of the same rules. Addresses and sizes are seen
 * through DescribeBlock and VisitBlocks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <vector>

#include "Engine/Core/Memory/BlockPool.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/EngineHeap.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Platform/Headless/HeadlessBackend.h"

#if defined(KAVAN_SANITIZE)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// The header is 64 bytes, as the sums below show: a request for 272 needs a region of 336. Sizes
// in the tests are often written as a region size minus H, so that the region comes out round.
constexpr size_t H = EngineHeap::HeaderSize;
constexpr size_t kChunk = EngineHeap::MinimumChunkSize;
// The largest request that a minimum-size chunk still holds.
constexpr size_t kWholeChunkRequest = kChunk - 2 * H - 64;

uintptr_t Address(const void* p)
{
    // Blocks of different chunks belong to different arrays, so their order and distance are
    // worked out on integers and not on pointers.
    return reinterpret_cast<uintptr_t>(p);
}

std::vector<EngineHeapBlock> Blocks()
{
    // The visitor captures nothing and receives the vector through the context pointer. Tests
    // index the result by position, so they depend on the visit going in address order.
    std::vector<EngineHeapBlock> blocks;
    EngineHeap::VisitBlocks(
        [](const EngineHeapBlock& b, void* context) {
            static_cast<std::vector<EngineHeapBlock>*>(context)->push_back(b);
        },
        &blocks);
    return blocks;
}

size_t FreeBlockCount()
{
    // Counts through the free lists and not through the block walk, so comparing the two shows a
    // block that is free but not filed, or filed twice.
    size_t count = 0;
    for (int c = 0; c < EngineHeap::SizeClassCount; ++c)
        count += EngineHeap::FreeListLength(c);
    return count;
}

// Every test starts on an empty heap and leaves one that others can use.
class EngineHeapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pool goes first because its storage is itself a block of the heap. Shutdown comes
        // before the switch of backend, so that chunks still held go back through the source in
        // force until now.
        EngineHeap::DestroyBlockPool();
        EngineHeap::Shutdown();
        headless = &Platform::UseHeadless();
        EngineHeap::Init();
    }

    void TearDown() override
    {
        EngineHeap::DestroyBlockPool();
        EngineHeap::Shutdown();  // through this test's chunk source
        EngineHeap::Init();
        ResetTextOutput();
        Platform::UseHeadless();
    }

    // malloc/free, remembering what was asked for and handed back.
    void RecordChunks()
    {
        // Both functions capture the fixture, which is why TearDown must return the chunks while
        // the fixture still exists. The sizes and pointers are appended together, so the same
        // index in both vectors describes one chunk.
        headless->SetChunkSource(
            [this](size_t size) {
                void* p = std::malloc(size);
                chunkSizes.push_back(size);
                chunks.push_back(p);
                return p;
            },
            [this](void* p) {
                freedChunks.push_back(p);
                std::free(p);
            });
    }

    // Address space without memory behind it, so 32 chunks cost nothing.
    void ReserveChunks()
    {
        headless->SetChunkSource(
            [this](size_t size) -> void* {
                void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
                if (p == MAP_FAILED)
                    return nullptr;
                // munmap needs the length, which the heap does not pass back, so it is kept here.
                // Entries left in the map are chunks not yet returned.
                mapped[p] = size;
                return p;
            },
            [this](void* p) {
                munmap(p, mapped.at(p));
                mapped.erase(p);
            });
    }

    void RefuseChunks()
    {
        // A test can switch to this source while the heap still holds a chunk from the earlier
        // one. Shutdown then hands that chunk to this release function, so it has to free it and
        // not ignore it.
        headless->SetChunkSource([](size_t) -> void* { return nullptr; },
                                 [](void* p) { std::free(p); });
    }

    Platform::HeadlessBackend* headless = nullptr;
    std::vector<size_t> chunkSizes;
    std::vector<void*> chunks;
    std::vector<void*> freedChunks;
    std::map<void*, size_t> mapped;
};

TEST_F(EngineHeapTest, ZeroSizeRequestsReturnTheSentinelAndAllocateNothing)
{
    void* zero = EngineHeap::Alloc(0);
    // The sentinel is 16 bytes below the top of the address space: not null, and a multiple of 16
    // like a real block. Free has to recognise it before looking for a header in front of it.
    EXPECT_EQ(Address(zero), uintptr_t(-16));
    EXPECT_EQ(EngineHeap::AllocBestFit(0), zero);
    EngineHeap::Free(zero);
    EngineHeap::Free(nullptr);
    EXPECT_EQ(EngineHeap::GetAllocationCount(), 0u);
    EXPECT_EQ(headless->ChunkRequests(), 0u);
}

TEST_F(EngineHeapTest, SizeClassIsFloorLog2CappedAt20)
{
    // The pairs sit on both sides of a power of two, where the class changes: 127 is still in
    // class 6 and 128 opens class 7. Zero has no logarithm and shares class 0 with 1. From 2^20 up
    // everything falls in class 20.
    const std::pair<size_t, int> cases[] = {
        {0, 0}, {1, 0}, {2, 1}, {3, 1}, {64, 6}, {127, 6}, {128, 7},
        {(1u << 20) - 1, 19}, {1u << 20, 20}, {size_t(1) << 40, 20},
    };
    for (auto [size, cls] : cases)
        EXPECT_EQ(EngineHeap::SizeClass(size), cls) << size;
}

TEST_F(EngineHeapTest, FirstRequestTakesA32MegabyteChunk)
{
    RecordChunks();
    void* p = EngineHeap::Alloc(100);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(chunkSizes, std::vector<size_t>{kChunk});
    EXPECT_EQ(Address(p) % 16, 0u);

    // The heap uses only the 16-aligned part of a chunk, so the start is rounded up and the end
    // rounded down.
    uintptr_t start = (Address(chunks[0]) + 15) & ~uintptr_t(15);
    uintptr_t end = (Address(chunks[0]) + kChunk) & ~uintptr_t(15);
    EngineHeapBlock used = EngineHeap::DescribeBlock(p);
    EXPECT_EQ(Address(used.header), Address(p) - H);
    EXPECT_EQ(Address(used.regionStart), start);
    EXPECT_EQ(used.regionStart, used.header);
    EXPECT_EQ(used.requestedSize, 100u);
    // 100 bytes round up to 112, and with the header the region takes 176.
    EXPECT_EQ(used.regionSize, H + 112);
    EXPECT_FALSE(used.free);

    std::vector<EngineHeapBlock> blocks = Blocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].header, used.header);
    EXPECT_TRUE(blocks[1].free);
    EXPECT_EQ(blocks[1].sizeClass, 20);
    EXPECT_EQ(Address(blocks[1].regionStart) + blocks[1].regionSize, end);
    EXPECT_EQ(EngineHeap::FreeListLength(20), 1u);
    EXPECT_EQ(FreeBlockCount(), 1u);
    // The free figure counts whole regions with their headers, so it is the usable chunk minus the
    // 176 bytes just taken.
    EXPECT_EQ(EngineHeap::SumFreeBytes(), end - start - used.regionSize);
    EXPECT_EQ(EngineHeap::GetAllocationCount(), 1u);
    EngineHeap::Free(p);
}

TEST_F(EngineHeapTest, LargeRequestsGetAChunkOfTheirOwnSize)
{
    RecordChunks();
    // The chunk is the request plus 2 * H + 64, rounded up to 16, but not below the minimum. One
    // byte over the largest fitting request therefore adds 16, and for the last row the 5 odd
    // bytes become 16, hence the 11.
    const std::pair<size_t, size_t> cases[] = {
        {kWholeChunkRequest, kChunk},
        {kWholeChunkRequest + 1, kChunk + 16},
        {kChunk + 5, kChunk + 2 * H + 64 + 5 + 11},
    };
    for (auto [request, chunk] : cases) {
        // Earlier blocks stay allocated, so no free block is large enough and each request has to
        // take a chunk.
        chunkSizes.clear();
        void* p = EngineHeap::Alloc(request);
        ASSERT_NE(p, nullptr) << request;
        EXPECT_EQ(chunkSizes, std::vector<size_t>{chunk}) << request;
        EXPECT_EQ(EngineHeap::DescribeBlock(p).requestedSize, request);
    }
}

TEST_F(EngineHeapTest, AdjacentFreeBlocksCoalesceInEitherOrder)
{
    for (bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A then B" : "B then A");
        // The second pass needs a fresh heap, and clearing the list after Shutdown makes chunks[0]
        // the chunk of this pass.
        EngineHeap::Shutdown();
        EngineHeap::Init();
        RecordChunks();
        chunks.clear();
        void* a = EngineHeap::Alloc(200);
        void* b = EngineHeap::Alloc(300);
        // C stays allocated between B and the rest of the chunk, so the merge of A and B has a
        // definite end.
        void* c = EngineHeap::Alloc(50);
        EngineHeapBlock infoA = EngineHeap::DescribeBlock(a);
        EngineHeapBlock infoB = EngineHeap::DescribeBlock(b);
        EngineHeap::Free(aFirst ? a : b);
        EngineHeap::Free(aFirst ? b : a);

        std::vector<EngineHeapBlock> blocks = Blocks();
        ASSERT_EQ(blocks.size(), 3u);  // A+B, C, the rest
        EXPECT_TRUE(blocks[0].free);
        EXPECT_EQ(blocks[0].header, infoA.header);
        // The regions are 64 + 208 = 272 and 64 + 304 = 368 bytes, together 640. That belongs to
        // class 9, although both parts were in class 8, so the merged block must be filed anew.
        EXPECT_EQ(blocks[0].regionSize, infoA.regionSize + infoB.regionSize);
        EXPECT_EQ(FreeBlockCount(), 2u);
        EXPECT_EQ(EngineHeap::FreeListLength(EngineHeap::SizeClass(blocks[0].regionSize)), 1u);

        // C now has a free neighbour on both sides, and one call must join all three into the
        // whole chunk.
        EngineHeap::Free(c);
        uintptr_t start = (Address(chunks[0]) + 15) & ~uintptr_t(15);
        uintptr_t end = (Address(chunks[0]) + kChunk) & ~uintptr_t(15);
        EXPECT_EQ(Blocks().size(), 1u);
        EXPECT_EQ(FreeBlockCount(), 1u);
        EXPECT_EQ(EngineHeap::SumFreeBytes(), end - start);
    }
}

TEST_F(EngineHeapTest, FirstFitTakesTheLowestClassThatFitsAndSplitsItsTail)
{
    void* x = EngineHeap::Alloc(1024 - H);  // a 1024-byte region
    // Without the guard the freed region would merge with the rest of the chunk and would no
    // longer be 1024 bytes.
    void* guard = EngineHeap::Alloc(16);
    EngineHeapBlock infoX = EngineHeap::DescribeBlock(x);
    ASSERT_EQ(infoX.regionSize, 1024u);
    EngineHeap::Free(x);

    // The request needs 176 bytes, class 7. Classes 7 to 9 are empty, so the search climbs to the
    // block in class 10 and leaves 1024 - 176 = 848 bytes free behind the new one.
    void* p = EngineHeap::Alloc(100);
    EXPECT_EQ(p, x);
    EXPECT_EQ(EngineHeap::DescribeBlock(p).regionSize, H + 112);
    std::vector<EngineHeapBlock> blocks = Blocks();
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_TRUE(blocks[1].free);
    EXPECT_EQ(blocks[1].regionSize, 1024 - H - 112);
    EngineHeap::Free(p);

    // Slack too small for a free block of its own stays with the block and
    // comes back with it.
    void* q = EngineHeap::Alloc(1024 - H - 48);
    EXPECT_EQ(q, x);
    EXPECT_EQ(EngineHeap::DescribeBlock(q).regionSize, 1024u);
    EngineHeap::Free(q);
    EXPECT_EQ(Blocks()[0].regionSize, 1024u);

    // A tail of exactly the smallest split is a free block of its own.
    void* r = EngineHeap::Alloc(1024 - H - EngineHeap::MinimumSplit);
    EXPECT_EQ(r, x);
    EXPECT_EQ(EngineHeap::DescribeBlock(r).regionSize, 1024 - EngineHeap::MinimumSplit);
    blocks = Blocks();
    EXPECT_TRUE(blocks[1].free);
    EXPECT_EQ(blocks[1].regionSize, EngineHeap::MinimumSplit);
    EngineHeap::Free(r);
    EngineHeap::Free(guard);
}

// Free blocks at the edges of two chunks that do not touch stay apart: a
// merge would span memory the heap does not own.
TEST_F(EngineHeapTest, FreeBlocksOfChunksThatDoNotTouchStayApart)
{
    // The gap is part of the same mapping, so a wrong merge across it would not crash by itself.
    // The checks on the block bounds have to find it.
    constexpr size_t kGap = 4096;
    void* reserved = mmap(nullptr, 2 * kChunk + kGap, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(reserved, MAP_FAILED);
    char* base = static_cast<char*>(reserved);
    char* const starts[2] = {base, base + kChunk + kGap};
    // The counter is shared because the source function holds its own copy of what it captures,
    // while the test reads the same count.
    auto taken = std::make_shared<int>(0);
    headless->SetChunkSource([starts, taken](size_t size) -> void* {
        // Only two chunks exist. Any further request gets null, so an unexpected third chunk shows
        // up as a failed allocation.
        return size == kChunk && *taken < 2 ? starts[(*taken)++] : nullptr;
    },
                             [](void*) {});
    auto expectInsideChunks = [&] {
        for (const EngineHeapBlock& b : Blocks()) {
            // A region has to lie wholly within one of the two chunks; touching both or reaching
            // into the gap fails.
            uintptr_t from = Address(b.regionStart), to = from + b.regionSize;
            bool inside = false;
            for (char* start : starts)
                inside = inside || (from >= Address(start) && to <= Address(start) + kChunk);
            EXPECT_TRUE(inside) << std::hex << from << "-" << to;
        }
    };

    // The request leaves 1024 + 128 = 1152 bytes behind it, far too little for p2, which therefore
    // opens chunk B.
    void* p1 = EngineHeap::Alloc(kWholeChunkRequest - 1024);  // chunk A, a small free tail
    EngineHeapBlock tailA = Blocks()[1];
    ASSERT_TRUE(tailA.free);
    void* p2 = EngineHeap::Alloc(kWholeChunkRequest);  // chunk B, behind a gap
    ASSERT_EQ(*taken, 2);
    expectInsideChunks();
    // The tail minus a header is a request that uses it up exactly, so q is the last block of A
    // and borders on the gap.
    void* q = EngineHeap::Alloc(tailA.regionSize - H);  // fills A's tail
    ASSERT_EQ(EngineHeap::DescribeBlock(q).header, tailA.header);
    EngineHeap::Free(p2);  // all of B free
    EngineHeap::Free(q);   // A's last block free, next to B's first
    expectInsideChunks();
    EngineHeap::Free(p1);
    expectInsideChunks();
    // Each chunk has merged into one free block, and the two have not joined.
    EXPECT_EQ(FreeBlockCount(), 2u);

    // The heap has to give up the chunks before their memory is unmapped. The release function
    // does nothing because both lie in the one mapping freed here.
    EngineHeap::Shutdown();
    munmap(reserved, 2 * kChunk + kGap);
}

TEST_F(EngineHeapTest, FirstFitWalksItsStartClassInListOrder)
{
    // Three free blocks in class 8, pushed in the order A, B, C, so the list
    // reads C (272), B (272), A (400).
    void* a = EngineHeap::Alloc(400 - H);
    // The guards keep the three free regions from merging with each other or with the rest of the
    // chunk.
    void* g1 = EngineHeap::Alloc(16);
    void* b = EngineHeap::Alloc(272 - H);
    void* g2 = EngineHeap::Alloc(16);
    void* c = EngineHeap::Alloc(272 - H);
    void* g3 = EngineHeap::Alloc(16);
    EngineHeap::Free(a);
    EngineHeap::Free(b);
    EngineHeap::Free(c);
    ASSERT_EQ(EngineHeap::FreeListLength(8), 3u);

    // 336 bytes start the search in class 8, whose range is 256 to 511. The class alone does not
    // prove that a block fits, so C and B with 272 bytes are tried and passed over.
    EXPECT_EQ(EngineHeap::Alloc(272), a);  // needs 336: only A holds it
    EXPECT_EQ(EngineHeap::Alloc(16), c);   // A's 64-byte tail is too small: C, front of class 8
    EngineHeap::Free(g1);
    EngineHeap::Free(g2);
    EngineHeap::Free(g3);
}

TEST_F(EngineHeapTest, BestFitPlacesTheBlockAtTheEndOfTheSmallestFreeBlock)
{
    // W is the larger candidate and is freed first. The search must prefer X for its size,
    // whatever the order of the lists.
    void* w = EngineHeap::Alloc(2048 - H);
    void* guard1 = EngineHeap::Alloc(16);
    void* x = EngineHeap::Alloc(1024 - H);
    void* guard2 = EngineHeap::Alloc(16);
    EngineHeapBlock infoX = EngineHeap::DescribeBlock(x);
    EngineHeap::Free(w);
    EngineHeap::Free(x);

    void* p = EngineHeap::AllocBestFit(64);
    ASSERT_NE(p, nullptr);
    // The block is cut from the end of X, so its 64 user bytes finish where the region did and the
    // header sits just below them.
    EXPECT_EQ(Address(p), Address(infoX.regionStart) + 1024 - 64);
    EngineHeapBlock used = EngineHeap::DescribeBlock(p);
    EXPECT_EQ(used.regionStart, used.header);
    EXPECT_EQ(used.regionSize, 64 + H);

    bool sawFront = false;
    for (const EngineHeapBlock& b : Blocks()) {
        if (b.header == infoX.header) {
            sawFront = true;
            EXPECT_TRUE(b.free);
            // What stays in front is 1024 - 128 = 896 bytes, which moves X from class 10 to class
            // 9.
            EXPECT_EQ(b.regionSize, 1024 - 64 - H);
            EXPECT_EQ(b.sizeClass, 9);
        }
    }
    EXPECT_TRUE(sawFront);

    // Freeing it merges the front back: one 1024-byte free block again.
    EngineHeap::Free(p);
    // The free block starts at X's old header again, so the old pointer can be used to describe
    // it. Nothing is read through it as user memory.
    EXPECT_EQ(EngineHeap::DescribeBlock(x).regionSize, 1024u);
    EngineHeap::Free(guard1);
    EngineHeap::Free(guard2);
}

TEST_F(EngineHeapTest, BestFitTakesTheFirstOfEqualBlocksFromTheBackOfTheList)
{
    // X is freed first, so the class list reads Y, X: the walk from the back
    // meets X first.
    void* x = EngineHeap::Alloc(1024 - H);
    void* guard1 = EngineHeap::Alloc(16);
    void* y = EngineHeap::Alloc(1024 - H);
    void* guard2 = EngineHeap::Alloc(16);
    EngineHeapBlock infoX = EngineHeap::DescribeBlock(x);
    EngineHeap::Free(x);
    EngineHeap::Free(y);
    void* p = EngineHeap::AllocBestFit(64);
    EXPECT_EQ(Address(p), Address(infoX.regionStart) + 1024 - 64);

    // A gap in front too small to split stays with the block.
    void* q = EngineHeap::AllocBestFit(1024 - H - 48);
    EXPECT_EQ(Address(q), Address(y) + 48);  // at the end of Y
    EngineHeapBlock used = EngineHeap::DescribeBlock(q);
    EXPECT_EQ(used.regionSize, 1024u);
    // The header no longer stands at the start of the region. Free has to begin from the region
    // start, or those 48 bytes would be lost.
    EXPECT_EQ(Address(used.regionStart), Address(q) - H - 48);
    EngineHeap::Free(q);
    EXPECT_EQ(EngineHeap::DescribeBlock(y).regionSize, 1024u);
    EXPECT_TRUE(EngineHeap::DescribeBlock(y).free);
    EngineHeap::Free(p);
    EngineHeap::Free(guard1);
    EngineHeap::Free(guard2);
}

TEST_F(EngineHeapTest, SmallRequestsComeFromTheFrontPoolUntilItIsEmpty)
{
    EngineHeap::CreateBlockPool(32, 3072);
    const BlockPool* pool = EngineHeap::FrontPool();
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->BlockCount(), 3072u);
    // The pool's storage came from the heap and may be in this count, so the count is read after
    // the pool is made. Blocks served by the pool must not raise it.
    const uint32_t carved = EngineHeap::GetAllocationCount();
    auto inPool = [&](void* p) {
        return Address(p) >= Address(pool->Storage())
            && Address(p) < Address(pool->Storage()) + pool->TotalBytes();
    };

    std::vector<void*> blocks;
    for (size_t i = 0; i < 3072; ++i) {
        // The sizes run through 1 to 32, so each size that the pool accepts is tried, including
        // the largest.
        void* p = EngineHeap::Alloc(1 + i % 32);
        ASSERT_TRUE(inPool(p)) << i;
        blocks.push_back(p);
    }
    EXPECT_EQ(pool->InUse(), 3072u);
    EXPECT_EQ(EngineHeap::GetAllocationCount(), carved);

    void* fromHeap = EngineHeap::Alloc(16);
    EXPECT_FALSE(inPool(fromHeap));
    EXPECT_EQ(EngineHeap::GetAllocationCount(), carved + 1);

    EngineHeap::Free(blocks[100]);
    EXPECT_EQ(pool->InUse(), 3071u);
    EXPECT_EQ(EngineHeap::Alloc(32), blocks[100]);

    // Larger requests and best fit never use the pool.
    EngineHeap::Free(blocks[5]);
    void* big = EngineHeap::Alloc(33);
    void* best = EngineHeap::AllocBestFit(8);
    EXPECT_FALSE(inPool(big));
    EXPECT_FALSE(inPool(best));
    EXPECT_EQ(pool->InUse(), 3071u);

    EngineHeap::Free(fromHeap);
    EngineHeap::Free(big);
    EngineHeap::Free(best);
    // Block 5 is already free and must not be freed twice. Block 100 was handed out again at the
    // same address, so its entry is valid.
    for (size_t i = 0; i < blocks.size(); ++i)
        if (i != 5)
            EngineHeap::Free(blocks[i]);
    EXPECT_EQ(pool->InUse(), 0u);
    EngineHeap::DestroyBlockPool();
    EXPECT_EQ(EngineHeap::FrontPool(), nullptr);
    EXPECT_EQ(FreeBlockCount(), 1u);  // the pool's memory went back too
}

TEST_F(EngineHeapTest, AtMost32ChunksAreTaken)
{
    ReserveChunks();
    std::vector<void*> big;
    for (int i = 0; i < EngineHeap::MaxChunks; ++i) {
        // Each request fills a minimum-size chunk except for a 128-byte tail, so no two of them
        // can share a chunk.
        big.push_back(EngineHeap::Alloc(kWholeChunkRequest));
        ASSERT_NE(big.back(), nullptr) << i;
    }
    EXPECT_EQ(headless->ChunkRequests(), 32u);
    EXPECT_EQ(EngineHeap::ChunkCount(), 32u);

    EXPECT_EQ(EngineHeap::Alloc(kWholeChunkRequest), nullptr);
    // 100 bytes need 64 + 112 = 176, more than a tail has. With the limit reached, the heap must
    // fail without asking the platform.
    EXPECT_EQ(EngineHeap::Alloc(100), nullptr);  // the 128-byte tails are too small
    EXPECT_EQ(headless->ChunkRequests(), 32u);
    // 48 bytes need 112, which a 128-byte tail can hold.
    EXPECT_NE(EngineHeap::Alloc(48), nullptr);   // but this fits one

    // A freed block serves again without a new chunk (it may also have
    // merged with the tail of a chunk right below it).
    EngineHeap::Free(big[7]);
    void* again = EngineHeap::Alloc(kWholeChunkRequest);
    EXPECT_NE(again, nullptr);
    EXPECT_LE(Address(again), Address(big[7]));
    EXPECT_EQ(headless->ChunkRequests(), 32u);

    EngineHeap::Shutdown();
    EXPECT_TRUE(mapped.empty());
    EXPECT_EQ(EngineHeap::ChunkCount(), 0u);
}

TEST_F(EngineHeapTest, RefusedChunksMeanNullAndThePoolEndsInFatal)
{
    RefuseChunks();
    EXPECT_EQ(EngineHeap::Alloc(100), nullptr);
    EXPECT_EQ(EngineHeap::AllocBestFit(100), nullptr);
    // One request to the platform for each failed call: a refusal is not retried.
    EXPECT_EQ(headless->ChunkRequests(), 2u);

    // Alloc reports failure by null, but a pool that cannot get its storage ends the program. The
    // headless backend turns that exit into an exception and records the message and the exit
    // code.
    EXPECT_THROW(EngineHeap::CreateBlockPool(32, 3072), Platform::HeadlessExit);
    EXPECT_EQ(EngineHeap::FrontPool(), nullptr);
    ASSERT_EQ(headless->MessageBoxes().size(), 1u);
    EXPECT_NE(headless->MessageBoxes()[0].text.find("Out of memory"), std::string::npos);
    EXPECT_EQ(headless->Exits(), std::vector<int>{-666});

    // Once chunks come again the heap serves.
    headless->SetChunkSource(nullptr, nullptr);
    void* p = EngineHeap::Alloc(100);
    EXPECT_NE(p, nullptr);
    EngineHeap::Free(p);
}

TEST_F(EngineHeapTest, RequestsWhoseSizeWouldWrapReturnNull)
{
    // Each size wraps at a different step. SIZE_MAX wraps when rounded up to 16. SIZE_MAX - 15 is
    // already a multiple of 16 and wraps when the header is added. The last one wraps only when
    // the extra 2 * H + 64 bytes of a chunk are added and rounded.
    for (size_t n : {SIZE_MAX, SIZE_MAX - 15, SIZE_MAX - 2 * H - 64}) {
        EXPECT_EQ(EngineHeap::Alloc(n), nullptr) << n;
        EXPECT_EQ(EngineHeap::AllocBestFit(n), nullptr) << n;
    }
    EXPECT_EQ(headless->ChunkRequests(), 0u);
}

TEST_F(EngineHeapTest, ALongFailedSearchIsLogged)
{
    // Each small block takes an 80-byte region, class 6. An even number of them lets the loop
    // below free exactly half.
    std::vector<void*> small;
    for (int i = 0; i < 20002; ++i)
        small.push_back(EngineHeap::Alloc(16));
    // Takes all that is left in the chunk, so the only free blocks later are the small ones.
    void* rest = EngineHeap::Alloc(EngineHeap::SumFreeBytes() - H);
    ASSERT_NE(rest, nullptr);
    ASSERT_EQ(EngineHeap::SumFreeBytes(), 0u);
    // Freeing every other block leaves a used neighbour on each side, so nothing merges and the
    // list grows to 10001 entries.
    for (size_t i = 0; i < small.size(); i += 2)
        EngineHeap::Free(small[i]);
    ASSERT_EQ(EngineHeap::FreeListLength(6), 10001u);

    RefuseChunks();
    headless->ClearStdout();
    // 48 bytes need 112, which also starts in class 6, yet the blocks there have only 80. The
    // search looks at all of them in vain, then the refused chunk makes it fail.
    EXPECT_EQ(EngineHeap::Alloc(48), nullptr);
    EXPECT_EQ(headless->Stdout(), "Searched 10001 blocks\n");
    EXPECT_NE(EngineHeap::Alloc(16), nullptr);  // an 80-byte block still serves 16
}

TEST_F(EngineHeapTest, InitKeepsChunksAndShutdownReturnsThemAfterTheShutdownHook)
{
    RecordChunks();
    EXPECT_NE(EngineHeap::Alloc(100), nullptr);
    EngineHeap::Init();  // forgets the blocks, keeps the chunk
    EXPECT_EQ(EngineHeap::ChunkCount(), 1u);
    // The kept chunk is not filed as free space again, so the next request has to take a second
    // one.
    EXPECT_EQ(EngineHeap::SumFreeBytes(), 0u);
    EXPECT_EQ(EngineHeap::GetAllocationCount(), 0u);
    EXPECT_NE(EngineHeap::Alloc(100), nullptr);
    EXPECT_EQ(EngineHeap::ChunkCount(), 2u);

    // The hook captures nothing, so it reports through static variables. They are reset here
    // because statics would keep their values if the test ran again in the same process.
    static int shutdownCalls;
    static size_t chunksAtHook;
    shutdownCalls = 0;
    MemoryHooks hooks = CurrentMemoryHooks();
    hooks.Shutdown = [] {
        ++shutdownCalls;
        chunksAtHook = EngineHeap::ChunkCount();
    };
    MemoryHooks previous;
    // The first argument receives the hooks in force and the second is installed. The same call
    // with the two exchanged restores them, and it comes before the checks so that a failure
    // cannot leave this hook behind.
    SetMemoryHooks(&previous, &hooks);
    EngineHeap::Shutdown();
    SetMemoryHooks(&hooks, &previous);

    EXPECT_EQ(shutdownCalls, 1);
    // The hook still saw both chunks, so it ran before they were returned.
    EXPECT_EQ(chunksAtHook, 2u);
    // Chunks go back in the order in which they were taken, including the one whose blocks Init
    // forgot.
    EXPECT_EQ(freedChunks, chunks);
    EXPECT_EQ(EngineHeap::ChunkCount(), 0u);
    EXPECT_EQ(Blocks().size(), 0u);

    EngineHeap::Init();
    void* p = EngineHeap::Alloc(100);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(chunks.size(), 3u);
    EngineHeap::Free(p);
}

// Blocks in address order tile each chunk without gaps or overlaps, no two
// free blocks touch, and every free block is on the list of its class.
void CheckInvariants()
{
    std::vector<EngineHeapBlock> blocks = Blocks();
    size_t freeCount = 0;
    size_t freeBytes = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const EngineHeapBlock& b = blocks[i];
        ASSERT_GE(Address(b.header), Address(b.regionStart));
        // The header can stand above the region start by the front slack that best fit leaves. A
        // gap of MinimumSplit or more would have become a free block.
        ASSERT_LT(Address(b.header) - Address(b.regionStart), EngineHeap::MinimumSplit);
        ASSERT_EQ(Address(b.header) % 16, 0u);
        if (b.free) {
            ++freeCount;
            freeBytes += b.regionSize;
            // Slack exists only in used blocks; a free block always starts with its header.
            ASSERT_EQ(b.header, b.regionStart);
        } else {
            ASSERT_LE(Address(b.header) + H + b.requestedSize,
                      Address(b.regionStart) + b.regionSize);
        }
        if (i + 1 < blocks.size()) {
            const EngineHeapBlock& next = blocks[i + 1];
            uintptr_t end = Address(b.regionStart) + b.regionSize;
            // Not an equality, because the next block may belong to another chunk with a gap
            // before it.
            ASSERT_LE(end, Address(next.regionStart));
            ASSERT_FALSE(b.free && next.free && end == Address(next.regionStart));
        }
    }
    // The lists and the walk must agree on the number of free blocks, and then on their bytes.
    ASSERT_EQ(FreeBlockCount(), freeCount);
    ASSERT_EQ(EngineHeap::SumFreeBytes(), freeBytes);
}

TEST_F(EngineHeapTest, RandomMixesKeepEveryBlockIntact)
{
    // A pool of only 64 blocks runs empty during the run, so small requests come from both the
    // pool and the heap.
    EngineHeap::CreateBlockPool(32, 64);
    struct Live {
        unsigned char* p;
        size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a short period, so they are dropped before
        // the modulo picks from them.
        return seed >> 8;
    };
    for (int step = 0; step < 20000; ++step) {
        // With slightly more allocations than frees the number of live blocks grows slowly, while
        // holes keep appearing among them.
        if (live.empty() || next() % 100 < 55) {
            uint32_t r = next();
            size_t size = r % 8 == 0 ? 1 + next() % 70000 : 1 + next() % 300;
            bool best = next() % 10 == 0;
            auto* p = static_cast<unsigned char*>(best ? EngineHeap::AllocBestFit(size)
                                                       : EngineHeap::Alloc(size));
            ASSERT_NE(p, nullptr);
            // A request of up to 32 bytes may come from the pool, so only 8-byte alignment is
            // asked of it.
            ASSERT_EQ(Address(p) % (size <= 32 ? 8 : 16), 0u);
            unsigned char fill = static_cast<unsigned char>(step);
            // The whole requested size is filled. If two blocks overlapped, or the heap wrote its
            // own data into a live one, the check before the free would find a foreign byte.
            std::memset(p, fill, size);
            live.push_back({p, size, fill});
        } else {
            size_t i = next() % live.size();
            Live l = live[i];
            for (size_t k = 0; k < l.size; ++k)
                ASSERT_EQ(l.p[k], l.fill) << "block " << static_cast<void*>(l.p) << " byte " << k;
            EngineHeap::Free(l.p);
            // The last entry fills the hole; the order of the live list does not matter.
            live[i] = live.back();
            live.pop_back();
        }
        if (step % 1000 == 0) {
            // A failed ASSERT leaves only the function it stands in, so the wrapper is needed to
            // stop the test as well.
            ASSERT_NO_FATAL_FAILURE(CheckInvariants());
        }
    }
    for (const Live& l : live)
        EngineHeap::Free(l.p);
    EngineHeap::DestroyBlockPool();
    ASSERT_NO_FATAL_FAILURE(CheckInvariants());
    EXPECT_LE(FreeBlockCount(), EngineHeap::ChunkCount());  // one per chunk, or fewer
}

// The heap's rules written plainly over addresses: every block in a map by
// header address, each class list a std::list walked from the front, each
// search a walk over them. The heap must hand out what this hands out.
class ReferenceHeap {
public:
    // The map key is the header address. regionStart is kept beside it because a used block can
    // have slack in front of its header; for a free block the two are equal.
    struct Block {
        uintptr_t regionStart;
        size_t regionSize;
        size_t requested;
        bool free;
    };

    void AddRegion(uintptr_t start, size_t size)
    {
        uintptr_t s = Up(start);
        uintptr_t e = (start + size) & ~uintptr_t(15);
        // Too small a region is left out, as no block is made from it.
        if (e <= s || e - s < 1024)
            return;
        blocks[s] = {s, e - s, 0, true};
        File(Coalesce(s));
    }

    // 0 when nothing fits.
    uintptr_t FirstFit(size_t a) const
    {
        // A block in a lower class is smaller than a + H and cannot fit, so the search starts at
        // that class. For a = 112 it needs 176 bytes and starts at class 7.
        for (int c = EngineHeap::SizeClass(a + H); c < EngineHeap::SizeClassCount; ++c)
            for (uintptr_t h : lists[c]) {
                const Block& b = blocks.at(h);
                // Blocks in the first class can still be too small, so each one is tested. The
                // first hit wins, even if a later one fits more tightly.
                if (b.regionSize - H >= a && Up(h + H) + a <= h + b.regionSize)
                    return h;
            }
        return 0;
    }

    uintptr_t BestFit(size_t a) const
    {
        uintptr_t best = 0;
        for (int c = EngineHeap::SizeClassCount - 1; c >= 0; --c)
            for (auto it = lists[c].rbegin(); it != lists[c].rend(); ++it) {
                const Block& b = blocks.at(*it);
                // The strict comparison keeps the block met first when sizes are equal. Together
                // with the walk from the back, that is the one filed earliest in its class.
                if (b.regionSize - H >= a && (!best || b.regionSize < blocks.at(best).regionSize))
                    best = *it;
            }
        return best;
    }

    // Turns the free block h into a used one whose user memory starts at u, with n the size asked
    // for and a the same rounded up to 16. With the addresses the caller passes, first fit leaves
    // spare room only behind the block and best fit only in front.
    uintptr_t Carve(uintptr_t h, uintptr_t u, size_t n, size_t a)
    {
        uintptr_t regionStart = h;
        uintptr_t regionEnd = h + blocks.at(h).regionSize;
        // Must come before the erase, since Unfile reads the block's size to find its list.
        Unfile(h);
        blocks.erase(h);
        uintptr_t b = u - H;
        if (b - regionStart >= EngineHeap::MinimumSplit) {
            // A large enough front part becomes free and the used region starts at its own header.
            // Otherwise regionStart stays, and the part counts as slack of the used block.
            blocks[regionStart] = {regionStart, b - regionStart, 0, true};
            File(regionStart);
            regionStart = b;
        }
        if (regionEnd - (u + a) >= EngineHeap::MinimumSplit) {
            blocks[u + a] = {u + a, regionEnd - (u + a), 0, true};
            File(u + a);
            regionEnd = u + a;
        }
        // The key is the header and not the region start, so that Free can find the block from the
        // user address alone.
        blocks[b] = {regionStart, regionEnd - regionStart, n, false};
        ++allocations;
        return u;
    }

    void Free(uintptr_t u)
    {
        Block used = blocks.at(u - H);
        blocks.erase(u - H);
        // The region comes back from its start, so slack on either side of the block is free
        // again.
        blocks[used.regionStart] = {used.regionStart, used.regionSize, 0, true};
        File(Coalesce(used.regionStart));
    }

    size_t FreeBytes() const
    {
        size_t sum = 0;
        for (const auto& [h, b] : blocks)
            sum += b.free ? b.regionSize : 0;
        return sum;
    }

    static uintptr_t Up(uintptr_t v) { return (v + 15) & ~uintptr_t(15); }

    std::map<uintptr_t, Block> blocks;
    std::list<uintptr_t> lists[EngineHeap::SizeClassCount];
    uint32_t allocations = 0;

private:
    // Joins the block at h with free neighbours that touch it and returns the header of the
    // result. The block must not be on a list when this is called, and the result is not on one
    // either, so callers pass it to File.
    uintptr_t Coalesce(uintptr_t h)
    {
        auto it = blocks.find(h);
        if (it != blocks.begin()) {
            auto prev = std::prev(it);
            // Neighbours in the map can belong to different chunks, so the addresses must meet as
            // well.
            if (prev->second.free && prev->first + prev->second.regionSize == h) {
                // Taken off its list before it grows: with the new size Unfile could look in the
                // wrong class.
                Unfile(prev->first);
                prev->second.regionSize += it->second.regionSize;
                blocks.erase(it);
                // The merged block now starts at the previous header, so the check of the next
                // neighbour has to go on from there.
                it = prev;
            }
        }
        auto next = std::next(it);
        if (next != blocks.end() && next->second.free && it->first + it->second.regionSize == next->first) {
            Unfile(next->first);
            it->second.regionSize += next->second.regionSize;
            blocks.erase(next);
        }
        return it->first;
    }

    void File(uintptr_t h)
    {
        auto& list = lists[EngineHeap::SizeClass(blocks.at(h).regionSize)];
        // New blocks go to the front. Both searches depend on this order, so it has to match the
        // heap's for the same addresses to come out.
        list.push_front(h);
        where[h] = list.begin();
    }

    void Unfile(uintptr_t h)
    {
        lists[EngineHeap::SizeClass(blocks.at(h).regionSize)].erase(where.at(h));
        where.erase(h);
    }

    // The position of each free block in its list, so that it can be removed without a walk.
    // std::list keeps these iterators valid while other entries come and go.
    std::map<uintptr_t, std::list<uintptr_t>::iterator> where;
};

TEST_F(EngineHeapTest, ALongRandomRunHandsOutWhatThePlainWalkDoes)
{
    RecordChunks();
    ReferenceHeap model;
    // How many of the recorded chunks the model knows about. The model cannot foresee where a
    // chunk will lie, so it is told of one after the heap has taken it.
    size_t chunksSeen = 0;
    auto checkFigures = [&] {
        ASSERT_EQ(EngineHeap::SumFreeBytes(), model.FreeBytes());
        for (int c = 0; c < EngineHeap::SizeClassCount; ++c)
            ASSERT_EQ(EngineHeap::FreeListLength(c), model.lists[c].size()) << "class " << c;
    };
    auto checkBlocks = [&] {
        std::vector<EngineHeapBlock> blocks = Blocks();
        ASSERT_EQ(blocks.size(), model.blocks.size());
        auto it = model.blocks.begin();
        for (const EngineHeapBlock& b : blocks) {
            ASSERT_EQ(Address(b.header), it->first);
            ASSERT_EQ(Address(b.regionStart), it->second.regionStart);
            ASSERT_EQ(b.regionSize, it->second.regionSize);
            ASSERT_EQ(b.requestedSize, it->second.requested);
            ASSERT_EQ(b.free, it->second.free);
            ++it;
        }
    };

    std::vector<uintptr_t> live;
    uint64_t seed = 2718281828;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The upper bits of the 64-bit state are the better mixed ones, so the lower 33 are
        // dropped.
        return uint32_t(seed >> 33);
    };
    for (int step = 0; step < 60000; ++step) {
        // Phases of growth and of shrinking, so the free lists grow long.
        bool growing = (step / 5000) % 2 == 0;
        if (live.empty() || next() % 100 < (growing ? 65u : 35u)) {
            // The sizes are mostly small: 70 percent up to 400 bytes, 23 percent below 5000, 6.5
            // percent below 70000 and a few up to about 3 million. One draw in a thousand tries
            // the two extremes.
            uint32_t r = next() % 1000;
            size_t n;
            if (r < 700)
                n = 1 + next() % 400;
            else if (r < 930)
                n = 400 + next() % 4600;
            else if (r < 995)
                n = 5000 + next() % 65000;
            else if (r < 999)
                n = 100000 + next() % 3000000;
            else
                n = next() % 2 ? 0 : kChunk + next() % 100000;  // the sentinel, or a chunk of its own
            bool best = next() % 20 == 0;
            uintptr_t p = Address(best ? EngineHeap::AllocBestFit(n) : EngineHeap::Alloc(n));
            // A zero request must change nothing, so the model is not asked. A later comparison of
            // the allocation count would show it if the heap had counted one.
            if (n == 0) {
                ASSERT_EQ(p, Address(EngineHeap::ZeroSizeBlock));
                continue;
            }
            size_t a = ReferenceHeap::Up(n);
            uintptr_t h = best ? model.BestFit(a) : model.FirstFit(a);
            // When the model finds no room, the heap must have taken exactly one new chunk for
            // this request. When it does find room, the check after this block demands that no
            // chunk was taken.
            if (!h) {
                ASSERT_EQ(chunks.size(), chunksSeen + 1) << "step " << step;
                model.AddRegion(Address(chunks.back()), chunkSizes.back());
                ++chunksSeen;
                h = best ? model.BestFit(a) : model.FirstFit(a);
                ASSERT_NE(h, 0u);
            }
            ASSERT_EQ(chunks.size(), chunksSeen) << "step " << step;
            // Best fit puts the user bytes at the very end of the block, first fit right after the
            // header at its start.
            uintptr_t u = best ? h + model.blocks.at(h).regionSize - a : ReferenceHeap::Up(h + H);
            // The address is the strictest check: one difference in the list order or in a split
            // would sooner or later send the two heaps to different blocks.
            ASSERT_EQ(p, model.Carve(h, u, n, a)) << "step " << step << " size " << n;
            live.push_back(p);
        } else {
            size_t i = next() % live.size();
            EngineHeap::Free(reinterpret_cast<void*>(live[i]));
            model.Free(live[i]);
            live[i] = live.back();
            live.pop_back();
        }
        ASSERT_EQ(EngineHeap::GetAllocationCount(), model.allocations);
        // Comparing the lists and blocks walks the whole heap, so it is done only now and then.
        // The address check runs at each allocation.
        if (step % 97 == 0) {
            ASSERT_NO_FATAL_FAILURE(checkFigures()) << "step " << step;
        }
        if (step % 2000 == 0) {
            ASSERT_NO_FATAL_FAILURE(checkBlocks()) << "step " << step;
        }
    }
    // Guards the test itself: with fewer chunks the run would hardly have tried taking a new one.
    ASSERT_GE(chunksSeen, 3u);
    // Emptying both heaps tries the merging once more, down to the last block.
    for (uintptr_t p : live) {
        EngineHeap::Free(reinterpret_cast<void*>(p));
        model.Free(p);
    }
    ASSERT_NO_FATAL_FAILURE(checkFigures());
    ASSERT_NO_FATAL_FAILURE(checkBlocks());
}

#if defined(KAVAN_SANITIZE)
TEST_F(EngineHeapTest, SanitizerSeesHeadersSlackAndFreedBlocks)
{
    char* p = static_cast<char*>(EngineHeap::Alloc(20));
    EXPECT_EQ(__asan_region_is_poisoned(p, 20), nullptr);
    // 20 bytes are rounded up to 32, and the 12 extra ones must be closed to the caller.
    EXPECT_TRUE(__asan_address_is_poisoned(p + 20));  // slack after the request
    EXPECT_TRUE(__asan_address_is_poisoned(p - 1));   // header
    EXPECT_TRUE(__asan_address_is_poisoned(p - H));
    char* q = static_cast<char*>(EngineHeap::Alloc(20));
    EngineHeap::Free(p);
    EXPECT_TRUE(__asan_address_is_poisoned(p));
    // The read is volatile so that the compiler cannot drop it. EXPECT_DEATH runs it in a child
    // process, so this one carries on.
    EXPECT_DEATH({ (void)*static_cast<volatile char*>(p); }, "use-after-poison");
    // A second free reads the header of a block that is already closed, and the sanitizer stops it
    // there.
    EXPECT_DEATH(EngineHeap::Free(p), "use-after-poison");

    EngineHeap::CreateBlockPool(32, 4);
    // Ten bytes fit the pool, so this block follows the pool's rules: bytes 10 to 31 are slack and
    // the next block starts at 32.
    char* r = static_cast<char*>(EngineHeap::Alloc(10));
    EXPECT_EQ(__asan_region_is_poisoned(r, 10), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(r + 10));
    EXPECT_TRUE(__asan_address_is_poisoned(r + 32));  // the next, free, pool block
    EngineHeap::Free(r);
    EXPECT_TRUE(__asan_address_is_poisoned(r));
    EngineHeap::Free(q);
}
#endif

} // namespace
