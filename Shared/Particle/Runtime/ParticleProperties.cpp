// The per-frame values a particle derives from its definition: t, index,
// size, colour, alpha, texture frame, render matrix and quad.
#include <cmath>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleKeywords.h"
#include "Shared/Particle/Formula/FormulaContext.h"
#include "Shared/Particle/Formula/ParticleFormula.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleOrientation.h"
#include "Shared/Particle/Runtime/ParticleRenderList.h"

namespace {

// These values are compared directly with the numbers in the definition, so a name inserted in the
// middle would shift the meaning of those after it.
enum ColourCount : int32_t { kColourNone, kColourOne, kColourTwo, kColourThree, kColourFour, kColourFormula };
enum ColourAnimation : int32_t {
    kCycleNone,
    kCycleLoop,
    kCycleLoopRandom,
    kCyclePingPong,
    kCyclePingPongRandom,
    kCycleRandomHold
};
enum Interpolation : int32_t { kLinear, kAccel, kDecel };


// Not a number counts as 0.
float Clamp01(float v)
{
    return !(v > 0.0f) ? 0.0f : v > 1.0f ? 1.0f : v;
}

// Float to int without undefined behaviour: saturates, not-a-number gives 0.
int32_t SaturateToInt(float v)
{
    if (!(v == v))
        return 0;
    // 2147483520 is the largest float below 2^31; the next one, 2147483648, no longer fits an
    // int32_t.
    if (v >= 2147483520.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(v);
}

float AccessT(Particle* p)
{
    return p->GetT();
}

// Formulas see the definition's lifetime, not the particle's own m_lifeTime that size and fades
// use.
float AccessLifeTime(Particle* p)
{
    return p->GetDefinition() ? p->GetDefinition()->m_lifetime : 0.0f;
}

int32_t AccessIndex(Particle* p)
{
    return p->GetIndex();
}

float AccessIndexRatio(Particle* p)
{
    return p->GetIndexRatio();
}

int32_t AccessCount(Particle* p)
{
    return p->GetCount();
}

} // namespace

// Gives the formula code its way to read particle values. The table is static because its address
// is handed over and must outlive this call.
void Particle::InstallFormulaAccess()
{
    static const FormulaParticleAccess access { AccessT, AccessLifeTime, AccessIndex, AccessIndexRatio, AccessCount };
    SetFormulaParticleAccess(&access);
}

bool Particle::HasFormula(int32_t slot) const
{
    return !m_definition->m_formulaText[slot].IsEmpty();
}

// Formulas read their particle from one global context, so it is pointed at this particle first.
// Another particle's formulas may have run in between, for example through a parent's fade. A
// ready function is preferred; otherwise the text is evaluated.
float Particle::EvaluateFormula(int32_t slot)
{
    if (g_formulaContext.particle != this || g_formulaContext.age != m_age) {
        g_formulaContext.particle = this;
        g_formulaContext.age = m_age;
    }
    if (FormulaFunction f = m_definition->GetFormulaFunction(slot))
        return f();
    return ParticleFormula::Evaluate(m_definition->m_formulaText[slot].CStr());
}

float Particle::GetT()
{
    // A negative m_t marks the value as not yet computed, which is why ComputeT never leaves a
    // negative result behind.
    if (m_t < 0.0f)
        ComputeT();
    return m_t;
}

void Particle::ComputeT()
{
    // The plain value is stored before the formula runs: a time formula that asks for t then gets
    // age times rate from GetT instead of calling ComputeT again without end.
    m_t = m_age * m_timeRate;
    if (HasFormula(kFormulaTime))
        m_t = EvaluateFormula(kFormulaTime);
    if (m_t < 0.0f)
        m_t = 0.0f;
}

// Takes the first count that is known: the definition's own, the emitter's planned total, the
// number emitted so far, and last the children now alive. Without a parent the answer is 0.
int32_t Particle::GetCount()
{
    if (m_definition && m_definition->m_count > 0)
        return m_definition->m_count;
    if (!m_parent)
        return 0;
    auto* parent = static_cast<ParticleEmitter*>(m_parent);
    if (parent->m_emitterDefinition && parent->m_emitterDefinition->m_totalCount != 0)
        return parent->m_emitterDefinition->m_totalCount;
    const int32_t emitted = parent->GetEmittedCount();
    return emitted != 0 ? emitted : parent->GetLiveChildCount();
}

void Particle::SetIndex(int32_t index)
{
    m_index = index;
    const int32_t n = GetCount();
    // Spreads the indices over 0 to 1: index 3 of 5 gives 0.75. One particle or none gives 0,
    // which avoids dividing by zero. The ratio is not refreshed when the count changes later.
    m_indexRatio = n > 1 ? float(index) / float(n - 1) : 0.0f;
}

// Each axis is decided separately. A formula wins; otherwise the size runs from start to end over
// the lifetime, so 1 to 3 is 1.5 after a quarter of it. An end of -1 means no change and leaves
// the axis as it is. Just the interpolated size is kept from going negative.
void Particle::UpdateSize()
{
    const ParticleDefinition& d = *m_definition;
    const float* start = &d.m_startScale.x;
    const float* end = &d.m_endScale.x;
    float* size = &m_size.x;
    for (int32_t axis = 0; axis < 3; ++axis) {
        const float offset = m_sizeOffset ? (&m_sizeOffset->x)[axis] : 0.0f;
        if (HasFormula(kFormulaScaleX + axis)) {
            size[axis] = EvaluateFormula(kFormulaScaleX + axis) + offset;
        } else if (end[axis] != -1.0f) {
            float v = start[axis] + (end[axis] - start[axis]) * GetT() / m_lifeTime + offset;
            size[axis] = v < 0.0f ? 0.0f : v;
        }
    }
}

void Particle::UpdateColour()
{
    const ParticleDefinition& d = *m_definition;
    m_flags |= PF_COLOUR_DONE;
    const int32_t count = d.m_colourCount;
    if (count == kColourNone) {
        m_colour[0] = m_colour[1] = m_colour[2] = 255;
        return;
    }
    // Colours are packed with channel 0 in the lowest byte: 0x00C08040 gives 64, 128 and 192.
    const auto channel = [&](int32_t key, int32_t c) { return int32_t((d.m_colours[key] >> (8 * c)) & 0xFF); };
    if (count == kColourOne) {
        for (int32_t c = 0; c < 3; ++c)
            m_colour[c] = uint8_t(channel(0, c));
        return;
    }
    if (count != kColourTwo && count != kColourThree && count != kColourFour)
        return;
    const bool initialised = (m_flags & PF_INITIALISED) != 0;
    // A held random colour is chosen at the first update and must not change afterwards.
    if (d.m_colourAnimation == kCycleRandomHold && initialised)
        return;
    if (!initialised) {
        if (count == kColourFour) {
            // Four colours form two pairs, a range for the start and one for the end. One random
            // share serves all channels of both, so the mix stays on the line between its two
            // keys: 0 and 200 at 0.25 give 50.
            const float c = RandomFloat(0.0f, 1.0f);
            for (int32_t k = 0; k < 3; ++k) {
                m_colourStart[k] = uint8_t(int32_t(channel(0, k) + (channel(1, k) - channel(0, k)) * c));
                m_colourEnd[k] = uint8_t(int32_t(channel(2, k) + (channel(3, k) - channel(2, k)) * c));
            }
        }
        switch (d.m_colourAnimation) {
        case kCycleNone:
            if (!d.HasFlag(PDF_COLOUR_OVER_LIFE))
                m_colourPhase = RandomFloat(0.0f, 1.0f);
            break;
        case kCycleRandomHold:
            m_colourPhase = RandomFloat(0.0f, 1.0f);
            break;
        case kCycleLoop:
        case kCycleLoopRandom:
        case kCyclePingPong:
        case kCyclePingPongRandom: {
            // m_colourPeriod is used as cycles per unit of time, so one cycle lasts 1 / rate. The
            // floor keeps that division finite.
            float rate = d.m_colourPeriod < 0.0001f ? 0.0001f : d.m_colourPeriod;
            m_colourPhase = d.HasFlag(PDF_COLOUR_OVER_LIFE) ? 0.0f : RandomFloat(0.0f, 1.0f / rate);
            if (d.m_colourAnimation == kCycleLoopRandom || d.m_colourAnimation == kCyclePingPongRandom)
                m_colourRandomPhase = RandomFloat(0.0f, 1.0f);
            break;
        }
        default:
            break;
        }
    }
    // Two clocks are possible: t, which a rate or formula may bend, or the plain age.
    const float x = d.HasFlag(PDF_SCALED_CLOCK) ? GetT() : m_age;
    for (int32_t k = 0; k < 3; ++k) {
        int32_t v;
        if (count == kColourThree)
            v = ColourChannel(x, channel(0, k), channel(1, k), channel(2, k));
        else if (count == kColourTwo)
            v = ColourChannel(x, channel(0, k), channel(1, k), 0);
        else
            v = ColourChannel(x, m_colourStart[k], m_colourEnd[k], 0);
        if (v != -1)
            m_colour[k] = uint8_t(v);
    }
}

// Works out one channel for time x, or -1 for "keep the present value". Position u within the
// animation is found first, then the pair of colours it falls between, then the blend.
int32_t Particle::ColourChannel(float x, int32_t a, int32_t b, int32_t c)
{
    const ParticleDefinition& d = *m_definition;
    const int32_t animation = d.m_colourAnimation;
    if (!d.HasFlag(PDF_LIMITED_LIFE) && animation == kCycleNone)
        return a;
    const float rate = d.m_colourPeriod < 0.0001f ? 0.0001f : d.m_colourPeriod;
    float u;
    switch (animation) {
    case kCycleNone:
        u = d.HasFlag(PDF_COLOUR_OVER_LIFE) ? x / m_lifeTime : m_colourPhase;
        break;
    case kCycleLoop:
    case kCycleLoopRandom:
    case kCyclePingPong:
    case kCyclePingPongRandom: {
        float s = m_colourPhase + x;
        if (animation == kCycleLoopRandom || animation == kCyclePingPongRandom)
            s += m_colourRandomPhase / rate;
        // With rate 0.5 a cycle lasts 2, so s = 2.5 gives u = 0.25. Ping-pong runs odd cycles
        // backwards: 2.5 lies in cycle 1, and u becomes 0.75.
        u = std::fmod(s, 1.0f / rate) * rate;
        if (animation == kCyclePingPong || animation == kCyclePingPongRandom) {
            const float turns = std::trunc(s * rate);
            if (std::fmod(turns, 2.0f) != 0.0f)
                u = 1.0f - u;
        }
        break;
    }
    case kCycleRandomHold:
        if (m_flags & PF_INITIALISED)
            return -1;
        u = m_colourPhase;
        break;
    default:
        return a;
    }
    float from = float(a);
    float to = float(b);
    bool first = true;
    // The middle splits the run in two, each part stretched to 0 to 1. With the middle at 0.5, u =
    // 0.75 lies halfway between b and c.
    if (d.m_colourCount == kColourThree) {
        const float m = d.m_colourMiddle;
        if (u < m) {
            u = u / m;
        } else {
            from = float(b);
            to = float(c);
            u = (u - m) / (1.0f - m);
            first = false;
        }
    }
    float v;
    // The curves swap in the second part, so the change is fastest around the middle colour for
    // kAccel and slowest there for kDecel. For kAccel, u = 0.5 between 0 and 200 gives 58 in the
    // first part and 141 in the second.
    switch (d.m_colourInterpolation) {
    case kAccel:
        v = first ? from + (to - from) * (1.0f - std::cos(u * kHalfPi)) : from + (to - from) * std::sin(u * kHalfPi);
        break;
    case kDecel:
        v = first ? from + (to - from) * std::sin(u * kHalfPi) : from + (to - from) * (1.0f - std::cos(u * kHalfPi));
        break;
    default:
        v = from + (to - from) * u;
        break;
    }
    // u can pass 1 once x exceeds the lifetime, so the result is limited before the conversion.
    // Not-a-number fails the first test and gives 0.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return int32_t(v);
}

// Alpha is the product of formula, fade-in and fade-out. Halfway through a fade-in with nothing
// else active it is 127.
void Particle::UpdateAlpha()
{
    const ParticleDefinition& d = *m_definition;
    m_flags |= PF_ALPHA_DONE;
    const float f = HasFormula(kFormulaFade) ? Clamp01(EvaluateFormula(kFormulaFade)) : 1.0f;
    const float t = GetT();
    const float in = d.m_fadeInTime > 0.0f && d.m_fadeInTime >= t ? Clamp01(t / d.m_fadeInTime) : 1.0f;
    float out = 1.0f;
    const float left = m_lifeTime - t;
    if (d.m_fadeOutTime > 0.0f && d.HasFlag(PDF_LIMITED_LIFE) && left < d.m_fadeOutTime)
        out = Clamp01(left / d.m_fadeOutTime);
    if (d.HasFlag(PDF_PARENT_FADE) && m_parent)
        out *= static_cast<ParticleEmitter*>(m_parent)->ComputeFade();
    m_colour[3] = uint8_t(int32_t(Clamp01(f * in * out) * 255.0f));
    // Only the fade-out part, including the parent's fade, is compared with the cut, so a particle
    // still fading in is not marked. When the budget raises the cut to 0.1, one at 0.08 is marked
    // before it reaches zero.
    if (!(out > m_manager->m_fadeCut))
        m_flags |= PF_FADED_OUT;
}

void Particle::InitTextureAnimation()
{
    const ParticleDefinition& d = *m_definition;
    // A random fraction of a frame keeps particles born together from changing frames at the same
    // moment.
    float s = d.HasFlag(PDF_NO_FRAME_PHASE) ? 0.0f : RandomFloat(0.0f, 1.0f);
    const int32_t n = d.m_frameCount;
    const int32_t mode = d.m_frameAnimation;
    if (n > 1) {
        switch (mode) {
        case kFrameLoopRandom:
        case kFrameOnceRandom:
        case kFrameToEndRandom:
        case kFrameLifeRandom:
            s += float(RandomInt(0, n - 1));
            break;
        case kFramePingPongRandom:
            // Steps of two reach across the whole ping-pong cycle of 2n - 2 frames, so a particle
            // can start on the way up or on the way back.
            s += 2.0f * float(RandomInt(0, n - 2));
            break;
        case kFrameRandom:
            m_lastRandomFrame = -1;
            break;
        default:
            break;
        }
    }
    float rate;
    bool backwards;
    if (mode == kFrameLife || mode == kFrameLifeRandom) {
        // The rate is chosen so that the frames left after the start offset fill the lifetime: 8
        // frames from offset 3 over a life of 2 give 2.5. Very short lives count as 0.0001 to
        // avoid dividing by zero.
        rate = m_lifeTime < 0.0001f ? (float(n) - s) * 10000.0f : (float(n) - s) / m_lifeTime;
        backwards = d.m_frameRate < 0.0f;
    } else {
        rate = d.m_frameRate + RandomFloat(-d.m_frameRateVariance, d.m_frameRateVariance);
        backwards = rate < 0.0f;
    }
    if (backwards)
        m_flags |= PF_FRAMES_BACKWARDS;
    else
        m_flags &= ~PF_FRAMES_BACKWARDS;
    // Direction lives in the flag alone; UpdateTextureFrame counts upwards and mirrors the frame
    // at the end.
    m_textureFrameRate = rate < 0.0f ? -rate : rate;
    m_textureStartOffset = s;
}

void Particle::UpdateTextureFrame()
{
    const ParticleDefinition& d = *m_definition;
    m_flags |= PF_FRAME_DONE;
    // Both values at -1 mean that no frame was ever chosen, so the start offset and rate are drawn
    // once.
    if (m_textureFrame == -1 && m_lastRawFrame == -1)
        InitTextureAnimation();
    const int32_t n = d.m_frameCount;
    int32_t frame;
    if (n <= 1) {
        frame = d.m_firstFrame;
    } else {
        int32_t raw = SaturateToInt(std::trunc(m_age * m_textureFrameRate + m_textureStartOffset));
        if (raw < 0)
            raw = 0;
        switch (d.m_frameAnimation) {
        case kFrameLoop:
        case kFrameLoopRandom:
            raw %= n;
            break;
        case kFrameOnce:
        case kFrameOnceRandom:
            if (raw >= n) {
                // Copies share this particle, so reaching the end while one of them is drawn must
                // not finish it.
                if (!m_manager->m_copyPass)
                    Finish();
                raw = n - 1;
            }
            break;
        case kFramePingPong:
        case kFramePingPongRandom: {
            // The end frames are not repeated: with 4 frames the cycle is 6 and runs 0, 1, 2, 3,
            // 2, 1. It is computed in 64 bits because doubling a large count could overflow.
            const int64_t cycle = 2 * int64_t(n) - 2;
            raw = int32_t(raw % cycle);
            if (raw >= n)
                raw = int32_t(cycle - raw);
            break;
        }
        case kFrameRandom:
            // raw counts time steps here, and a new random frame is drawn only when the step
            // changes; otherwise the picture would flicker on each update.
            if (raw == m_lastRandomFrame)
                return;
            m_lastRandomFrame = raw;
            raw = RandomInt(0, n - 1);
            break;
        default:
            if (raw > n - 1)
                raw = n - 1;
            break;
        }
        if (m_flags & PF_FRAMES_BACKWARDS)
            raw = n - 1 - raw;
        const int64_t wide = int64_t(raw) + d.m_firstFrame;
        frame = wide > INT32_MAX ? INT32_MAX : int32_t(wide);
    }
    if (frame == m_lastRawFrame)
        return;
    if (frame < 0) {
        LogPrintf("&&&&& CORRUPTED PARTICLE ANIMATION &&&&&  ask gorma+Ilk\n");
        m_textureFrame = 0;
    } else {
        // A grid holds side times side frames per texture, so frame 35 with side 4 is on texture
        // 2. m_lastRawFrame keeps the full number, which still tells the cells apart.
        m_textureFrame = d.m_gridSide > 1 ? frame / (d.m_gridSide * d.m_gridSide) : frame;
    }
    m_lastRawFrame = frame;
}

void Particle::GetCameraPosition(Vec3& out) const
{
    out = m_manager->GetCameraPosition();
}

int32_t Particle::GetTextureFrame()
{
    if (!(m_flags & PF_FRAME_DONE))
        UpdateTextureFrame();
    return m_textureFrame;
}

// Cases that break have set the rotation alone and get the position written at the end. Those that
// return have already stored a complete matrix.
void Particle::GetRenderMatrix(Matrix* out, const Matrix& transform)
{
    const ParticleDefinition& d = *m_definition;
    const Vec3 position{transform.m[3][0], transform.m[3][1], transform.m[3][2]};
    const Matrix& camera = m_manager->m_view;
    Vec3 eye;
    GetCameraPosition(eye);
    switch (d.m_alignment) {
    case kAlignScreen: {
        Matrix m = camera;
        m.m[3][0] = position.x;
        m.m[3][1] = position.y;
        m.m[3][2] = position.z;
        // A quad's size is already in its corners, so the matrix carries scale just for meshes.
        if (d.HasFlag(PDF_MESH) && (m_size.x != 1.0f || m_size.y != 1.0f || m_size.z != 1.0f))
            m.PreScale(m_size);
        m.PostRotateY(kPi);
        *out = m;
        return;
    }
    case kAlignScreenExact: {
        Vec3 forward = eye - position;
        forward.TryNormalize();
        // Removes from world up its part along forward, leaving an up vector at right angles to
        // the line towards the eye.
        Vec3 up = Vec3{0.0f, 1.0f, 0.0f} - forward * forward.y;
        up.TryNormalize();
        Vec3 right;
        up.Cross(forward, right);
        out->SetIdentity();
        out->m[0][0] = right.x, out->m[0][1] = right.y, out->m[0][2] = right.z;
        out->m[1][0] = up.x, out->m[1][1] = up.y, out->m[1][2] = up.z;
        out->m[2][0] = forward.x, out->m[2][1] = forward.y, out->m[2][2] = forward.z;
        break;
    }
    case kAlignGlobalY: {
        const float dx = eye.x - position.x;
        const float dz = eye.z - position.z;
        float angle = 0.0f;
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length > 0.0f) {
            // Rounding can push the ratio slightly past 1, where acos has no result. acos covers
            // half a turn, so an eye on the negative x side uses the other half: dx = -1, dz = 0
            // gives 270 degrees, and the forward row becomes (-1, 0, 0).
            const float c = dz / length < -1.0f ? -1.0f : dz / length > 1.0f ? 1.0f : dz / length;
            angle = dx >= 0.0f ? std::acos(c) : std::acos(-c) + kPi;
        }
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        out->SetIdentity();
        out->m[0][0] = c, out->m[0][2] = -s;
        out->m[2][0] = s, out->m[2][2] = c;
        break;
    }
    case kAlignGlobalUp:
    case kAlignGlobalDown: {
        Vec3 euler;
        transform.ToEulerAngles(euler);
        // The pitch of a quarter turn lays the particle flat, while its heading still comes from
        // the transform.
        const float pitch = d.m_alignment == kAlignGlobalUp ? -kHalfPi : kHalfPi;
        out->SetRotationXYZ(Vec3{pitch, euler.y, m_roll});
        break;
    }
    case kAlignDir:
    case kAlignParentsAlign:
        if (m_orientation) {
            *out = m_orientation->m_matrix;
            return;
        }
        *out = transform;
        return;
    case kAlignPosition:
        out->SetIdentity();
        break;
    default:
        *out = transform;
        return;
    }
    out->m[3][0] = position.x;
    out->m[3][1] = position.y;
    out->m[3][2] = position.z;
}

void Particle::BuildQuad(ParticleRenderItem* item, const Matrix& transform)
{
    const ParticleDefinition& d = *m_definition;
    float scale = m_size.z;
    // Size changes linearly between the near and far distances and stays constant beyond them.
    // With distances 10 and 30 and scales 1 and 3, a particle 20 away is doubled. Equal distances
    // would divide by zero, so they skip this.
    if ((d.m_nearScale != 1.0f || d.m_farScale != 1.0f) && d.m_farDistance - d.m_nearDistance > 0.0f) {
        const Vec3 position{transform.m[3][0], transform.m[3][1], transform.m[3][2]};
        Vec3 eye;
        GetCameraPosition(eye);
        float distance = (position - eye).Length();
        if (distance > d.m_farDistance)
            distance = d.m_farDistance;
        distance -= d.m_nearDistance;
        if (distance < 0.0f)
            distance = 0.0f;
        scale *= d.m_nearScale
            + (d.m_farScale - d.m_nearScale) * distance / (d.m_farDistance - d.m_nearDistance);
    }
    ParticleRenderList::QuadCorners(item, d.m_anchor, scale * m_size.x * 0.5f, scale * m_size.y * 0.5f, m_roll, false);
    GetRenderMatrix(&item->m_transform, transform);
}
