/*
 * Gathers the stateless steps that player attractors use to feed a camera: the weight, the pause
 * test, the look-at hand-over and the limits of the flight views. FeedFlight joins them, moving
 * the attractor first and then feeding its position and look-at point.
 */
#include "Game/Actors/Cameras/PlayerAttractorFeed.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"
#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"

namespace PlayerAttractorFeed {

float Weight(const CameraAttractorBase& attractor)
{
    return attractor.strength * attractor.MaxStrength;
}

bool Paused()
{
    return PlayerGame::CinemaRunning();
}

void FeedLookAt(BlendedCamera* camera, const Vec3& lookAt, float weight, int32_t type)
{
    if (!camera)
        return;
    camera->cameraFlags |= BlendedCamera::kSnapLookAt | BlendedCamera::kSnapPosition;
    camera->LimitPositionWeightScale(1, 1.0f);
    camera->LimitPositionWeightScale(2, 1.0f);
    camera->AddLookAtTarget(lookAt, weight, type);
    camera->ScaleLookAtWeight(1, 1.0f);
    camera->ScaleLookAtWeight(2, 1.0f);
}

Player* LevelPlayer(const CameraAttractorBase& attractor)
{
    return attractor.level ? ToPlayer(attractor.level->GetPlayer(0)) : nullptr;
}

Vec3 HoldWithin(const Vec3& eye, const Vec3& lookAt, float distance)
{
    Vec3 d = eye - lookAt;
    const float length = d.Length();
    // An eye within reach comes back unchanged, and the second test keeps a zero length out of the
    // division. An eye 10 away with a distance of 4 is scaled by 0.4.
    if (length <= distance || length <= 0.0f)
        return eye;
    return lookAt + d * (distance / length);
}

// For a bank roll of 0.5 the result lies between -0.887 and 1.8.
float BankClamp(float roll, float bankRoll)
{
    return Clamp(roll, bankRoll - 1.387f, bankRoll + 1.3f);
}

void SetCameraRoll(BlendedCamera* camera, float roll)
{
    if (PlayerViewCamera* view = AsPlayerViewCamera(camera))
        view->SetRoll(roll);
}

// The weight given here goes to the look-at target only; the position target is added without it.
void FeedFlight(CameraAttractorBase& attractor, const Vec3& eye, const Vec3& lookAt, float weight)
{
    attractor.SetPosition(eye);
    attractor.AddPositionTarget(attractor.position, 1);
    FeedLookAt(attractor.GetCamera(), lookAt, weight, 1);
}

} // namespace PlayerAttractorFeed
