/*
 * Moves two values back and forth between bounds and adds them to the owner's angles on each call,
 * so they act as turning speeds, not as offsets from a fixed view.
 */
#include "Game/Weapons/Held/BowSway.h"

#include "Engine/Core/Math/Vec3.h"
#include "Game/Actors/Player/Player.h"

namespace {

constexpr float kTurnMargin = 0.00015f;

// Easing alone never reaches the bound, so the turn comes kTurnMargin early: for a bound of 0.006,
// past -0.00585.
void Ease(float& value, float& direction, float bound, float rate)
{
    if (direction == 0.0f) {
        value += (-bound - value) * rate;
        if (value < -bound + kTurnMargin)
            direction = 1.0f;
    } else {
        value += (bound - value) * rate;
        if (value > bound - kTurnMargin)
            direction = 0.0f;
    }
}

} // namespace

void BowSway::Step(float b, float c)
{
    Ease(x, directionX, b, 0.0025f);
    Ease(y, directionY, c, 0.0033333334f);
}

void BowSway::Apply(Player* owner) const
{
    if (!owner)
        return;
    owner->AddViewAngles(y, 0.0f, 0.0f);
    Vec3 angles;
    owner->GetRotationEuler(angles);
    angles.y += x;
    owner->SetRotationEuler(angles);
}

void BowSway::Reset()
{
    x = y = 0.0f;
    directionX = directionY = 0.0f;
}
