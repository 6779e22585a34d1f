// Looking a resource up by name in a full texture pool (2000 slots, a linear
// scan of precomputed CRCs after normalising the name), and walking a
// chunked file of 200 chunks in 20 forms from memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Memory/MainHeapMemoryManager.h"
#include "Engine/Core/Resources/ResourcePool.h"
#include "tools/IffWriter.h"

namespace {

// Times two kinds of lookup. The first finds a name, present or missing, in a pool whose 2,000
// slots are filled beforehand. The second opens a nested file image in memory and seeks, reads and
// leaves each of its chunks. Pools, tags and file bytes are function statics, built once however
// often the framework calls a benchmark again.
void DropLine(const char*) {}

void NoParse(ResourcePool*, const uint8_t*, int32_t, int32_t) {}

struct FullPool {
    // Declared before the pool, which takes its address, so it is built first and destroyed last.
    MainHeapMemoryManager manager{nullptr, 0};
    ResourcePool pool{&manager, NoParse, nullptr, nullptr, 2000};
    std::vector<ResourceRef> refs;
    std::vector<std::string> names;

    FullPool()
    {
        SetTextOutput(DropLine, nullptr);
        for (int i = 0; i < 2000; ++i) {
            // Slot 1999 becomes "Data\Textures\Level19\Texture1999.dds", since 1999 / 100 is 19.
            names.push_back("Data\\Textures\\Level" + std::to_string(i / 100) + "\\Texture" + std::to_string(i) + ".dds");
            refs.push_back(pool.FindOrAddSlot(names.back().c_str()));
        }
    }
};

void BM_FindByNameLastOf2000(benchmark::State& state)
{
    static FullPool full;
    // Names the last slot added, but with other case and slashes, so it matches only once the name
    // is normalised.
    const char* name = "data/textures/level19/TEXTURE1999.DDS";
    for (auto _ : state)
        benchmark::DoNotOptimize(full.pool.FindByName(name));
}
BENCHMARK(BM_FindByNameLastOf2000);

void BM_FindByNameMissIn2000(benchmark::State& state)
{
    static FullPool full;
    for (auto _ : state)
        benchmark::DoNotOptimize(full.pool.FindByName("data\\textures\\missing.dds"));
}
BENCHMARK(BM_FindByNameMissIn2000);

// "F0".."F19" and "C0".."C9".
struct Tags {
    // Four bytes just hold the longest tag, "F19", and its terminator.
    char forms[20][4];
    char chunks[10][4];
    Tags()
    {
        for (int i = 0; i < 20; ++i)
            std::snprintf(forms[i], sizeof forms[i], "F%d", i);
        for (int i = 0; i < 10; ++i)
            std::snprintf(chunks[i], sizeof chunks[i], "C%d", i);
    }
};

std::vector<uint8_t> ChunkedFile(const Tags& tags)
{
    Tools::IffWriter w;
    w.BeginForm("FILE");
    for (int f = 0; f < 20; ++f) {
        w.BeginForm(tags.forms[f]);
        for (int c = 0; c < 10; ++c)
            w.Chunk(tags.chunks[c], std::vector<uint8_t>(64, uint8_t(c)));
        w.EndForm();
    }
    w.EndForm();
    return w.Build();
}

void BM_IffOpenAndReadEveryChunk(benchmark::State& state)
{
    static const Tags tags;
    static const std::vector<uint8_t> bytes = ChunkedFile(tags);
    // As large as the 64-byte chunks ChunkedFile writes; the read below takes its length from the
    // chunk, so both sizes must change together.
    uint8_t buffer[64];
    for (auto _ : state) {
        Iff iff;
        iff.openMemory("bench", bytes.data(), bytes.size());
        iff.seekForm("FILE");
        // Forms and chunks are asked for last first, so the wanted one is never the one right
        // after the last read.
        for (int f = 19; f >= 0; --f) {
            iff.seekForm(tags.forms[f]);
            for (int c = 9; c >= 0; --c) {
                iff.seekChunk(tags.chunks[c]);
                iff.readBytes(buffer, iff.chunkLength());
                // Each chunk is left before the next is sought, and each form after its ten
                // chunks, which brings the reader back to the level where the next seek must
                // start.
                iff.exitChunk();
            }
            iff.exitForm();
        }
        benchmark::DoNotOptimize(buffer[0]);
    }
    // 20 forms of 10 chunks each; change it with the loops above.
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_IffOpenAndReadEveryChunk);

} // namespace
