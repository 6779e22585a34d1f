/*
 * Lets a plain FormulaParticle pose as the engine's Particle: formulas receive an opaque pointer
 * and a set of reader functions that cast it back. The scope saves both globals and restores them,
 * so nested scopes must end in reverse order.
 */
#include "FormulaTestSupport.h"

namespace ParticleTest {
namespace {

// Valid only for pointers that began as a FormulaParticle, as those installed by the scope do.
FormulaParticle* Of(Particle* particle)
{
    return reinterpret_cast<FormulaParticle*>(particle);
}

float ReadT(Particle* p)
{
    ++Of(p)->tReads;
    return Of(p)->t;
}

float ReadLifeTime(Particle* p)
{
    return Of(p)->lifeTime;
}

int32_t ReadIndex(Particle* p)
{
    return Of(p)->index;
}

float ReadIndexRatio(Particle* p)
{
    return Of(p)->indexRatio;
}

int32_t ReadCount(Particle* p)
{
    return Of(p)->count;
}

const FormulaParticleAccess kAccess = { ReadT, ReadLifeTime, ReadIndex, ReadIndexRatio, ReadCount };

} // namespace

FormulaParticleScope::FormulaParticleScope(FormulaParticle* particle, float age)
    : m_previous(SetFormulaParticleAccess(&kAccess))
    , m_previousContext(g_formulaContext)
{
    g_formulaContext.particle = reinterpret_cast<Particle*>(particle);
    g_formulaContext.age = age;
}

FormulaParticleScope::~FormulaParticleScope()
{
    SetFormulaParticleAccess(&m_previous);
    g_formulaContext = m_previousContext;
}

} // namespace ParticleTest
