/*
 * Small easing helpers for the cameras, covering fixed-step approach, remapping, a cosine ease and
 * clamping.
 */
#include "Shared/World/Simulation/Cameras/CameraEasing.h"

#include "Engine/Core/Math/FloatMath.h"

int32_t CameraStepCount(float dt)
{
    // Truncates, so a dt shorter than kCameraStep gives 0; the approach functions raise that to
    // one step.
    return int32_t(dt / kCameraStep);
}

float LinearRemap(float x0, float y0, float x1, float y1, float x)
{
    // x0 and x1 must differ, and an x outside them extrapolates.
    return y0 + (y1 - y0) / (x1 - x0) * (x - x0);
}

float CosineEaseSqrt(float from, float to, float t, float d)
{
    if (d == 0.0f)
        return to;
    float u = Fabs(t) / Fabs(d);
    if (u >= 1.0f)
        return to;
    // The square root quickens the start: a quarter of the way through, the result is already
    // halfway.
    return from + (Cos(kPi * Sqrt(u) + kPi) + 1.0f) * 0.5f * (to - from);
}

void ApproachFloat(float current, float target, float* out, float rate, int32_t n)
{
    if (n < 1)
        n = 1;
    float c = current;
    for (;;) {
        // Within 0.001 the value lands exactly on the target, ending the endless approach.
        if (Fabs(target - c) < 0.001f) {
            *out = target;
            return;
        }
        c += (target - c) * rate;
        if (--n == 0) {
            *out = c;
            return;
        }
    }
}

void ApproachVector(Vec3* out, const Vec3& from, const Vec3& to, float rate, int32_t n)
{
    if (rate == 0.0f) {
        *out = from;
        return;
    }
    if (rate == 1.0f) {
        *out = to;
        return;
    }
    if (n < 1)
        n = 1;
    float s = 0.0f;
    float b = 1.0f;
    for (int32_t i = 0; i < n; ++i) {
        // The sum reaches 1 - (1 - rate)^n: rate 0.5 over 3 steps gives 0.875.
        s += rate * b;
        b -= rate * b;
    }
    *out = from + (to - from) * s;
}

void DivideBy(Vec3& v, float s)
{
    float inverse = 1.0f / s;
    v.x *= inverse;
    v.y *= inverse;
    v.z *= inverse;
}

void SetClamped01(float& member, float value)
{
    member = value <= 0.0f ? 0.0f : value >= 1.0f ? 1.0f : value;
}
