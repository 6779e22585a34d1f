#include "Engine/Core/Memory/EngineHeap.h"

#include <cstdint>
#include <new>

#include "Engine/Core/Memory/AsanPoison.h"
#include "Engine/Core/Memory/BlockPool.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Platform/Process.h"

void* const EngineHeap::ZeroSizeBlock = reinterpret_cast<void*>(uintptr_t(-16));

namespace {

// List links come first in every header, so the list head nodes can be bare
// links.
struct Node {
    Node* next;
    Node* prev;
};

// The header right before every block's user pointer. With 8-byte pointers it
// no longer fits 32 bytes: the sizes are size_t and the whole takes 64.
struct Block : Node {
    Block* addressNext;
    Block* addressPrev;
    char* regionStart;   // for a free block the header itself
    size_t regionSize;   // header included
    size_t requestedSize;
    int16_t free;
    int16_t reserved;
};
static_assert(sizeof(Block) <= EngineHeap::HeaderSize);

constexpr size_t kHeader = EngineHeap::HeaderSize;
constexpr size_t kAlign = EngineHeap::Alignment;
constexpr int kClasses = EngineHeap::SizeClassCount;
constexpr size_t kMinRegion = 1024;
// A chunk holds the request, two headers and room to align.
constexpr size_t kChunkExtra = 2 * kHeader + 64;
constexpr size_t kSearchReport = 10000;
// Bytes past a carved block fetched ahead for the next carve.
constexpr size_t kCarveAhead = 1024;
// Each class is split into 16 equal ranges of sizes, counted, so a search can
// tell when no block of a class is big enough without walking its list.
constexpr int kBins = 16;

struct HeapState {
    Node freeLists[kClasses];
    Node used;
    uint32_t classCount[kClasses];
    uint32_t binCount[kClasses][kBins];
    // Bit c: class c has free blocks; bit b of binMask[c]: its bin b has.
    uint32_t classMask;
    uint16_t binMask[kClasses];
    Block* first;
    void* chunks[EngineHeap::MaxChunks];
    size_t chunkSizes[EngineHeap::MaxChunks];
    size_t minSplit;
    bool growth;
    bool initialised;
    uint32_t allocationCount;
    BlockPool* pool;
};

HeapState g_heap;

uintptr_t AlignUp(uintptr_t v)
{
    return (v + kAlign - 1) & ~uintptr_t(kAlign - 1);
}

uintptr_t AlignDown(uintptr_t v)
{
    return v & ~uintptr_t(kAlign - 1);
}

char* RegionEnd(const Block* b)
{
    return b->regionStart + b->regionSize;
}

// ---------------------------------------------------------------------------
// Sanitizer bookkeeping: headers stay poisoned except while an operation
// works on them. Headers opened during an operation are poisoned again when
// the outermost operation ends; search loops peek and close right away.
#if defined(KAVAN_SANITIZE)
constexpr int kMaxOpen = 64;
Node* g_open[kMaxOpen];
int g_openCount = 0;
int g_depth = 0;

bool IsHeadNode(const Node* n)
{
    return (n >= g_heap.freeLists && n < g_heap.freeLists + kClasses) || n == &g_heap.used;
}

bool IsOpen(const Node* n)
{
    for (int i = 0; i < g_openCount; ++i)
        if (g_open[i] == n)
            return true;
    return false;
}

void Open(Node* n)
{
    if (!n || IsHeadNode(n) || IsOpen(n))
        return;
    KAVAN_UNPOISON(n, kHeader);
    if (g_openCount < kMaxOpen)
        g_open[g_openCount++] = n;
}

// Opens a header for a look; true when the caller should Close it after.
bool Peek(Node* n)
{
    if (IsHeadNode(n) || IsOpen(n))
        return false;
    KAVAN_UNPOISON(n, kHeader);
    return true;
}

void Unpeek(Node* n, bool peeked)
{
    if (peeked)
        KAVAN_POISON(n, kHeader);
}

// A header that stops being one (merged away, or turned into slack) is
// closed at once: its bytes may become a user block in this operation.
void Forget(Node* n)
{
    for (int i = 0; i < g_openCount; ++i) {
        if (g_open[i] == n) {
            g_open[i] = g_open[--g_openCount];
            break;
        }
    }
    KAVAN_POISON(n, kHeader);
}

void Keep(Node* n, bool peeked)
{
    if (peeked && g_openCount < kMaxOpen)
        g_open[g_openCount++] = n;
}

struct Operation {
    Operation() { ++g_depth; }
    ~Operation()
    {
        if (--g_depth == 0) {
            for (int i = 0; i < g_openCount; ++i)
                KAVAN_POISON(g_open[i], kHeader);
            g_openCount = 0;
        }
    }
};
#else
inline void Open(Node*) {}
inline bool Peek(Node*) { return false; }
inline void Unpeek(Node*, bool) {}
inline void Forget(Node*) {}
inline void Keep(Node*, bool) {}
struct Operation {
    Operation() {}
};
#endif

// ---------------------------------------------------------------------------
// Lists

void ListReset(Node& head)
{
    head.next = &head;
    head.prev = &head;
}

void PushFront(Node& head, Block* b)
{
    Open(b);
    Open(head.next);
    b->next = head.next;
    b->prev = &head;
    head.next->prev = b;
    head.next = b;
}

void Unlink(Block* b)
{
    Open(b);
    Open(b->next);
    Open(b->prev);
    b->prev->next = b->next;
    b->next->prev = b->prev;
}

// A size's class (as SizeClass gives it) and bin from one bit scan: a size
// of class c below the last lies in [2^c, 2^(c+1)), so its bin is bits
// c-1..c-4; the last class puts its sizes of 2^21 and more in its last bin.
struct ListPlace {
    int sizeClass;
    int bin;
};

// The bin of a size of class c.
[[gnu::always_inline]] inline int BinOf(size_t size, int c)
{
    if (c < 4)
        return 0;
    if (c == kClasses - 1 && (size >> kClasses) != 0)
        return kBins - 1;
    return int(size >> (c - 4)) & (kBins - 1);
}

[[gnu::always_inline]] inline ListPlace PlaceOf(size_t size)
{
    const int log = 63 - __builtin_clzll(size | 1);
    const int c = log < kClasses - 1 ? log : kClasses - 1;
    return {c, BinOf(size, c)};
}

void FileFree(Block* b)
{
    const ListPlace place = PlaceOf(b->regionSize);
    PushFront(g_heap.freeLists[place.sizeClass], b);
    ++g_heap.classCount[place.sizeClass];
    ++g_heap.binCount[place.sizeClass][place.bin];
    g_heap.classMask |= 1u << place.sizeClass;
    g_heap.binMask[place.sizeClass] = uint16_t(g_heap.binMask[place.sizeClass] | (1u << place.bin));
}

// Takes a free block off its list; before its size changes.
void UnfileFree(Block* b)
{
    Unlink(b);
    const ListPlace place = PlaceOf(b->regionSize);
    if (--g_heap.binCount[place.sizeClass][place.bin] == 0)
        g_heap.binMask[place.sizeClass] = uint16_t(g_heap.binMask[place.sizeClass] & ~(1u << place.bin));
    if (--g_heap.classCount[place.sizeClass] == 0)
        g_heap.classMask &= ~(1u << place.sizeClass);
}

// False only when no block of class c covers `need` bytes (of that class):
// bins grow with sizes.
bool ClassMayFit(int c, size_t need)
{
    return (g_heap.binMask[c] >> BinOf(need, c)) != 0;
}

void ResetLists()
{
    for (Node& list : g_heap.freeLists)
        ListReset(list);
    ListReset(g_heap.used);
    for (int c = 0; c < kClasses; ++c) {
        g_heap.classCount[c] = 0;
        for (uint32_t& count : g_heap.binCount[c])
            count = 0;
        g_heap.binMask[c] = 0;
    }
    g_heap.classMask = 0;
    g_heap.first = nullptr;
}

void EnsureInitialised()
{
    if (!g_heap.initialised)
        EngineHeap::Init();
}

void WriteFreeHeader(Block* b, size_t size, Block* addressPrev, Block* addressNext)
{
    Open(b);
    b->addressPrev = addressPrev;
    b->addressNext = addressNext;
    b->regionStart = reinterpret_cast<char*>(b);
    b->regionSize = size;
    b->requestedSize = 0;
    b->free = 1;
    b->reserved = 0;
}

// Points the address neighbours of a block (whose own links are set) at it.
void LinkAddressNeighbours(Block* b)
{
    if (b->addressPrev) {
        Open(b->addressPrev);
        b->addressPrev->addressNext = b;
    } else {
        g_heap.first = b;
    }
    if (b->addressNext) {
        Open(b->addressNext);
        b->addressNext->addressPrev = b;
    }
}

// Merges a free block (on no list) with free address neighbours that touch
// it; returns the merged block.
Block* Coalesce(Block* b)
{
    Block* prev = b->addressPrev;
    if (prev) {
        Open(prev);
        if (prev->free && RegionEnd(prev) == b->regionStart) {
            UnfileFree(prev);
            prev->regionSize += b->regionSize;
            prev->addressNext = b->addressNext;
            if (b->addressNext) {
                Open(b->addressNext);
                b->addressNext->addressPrev = prev;
            }
            Forget(b);
            b = prev;
        }
    }
    Block* next = b->addressNext;
    if (next) {
        Open(next);
        if (next->free && RegionEnd(b) == next->regionStart) {
            UnfileFree(next);
            b->regionSize += next->regionSize;
            b->addressNext = next->addressNext;
            if (next->addressNext) {
                Open(next->addressNext);
                next->addressNext->addressPrev = b;
            }
            Forget(next);
        }
    }
    return b;
}

void AddRegion(void* start, size_t size)
{
    uintptr_t s = AlignUp(reinterpret_cast<uintptr_t>(start));
    uintptr_t e = AlignDown(reinterpret_cast<uintptr_t>(start) + size);
    if (e <= s || e - s < kMinRegion || e - s < g_heap.minSplit)
        return;
    KAVAN_POISON(reinterpret_cast<void*>(s), e - s);

    Block* b = reinterpret_cast<Block*>(s);
    Block* prev = nullptr;
    Block* cur = g_heap.first;
    while (cur && cur < b) {
        bool peeked = Peek(cur);
        Block* next = cur->addressNext;
        Unpeek(cur, peeked);
        prev = cur;
        cur = next;
    }
    WriteFreeHeader(b, e - s, prev, cur);
    LinkAddressNeighbours(b);
    FileFree(Coalesce(b));
}

bool FitsFirst(const Block* b, size_t a)
{
    if (b->regionSize - kHeader < a)
        return false;
    uintptr_t u = AlignUp(reinterpret_cast<uintptr_t>(b) + kHeader);
    return u + a <= reinterpret_cast<uintptr_t>(RegionEnd(b));
}

Block* SearchFirstFit(size_t a)
{
    size_t examined = 0;
    const int start = EngineHeap::SizeClass(a + kHeader);
    // Empty classes are passed over without a look.
    for (uint32_t classes = g_heap.classMask & ~((1u << start) - 1); classes; classes &= classes - 1) {
        const int c = __builtin_ctz(classes);
        // Above the start class every block fits. In it, a walk that would
        // find nothing is skipped: the same result without the cache misses
        // (the skipped blocks still count as searched).
        if (c == start && !ClassMayFit(c, a + kHeader)) {
            examined += g_heap.classCount[c];
            continue;
        }
        Node& head = g_heap.freeLists[c];
        for (Node* n = head.next; n != &head;) {
            Block* b = static_cast<Block*>(n);
            bool peeked = Peek(b);
            ++examined;
            if (FitsFirst(b, a)) {
                Keep(b, peeked);
                return b;
            }
            n = b->next;
            Unpeek(b, peeked);
        }
    }
    if (examined > kSearchReport)
        LogPrintf("Searched %d blocks\n", int(examined));
    return nullptr;
}

Block* SearchBestFit(size_t a)
{
    Block* best = nullptr;
    bool bestPeeked = false;
    for (int c = kClasses - 1; c >= 0; --c) {
        Node& head = g_heap.freeLists[c];
        for (Node* n = head.prev; n != &head;) {
            Block* b = static_cast<Block*>(n);
            bool peeked = Peek(b);
            Node* prev = b->prev;
            if (b->regionSize - kHeader >= a && (!best || b->regionSize < best->regionSize)) {
                if (best)
                    Unpeek(best, bestPeeked);
                best = b;
                bestPeeked = peeked;
            } else {
                Unpeek(b, peeked);
            }
            n = prev;
        }
    }
    if (best)
        Keep(best, bestPeeked);
    return best;
}

// Turns part of a free block into a used block whose user pointer is u.
void* Carve(Block* fb, char* u, size_t n, size_t a)
{
    char* regionStart = fb->regionStart;
    char* regionEnd = RegionEnd(fb);
    Block* addressPrev = fb->addressPrev;
    Block* addressNext = fb->addressNext;
    UnfileFree(fb);

    // The header may overlap the old one: everything needed was read above.
    Block* b = reinterpret_cast<Block*>(u - kHeader);
    if (b != fb)
        Forget(fb);
    Open(b);
    b->addressPrev = addressPrev;
    b->addressNext = addressNext;

    size_t front = size_t(reinterpret_cast<char*>(b) - regionStart);
    if (front >= g_heap.minSplit) {
        Block* f = reinterpret_cast<Block*>(regionStart);
        WriteFreeHeader(f, front, addressPrev, b);
        LinkAddressNeighbours(f);
        FileFree(f);
        b->addressPrev = f;
        regionStart = reinterpret_cast<char*>(b);
    }
    char* userEnd = u + a;
    size_t tail = size_t(regionEnd - userEnd);
    if (tail >= g_heap.minSplit) {
        Block* t = reinterpret_cast<Block*>(userEnd);
        WriteFreeHeader(t, tail, b, addressNext);
        b->addressNext = t;
        if (addressNext) {
            Open(addressNext);
            addressNext->addressPrev = t;
        }
        FileFree(t);
        regionEnd = userEnd;
        // The next first-fit request of these sizes is carved here and
        // written at once; its lines are fetched ahead. Carves in a row
        // move the front by header and block: the lines nearer than that
        // were fetched by the carve before.
        size_t ahead = tail < kCarveAhead ? tail : kCarveAhead;
        size_t moved = a + kHeader;
        size_t from = ahead > moved + 64 ? (ahead - moved) & ~size_t(63) : 64;
        for (size_t i = from; i < ahead; i += 64)
            __builtin_prefetch(userEnd + i, 1);
    }
    LinkAddressNeighbours(b);

    b->regionStart = regionStart;
    b->regionSize = size_t(regionEnd - regionStart);
    b->requestedSize = n;
    b->free = 0;
    b->reserved = 0;
    PushFront(g_heap.used, b);
    ++g_heap.allocationCount;
    KAVAN_UNPOISON(u, n);
    return u;
}

bool Grow(size_t n)
{
    if (!g_heap.growth)
        return false;
    size_t chunkSize = AlignUp(n + kChunkExtra);
    if (chunkSize < EngineHeap::MinimumChunkSize)
        chunkSize = EngineHeap::MinimumChunkSize;
    int slot = 0;
    while (slot < EngineHeap::MaxChunks && g_heap.chunks[slot])
        ++slot;
    if (slot == EngineHeap::MaxChunks)
        return false;
    void* chunk = Platform::AllocChunk(chunkSize);
    if (!chunk)
        return false;
    g_heap.chunks[slot] = chunk;
    g_heap.chunkSizes[slot] = chunkSize;
    AddRegion(chunk, chunkSize);
    return true;
}

void* AllocFromHeap(size_t n, bool bestFit)
{
    // Sizes whose rounding (or chunk size) would wrap cannot be served.
    if (n > SIZE_MAX - kChunkExtra - kAlign)
        return nullptr;
    size_t a = AlignUp(n);
    Block* fb = bestFit ? SearchBestFit(a) : SearchFirstFit(a);
    if (!fb) {
        if (!Grow(n))
            return nullptr;
        fb = bestFit ? SearchBestFit(a) : SearchFirstFit(a);
        if (!fb)
            return nullptr;
    }
    char* u = bestFit ? RegionEnd(fb) - a
                      : reinterpret_cast<char*>(AlignUp(reinterpret_cast<uintptr_t>(fb) + kHeader));
    return Carve(fb, u, n, a);
}

void Release(void* user)
{
    KAVAN_TOUCH(user);
    Block* b = reinterpret_cast<Block*>(static_cast<char*>(user) - kHeader);
    Open(b);
    KAVAN_POISON(user, b->requestedSize);
    Unlink(b);
    Block* addressPrev = b->addressPrev;
    Block* addressNext = b->addressNext;
    char* regionStart = b->regionStart;
    size_t regionSize = b->regionSize;

    // The header moves to the region start, so slack in front joins it.
    Block* f = reinterpret_cast<Block*>(regionStart);
    if (f != b)
        Forget(b);
    WriteFreeHeader(f, regionSize, addressPrev, addressNext);
    if (f != b)
        LinkAddressNeighbours(f);
    FileFree(Coalesce(f));
}

EngineHeapBlock Describe(const Block* b)
{
    return {b, b->regionStart, b->regionSize, b->requestedSize, b->free != 0,
            EngineHeap::SizeClass(b->regionSize)};
}

} // namespace

