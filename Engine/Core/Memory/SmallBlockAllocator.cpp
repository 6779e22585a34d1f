/*
 * Rounds each small request up to a multiple of 8 bytes and serves it from the bucket for that
 * size, while larger ones go to MemAlloc. Alloc stores the request plus 4 in the word before the
 * caller's pointer, and Free reads that word to choose between MemFree and a bucket, so both must
 * keep the same limit of 256. One global instance sits in a MemAlloc block. Installing creates it
 * before the string and container hooks point at it, and uninstalling takes those hooks back
 * before destroying it.
 */
#include "Engine/Core/Memory/SmallBlockAllocator.h"

#include <cstdarg>
#include <cstring>
#include <initializer_list>
#include <new>

#include "Engine/Core/Containers/ContainerAllocHooks.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/MemoryBucket.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Text/StringAllocHooks.h"

// Block layout: [chunk pointer][size word: request + 4][request's bytes] for
// bucket items, [padding][size word][bytes] for MemAlloc blocks. The size word
// always sits just before the caller's pointer, which is 8-byte aligned.
namespace {

constexpr size_t SizeWord = 4;
constexpr size_t LargeHeader = 8;
constexpr int kReportedChunkOverhead = 32;
constexpr int kReportedBucketOverhead = 36;

uint32_t SizeWordOf(const void* block)
{
    uint32_t size;
    std::memcpy(&size, static_cast<const char*>(block) - SizeWord, sizeof size);
    return size;
}

SmallBlockAllocator* g_allocator = nullptr;

// The global is not checked here: the hooks are set after it exists and taken back before it is
// cleared.
void* HookAlloc(size_t size)
{
    return g_allocator->Alloc(size);
}

void HookFree(void* block)
{
    g_allocator->Free(block);
}

class ReportWriter {
public:
    explicit ReportWriter(SmallBlockAllocator::ReportPrinter printer) : m_printer(printer) {}

    void operator()(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        // Without a printer nothing is formatted at all, so a silent report costs only the walk
        // over the chunks.
        if (!m_printer)
            return;
        va_list args;
        va_start(args, format);
        VFormat(m_line, sizeof m_line, format, args);
        va_end(args);
        m_printer(m_line);
    }

private:
    SmallBlockAllocator::ReportPrinter m_printer;
    // Must hold the longest line of the report, the one with a depiction of up to 1000 marks.
    char m_line[4000];
};

} // namespace

SmallBlockAllocator::SmallBlockAllocator(uint8_t flags) : m_flags(flags)
{
    void* array = MemAlloc(sizeof(MemoryBucket*) * BucketCount);
    if (!array)
        Fatal("Out of memory: small-block allocator buckets");
    m_buckets = static_cast<MemoryBucket**>(array);
    for (int i = 0; i < BucketCount; ++i) {
        void* bucket = MemAlloc(sizeof(MemoryBucket));
        if (!bucket)
            Fatal("Out of memory: small-block allocator buckets");
        // Bucket i serves items of (i + 1) * 8 bytes: 8 for the first, 256 for bucket 31.
        // BucketIndexFor and Free rely on this order.
        m_buckets[i] = new (bucket) MemoryBucket((i + 1) * 8);
    }
}

SmallBlockAllocator::~SmallBlockAllocator()
{
    for (int i = 0; i < BucketCount; ++i) {
        // The buckets were built by placement new in MemAlloc blocks, so the destructor runs by
        // hand before the memory goes back. The pointer array is freed last because the loop still
        // reads it.
        m_buckets[i]->~MemoryBucket();
        MemFree(m_buckets[i]);
    }
    MemFree(m_buckets);
}

int SmallBlockAllocator::BucketIndexFor(size_t size)
{
    // Compares with 252 before adding the size word, so a huge size cannot wrap round in the sum
    // below and land in a small bucket.
    if (size > size_t(MaxItemSize) - SizeWord)
        return -1;
    // Rounds the size plus 4 up to a multiple of 8, as an index from zero: 0 to 4 bytes give 0
    // (8-byte items), 5 bytes give 8 / 8 = 1, and 252 bytes give 255 / 8 = 31.
    return int((size + SizeWord - 1) / 8);
}

void* SmallBlockAllocator::AllocTagged(size_t size, const char*, uint32_t)
{
    return Alloc(size);
}

