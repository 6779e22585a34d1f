#pragma once
// The thrown weapons' wind-up: the time fire was held, capped at the hold
// time, gives the distance the thrown shot's speed is lowered by along its
// own z.

// The wind-up is capped at maxHoldTime. Without a hold time (0 or below)
// the throw has its least distance only.
inline float ThrowDistance(float& windUpTime, float maxHoldTime, float minThrowDist, float maxThrowDist)
{
    if (windUpTime > maxHoldTime)
        windUpTime = maxHoldTime;
    if (maxHoldTime <= 0.0f)
        return minThrowDist;
    return minThrowDist + maxThrowDist * windUpTime / maxHoldTime;
}
