/*
 * Advances one scalar per frame by plain arithmetic, keeping no state between calls; each ramp
 * clamps its step so that a long frame lands on the limit or target instead of beyond it.
 */
#include "Shared/World/Simulation/Motion/SpeedRamps.h"

float ApproachSpeed(float v, float a, float limit, float dt)
{
    if ((a < 0.0f && v <= -limit) || (a > 0.0f && v >= limit))
        return v;
    // With v = -4, a = 10 and dt = 0.1, a becomes 15 and v ends at -2.5.
    if ((v < 0.0f && a > 0.0f) || (a < 0.0f && v > 0.0f))
        a *= 1.5f;
    v += a * dt;
    if (a < 0.0f && v < -limit)
        return -limit;
    if (a >= 0.0f && v > limit)
        return limit;
    return v;
}

float DecayToZero(float v, float rate, float dt)
{
    float d = rate * dt;
    if (v > 0.0f)
        return v - d > 0.0f ? v - d : 0.0f;
    if (v < 0.0f)
        return v + d < 0.0f ? v + d : 0.0f;
    return v;
}

float MoveToward(float v, float target, float rate, float dt)
{
    float e = rate * dt;
    if (v < target)
        return v + e < target ? v + e : target;
    if (v > target)
        return v - e > target ? v - e : target;
    return v;
}

void BlendToward(float& value, float target, float k, float dt)
{
    if (k == 1.0f) {
        value = target;
        return;
    }
    // From 0 toward 10 with k = 5, dt = 0.1 gives 5; dt = 0.3 would give 15 and is cut to 10.
    float f = value + k * (target - value) * dt;
    if (target > value)
        value = f > target ? target : f;
    else if (target < value)
        value = f < target ? target : f;
}
