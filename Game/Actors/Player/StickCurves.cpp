/*
 * Reshapes raw stick values by the size of the deflection, leaving their signs alone.
 */
#include "Game/Actors/Player/StickCurves.h"

#include <cmath>

float ApplyStickDeadZone(float v)
{
    const float magnitude = std::fabs(v);
    if (magnitude <= 0.3f)
        return 0.0f;
    // The factor is 1 / 0.7: a push of 0.65 leaves 0.35, stretched to 0.5.
    const float stretched = (magnitude - 0.3f) * 1.4285715f;
    return v < 0.0f ? -stretched : stretched;
}

void ShapeStickInput(float& x, float& y)
{
    const float r = std::sqrt(x * x + y * y);
    if (r < 0.5f) {
        x *= 0.25f;
        y *= 0.25f;
    } else if (r < 0.9f) {
        x *= 0.3f;
        y *= 0.3f;
    } else {
        x = x < 0.0f ? -(x * x) : x * x;
        y = y < 0.0f ? -(y * y) : y * y;
    }
}
