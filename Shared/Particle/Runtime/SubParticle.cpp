/*
 * Moves, fades and animates the light records of a sub-particle emitter from birth to death. Start
 * fills a dead record and raises the live counts, Update advances it by the time since its last
 * update, and Kill clears the alive bit and lowers the counts. Those counts live in the
 * definition, the manager and the emitter, so a Start has to be matched by exactly one Kill.
 * Update hands on to UpdateAlpha and AdvanceFrame, and the latter can itself kill the record.
 */
#include "Shared/Particle/Runtime/SubParticle.h"

#include <cmath>

#include "Engine/Core/Math/Random.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleKeywords.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/SubParticleEmitter.h"

int32_t AccumulateSteps(float& phase, float x)
{
    // The sum is rounded to a float first, as a phase that steps one frame
    // at a time would be; the whole steps then go at once, which gives the
    // same phase without a loop per step.
    const float sum = phase + x;
    // Not-a-number and infinity are caught here, before they could stay in the phase for good.
    if (!(sum == sum) || std::isinf(sum)) {
        phase = 0.0f;
        return 0;
    }
    const double steps = std::floor(double(sum));
    // A phase of 0.75 with x = 2.5 gives 3 steps and phase 0.25; a phase of 0.25 with x = -0.5
    // gives -1 step and phase 0.75.
    phase = float(double(sum) - steps);
    // A tiny negative sum leaves a fraction so close to 1 that the cast to float rounds it up to
    // 1.
    if (phase >= 1.0f)
        phase = 0.0f;
    // Casting a double outside the int32_t range is undefined, hence the two limits.
    if (steps >= 2147483647.0)
        return INT32_MAX;
    if (steps <= -2147483648.0)
        return INT32_MIN;
    return int32_t(steps);
}

namespace {

Matrix Then(const Matrix& a, const Matrix& b)
{
    Matrix out;
    MatrixMultiply(out, b, a);
    return out;
}

// The last frame of the animation, without overflow.
int32_t LastFrame(const ParticleDefinition& d)
{
    const int64_t last = int64_t(d.m_firstFrame) + d.m_frameCount - 1;
    return last > INT32_MAX ? INT32_MAX : int32_t(last);
}

Vec3 Translation(const Matrix& m)
{
    return Vec3{m.m[3][0], m.m[3][1], m.m[3][2]};
}

} // namespace

// The record must be dead on entry, because the counts rise without a test. Values left by the
// slot's previous user are overwritten.
void SubParticle::Start(SubParticleEmitter* e, SubParticle* s, const ParticleDefinition& d, float time,
    bool hasMatrix, const Matrix* matrix)
{
    const EmitterDefinition& ed = *e->m_emitterDefinition;
    s->m_birthTime = time;
    s->m_lastUpdate = time;
    if (ed.HasFlag(EDF_LOCAL_OFFSET)) {
        const Matrix base = hasMatrix ? Then(*matrix, ed.m_localTransform) : ed.m_localTransform;
        s->m_position = Translation(Then(base, e->m_transform));
    } else if (!hasMatrix) {
        s->m_position = e->m_previousPosition;
    } else {
        s->m_position = Translation(Then(*matrix, e->m_transform));
    }

    const float sizeVariance = d.m_startScaleVariance.z;
    if (sizeVariance > 0.0f) {
        s->m_size = d.m_startScale.z + RandomFloat(-sizeVariance, sizeVariance);
        // A variance larger than the start scale can draw a negative size, which is held at 0.
        if (s->m_size < 0.0f)
            s->m_size = 0.0f;
    } else {
        s->m_size = d.m_startScale.z;
    }

    Vec3 w;
    w.x = d.m_velocity.x + RandomFloat(-d.m_velocityVariance.x, d.m_velocityVariance.x);
    w.y = d.m_velocity.y + RandomFloat(-d.m_velocityVariance.y, d.m_velocityVariance.y);
    w.z = d.m_velocity.z + RandomFloat(-d.m_velocityVariance.z, d.m_velocityVariance.z);
    Vec3 angles;
    e->m_transform.ToEulerAngles(angles);
    // The velocity is turned by the emitter's angles about z, then x, then y, and another order
    // would give another direction. Both new components are worked out before either is stored,
    // since each needs the old pair.
    float c = std::cos(angles.z), sn = std::sin(angles.z);
    float x = w.x * c - w.y * sn, y = w.y * c + w.x * sn;
    w.x = x, w.y = y;
    c = std::cos(angles.x), sn = std::sin(angles.x);
    y = w.y * c - w.z * sn;
    float z = w.z * c + w.y * sn;
    w.y = y, w.z = z;
    c = std::cos(angles.y), sn = std::sin(angles.y);
    x = w.z * sn + w.x * c;
    z = w.z * c - w.x * sn;
    w.x = x, w.z = z;
    s->m_velocity = w;

    s->m_roll = d.m_rotation.z + RandomFloat(-d.m_rotationVariance.z, d.m_rotationVariance.z);
    s->m_spin = d.m_spin.z + RandomFloat(-d.m_spinVariance.z, d.m_spinVariance.z);

    // Kill takes back three of these counts; m_emittedCount is a running total that it leaves
    // alone.
    ++const_cast<ParticleDefinition&>(d).m_liveCount;
    ++e->m_manager->m_liveSubParticles;
    ++e->m_emittedCount;
    ++e->m_liveEmittedCount;

    const uint32_t key = d.m_colours[0];
    const float alpha = e->m_alpha;
    // Alpha is clamped before the cast and stored in the top byte, above the 24 colour bits of the
    // key.
    const uint32_t a = alpha > 0.0f ? (alpha >= 255.0f ? 255u : uint32_t(alpha)) : 0u;
    s->m_colour = (key & 0x00FFFFFFu) | (a << 24);

    // Plain assignment drops the direction bit of the slot's previous user, so it must come before
    // InitFrame, which may set that bit.
    s->m_flags = kAlive;
    if (d.m_frameCount < 2)
        s->m_frame = 0;
    else
        InitFrame(s, d);
}

