/*
 * Turns one or two channels of a source actor into a value and writes it to a channel of a target
 * actor. Each frame needs Advance, Evaluate and Apply in that order: Advance moves the lifetime,
 * phase and curves on and returns the time used, Evaluate builds the value from gains and curves,
 * and Apply sets or adds it within the range, if there is one. Angles and their limits are degrees
 * in the settings and become radians only where they are used.
 */
#include "Shared/World/Core/Channels/ChannelModifier.h"

#include <cstddef>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Channels/ActorChannels.h"

namespace {

constexpr float kDegrees = 0.017453292f;

// Any index but 0 and 1 gives z, so callers keep it within 0 to 2.
float& Component(Vec3& v, int32_t i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// Rows find a field by its byte offset in ChannelModifier. For E2M that is the offset of curves,
// plus one ExtraCurve, plus the offset of magnitude.
#define FIELD(member) int32_t(offsetof(ChannelModifier, member))
#define CURVE(index, member) \
    int32_t(offsetof(ChannelModifier, curves) + (index) * sizeof(ExtraCurve) + offsetof(ExtraCurve, member))
const PropertyTableRow kTable[] = {
    {"T", PropertyReader::kFloat, FIELD(lifetime), nullptr},
    {"PF", PropertyReader::kInt, FIELD(pf), nullptr},
    {"FE", PropertyReader::kInt, FIELD(finalCurves), nullptr},
    {"AE", PropertyReader::kInt, FIELD(curvesA), nullptr},
    {"BE", PropertyReader::kInt, FIELD(curvesB), nullptr},
    {"Min", PropertyReader::kFloat, FIELD(minimum), nullptr},
    {"Max", PropertyReader::kFloat, FIELD(maximum), nullptr},
    {"A", PropertyReader::kFloat, FIELD(gainA), nullptr},
    {"B", PropertyReader::kFloat, FIELD(gainB), nullptr},
    {"S", PropertyReader::kFloat, FIELD(sineGain), nullptr},
    {"ScTi", PropertyReader::kBool, FIELD(scaleByTime), nullptr},
    {"TaCh", PropertyReader::kInt, FIELD(target), nullptr},
    {"App", PropertyReader::kInt, FIELD(applyMode), nullptr},
    {"ChA", PropertyReader::kInt, FIELD(sourceA), nullptr},
    {"ChB", PropertyReader::kInt, FIELD(sourceB), nullptr},
    {"P", PropertyReader::kFloat, FIELD(period), nullptr},
    {"E1", PropertyReader::kInt, CURVE(0, kind), nullptr},
    {"E1M", PropertyReader::kFloat, CURVE(0, magnitude), nullptr},
    {"E1P", PropertyReader::kFloat, CURVE(0, period), nullptr},
    {"E2", PropertyReader::kInt, CURVE(1, kind), nullptr},
    {"E2M", PropertyReader::kFloat, CURVE(1, magnitude), nullptr},
    {"E2P", PropertyReader::kFloat, CURVE(1, period), nullptr},
    {"E3", PropertyReader::kInt, CURVE(2, kind), nullptr},
    {"E3M", PropertyReader::kFloat, CURVE(2, magnitude), nullptr},
    {"E3P", PropertyReader::kFloat, CURVE(2, period), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef CURVE
#undef FIELD

// The passes of a value through a period of p: ceil(t / p) - 1 for t > p,
// counted without a loop (a tiny period against a long time).
int32_t WrapsPast(float time, float period)
{
    // A time of 2.5 with a period of 1 gives 3 - 1 = 2 passes; a time of exactly 2 gives 1.
    double passes = __builtin_ceil(double(time) / double(period)) - 1.0;
    // Written as a negation so that a NaN quotient also ends here instead of being converted to an
    // integer.
    if (!(passes >= 1.0))
        return 1;
    return passes >= 2.0e9 ? 2000000000 : int32_t(passes);
}

} // namespace

// ---- ExtraCurve ----

float ExtraCurve::Evaluate(float x, float dt) const
{
    // A curve without a period stays at its start (no division by zero).
    float t = period > 0.0f ? time / period : 0.0f;
    // Kinds 2 and 4 rise during the first period and then hold x * magnitude, while kind 3 rises
    // anew in each period. Kind 4 starts faster: at t = 0.5 its factor is 0.5 * 1.5 = 0.75,
    // against 0.5 for kind 2. Kinds 5 and 7 take x itself as an angle in degrees; 6 and 8 swing x
    // with time.
    switch (kind) {
    case 1:
        return x * magnitude * dt;
    case 2:
        return wrapCount == 0 ? x * magnitude * t : x * magnitude;
    case 3:
        return x * magnitude * t;
    case 4:
        return wrapCount == 0 ? x * magnitude * t * (2.0f - t) : x * magnitude;
    case 5:
        return magnitude * Sin(x * kDegrees);
    case 6:
        return x * magnitude * Sin(kTwoPi * t);
    case 7:
        return magnitude * Cos(x * kDegrees);
    case 8:
        return x * magnitude * Cos(kTwoPi * t);
    case 9:
        return x * value;
    default:
        return x;
    }
}

void ExtraCurve::Advance(float dt)
{
    time += dt;
    if (period > 0.0f && time > period) {
        int32_t passes = WrapsPast(time, period);
        // Compared by subtraction, because adding first could overflow; the count stays at
        // 2000000000 once it gets there.
        wrapCount = wrapCount > 2000000000 - passes ? 2000000000 : wrapCount + passes;
        // The time past the period is dropped, not carried over: a period of 1 reached at 1.2
        // restarts at 0, not at 0.2.
        time = 0.0f;
        if (kind == 9)
            value = 1.0f;
    }
    // One multiplication per call, whatever dt is, so the pace follows the frame count. A
    // magnitude of 0.5 gives 0.5, 0.25, 0.125, and a wrap in the same call starts again at 0.5.
    if (kind == 9)
        value = magnitude * value;
}

void ExtraCurve::Reset()
{
    if (kind == 0)
        return;
    time = 0.0f;
    if (kind == 9)
        value = 1.0f;
}

// ---- ChannelModifier ----

void ChannelModifier::Clear()
{
    sourceA = 0;
    gainA = 0.0f;
    curvesA = 0;
    sourceB = 0;
    gainB = 0.0f;
    curvesB = 0;
    sineGain = 0.0f;
    scaleByTime = 0;
    finalCurves = 0;
    lifetime = 0.0f;
    pf = 0;
    period = 0.0f;
    phase = 0.0f;
    target = 0;
    applyMode = 0;
    minimum = 0.0f;
    maximum = 0.0f;
    for (ExtraCurve& curve : curves)
        curve = ExtraCurve{0, 0.0f, 0.0f, 0.0f, 0, 0.0f};
}

const PropertyTableRow* ChannelModifier::Table()
{
    return kTable;
}

bool ChannelModifier::ReadProperty(PropertyReader& reader)
{
    // Kept from before the table read, which can overwrite both fields, so that CountFromOne gets
    // the new number and the previous one.
    const int32_t keptTarget = target;
    const int32_t keptApplyMode = applyMode;
    if (!reader.ReadTableProperty(this, kTable))
        return false;
    if (reader.IsKey("TaCh"))
        reader.CountFromOne(target, keptTarget);
    else if (reader.IsKey("App"))
        reader.CountFromOne(applyMode, keptApplyMode);
    return true;
}

void ChannelModifier::ResetCurves()
{
    for (ExtraCurve& curve : curves)
        curve.Reset();
}

float ChannelModifier::Advance(float dt)
{
    // A lifetime of 0 means no limit, so an ended one is marked with -1 instead. With 0.01 left
    // and dt 0.03, the curves and the caller get 0.01.
    if (lifetime > 0.0f) {
        float left = lifetime;
        lifetime -= dt;
        if (lifetime <= 0.0f) {
            dt = left;
            lifetime = -1.0f;
        }
    }
    if (period != 0.0f) {
        phase += dt / period;
        // Whole turns at once: the same as taking 1 away while the phase
        // is at least 1, without looping on a huge phase.
        if (phase >= 1.0f)
            phase -= __builtin_floorf(phase);
    }
    for (ExtraCurve& curve : curves)
        if (curve.kind != 0)
            curve.Advance(dt);
    return dt;
}

// Bits pick curves from the lowest up, each fed the result of the one before. A selection of 5
// runs curves[0], then curves[2] on its output.
float ChannelModifier::CurvesOf(uint32_t selection, float x, float dt) const
{
    for (int32_t i = 0; i < kCurveCount; ++i)
        if (selection & (1u << i))
            x = curves[i].Evaluate(x, dt);
    return x;
}

float ChannelModifier::Evaluate(Actor* source, const Vec3& referencePosition, const Vec3& referenceAngles, float dt)
{
    float r = 0.0f;
    // A gain of 0 switches its source off, and the channel is not read at all.
    if (gainA != 0.0f) {
        r = gainA * GetActorChannelRelative2(this, source, sourceA, referencePosition, referenceAngles);
        // Only source A has this step: its scaled value is taken as degrees, so 90 gives sineGain.
        if (sineGain != 0.0f)
            r = sineGain * Sin(r * kDegrees);
        r = CurvesOf(curvesA, r, dt);
    }
    if (gainB != 0.0f) {
        float b = gainB * GetActorChannelRelative2(this, source, sourceB, referencePosition, referenceAngles);
        r += CurvesOf(curvesB, b, dt);
    }
    // Makes the sum a rate per second: 10 with a dt of 0.02 becomes 0.2. The final curves see the
    // scaled value.
    if (scaleByTime)
        r *= dt;
    return CurvesOf(finalCurves, r, dt);
}

float ChannelModifier::ClampToRange(float v) const
{
    return HasRange() ? Clamp(v, minimum, maximum) : v;
}

void ChannelModifier::Apply(float v, Actor* targetActor, const Vec3& referencePosition)
{
    if (!targetActor)
        return;
    int32_t channel = target;
    bool set = IsSet();
    switch (channel) {
    case 1: case 2: case 3: {
        int32_t i = channel - 1;
        float now = Component(targetActor->position, i);
        float next;
        if (set) {
            Vec3 reference = referencePosition;
            next = Component(reference, i) + ClampToRange(v);
        } else {
            Vec3 start = targetActor->startPosition;
            next = now + v;
            // The limits are offsets from the start position, not world coordinates. With a start
            // of 10, a range of -2 to 2, a position of 11.5 and v = 1, next is 12.
            if (HasRange())
                next = Clamp(next, Component(start, i) + minimum, Component(start, i) + maximum);
        }
        // The position is not written here; only the missing distance is requested. Adding it
        // keeps what other links asked for.
        Component(targetActor->motionRequest, i) += next - now;
        return;
    }
    case 4: case 5: case 6: {
        int32_t i = channel - 4;
        Vec3 axis = i == 0 ? targetActor->GetRightAxis() : i == 1 ? targetActor->GetUpAxis()
                                                                 : targetActor->GetForwardAxis();
        float move;
        if (set) {
            // The distance already covered along the axis is taken off: a value of 4 with 1.5
            // covered moves 2.5.
            move = ClampToRange(v) - Dot(targetActor->position - referencePosition, axis);
        } else if (!HasRange()) {
            move = v;
        } else {
            float now = Dot(targetActor->position - targetActor->startPosition, axis);
            // The whole distance from the start is clamped, then turned back into a step. At 3
            // with v = 2 and a maximum of 4, the move is 1.
            move = Clamp(now + v, minimum, maximum) - now;
        }
        targetActor->motionRequest += axis * move;
        return;
    }
    case 7: case 8: case 9: {
        int32_t i = channel - 7;
        Vec3 current;
        targetActor->CopyEulerAngles(current);
        Vec3 next = current;
        float angle = set ? v * kDegrees : Component(current, i) + v * kDegrees;
        if (HasRange())
            angle = ClampAngle(angle, minimum * kDegrees, maximum * kDegrees);
        Component(next, i) = angle;
        // Only one component of the difference can be other than 0, so the other two angles are
        // not asked to change.
        targetActor->RotateWithCollision(next - current);
        return;
    }
    default: {
        // 10 to 12 included: the rate in degrees per second, then its
        // spin period; 16, 38 and 43 write their whole group.
        float next = set ? v : GetActorChannel(targetActor, channel) + v;
        // The range limits the resulting channel value, not the step: 8 plus 5 in a range of 0 to
        // 10 writes 10.
        SetActorChannel(targetActor, channel, ClampToRange(next));
        return;
    }
    }
}
