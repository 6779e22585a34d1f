#pragma once
// The one record every particle formula reads: the current particle and its
// age. The callers write it before an evaluation; it keeps its values between
// evaluations. The particle's values come through accessors that the particle
// runtime installs (tests install their own), so formulas need nothing else
// of the particle.
#include <cstdint>

class Particle;

struct FormulaParticleAccess {
    // t, computed on first use in an update; never below 0.
    float (*t)(Particle* particle);
    // The life time of the particle's definition, in seconds.
    float (*lifeTime)(Particle* particle);
    int32_t (*index)(Particle* particle);
    float (*indexRatio)(Particle* particle);
    // The particle's count; 0 reads as 1.
    int32_t (*count)(Particle* particle);
};

struct FormulaContext {
    Particle* particle = nullptr;
    float age = 0.0f;
};

extern FormulaContext g_formulaContext;
extern FormulaParticleAccess g_formulaParticleAccess;

// Installs the accessors (null puts back ones that read 0 and a count of 1);
// returns the previous ones.
FormulaParticleAccess SetFormulaParticleAccess(const FormulaParticleAccess* access);

// The variables of the language, read from the context. Without a current
// particle they read 0 (and n reads 1).
inline float FormulaT()
{
    Particle* p = g_formulaContext.particle;
    return p ? g_formulaParticleAccess.t(p) : 0.0f;
}

inline float FormulaLifeTime()
{
    Particle* p = g_formulaContext.particle;
    return p ? g_formulaParticleAccess.lifeTime(p) : 0.0f;
}

inline int32_t FormulaIndex()
{
    Particle* p = g_formulaContext.particle;
    return p ? g_formulaParticleAccess.index(p) : 0;
}

inline float FormulaIndexRatio()
{
    Particle* p = g_formulaContext.particle;
    return p ? g_formulaParticleAccess.indexRatio(p) : 0.0f;
}

inline int32_t FormulaCount()
{
    Particle* p = g_formulaContext.particle;
    const int32_t n = p ? g_formulaParticleAccess.count(p) : 0;
    return n == 0 ? 1 : n;
}

// tr: t over the life time, 0 when that is 0.
inline float FormulaTimeRatio()
{
    const float tmax = FormulaLifeTime();
    return tmax == 0.0f ? 0.0f : FormulaT() / tmax;
}

// ttd: the time left to live.
inline float FormulaTimeToDie()
{
    return FormulaLifeTime() - FormulaT();
}
