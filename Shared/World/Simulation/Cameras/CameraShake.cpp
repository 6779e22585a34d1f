/*
 * Computes one offset per update, by walk or by wobble, and hands it to the level's cameras scaled
 * by time and distance. The fade is taken before elapsed advances. The update that reaches the end
 * sends a zero offset, and the following one destroys the actor.
 */
#include "Shared/World/Simulation/Cameras/CameraShake.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Cameras/CameraEasing.h"

namespace {

constexpr float kFourPi = 12.566371f;

// One axis of the random walk; a turning point passed turns the walk back
// and draws the next one.
float Walk(float& walk, float& rate, float& limit, float f)
{
    walk += f * rate;
    // The sign tests stop a second reversal: a walk at 0.3 past a limit of 0.25 turns back, and a
    // new limit of 0.1 is ignored at 0.2 because the rate is already negative.
    if ((walk > limit && rate > 0.0f) || (walk < -limit && rate < 0.0f)) {
        rate = -rate;
        limit = RandomFloat(0.0f, CameraShake::kWalkLimit);
    }
    return walk;
}

} // namespace

CameraShake::CameraShake(float newDuration, int32_t newMode, uint32_t newAxes, float newStrength, float newFarStrength,
    float newRadius, float newSpeed, float, float)
    : Actor("CameraShake", nullptr, nullptr)
    , mode(newMode)
    , axes(newAxes)
    , speed(newSpeed)
    , duration(newDuration)
    , strength(newStrength)
    , farStrength(newFarStrength)
    , radius(newRadius)
{
    if (mode == kRandomWalk) {
        limitX = RandomFloat(0.0f, kWalkLimit);
        limitY = RandomFloat(0.0f, kWalkLimit);
    }
    updateOrder = -128; // first in the level's update order
    stateFlags |= kStateAlwaysUpdate;
}

CameraShake::~CameraShake() = default;

void CameraShake::Update(float dt)
{
    // A duration of 0 ends here on the first update; a negative one skips the test.
    if (duration >= 0.0f && elapsed >= duration) {
        Destroy();
        return;
    }
    float fade = duration > 0.0f ? (duration - elapsed) / duration : 1.0f;
    if (mode == kRandomWalk) {
        float f = dt / kCameraStep * speed;
        if (axes & kHorizontal)
            offsetX = Walk(walkX, rateX, limitX, f);
        if (axes & kVertical)
            offsetY = Walk(walkY, rateY, limitY, f);
    } else if (mode == kWobble) {
        // The product is wrapped to [0, 1) before it becomes an angle: elapsed 0.5 at speed 1.5
        // gives 0.75 x 4 pi = 3 pi, so offsetX is about 0 and offsetY -0.25.
        float h = float(FMod(double(elapsed) * double(speed), 1.0)) * kFourPi;
        if (axes & kHorizontal)
            offsetX = Sin(h) * kWobbleSize;
        if (axes & kVertical)
            offsetY = Cos(h) * kWobbleSize;
    }
    elapsed += dt;
    if (duration >= 0.0f && elapsed >= duration)
        offsetX = offsetY = 0.0f;
    if (!level)
        return;
    float radiusSquared = radius * radius;
    for (int32_t i = 0; i < level->GetCameraCount(); ++i) {
        Camera* camera = level->GetCamera(i);
        if (!camera)
            continue;
        float s = fade * strength;
        if (radius != 0.0f) {
            float d2 = (camera->position - position).LengthSquared();
            if (d2 > radiusSquared)
                continue;
            // Changes with the squared distance: strength 1 and farStrength 0 give 0.75 at half
            // the radius, before the fade.
            s = fade * (strength + (farStrength - strength) * d2 / radiusSquared);
        }
        camera->AddLookOffset(offsetX * s, offsetY * s);
    }
}