void* SmallBlockAllocator::Alloc(size_t size)
{
    int index = BucketIndexFor(size);
    char* data;
    if (index >= 0) {
        data = static_cast<char*>(m_buckets[index]->Alloc());
        [[maybe_unused]] size_t itemSize = size_t(index + 1) * 8;
        // The item may still be poisoned from an earlier Free, so it is opened before the size
        // word is written. The unused tail is then closed again: a request of 10 bytes takes a
        // 16-byte item and uses 14, which leaves 2 poisoned.
        SMALL_BLOCK_UNPOISON(data, itemSize);
        SMALL_BLOCK_POISON(data + SizeWord + size, itemSize - SizeWord - size);
    } else {
        // Keeps both size + 8 and the stored size + 4 within 32 bits.
        if (size > 0x7FFFFFF0u)
            return nullptr;
        char* block = static_cast<char*>(MemAlloc(size + LargeHeader));
        if (!block)
            return nullptr;
        // Puts the size word at byte 4 of the block and the caller's pointer at byte 8. Free steps
        // back by the same 8 bytes to find what MemAlloc returned.
        data = block + LargeHeader - SizeWord;
    }
    uint32_t sizeWord = uint32_t(size + SizeWord);
    std::memcpy(data, &sizeWord, sizeof sizeWord);
    return data + SizeWord;
}

void SmallBlockAllocator::Free(void* block)
{
    if (!block)
        return;
    char* p = static_cast<char*>(block);
    // The stored word alone tells the two kinds apart: the largest bucket request stores 252 + 4 =
    // 256, the smallest MemAlloc request 253 + 4 = 257.
    if (SizeWordOf(block) > uint32_t(MaxItemSize)) {
        MemFree(p - LargeHeader);
        return;
    }
    char* data = p - SizeWord;
    MemoryChunk* chunk = MemoryChunk::OfData(data);
    // The free-list link takes the first word; the rest is off limits.
    SMALL_BLOCK_UNPOISON(data, sizeof(void*));
    SMALL_BLOCK_POISON(data + sizeof(void*), size_t(chunk->itemSize) - sizeof(void*));
    // The inverse of the bucket sizes: 8 gives 0, 16 gives 1 and 256 gives 31, the index Alloc
    // chose.
    m_buckets[(chunk->itemSize - 1) / 8]->Free(data);
}

void SmallBlockAllocator::Report()
{
    Report(1, nullptr);
}

void SmallBlockAllocator::ReleaseEmptyChunks()
{
    for (int i = 0; i < BucketCount; ++i)
        m_buckets[i]->ReleaseEmptyChunks();
}