void SubParticle::InitFrame(SubParticle* s, const ParticleDefinition& d)
{
    const int32_t f = d.m_firstFrame;
    const int32_t last = LastFrame(d);
    // The random phase keeps particles born together from changing frame at the same moment.
    s->m_framePhase = d.HasFlag(PDF_NO_FRAME_PHASE) ? 0.0f : float(Random()) * (1.0f / 2147483648.0f);
    switch (d.m_frameAnimation) {
    case kFrameLoop:
    case kFrameOnce:
    case kFrameToEnd:
    case kFrameLife:
        s->m_frame = f;
        break;
    case kFramePingPongRandom:
        s->m_frame = RandomInt(f, last);
        s->SetFramesForward(RandomInt(0, 1) == 1);
        break;
    case kFrameLoopRandom:
    case kFrameOnceRandom:
    case kFrameToEndRandom:
    case kFrameRandom:
    case kFrameLifeRandom:
        s->m_frame = RandomInt(f, last);
        break;
    default:
        s->m_frame = f;
        s->SetFramesForward(true);
        break;
    }
    if (d.m_frameRate < 0.0f && d.m_frameAnimation == kFrameLoop) {
        s->m_frame = last;
        // The phase is mirrored because one of 0 would fall below 0 at the first small backward
        // step and lose the last frame at once. Mirrored to 0.99999, it holds that frame for
        // nearly its full time.
        s->m_framePhase = 0.99999f - s->m_framePhase;
    }
}

void SubParticle::Update(SubParticleEmitter* e, SubParticle* s, const ParticleDefinition& d, float now)
{
    const float dt = now - s->m_lastUpdate;
    const float g = e->m_subGravity;
    // The position uses the old velocity plus the gravity term, so it must be moved before the
    // velocity changes. The path then does not depend on the step length: from rest with g = -10,
    // one step of 1 s and two of 0.5 s both fall 5.
    s->m_position.x += dt * s->m_velocity.x;
    s->m_position.y += dt * s->m_velocity.y + 0.5f * g * dt * dt;
    s->m_position.z += dt * s->m_velocity.z;
    s->m_velocity.y += dt * g;
    s->m_roll += dt * s->m_spin;
    if (d.m_endScale.z >= 0.0f) {
        // r is the life left at the last update, so the size reaches its end value in a straight
        // line: size 4 going to 0 with 2 s left and dt = 0.5 becomes 3, then 2. A negative end
        // scale leaves the size alone.
        const float r = d.m_lifetime + s->m_birthTime - s->m_lastUpdate;
        if (r >= 0.00001f)
            s->m_size += dt * (d.m_endScale.z - s->m_size) / r;
        else
            s->m_size = d.m_endScale.z;
    }
    if (d.m_fadeInTime != 0.0f || d.m_fadeOutTime != 0.0f)
        UpdateAlpha(d, e, s, now - s->m_birthTime);
    if (d.m_frameCount > 1 && d.m_gridSide * d.m_gridSide > 1)
        AdvanceFrame(e, s, d, dt);
    s->m_lastUpdate = now;
}

