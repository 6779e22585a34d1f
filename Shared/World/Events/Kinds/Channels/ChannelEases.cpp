/*
 * Blends from one value to another, or from 0 to 1, along curves for changes that take time; the
 * functions keep no state, and only OvershootEase limits its time.
 */
#include "Shared/World/Events/Kinds/Channels/ChannelEases.h"

#include <cmath>

#include "Engine/Core/Math/FloatMath.h"

namespace ChannelEases {

namespace {
constexpr float kPi = 3.14159265f;
}

float CosineEase(float a, float b, float t)
{
    return a + (1.0f - std::cos(t * kPi)) * 0.5f * (b - a);
}

float QuadEaseOut(float a, float b, float t)
{
    return a + (1.0f - (t - 1.0f) * (t - 1.0f)) * (b - a);
}

float OvershootEase(float t, float total)
{
    const float rise = 0.1f * total;
    if (t <= rise)
        return t <= 0.0f ? 0.0f : 1.0f - std::cos(t / rise * kPi * 0.5f);
    // With total 0 this returns before the divisions by total - rise below.
    if (t >= total)
        return 1.0f;
    // The swing's period is 0.4 of the time after the rise: with total 10 the rise ends at 1 and a
    // period lasts 3.6.
    const float w = 2.0f * kPi / ((total - rise) * 0.4f);
    return 1.0f + std::sin((t - rise) * w) / w * 5.0f * (total - t) / (total - rise);
}

float AngleDifferenceDegrees(float a, float b)
{
    return AngleDifference(a * 0.017453292f, b * 0.017453292f) * 57.295776f;
}

} // namespace ChannelEases
