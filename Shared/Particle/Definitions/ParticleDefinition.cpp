/*
 * Holds the rules for filling, completing and querying one particle definition. Values are set
 * while the definition is read, and Finish then derives flags, rates and formula functions from
 * them. The frame queries depend on the grid side and its table, which are changed together.
 */
#include "Shared/Particle/Definitions/ParticleDefinition.h"

#include <cmath>

#include "Shared/Particle/Definitions/ParticleKeywords.h"
#include "Shared/Particle/Formula/ParticleFormula.h"

namespace {

// The cause that particle collisions raise.
constexpr int32_t kCollisionCause = 1;

} // namespace

ParticleDefinition::ParticleDefinition()
{
    m_localTransform.SetIdentity();
    m_frameTable = GetFrameTable(1);
}

void ParticleDefinition::SetFormula(int32_t slot, const char* text)
{
    if (slot >= 0 && slot < kFormulaSlots)
        m_formulaText[slot] = text;
}

FormulaFunction ParticleDefinition::GetFormulaFunction(int32_t slot) const
{
    // The fade slot is 14 but its function sits at index 13, the last of the 14 entries, so it
    // needs its own case before the range test.
    if (slot == kFormulaFade)
        return m_formula[13];
    return slot >= 0 && slot < 10 ? m_formula[slot] : nullptr;
}

void ParticleDefinition::SetFlag(uint32_t bit, int32_t value)
{
    if (value)
        m_flags |= bit;
    else
        m_flags &= ~bit;
}

void ParticleDefinition::SetLifetime(float lifetime)
{
    m_lifetime = std::fabs(lifetime);
}

void ParticleDefinition::SetLifetimeVariance(float variance)
{
    m_lifetimeVariance = std::fabs(variance);
}

FrameRect ParticleDefinition::GetFrameRect(int32_t frame) const
{
    if (!m_frameTable || m_gridSide < 1)
        return FrameRect{0.0f, 0.0f, 1.0f, 1.0f};
    // Negative frames wrap from the end: with side 2, frame -1 leaves remainder -1, and adding 4
    // gives the last frame, 3.
    const int32_t n = m_gridSide * m_gridSide;
    int32_t k = frame % n;
    if (k < 0)
        k += n;
    return m_frameTable[k];
}

void ParticleDefinition::GetFrameRect(int32_t frame, float* minUV, float* maxUV) const
{
    const FrameRect r = GetFrameRect(frame);
    minUV[0] = r.uMin;
    minUV[1] = r.vMin;
    maxUV[0] = r.uMax;
    maxUV[1] = r.vMax;
}

void ParticleDefinition::SetFrameGrid(int32_t framesPerTexture)
{
    int32_t side;
    switch (framesPerTexture) {
    case 0:
    case 1:
        side = 1;
        break;
    case 4:
        side = 2;
        break;
    case 16:
        side = 4;
        break;
    case 64:
        side = 8;
        break;
    case 256:
        side = 16;
        break;
    default:
        // An unknown count leaves the side and the table as they were, so the two still agree.
        return;
    }
    m_gridSide = side;
    m_frameTable = GetFrameTable(side);
}

int32_t ParticleDefinition::TexturesNeeded() const
{
    // Rounds up in 64 bits so the sum cannot overflow: first frame 3 plus 14 frames at side 4 is
    // 17, and (17 + 15) / 16 gives 2 textures.
    const int64_t frames = int64_t(m_firstFrame) + int64_t(m_frameCount);
    const int64_t perTexture = int64_t(m_gridSide) * m_gridSide;
    const int64_t needed = (frames + perTexture - 1) / perTexture;
    return needed > INT32_MAX ? INT32_MAX : int32_t(needed);
}

void ParticleDefinition::RecordMaxAge(Particle* emitter, float age)
{
    // The start value of -1 lets an age of 0 count; on a tie the earlier emitter is kept.
    if (age > m_maxAgeSeen) {
        m_maxAgeSeen = age;
        m_maxAgeEmitter = emitter;
    }
}

// Must run once per definition, since the colour middle is scaled in place, and after the
// resources are loaded, since they can set the frame count.
void ParticleDefinition::Finish()
{
    const bool angular = m_angularAcceleration.x != 0.0f || m_angularAcceleration.y != 0.0f
        || m_angularAcceleration.z != 0.0f;
    SetFlag(PDF_HAS_ANGULAR_ACCELERATION, angular);
    const bool scaleChanges = !m_formulaText[kFormulaScaleX].IsEmpty()
        || !m_formulaText[kFormulaScaleY].IsEmpty() || !m_formulaText[kFormulaScaleZ].IsEmpty()
        || m_endScale.x != -1.0f || m_endScale.y != -1.0f || m_endScale.z != -1.0f;
    SetFlag(PDF_SCALE_CHANGES, scaleChanges);
    // Comes before the colour period is derived, so a single-frame definition with no period of
    // its own keeps 0.
    if (m_frameCount <= 1) {
        m_frameRate = 0.0f;
        m_frameRateVariance = 0.0f;
    }
    // With no frames the period stays 0 (the colour cycle counts it as a
    // tiny period rather than dividing by zero).
    if (m_colourPeriod == 0.0f && m_frameCount > 0)
        m_colourPeriod = m_frameRate / float(m_frameCount);
    // Turns a percentage into a fraction: 50 becomes 0.5.
    m_colourMiddle *= 0.01f;
    if (HasFlag(PDF_MESH))
        m_frameCount = 0;
    SetFlag(PDF_HAS_COLLISION_LINKS, m_links.HasCause(kCollisionCause));
    BindFormulas();
    // With one frame there is no random start to choose, so these modes become their plain forms.
    // A mesh has just had its count set to 0 and keeps its mode.
    if (m_frameCount == 1) {
        switch (m_frameAnimation) {
        case kFrameLoopRandom:
            m_frameAnimation = kFrameLoop;
            break;
        case kFrameOnceRandom:
            m_frameAnimation = kFrameOnce;
            break;
        case kFrameToEndRandom:
            m_frameAnimation = kFrameToEnd;
            break;
        case kFramePingPongRandom:
            m_frameAnimation = kFramePingPong;
            break;
        case kFrameLifeRandom:
            m_frameAnimation = kFrameLife;
            break;
        default:
            break;
        }
    }
}

void ParticleDefinition::BindFormulas()
{
    const bool kinematic = HasFlag(PDF_KINEMATIC);
    for (int32_t slot = 0; slot < 10; ++slot) {
        // A kinematic definition takes no offset or rotation formulas; these entries keep the null
        // they were created with.
        if (kinematic && slot >= 1 && slot <= 6)
            continue;
        m_formula[slot] = ParticleFormula::Find(m_formulaText[slot].CStr());
    }
    m_formula[13] = ParticleFormula::Find(m_formulaText[kFormulaFade].CStr());
}
