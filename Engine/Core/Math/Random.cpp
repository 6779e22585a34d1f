#include "Engine/Core/Math/Random.h"

#include <cmath>

namespace {

uint32_t g_state = 1;

// Advances the state and returns the magnitude of its signed reading. The
// most negative state has no positive magnitude; it gives the largest one.
uint32_t NextMagnitude()
{
    g_state = g_state * 2147001325u + 715136305u;
    if (g_state == 0x80000000u)
        return 0x7FFFFFFFu;
    return (g_state & 0x80000000u) ? 0u - g_state : g_state;
}

} // namespace

void SeedRandom(int32_t seed)
{
    g_state = uint32_t(seed);
}

int32_t Random()
{
    return int32_t(NextMagnitude());
}

int32_t RandomInt(int32_t min, int32_t max)
{
    int64_t magnitude = NextMagnitude();
    int64_t span = int64_t(max) - int64_t(min) + 1;
    // Reversed bounds one apart leave nothing to divide by.
    if (span == 0)
        return min;
    // The remainder takes the sign of the magnitude, so it is never negative.
    return int32_t(uint32_t(int64_t(min) + magnitude % span));
}

float RandomFloat(float min, float max)
{
    double magnitude = NextMagnitude();
    float value = float(double(min) + magnitude * (1.0 / 2147483648.0) * (double(max) - double(min)));
    // Magnitudes near 2^31 round up to max in float.
    if (max > min && value >= max)
        value = std::nextafter(max, min);
    return value;
}