void SubParticle::UpdateAlpha(const ParticleDefinition& d, SubParticleEmitter* e, SubParticle* s, float age)
{
    const auto clamp = [](float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; };
    const float c = d.m_fadeInTime > 0.0f && d.m_fadeInTime >= age ? clamp(age / d.m_fadeInTime) : 1.0f;
    float o = 1.0f;
    // Only a limited life has an end to fade towards: lifetime 2, fade-out time 0.5 and age 1.75
    // give 0.25 / 0.5 = 0.5.
    if (d.m_fadeOutTime > 0.0f && d.HasFlag(PDF_LIMITED_LIFE) && d.m_fadeOutTime > d.m_lifetime - age)
        o = clamp((d.m_lifetime - age) / d.m_fadeOutTime);
    if (d.HasFlag(PDF_PARENT_FADE))
        o *= e->ComputeFade();
    const float alpha = o * e->m_alpha * c;
    uint32_t a = 0;
    if (alpha > 255.0f)
        a = 255;
    else if (alpha > 0.0f)
        a = uint32_t(alpha);
    s->m_colour = (s->m_colour & 0x00FFFFFFu) | (a << 24);
}

void SubParticle::AdvanceFrame(SubParticleEmitter* e, SubParticle* s, const ParticleDefinition& d, float dt)
{
    const int32_t f = d.m_firstFrame;
    const int32_t n = d.m_frameCount;
    const int32_t last = LastFrame(d);
    if (n < 2)
        return;
    // The phase advances even when no whole frame has passed, so short updates add up.
    const int32_t k = AccumulateSteps(s->m_framePhase, d.m_frameRate * dt);
    const int32_t kind = d.m_frameAnimation;
    if (k == 0 || kind < 0 || kind > 10)
        return;
    // Wide arithmetic: a huge step count is reduced modulo the cycle.
    switch (kind) {
    case kFrameLoop:
    case kFrameLoopRandom: {
        int64_t frame = (int64_t(s->m_frame) - f + k) % n;
        // The remainder keeps the sign of a backward step: first frame 4, 3 frames, frame 4 and k
        // = -1 give -1, which becomes 2 and so frame 6.
        if (frame < 0)
            frame += n;
        s->m_frame = int32_t(frame + f);
        break;
    }
    case kFrameOnce:
    case kFrameOnceRandom:
        // The last frame is shown for its full time; only the step beyond it kills the record.
        if (int64_t(s->m_frame) + k >= int64_t(f) + n) {
            Kill(e, s, d);
            s->m_frame = last;
        } else {
            s->m_frame = int32_t(int64_t(s->m_frame) + k);
        }
        break;
    case kFramePingPong:
    case kFramePingPongRandom: {
        const bool up = (s->m_flags & kFramesForward) != 0;
        // Past two whole cycles, whole cycles change nothing: drop them.
        int64_t steps = k;
        const int64_t cycle = 2 * int64_t(last - f);
        int64_t magnitude = steps < 0 ? -steps : steps;
        if (magnitude > 2 * cycle) {
            // One whole cycle is kept on top of the remainder. Frames 0 to 3 have a cycle of 6, so
            // 100 steps become 4 + 6 = 10 and end on the same frame, with few reflections below.
            magnitude = magnitude % cycle + cycle;
            steps = steps < 0 ? -magnitude : magnitude;
        }
        int64_t g = up ? int64_t(s->m_frame) + steps : int64_t(s->m_frame) - steps;
        bool forward = up;
        // Overshoot is reflected at either end and turns the direction: going up from frame 2 by 2
        // steps with last = 3 gives 4, then 2 going down.
        while (g < f || g > last) {
            if (g > last) {
                g = 2 * int64_t(last) - g;
                forward = false;
            } else {
                g = 2 * int64_t(f) - g;
                forward = true;
            }
        }
        s->SetFramesForward(forward);
        s->m_frame = int32_t(g);
        break;
    }
    case kFrameRandom:
        s->m_frame = RandomInt(f, last);
        break;
    default: {
        const int64_t frame = int64_t(s->m_frame) + k;
        s->m_frame = frame > last ? last : int32_t(frame);
        break;
    }
    }
}

// The record must be alive, or the counts would be lowered twice. Its other fields stay, and
// clearing the bit is what frees the slot for FindFreeSlot.
void SubParticle::Kill(SubParticleEmitter* e, SubParticle* s, const ParticleDefinition& d)
{
    s->m_flags &= ~kAlive;
    --const_cast<ParticleDefinition&>(d).m_liveCount;
    --e->m_manager->m_liveSubParticles;
    --e->m_liveEmittedCount;
}
