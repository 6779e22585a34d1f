#pragma once
// A particle for formulas: the values the formula language reads, installed
// as the current particle for the life of the scope.
#include <cstdint>

#include "Shared/Particle/Formula/FormulaContext.h"

namespace ParticleTest {

struct FormulaParticle {
    float t = 0.0f;
    float lifeTime = 0.0f;
    int32_t index = 0;
    float indexRatio = 0.0f;
    int32_t count = 0;
    int tReads = 0;
};

class FormulaParticleScope {
public:
    explicit FormulaParticleScope(FormulaParticle* particle, float age = 0.0f);
    ~FormulaParticleScope();
    FormulaParticleScope(const FormulaParticleScope&) = delete;
    FormulaParticleScope& operator=(const FormulaParticleScope&) = delete;

private:
    FormulaParticleAccess m_previous;
    FormulaContext m_previousContext;
};

} // namespace ParticleTest
