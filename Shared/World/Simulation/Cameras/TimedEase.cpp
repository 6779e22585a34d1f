/*
 * Moves a value along half a cosine wave, from the ends and duration stored by Start and the time
 * each Update adds.
 */
#include "Shared/World/Simulation/Cameras/TimedEase.h"

#include "Engine/Core/Math/FloatMath.h"

bool TimedEase::Start(float startValue, float endValue, float seconds)
{
    if (seconds < 0.0f)
        return false;
    from = startValue;
    to = endValue;
    duration = seconds;
    elapsed = 0.0f;
    current = seconds == 0.0f ? endValue : startValue;
    return true;
}

float TimedEase::Update(float dt)
{
    // Also catches a zero duration, which would otherwise be divided by below.
    if (elapsed >= duration)
        return to;
    elapsed = elapsed + dt < duration ? elapsed + dt : duration;
    float u = elapsed / duration;
    if (u > 1.0f)
        u = 1.0f;
    // The cosine runs from -1 at u = 0 to 1 at u = 1; easing 10 to 20, u = 0.5 gives 0 and so 15.
    float c = Cos(kPi * u + kPi);
    // Near the ends the cosine is taken as exact, so the ease lands on them.
    if (c <= -0.999f)
        current = from;
    else if (c >= 0.999f)
        current = to;
    else
        current = from + (c + 1.0f) * 0.5f * (to - from);
    return current;
}
