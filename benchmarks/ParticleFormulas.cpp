// The 190 formula texts of the compiled table, evaluated for a particle at
// several times: by the interpreter, and by their compiled functions. The
// two are checked to agree before timing. Items are evaluations.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "Shared/Particle/Formula/FormulaContext.h"
#include "Shared/Particle/Formula/FormulaTable.h"
#include "Shared/Particle/Formula/ParticleFormula.h"

namespace {

// Evaluates every row of the formula table for a small struct passed off as a Particle. Install
// publishes the reader functions and the particle's address through globals, so it must run before
// any evaluation. Agree then compares both ways of evaluating, and a mismatch skips the timing.
// The evaluation loops move t on before each pass, so the inputs keep changing, while the Find
// benchmark needs no particle because it takes only the text.
struct BenchParticle {
    float t = 0.0f;
    int32_t index = 3;
};

float ReadT(Particle* p)
{
    // The pointer is really the BenchParticle given to Install, so the cast back holds only while
    // formulas reach the particle through these readers.
    return reinterpret_cast<BenchParticle*>(p)->t;
}

float ReadLife(Particle*)
{
    return 4.0f;
}

int32_t ReadIndex(Particle* p)
{
    return reinterpret_cast<BenchParticle*>(p)->index;
}

float ReadRatio(Particle*)
{
    return 0.25f;
}

int32_t ReadCount(Particle*)
{
    return 13;
}

const FormulaParticleAccess kAccess = { ReadT, ReadLife, ReadIndex, ReadRatio, ReadCount };

void Install(BenchParticle& particle)
{
    SetFormulaParticleAccess(&kAccess);
    g_formulaContext.particle = reinterpret_cast<Particle*>(&particle);
}

bool Agree(BenchParticle& particle)
{
    // These times all lie within the life of 4 that ReadLife returns.
    for (float t : { 0.0f, 0.3f, 1.7f, 3.5f }) {
        particle.t = t;
        for (size_t i = 0; i < kFormulaTableRows; ++i) {
            const float a = ParticleFormula::Evaluate(g_formulaTable[i].text);
            const float b = g_formulaTable[i].function();
            // The tolerance is absolute up to a result of 1 and relative above it: 0.0001 for 0.5,
            // but 0.02 for 200.
            if (std::fabs(a - b) > 1e-4f * std::fmax(1.0f, std::fabs(a)))
                return false;
        }
    }
    return true;
}

void FormulaTable_Interpreted(benchmark::State& state)
{
    BenchParticle particle;
    Install(particle);
    if (!Agree(particle))
        state.SkipWithError("interpreter and compiled table disagree");
    int64_t evaluations = 0;
    for (auto _ : state) {
        // Agree leaves t at 3.5, so the first timed pass runs at 3.501.
        particle.t += 0.001f;
        for (size_t i = 0; i < kFormulaTableRows; ++i)
            benchmark::DoNotOptimize(ParticleFormula::Evaluate(g_formulaTable[i].text));
        evaluations += int64_t(kFormulaTableRows);
    }
    state.SetItemsProcessed(evaluations);
}

void FormulaTable_Compiled(benchmark::State& state)
{
    BenchParticle particle;
    Install(particle);
    if (!Agree(particle))
        state.SkipWithError("interpreter and compiled table disagree");
    int64_t evaluations = 0;
    for (auto _ : state) {
        particle.t += 0.001f;
        for (size_t i = 0; i < kFormulaTableRows; ++i)
            benchmark::DoNotOptimize(g_formulaTable[i].function());
        evaluations += int64_t(kFormulaTableRows);
    }
    state.SetItemsProcessed(evaluations);
}

// Binding a definition's texts: Find scans the table.
void FormulaTable_Find(benchmark::State& state)
{
    int64_t finds = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < kFormulaTableRows; ++i)
            benchmark::DoNotOptimize(ParticleFormula::Find(g_formulaTable[i].text));
        // Items here are lookups, not evaluations.
        finds += int64_t(kFormulaTableRows);
    }
    state.SetItemsProcessed(finds);
}

} // namespace

BENCHMARK(FormulaTable_Interpreted);
BENCHMARK(FormulaTable_Compiled);
BENCHMARK(FormulaTable_Find);