void EngineHeap::Init()
{
    ResetLists();
    g_heap.allocationCount = 0;
    g_heap.minSplit = MinimumSplit;
    g_heap.growth = true;
    g_heap.initialised = true;
}

void EngineHeap::Shutdown()
{
    if (CurrentMemoryHooks().Shutdown)
        CurrentMemoryHooks().Shutdown();
    // The pool's storage lives in the chunks about to go.
    if (g_heap.pool)
        DestroyBlockPool();
    for (int i = 0; i < MaxChunks; ++i) {
        if (g_heap.chunks[i]) {
            KAVAN_UNPOISON(g_heap.chunks[i], g_heap.chunkSizes[i]);
            Platform::FreeChunk(g_heap.chunks[i]);
            g_heap.chunks[i] = nullptr;
            g_heap.chunkSizes[i] = 0;
        }
    }
    // Nothing may point into the returned chunks: start over empty.
    ResetLists();
}

void* EngineHeap::Alloc(size_t size)
{
    return AllocTagged(size, "", 0);
}

void* EngineHeap::AllocTagged(size_t size, const char*, uint32_t)
{
    if (size == 0)
        return ZeroSizeBlock;
    if (g_heap.pool && size <= g_heap.pool->BlockSize())
        if (void* block = g_heap.pool->Alloc(size))
            return block;
    Operation op;
    EnsureInitialised();
    return AllocFromHeap(size, false);
}

