// The engine's CRC-32 against zlib's on the same buffers: short normalised
// file names (the common case) and large blocks (archive checks).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "Engine/Core/Identity/Crc32.h"

namespace {

// Each run fills a buffer of the size given by its Arg with the same repeatable bytes, then times
// one checksum call per iteration and reports bytes per second. The zlib run first checks that
// both functions agree.
std::vector<uint8_t> MakeBuffer(size_t size)
{
    std::vector<uint8_t> buffer(size);
    uint32_t seed = 1;
    for (uint8_t& b : buffer) {
        // The state wraps modulo 2^32, which gives its low bits short periods, so each byte comes
        // from the top.
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return buffer;
}

void EngineCrc32(benchmark::State& state)
{
    std::vector<uint8_t> buffer = MakeBuffer(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc32(buffer.data(), buffer.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void ZlibCrc32(benchmark::State& state)
{
    std::vector<uint8_t> buffer = MakeBuffer(size_t(state.range(0)));
    // Compared outside the timed loop; after SkipWithError here the loop body does not run.
    if (crc32(0, buffer.data(), uInt(buffer.size())) != Crc32(buffer.data(), buffer.size()))
        state.SkipWithError("zlib and the engine disagree");
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, buffer.data(), uInt(buffer.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

} // namespace

BENCHMARK(EngineCrc32)->Arg(24)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(ZlibCrc32)->Arg(24)->Arg(64)->Arg(4096)->Arg(1 << 20);
