// PtrVector and OrderedMap against std::vector and std::map, with the
// small-block allocator behind the container hooks as in the game.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "Engine/Core/Containers/OrderedMap.h"
#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"

namespace {

// The engine heap never gives memory back to the system; keep glibc from
// trimming and mapping too, so that neither side pays for page faults.
struct Setup {
    // Runs from the constructor of a namespace-scope object, so the heap settings and the
    // allocator are in place before main starts any benchmark.
    Setup()
    {
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        InstallSmallBlockAllocator();
    }
} g_setup;

// The seed is fixed, so equal n gives the same keys in the same order and both maps of a pair do
// the same work. The cast from 32 unsigned bits makes about half the keys negative. Duplicates are
// not removed: 100000 draws from 2^32 values are expected to hold about one repeated pair.
std::vector<int32_t> Keys(size_t n)
{
    std::mt19937 random(1234);
    std::vector<int32_t> keys(n);
    for (int32_t& key : keys)
        key = int32_t(random());
    return keys;
}

void BM_PtrVectorPushBack(benchmark::State& state)
{
    size_t n = size_t(state.range(0));
    int x = 0;
    for (auto _ : state) {
        // Made anew in each iteration with no reserve, so the time covers growth from empty and
        // the destructor as well as the pushes.
        PtrVector<int> v;
        for (size_t i = 0; i < n; ++i)
            v.PushBack(&x);
        benchmark::DoNotOptimize(v.Begin());
    }
    // Counts pushes, not iterations: with n = 100, ten iterations report 1000 items.
    state.SetItemsProcessed(state.iterations() * int64_t(n));
}

void BM_StdVectorPushBack(benchmark::State& state)
{
    size_t n = size_t(state.range(0));
    int x = 0;
    for (auto _ : state) {
        std::vector<int*> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back(&x);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
}

void BM_OrderedMapInsert(benchmark::State& state)
{
    // Drawn before the timed loop, so the cost of the generator stays out of the figure.
    std::vector<int32_t> keys = Keys(size_t(state.range(0)));
    for (auto _ : state) {
        OrderedMap<> map;
        for (int32_t key : keys)
            map.Insert(key, uint32_t(key));
        benchmark::DoNotOptimize(map.Count());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(keys.size()));
}

void BM_StdMapInsert(benchmark::State& state)
{
    std::vector<int32_t> keys = Keys(size_t(state.range(0)));
    for (auto _ : state) {
        std::map<int32_t, uint32_t> map;
        // A repeated key keeps its first entry, which changes nothing since the value derives from
        // the key.
        for (int32_t key : keys)
            map.emplace(key, uint32_t(key));
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(keys.size()));
}

void BM_OrderedMapFind(benchmark::State& state)
{
    std::vector<int32_t> keys = Keys(size_t(state.range(0)));
    OrderedMap<> map;
    // Filled once, untimed. The lookups below repeat the insertion order, which is random with
    // respect to key order, and look up only inserted keys, so misses are not measured.
    for (int32_t key : keys)
        map.Insert(key, uint32_t(key));
    for (auto _ : state) {
        // Unsigned, so the sum may wrap without harm; it exists to make each lookup's result used.
        uint32_t sum = 0;
        for (int32_t key : keys)
            sum += map.Find(key).GetValue();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(keys.size()));
}

void BM_StdMapFind(benchmark::State& state)
{
    std::vector<int32_t> keys = Keys(size_t(state.range(0)));
    std::map<int32_t, uint32_t> map;
    for (int32_t key : keys)
        map.emplace(key, uint32_t(key));
    for (auto _ : state) {
        uint32_t sum = 0;
        // Dereferenced without a check against end(), which holds because each key was inserted
        // above.
        for (int32_t key : keys)
            sum += map.find(key)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(keys.size()));
}

} // namespace

BENCHMARK(BM_PtrVectorPushBack)->Arg(100)->Arg(10000);
BENCHMARK(BM_StdVectorPushBack)->Arg(100)->Arg(10000);
BENCHMARK(BM_OrderedMapInsert)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdMapInsert)->Arg(1000)->Arg(100000);
BENCHMARK(BM_OrderedMapFind)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdMapFind)->Arg(1000)->Arg(100000);
