// The engine's own math functions against the C library's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"

namespace {

// Times the engine's sine, arctangent, logarithm, exponential and power against the standard
// library's, each pair over the same 1,024 evenly spaced inputs. A benchmark hands its range and a
// lambda to RunFloat or RunDouble, which fills the table before timing starts and then calls the
// lambda on every entry in each iteration. Items are single calls, so the two rates of a pair
// compare directly.
constexpr int kCount = 1024;

// hi itself is not reached: from -10 to 10 the step is 20/1024, about 0.0195, so v[512] is 0 and
// the last entry about 9.98.
std::vector<float> Inputs(float lo, float hi)
{
    std::vector<float> v(kCount);
    for (int i = 0; i < kCount; ++i)
        v[i] = lo + (hi - lo) * float(i) / float(kCount);
    return v;
}

template <class F>
void RunFloat(benchmark::State& state, float lo, float hi, F f)
{
    std::vector<float> in = Inputs(lo, hi);
    for (auto _ : state)
        for (float x : in)
            benchmark::DoNotOptimize(f(x));
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}

template <class F>
void RunDouble(benchmark::State& state, float lo, float hi, F f)
{
    // The table stays float and is widened per call, so both libraries get identical doubles.
    std::vector<float> in = Inputs(lo, hi);
    for (auto _ : state)
        for (float x : in)
            benchmark::DoNotOptimize(f(double(x)));
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}

void EngineSin(benchmark::State& s) { RunFloat(s, -10.0f, 10.0f, [](float x) { return Sin(x); }); }
void LibmSin(benchmark::State& s) { RunFloat(s, -10.0f, 10.0f, [](float x) { return std::sin(x); }); }
void EngineATan(benchmark::State& s) { RunFloat(s, -20.0f, 20.0f, [](float x) { return ATan(x); }); }
void LibmATan(benchmark::State& s) { RunFloat(s, -20.0f, 20.0f, [](float x) { return std::atan(x); }); }
void EngineLog(benchmark::State& s) { RunDouble(s, 0.001f, 1000.0f, [](double x) { return Log(x); }); }
void LibmLog(benchmark::State& s) { RunDouble(s, 0.001f, 1000.0f, [](double x) { return std::log(x); }); }
void EngineExp(benchmark::State& s) { RunDouble(s, -50.0f, 50.0f, [](double x) { return Exp(x); }); }
void LibmExp(benchmark::State& s) { RunDouble(s, -50.0f, 50.0f, [](double x) { return std::exp(x); }); }
// The base stays positive because a negative one has no real 1.7th power.
void EnginePow(benchmark::State& s) { RunDouble(s, 0.01f, 100.0f, [](double x) { return Pow(x, 1.7); }); }
void LibmPow(benchmark::State& s) { RunDouble(s, 0.01f, 100.0f, [](double x) { return std::pow(x, 1.7); }); }

} // namespace

BENCHMARK(EngineSin);
BENCHMARK(LibmSin);
BENCHMARK(EngineATan);
BENCHMARK(LibmATan);
BENCHMARK(EngineLog);
BENCHMARK(LibmLog);
BENCHMARK(EngineExp);
BENCHMARK(LibmExp);
BENCHMARK(EnginePow);
BENCHMARK(LibmPow);
