/*
 * Holds the shared formula context and the accessor set its readers call, which starts with
 * constant-returning functions so that it can be called before any are installed.
 */
#include "Shared/Particle/Formula/FormulaContext.h"

namespace {

float NoFloat(Particle*)
{
    return 0.0f;
}

int32_t NoInt(Particle*)
{
    return 0;
}

const FormulaParticleAccess kNoAccess = { NoFloat, NoFloat, NoInt, NoFloat, NoInt };

} // namespace

FormulaContext g_formulaContext;
FormulaParticleAccess g_formulaParticleAccess = kNoAccess;

FormulaParticleAccess SetFormulaParticleAccess(const FormulaParticleAccess* access)
{
    const FormulaParticleAccess previous = g_formulaParticleAccess;
    g_formulaParticleAccess = access ? *access : kNoAccess;
    return previous;
}