void* EngineHeap::AllocBestFit(size_t size)
{
    if (size == 0)
        return ZeroSizeBlock;
    Operation op;
    EnsureInitialised();
    return AllocFromHeap(size, true);
}

void EngineHeap::Free(void* block)
{
    if (!block || block == ZeroSizeBlock)
        return;
    if (g_heap.pool && g_heap.pool->Free(block))
        return;
    Operation op;
    Release(block);
}

void EngineHeap::CreateBlockPool(size_t blockSize, size_t count)
{
    // Blocks in use may be out there: a live pool stays.
    if (g_heap.pool)
        return;
    // Free blocks hold a pointer, so blocks are pointer-sized and aligned.
    size_t stride = (blockSize + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
    if (stride == 0)
        stride = sizeof(void*);
    void* record = nullptr;
    void* storage = nullptr;
    if (count <= SIZE_MAX / stride) {
        record = MemAlloc(sizeof(BlockPool));
        storage = record ? MemAlloc(stride * count) : nullptr;
    }
    if (!record || !storage) {
        MemFree(record);
        Fatal("Out of memory: cannot allocate a block pool of %zu blocks of %zu bytes", count,
              blockSize);
    }
    g_heap.pool = new (record) BlockPool(storage, stride * count, stride);
}

void EngineHeap::DestroyBlockPool()
{
    BlockPool* pool = g_heap.pool;
    if (!pool)
        return;
    // Off first, so the storage itself goes back to the heap.
    g_heap.pool = nullptr;
    void* storage = pool->Storage();
    pool->~BlockPool();
    MemFree(pool);
    MemFree(storage);
}

size_t EngineHeap::SumFreeBytes()
{
    size_t sum = 0;
    for (Block* b = g_heap.first; b;) {
        bool peeked = Peek(b);
        if (b->free)
            sum += b->regionSize;
        Block* next = b->addressNext;
        Unpeek(b, peeked);
        b = next;
    }
    return sum;
}

uint32_t EngineHeap::GetAllocationCount()
{
    return g_heap.allocationCount;
}

const BlockPool* EngineHeap::FrontPool()
{
    return g_heap.pool;
}

int EngineHeap::SizeClass(size_t regionSize)
{
    if (regionSize < 2)
        return 0;
    int c = 63 - __builtin_clzll(regionSize);
    return c < kClasses - 1 ? c : kClasses - 1;
}

size_t EngineHeap::ChunkCount()
{
    size_t count = 0;
    for (void* chunk : g_heap.chunks)
        count += chunk != nullptr;
    return count;
}

size_t EngineHeap::FreeListLength(int sizeClass)
{
    if (sizeClass < 0 || sizeClass >= kClasses || !g_heap.initialised)
        return 0;
    size_t count = 0;
    Node& head = g_heap.freeLists[sizeClass];
    for (Node* n = head.next; n != &head;) {
        bool peeked = Peek(n);
        ++count;
        Node* next = n->next;
        Unpeek(n, peeked);
        n = next;
    }
    return count;
}

EngineHeapBlock EngineHeap::DescribeBlock(const void* block)
{
    Block* b = reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(block)) - kHeader);
    bool peeked = Peek(b);
    EngineHeapBlock info = Describe(b);
    Unpeek(b, peeked);
    return info;
}

void EngineHeap::VisitBlocks(void (*visit)(const EngineHeapBlock&, void*), void* context)
{
    for (Block* b = g_heap.first; b;) {
        bool peeked = Peek(b);
        EngineHeapBlock info = Describe(b);
        Block* next = b->addressNext;
        Unpeek(b, peeked);
        visit(info, context);
        b = next;
    }
}