int SmallBlockAllocator::Report(int detailed, ReportPrinter printer)
{
    if (m_bucketCount == 0)
        return 0;
    ReportWriter write(printer);
    const char* tableHeader[] = {
        "Item         Items/  Used    Free    Total  Total     Max   Memory \n",
        "size Chunks  Chunk   Items   Items   Items  # new   in use  (bytes)\n",
        "---- ------ ------- ------- ------- ------- ------- ------- -------\n",
    };
    write("+----------------+\n");
    write("| Memory buckets |\n");
    write("+----------------+\n");
    write("\n");
    write(" Each item represents a single allocation, such as x_new CLink\n");
    // The report states the allocator's fixed figures (a 32-byte chunk
    // header, a 36-byte bucket), whatever this build's structures take.
    write(" Each chunk is a contiguous set of items with %i bytes of overhead at the beginning.\n",
          kReportedChunkOverhead);
    write(" Each bucket is a collection of chunks with %i bytes of overhead.\n", kReportedBucketOverhead);
    write("\n");
    write("Legend:\n");
    write(" . Chunk is completely free\n");
    write(" - Chunk is 50-99 percent free\n");
    write(" / Chunk is 1-49 percent free\n");
    write(" @ Chunk is completely used\n");
    write("\n");
    for (const char* line : tableHeader)
        write("%s", line);

    for (int i = 0; i < m_bucketCount; ++i) {
        const MemoryBucket& bucket = *m_buckets[i];
        // Summed over the three chunk lists. A bucket without chunks shows 0 items per chunk;
        // otherwise the last chunk visited sets that figure.
        int chunks = 0, itemsPerChunk = 0, used = 0, total = 0;
        for (const MemoryBucket::ChunkList* list :
             {&bucket.EmptyChunks(), &bucket.FullChunks(), &bucket.PartialChunks()}) {
            MemoryChunk* chunk = list->head;
            // The list's count ends the walk, so it does not depend on a null link in the last
            // chunk.
            for (int32_t n = 0; n < list->count; ++n, chunk = chunk->next) {
                ++chunks;
                itemsPerChunk = chunk->itemCount;
                used += chunk->used;
                total += chunk->itemCount;
            }
        }
        write("%4i %6i %7i %7i %7i %7i %7i %7i %7i\n", bucket.ItemSize(), chunks, itemsPerChunk, used,
              total - used, total, 0, 0, 0);
    }

    if (detailed) {
        write("+---------------------------------------------------+\n");
        write("| Detailed statistics for memory bucket allocations |\n");
        write("+---------------------------------------------------+\n");
        for (int i = 0; i < m_bucketCount; ++i) {
            const MemoryBucket& bucket = *m_buckets[i];
            // Room for 1000 marks and the terminating zero.
            char depiction[1001];
            int length = 0;
            // Stays -1 for a bucket that has no chunks.
            int itemSize = -1;
            for (const MemoryBucket::ChunkList* list :
                 {&bucket.EmptyChunks(), &bucket.FullChunks(), &bucket.PartialChunks()}) {
                MemoryChunk* chunk = list->head;
                for (int32_t n = 0; n < list->count; ++n, chunk = chunk->next) {
                    itemSize = chunk->itemSize;
                    // Chunks past the first 1000 get no mark, but they still appear in the table
                    // of counts below.
                    if (length == 1000)
                        continue;
                    int free = chunk->itemCount - chunk->used;
                    char c;
                    // Whole-number percentages decide the partial marks: 9 of 20 items free is 45
                    // and gives '/', 10 of 20 is 50 and gives '-'. The completely free and
                    // completely used chunks are picked out first, since a chunk with 1 of 200
                    // free also comes to 0 percent.
                    if (chunk->used == 0)
                        c = '.';
                    else if (free == 0)
                        c = '@';
                    else
                        c = free * 100 / chunk->itemCount < 50 ? '/' : '-';
                    depiction[length++] = c;
                }
            }
            depiction[length] = 0;
            write(" Used  Free  Total [Item size: %4i] Depiction: %s\n", itemSize, depiction);
            write(" ----- ----- ----- \n");
            for (const MemoryBucket::ChunkList* list :
                 {&bucket.EmptyChunks(), &bucket.FullChunks(), &bucket.PartialChunks()}) {
                MemoryChunk* chunk = list->head;
                for (int32_t n = 0; n < list->count; ++n, chunk = chunk->next)
                    write(" %5i %5i %5i\n", chunk->used, chunk->itemCount - chunk->used, chunk->itemCount);
            }
        }
    }
    return m_bucketCount;
}

void CreateSmallBlockAllocator()
{
    // A second call keeps the existing instance and the blocks it has handed out.
    if (g_allocator)
        return;
    void* block = MemAlloc(sizeof(SmallBlockAllocator));
    if (!block)
        Fatal("Out of memory: small-block allocator");
    g_allocator = new (block) SmallBlockAllocator(0);
}

void InstallSmallBlockAllocator()
{
    CreateSmallBlockAllocator();
    SetStringAllocHooks(HookAlloc, HookFree);
    SetContainerAllocHooks(HookAlloc, HookFree);
    // Starts from the current hooks so that only Shutdown changes and the others stay as they
    // were. The previous set is not used afterwards.
    MemoryHooks hooks = CurrentMemoryHooks();
    hooks.Shutdown = UninstallSmallBlockAllocator;
    MemoryHooks previous;
    SetMemoryHooks(&previous, &hooks);
}

void UninstallSmallBlockAllocator()
{
    if (!GetEngineAllocator() || !g_allocator)
        return;
    // Taken back first, because HookAlloc and HookFree would otherwise go through a destroyed
    // allocator.
    SetStringAllocHooks(nullptr, nullptr);
    SetContainerAllocHooks(nullptr, nullptr);
    // The engine allocator must not outlive the allocator behind it.
    if (GetEngineAllocator() == g_allocator)
        SetEngineAllocator(nullptr);
    g_allocator->~SmallBlockAllocator();
    MemFree(g_allocator);
    g_allocator = nullptr;
}

EngineAllocator* GetSmallBlockAllocator()
{
    // Null before creation and again after uninstalling.
    return g_allocator;
}
