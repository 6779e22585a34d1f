// The engine heap against the C library's malloc/free on the same streams of
// requests: mixes of 16 B to 64 KB blocks with interleaved frees, and runs of
// 1-32 byte blocks, which the front pool serves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Engine/Core/Memory/EngineHeap.h"

namespace {

struct Op {
    uint32_t slot;
    uint32_t size;
};

struct Random {
    uint64_t state;
    uint32_t Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
    double Unit() { return Next() / 2147483648.0; }
};

enum class Mix { LogUniform, GameLike };

// A slot is freed when it holds a block, else filled with the op's size, so
// about half the slots are live at any time and frees come in random order.
std::vector<Op> MakeOps(Mix mix, uint32_t slots)
{
    Random rng{42};
    std::vector<Op> ops(1 << 16);
    for (Op& op : ops) {
        op.slot = rng.Next() % slots;
        double size;
        if (mix == Mix::LogUniform) {
            size = 16.0 * std::exp2(rng.Unit() * 12.0);  // 16 B .. 64 KB
        } else {
            // Mostly small objects, some buffers, a few large ones.
            uint32_t r = rng.Next() % 100;
            if (r < 80)
                size = 16.0 * std::exp2(rng.Unit() * 4.0);  // 16 .. 256 B
            else if (r < 95)
                size = 256.0 * std::exp2(rng.Unit() * 4.0);  // 256 B .. 4 KB
            else
                size = 4096.0 * std::exp2(rng.Unit() * 4.0);  // 4 .. 64 KB
        }
        op.size = uint32_t(size);
    }
    return ops;
}

struct EngineAllocs {
    static void Begin()
    {
        EngineHeap::Shutdown();
        EngineHeap::Init();
    }
    static void End() { EngineHeap::Shutdown(); }
    static void* Alloc(size_t n) { return EngineHeap::Alloc(n); }
    static void Free(void* p) { EngineHeap::Free(p); }
};

struct EnginePoolAllocs : EngineAllocs {
    static void Begin()
    {
        EngineAllocs::Begin();
        EngineHeap::CreateBlockPool(32, 3072);
    }
    static void End()
    {
        EngineHeap::DestroyBlockPool();
        EngineAllocs::End();
    }
};

struct GlibcAllocs {
    static void Begin() {}
    static void End() {}
    static void* Alloc(size_t n) { return std::malloc(n); }
    static void Free(void* p) { std::free(p); }
};

template <class A>
void RunOps(const std::vector<Op>& ops, std::vector<void*>& live, size_t& cursor)
{
    const Op& op = ops[cursor];
    if (++cursor == ops.size())
        cursor = 0;
    void*& p = live[op.slot];
    if (p) {
        A::Free(p);
        p = nullptr;
    } else {
        p = A::Alloc(op.size);
        static_cast<char*>(p)[0] = 1;
    }
}

template <class A, Mix M>
void MixedSizes(benchmark::State& state)
{
    const uint32_t slots = uint32_t(state.range(0));
    const std::vector<Op> ops = MakeOps(M, slots);
    std::vector<void*> live(slots, nullptr);
    A::Begin();
    size_t cursor = 0;
    // Reach the steady state first: every page the allocator will use has
    // been touched, so page faults do not swamp the figures.
    for (size_t i = 0; i < 8 * ops.size(); ++i)
        RunOps<A>(ops, live, cursor);
    for (auto _ : state)
        RunOps<A>(ops, live, cursor);
    state.SetItemsProcessed(int64_t(state.iterations()));
    for (void*& p : live)
        if (p)
            A::Free(p);
    A::End();
}

// Runs of 1-32 byte blocks freed in a shuffled order.
template <class A>
void SmallBlocks(benchmark::State& state)
{
    const size_t count = size_t(state.range(0));
    std::vector<void*> blocks(count);
    std::vector<size_t> order(count);
    Random rng{7};
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    for (size_t i = count; i > 1; --i)
        std::swap(order[i - 1], order[rng.Next() % i]);
    A::Begin();
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            blocks[i] = A::Alloc(1 + i % 32);
            static_cast<char*>(blocks[i])[0] = 1;
        }
        for (size_t i = 0; i < count; ++i)
            A::Free(blocks[order[i]]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
    A::End();
}

} // namespace

BENCHMARK(MixedSizes<EngineAllocs, Mix::LogUniform>)->Name("Mix16To64K/EngineHeap")->Arg(1000)->Arg(20000);
BENCHMARK(MixedSizes<GlibcAllocs, Mix::LogUniform>)->Name("Mix16To64K/Glibc")->Arg(1000)->Arg(20000);
BENCHMARK(MixedSizes<EngineAllocs, Mix::GameLike>)->Name("MixGameLike/EngineHeap")->Arg(1000)->Arg(20000);
BENCHMARK(MixedSizes<GlibcAllocs, Mix::GameLike>)->Name("MixGameLike/Glibc")->Arg(1000)->Arg(20000);
BENCHMARK(SmallBlocks<EnginePoolAllocs>)->Name("Small1To32/EngineFrontPool")->Arg(1000);
BENCHMARK(SmallBlocks<EngineAllocs>)->Name("Small1To32/EngineHeapNoPool")->Arg(1000);
BENCHMARK(SmallBlocks<GlibcAllocs>)->Name("Small1To32/Glibc")->Arg(1000);
