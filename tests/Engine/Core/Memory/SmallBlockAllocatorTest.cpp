/*
 * Checks an allocator that serves requests of up to 252 bytes from 32 buckets of fixed item sizes
 * and passes larger ones on to MemAlloc. Each bucket takes chunks of items from the heap and keeps
 * them in a partial and a full list. The fixture routes the memory hooks to HeapRecord, so the
 * tests can count chunks coming and going, make the heap fail, and check that everything is
 * returned. The rest covers the text reports and the installation as the program's memory, string
 * and container hooks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Containers/ContainerAllocHooks.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Memory/MemoryBucket.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Core/Text/String.h"
#include "Engine/Core/Text/StringAllocHooks.h"
#include "Platform/Headless/HeadlessBackend.h"

#if defined(KAVAN_SANITIZE)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// MemoryHooks that record what the allocator takes from the heap.
struct HeapRecord {
    static inline std::vector<size_t> allocs;
    // Blocks not yet freed, with their sizes; what is left in here at the end of a test is still
    // held by the allocator.
    static inline std::map<void*, size_t> live;
    static inline size_t frees = 0;
    // Makes Alloc return null, as a heap that has run out would.
    static inline bool fail = false;

    static void* Alloc(size_t size)
    {
        if (fail)
            return nullptr;
        void* block = std::malloc(size);
        allocs.push_back(size);
        live[block] = size;
        return block;
    }
    static void* AllocTagged(size_t size, const char*, uint32_t) { return Alloc(size); }
    static void Free(void* block)
    {
        // A null free is not counted, so frees stays the number of blocks really given back.
        if (!block)
            return;
        ++frees;
        live.erase(block);
        std::free(block);
    }
};

// Swaps the recording hooks in before each test and the saved ones back afterwards. An allocator
// under test must be a local of the test body, so that its destructor gives its memory back while
// the recording hooks are still in force.
class SmallBlockAllocatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeapRecord::allocs.clear();
        HeapRecord::live.clear();
        HeapRecord::frees = 0;
        HeapRecord::fail = false;
        MemoryHooks hooks = {HeapRecord::Alloc, HeapRecord::AllocTagged, HeapRecord::Free, nullptr, nullptr};
        SetMemoryHooks(&m_saved, &hooks);
    }
    void TearDown() override
    {
        MemoryHooks unused;
        SetMemoryHooks(&unused, &m_saved);
    }

    // Static because Print is handed to Report as a plain function; tests clear it before a report
    // whose lines they count.
    static std::vector<std::string> lines;
    static void Print(const char* line) { lines.push_back(line); }

    MemoryHooks m_saved{};
};

std::vector<std::string> SmallBlockAllocatorTest::lines;

// Reads the 4 bytes right in front of a block, where the allocator stores the requested size plus
// 4 for the word itself. A request of 5 therefore reads 9.
uint32_t SizeWord(const void* block)
{
    uint32_t size;
    std::memcpy(&size, static_cast<const char*>(block) - 4, 4);
    return size;
}

TEST_F(SmallBlockAllocatorTest, BucketChoiceAndSizeWord)
{
    struct Case {
        size_t request;
        int bucket;
    };
    // The size word counts towards the item: request + 4 is rounded up to a multiple of 8, and
    // bucket i holds items of 8 * (i + 1) bytes. So 12 + 4 = 16 is bucket 1, 13 + 4 = 17 needs 24
    // and is bucket 2, and 253 + 4 = 257 exceeds the largest item, 256, which gives -1.
    const Case cases[] = {{0, 0}, {1, 0}, {4, 0}, {5, 1}, {12, 1}, {13, 2}, {252, 31}, {253, -1}, {5000, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(SmallBlockAllocator::BucketIndexFor(c.request), c.bucket) << c.request;

    SmallBlockAllocator allocator;
    std::vector<void*> blocks;
    // Runs past the 252-byte limit, so both the buckets and MemAlloc are used, and all blocks must
    // look the same to the caller.
    for (size_t n = 0; n <= 300; ++n) {
        void* block = allocator.Alloc(n);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u) << n;
        EXPECT_EQ(SizeWord(block), n + 4);
        // Fills all the bytes asked for, so a block that is too short would damage its neighbours
        // before the frees below.
        std::memset(block, 0xAB, n);
        blocks.push_back(block);
    }
    // 253 bytes and more come from MemAlloc, with the size word in front.
    EXPECT_EQ(HeapRecord::live.count(static_cast<char*>(blocks[253]) - 8), 1u);
    // 8 bytes go in front of a large block, which keeps it aligned to 8 with the size word in the
    // second half: 253 + 8 = 261.
    EXPECT_EQ(HeapRecord::live[static_cast<char*>(blocks[253]) - 8], 261u);
    for (void* block : blocks)
        allocator.Free(block);
    allocator.Free(nullptr);
    EXPECT_EQ(HeapRecord::live.size(), 1u + 32u);  // the bucket array and the buckets
}

TEST_F(SmallBlockAllocatorTest, ChunksAreSizedByItemCount)
{
    SmallBlockAllocator allocator;
    // The allocator's constructor has already taken memory, so chunks are counted from here.
    size_t before = HeapRecord::allocs.size();
    void* small = allocator.Alloc(1);
    ASSERT_EQ(HeapRecord::allocs.size(), before + 1);
    // 500 items of 8 data bytes and an 8-byte chunk pointer behind a 60-byte header.
    EXPECT_EQ(HeapRecord::allocs.back(), 60u + 500u * 16u);
    EXPECT_EQ(allocator.Bucket(0).PartialChunks().head->itemCount, 500);
    void* large = allocator.Alloc(252);
    // 252 + 4 = 256 data bytes plus the 8-byte chunk pointer make 264. The item counts in these
    // tests all equal 4000 divided by the item size, rounded down: 4000 / 256 gives 15, 4000 / 8
    // gives 500.
    EXPECT_EQ(HeapRecord::allocs.back(), 60u + 15u * 264u);
    EXPECT_EQ(allocator.Bucket(31).PartialChunks().head->itemCount, 15);
    EXPECT_EQ(std::string(allocator.Bucket(31).PartialChunks().head->tag), "mmc");
    allocator.Free(small);
    allocator.Free(large);
}

TEST_F(SmallBlockAllocatorTest, EmptyChunksGoBackAtOnce)
{
    SmallBlockAllocator allocator;
    void* a = allocator.Alloc(40);
    // 40 + 4 = 44 rounds up to 48, which is bucket 5. The only item in use is freed next, so its
    // chunk goes straight back to the heap and the next request has to take a new one.
    size_t frees = HeapRecord::frees;
    allocator.Free(a);
    EXPECT_EQ(HeapRecord::frees, frees + 1);
    EXPECT_EQ(allocator.Bucket(5).PartialChunks().count, 0);
    size_t allocs = HeapRecord::allocs.size();
    void* b = allocator.Alloc(40);
    EXPECT_EQ(HeapRecord::allocs.size(), allocs + 1);
    allocator.Free(b);
}

TEST_F(SmallBlockAllocatorTest, FullChunksReturnToTheEndOfThePartialList)
{
    SmallBlockAllocator allocator;
    MemoryBucket& bucket = allocator.Bucket(31);
    std::vector<void*> first;
    for (int i = 0; i < 15; ++i)
        first.push_back(allocator.Alloc(252));
    EXPECT_EQ(bucket.FullChunks().count, 1);
    EXPECT_EQ(bucket.PartialChunks().count, 0);
    // The 15 items before this filled the first chunk and moved it to the full list, so this one
    // opens a second chunk.
    void* second = allocator.Alloc(252);
    MemoryChunk* chunkA = bucket.FullChunks().head;
    MemoryChunk* chunkB = bucket.PartialChunks().head;
    allocator.Free(first[3]);
    EXPECT_EQ(bucket.FullChunks().count, 0);
    ASSERT_EQ(bucket.PartialChunks().count, 2);
    EXPECT_EQ(bucket.PartialChunks().head, chunkB);
    // chunkA has a free item again but is appended behind chunkB, so allocation goes on in chunkB.
    EXPECT_EQ(bucket.PartialChunks().head->next, chunkA);
    // The next item comes from the head of the partial list.
    void* next = allocator.Alloc(252);
    EXPECT_EQ(chunkB->used, 2);
    allocator.Free(next);
    allocator.Free(second);
    for (int i = 0; i < 15; ++i)
        if (i != 3)
            allocator.Free(first[i]);
    EXPECT_EQ(bucket.PartialChunks().count, 0);
}

TEST_F(SmallBlockAllocatorTest, SummaryReport)
{
    SmallBlockAllocator allocator;
    void* a = allocator.Alloc(3);
    void* b = allocator.Alloc(4);
    lines.clear();
    // Returns the number of buckets, which is also the number of table lines after the 17 header
    // lines.
    EXPECT_EQ(allocator.Report(0, Print), 32);
    ASSERT_EQ(lines.size(), 17u + 32u);
    const std::vector<std::string> header = {
        "+----------------+\n",
        "| Memory buckets |\n",
        "+----------------+\n",
        "\n",
        " Each item represents a single allocation, such as x_new CLink\n",
        // The report's figures are fixed texts, not this build's structure sizes.
        " Each chunk is a contiguous set of items with 32 bytes of overhead at the beginning.\n",
        " Each bucket is a collection of chunks with 36 bytes of overhead.\n",
        "\n",
        "Legend:\n",
        " . Chunk is completely free\n",
        " - Chunk is 50-99 percent free\n",
        " / Chunk is 1-49 percent free\n",
        " @ Chunk is completely used\n",
        "\n",
        "Item         Items/  Used    Free    Total  Total     Max   Memory \n",
        "size Chunks  Chunk   Items   Items   Items  # new   in use  (bytes)\n",
        "---- ------ ------- ------- ------- ------- ------- ------- -------\n",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 17), header);
    EXPECT_EQ(lines[17], "   8      1     500       2     498     500       0       0       0\n");
    EXPECT_EQ(lines[18], "  16      0       0       0       0       0       0       0       0\n");
    EXPECT_EQ(lines[48], " 256      0       0       0       0       0       0       0       0\n");

    lines.clear();
    allocator.Report();  // no printer: nothing written
    EXPECT_TRUE(lines.empty());
    allocator.Free(a);
    allocator.Free(b);
}

TEST_F(SmallBlockAllocatorTest, DetailedReportDepictsEveryChunk)
{
    SmallBlockAllocator allocator;
    std::vector<void*> blocks;
    for (int i = 0; i < 15 + 8; ++i)  // one full chunk, one with 8 of 15 used
        blocks.push_back(allocator.Alloc(252));
    for (int i = 0; i < 2; ++i)  // 2 of 16 used
        blocks.push_back(allocator.Alloc(240));
    void* one = allocator.Alloc(1);
    lines.clear();
    allocator.Report(1, Print);
    // The summary's 17 + 32 lines, a 3-line title, two heading lines for each of the 32 buckets,
    // and one line per chunk: one for the 8-byte items, one for 248 and two for 256.
    ASSERT_EQ(lines.size(), 17u + 32u + 3u + 32u * 2u + 1u + 1u + 2u);
    EXPECT_EQ(lines[49], "+---------------------------------------------------+\n");
    EXPECT_EQ(lines[50], "| Detailed statistics for memory bucket allocations |\n");
    EXPECT_EQ(lines[51], "+---------------------------------------------------+\n");
    EXPECT_EQ(lines[52], " Used  Free  Total [Item size:    8] Depiction: -\n");
    EXPECT_EQ(lines[53], " ----- ----- ----- \n");
    EXPECT_EQ(lines[54], "     1   499   500\n");
    // A bucket without chunks still prints its two heading lines, with -1 as the item size and no
    // chunk lines.
    EXPECT_EQ(lines[55], " Used  Free  Total [Item size:   -1] Depiction: \n");
    EXPECT_EQ(lines[56], " ----- ----- ----- \n");
    // Bucket 0 takes 3 lines because it has one chunk; buckets 1 to 29 are empty and take 2 each,
    // so bucket 30 starts at 52 + 3 + 58 = 113.
    size_t b30 = 52 + 3 + 2 * 29;
    EXPECT_EQ(lines[b30], " Used  Free  Total [Item size:  248] Depiction: -\n");
    EXPECT_EQ(lines[b30 + 2], "     2    14    16\n");
    // One sign per chunk in list order, full chunks first here: 15 of 15 used is @, and 7 of 15
    // free is 46 percent, hence /.
    EXPECT_EQ(lines[b30 + 3], " Used  Free  Total [Item size:  256] Depiction: @/\n");
    EXPECT_EQ(lines[b30 + 5], "    15     0    15\n");
    EXPECT_EQ(lines[b30 + 6], "     8     7    15\n");
    for (void* block : blocks)
        allocator.Free(block);
    allocator.Free(one);
}

TEST_F(SmallBlockAllocatorTest, DepictionSplitsAtHalfFreeAndStopsAt1000Chunks)
{
    SmallBlockAllocator allocator;
    // Runs a detailed report and returns what follows the heading of the given item size, newline
    // included. It leaves the whole report in lines, which the checks on the line count and the
    // last line below rely on.
    auto depiction = [&](int itemSize) -> std::string {
        lines.clear();
        allocator.Report(1, Print);
        char label[32];
        std::snprintf(label, sizeof label, "[Item size: %4d] Depiction: ", itemSize);
        for (const std::string& line : lines)
            if (line.find(label) != std::string::npos)
                return line.substr(line.find(label) + std::strlen(label));
        return "(none)";
    };
    std::vector<void*> blocks;
    for (int i = 0; i < 16 + 8; ++i)  // 240-byte items, 16 a chunk: one full, one half free
        blocks.push_back(allocator.Alloc(236));
    // 236 + 4 = 240 fills the item exactly. The second chunk has 8 of 16 free, and exactly 50
    // percent still counts as -.
    EXPECT_EQ(depiction(240), "@-\n");
    blocks.push_back(allocator.Alloc(236));  // 7 of 16 free: 43 percent
    EXPECT_EQ(depiction(240), "@/\n");
    for (void* block : blocks)
        allocator.Free(block);
    blocks.clear();

    for (int i = 0; i < 15 * 1001; ++i)
        blocks.push_back(allocator.Alloc(252));
    // All 1001 chunks are full, but the picture ends after 1000 signs.
    EXPECT_EQ(depiction(256), std::string(1000, '@') + "\n");
    // Every chunk still gets its own line.
    EXPECT_EQ(lines.size(), 17u + 32u + 3u + 32u * 2u + 1001u);
    EXPECT_EQ(lines.back(), "    15     0    15\n");
    for (void* block : blocks)
        allocator.Free(block);
}

TEST_F(SmallBlockAllocatorTest, FailedChunkIsFatal)
{
    Platform::HeadlessBackend& backend = Platform::UseHeadless();
    SmallBlockAllocator allocator;
    // Set only after the allocator is built, because its constructor takes memory from the same
    // hooks.
    HeapRecord::fail = true;
    // 16 + 4 = 20 needs the 24-byte item, whose bucket has no chunk yet. A chunk that cannot be
    // had ends the program, which the headless backend turns into an exception.
    EXPECT_THROW(allocator.Alloc(16), Platform::HeadlessExit);
    EXPECT_EQ(allocator.Alloc(1000), nullptr);  // MemAlloc's own failure value
    HeapRecord::fail = false;
    EXPECT_NE(backend.Stdout().find("FATAL: Out of memory: small-block chunk of 166 items of 24 bytes ("),
              std::string::npos);
}

#if defined(KAVAN_SANITIZE)
TEST_F(SmallBlockAllocatorTest, FreedAndUnusedBytesArePoisoned)
{
    SmallBlockAllocator allocator;
    char* block = static_cast<char*>(allocator.Alloc(5));
    EXPECT_FALSE(__asan_region_is_poisoned(block, 5));
    // 5 + 4 = 9 bytes take a 16-byte item with room for 12, but only the 5 asked for are open to
    // access.
    EXPECT_TRUE(__asan_address_is_poisoned(block + 5));
    char* other = static_cast<char*>(allocator.Alloc(5));  // keeps the chunk
    EXPECT_TRUE(__asan_address_is_poisoned(other + 16));     // never handed out
    allocator.Free(block);
    EXPECT_TRUE(__asan_address_is_poisoned(block + 4));
    char* again = static_cast<char*>(allocator.Alloc(12));
    // The item freed last is handed out first, and the larger request opens all of its 12 usable
    // bytes.
    EXPECT_EQ(again, block);
    EXPECT_FALSE(__asan_region_is_poisoned(again, 12));
    allocator.Free(again);
    allocator.Free(other);
}
#endif

TEST_F(SmallBlockAllocatorTest, InstallsAsHooksAndLeavesWithTheEngineAllocator)
{
    // The installed allocator is global state, so the test needs to start without one.
    ASSERT_EQ(GetSmallBlockAllocator(), nullptr);
    InstallSmallBlockAllocator();
    EngineAllocator* allocator = GetSmallBlockAllocator();
    ASSERT_NE(allocator, nullptr);
    CreateSmallBlockAllocator();  // once only
    EXPECT_EQ(GetSmallBlockAllocator(), allocator);
    EXPECT_EQ(CurrentMemoryHooks().Shutdown, &UninstallSmallBlockAllocator);
    {
        // The inner scope destroys text while the allocator its memory came from is still
        // installed.
        String text("through the buckets");
        // The string's block starts 8 bytes before its characters. It asked for 38 bytes, the 19
        // characters and 19 more, and the size word adds its own 4.
        EXPECT_EQ(SizeWord(text.CStr() - 8), 19u + 19u + 4u);
        void* node = ContainerAlloc(24);
        EXPECT_EQ(SizeWord(node), 28u);
        ContainerFree(node);
    }
    // Without an engine allocator the removal waits for the process exit.
    UninstallSmallBlockAllocator();
    EXPECT_EQ(GetSmallBlockAllocator(), allocator);
    EXPECT_NE(CurrentStringAllocHooks().Alloc, nullptr);

    // Once it is the engine allocator too, the same removal goes through: the Shutdown hook takes
    // it out of both places and clears the string and container hooks.
    SetEngineAllocator(GetSmallBlockAllocator());
    void* block = EngineAlloc(100);
    EXPECT_EQ(SizeWord(block), 104u);
    EngineFree(block);
    CurrentMemoryHooks().Shutdown();
    EXPECT_EQ(GetSmallBlockAllocator(), nullptr);
    EXPECT_EQ(GetEngineAllocator(), nullptr);
    EXPECT_EQ(CurrentStringAllocHooks().Alloc, nullptr);
    EXPECT_EQ(CurrentContainerAllocHooks().Alloc, nullptr);
    // The chunks and the allocator's own memory have all gone back to the heap.
    EXPECT_TRUE(HeapRecord::live.empty());
}

} // namespace
