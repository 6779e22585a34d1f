// Small-block allocator against the C library heap, 8 to 256 byte blocks.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <vector>

#include "Engine/Core/Memory/SmallBlockAllocator.h"

namespace {

constexpr int Batch = 1000;

// The engine heap never gives memory back to the system; keep glibc from
// trimming and mapping too, so that neither side pays for page faults.
struct NoTrim {
    NoTrim()
    {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
    }
} g_noTrim;

// Allocate a batch of blocks, then free them all (chunks stay in use while
// the batch lives).
void BM_SmallBlockBatch(benchmark::State& state)
{
    SmallBlockAllocator allocator;
    size_t size = size_t(state.range(0));
    std::vector<void*> blocks(Batch);
    for (auto _ : state) {
        for (void*& block : blocks)
            block = allocator.Alloc(size);
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks)
            allocator.Free(block);
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}

void BM_MallocBatch(benchmark::State& state)
{
    size_t size = size_t(state.range(0));
    std::vector<void*> blocks(Batch);
    for (auto _ : state) {
        for (void*& block : blocks)
            block = std::malloc(size);
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks)
            std::free(block);
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}

// One allocation freed at once, with another block of the bucket alive so
// that its chunk stays.
void BM_SmallBlockPair(benchmark::State& state)
{
    SmallBlockAllocator allocator;
    size_t size = size_t(state.range(0));
    void* keeper = allocator.Alloc(size);
    for (auto _ : state) {
        void* block = allocator.Alloc(size);
        benchmark::DoNotOptimize(block);
        allocator.Free(block);
    }
    allocator.Free(keeper);
    state.SetItemsProcessed(state.iterations());
}

// The same with no other block alive: every pair creates and frees a chunk.
void BM_SmallBlockLonePair(benchmark::State& state)
{
    SmallBlockAllocator allocator;
    size_t size = size_t(state.range(0));
    for (auto _ : state) {
        void* block = allocator.Alloc(size);
        benchmark::DoNotOptimize(block);
        allocator.Free(block);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MallocPair(benchmark::State& state)
{
    size_t size = size_t(state.range(0));
    for (auto _ : state) {
        void* block = std::malloc(size);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
    state.SetItemsProcessed(state.iterations());
}

// Mixed sizes 8 to 252, freed in a scattered order.
void BM_SmallBlockMixed(benchmark::State& state)
{
    SmallBlockAllocator allocator;
    std::vector<void*> blocks(Batch);
    for (auto _ : state) {
        for (int i = 0; i < Batch; ++i)
            blocks[size_t(i)] = allocator.Alloc(size_t(8 + (i * 37) % 245));
        benchmark::DoNotOptimize(blocks.data());
        for (int i = 0; i < Batch; ++i)
            allocator.Free(blocks[size_t((i * 7) % Batch)]);
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}

void BM_MallocMixed(benchmark::State& state)
{
    std::vector<void*> blocks(Batch);
    for (auto _ : state) {
        for (int i = 0; i < Batch; ++i)
            blocks[size_t(i)] = std::malloc(size_t(8 + (i * 37) % 245));
        benchmark::DoNotOptimize(blocks.data());
        for (int i = 0; i < Batch; ++i)
            std::free(blocks[size_t((i * 7) % Batch)]);
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}

} // namespace

// 252 bytes is the largest request the buckets serve (256 with the size word).
#define SIZES ->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Arg(252)
BENCHMARK(BM_SmallBlockBatch) SIZES;
BENCHMARK(BM_MallocBatch) SIZES;
BENCHMARK(BM_SmallBlockPair) SIZES;
BENCHMARK(BM_MallocPair) SIZES;
BENCHMARK(BM_SmallBlockLonePair)->Arg(8)->Arg(252);
BENCHMARK(BM_SmallBlockMixed);
BENCHMARK(BM_MallocMixed);
