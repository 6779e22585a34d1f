/*
 * Builds an eye point from the player's position, eye height and weapon offset, moves the
 * attractor there and feeds the camera that position and a point far along the view. The lean
 * comes last, turning the camera's view after the targets are fed. It is stored on the player, so
 * it carries over when the attractor is replaced.
 */
#include "Game/Actors/Cameras/PlayerCameraAttractor.h"

#include <cmath>

#include "Engine/Core/Math/FloatMath.h"
#include "Game/Actors/Cameras/PlayerAttractorFeed.h"
#include "Game/Actors/Player/Player.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"

const ClassInfo PlayerCameraAttractor::s_classInfo = {&CameraAttractorBase::s_classInfo};

PlayerCameraAttractor::PlayerCameraAttractor()
    : PlayerAttractorBase("PlayerCameraAttractor")
{
}

PlayerCameraAttractor::~PlayerCameraAttractor() = default;

const ClassInfo* PlayerCameraAttractor::GetClassInfo() const
{
    return &s_classInfo;
}

void PlayerCameraAttractor::Initialise()
{
    CameraAttractorBase::Initialise();
    TakeLevelPlayer();
    TurnOn();
}

void PlayerCameraAttractor::Update(float dt)
{
    float weight = 0.0f;
    Player* player = StartWeightedFrame(dt, weight);
    if (!player)
        return;

    Vec3 eye = player->position;
    // In multiplayer water the hot point supplies the height alone; X and Z stay the player's.
    if (player->IsMultiplayer() && player->IsInWater()) {
        Matrix hot;
        player->GetHotPointMatrix(5, hot);
        eye.y = hot.m[3][1];
    } else {
        eye.y = player->position.y + player->groundOffset * player->scale.y + player->GetEyeHeight() - 0.2f;
    }
    Vec3 offset = player->GetWeaponOffset();
    offset.RotateXYZ(player->GetEulerAngles());
    eye += offset;

    // The height follows at 80 % a frame, across at once.
    m_positionTarget = Vec3{eye.x, position.y - (position.y - eye.y) * 0.8f, eye.z};
    // From height 2 with the eye at 3, the new height is 2.8. The share is per frame, whatever dt
    // is, and this move sets the start for the next one.
    SetPosition(m_positionTarget);
    Vec3 ahead{0.0f, 0.0f, -100.0f};
    player->GetViewRotation(ahead, true, true, true);
    m_lookAtTarget = m_positionTarget + ahead;

    BlendedCamera* camera = GetCamera();
    AddPositionTarget(position, 1);
    PlayerAttractorFeed::FeedLookAt(camera, m_lookAtTarget, weight, 1);

    // Through the inverse world matrix: a scaled player's strafe counts in
    // its own units.
    Vec3 local;
    Vec3 velocity = player->GetVelocity();
    player->WorldToLocalVector(local, velocity);
    const float sideways = local.x;
    float& lean = player->m_cameraLean;
    // A tiny lean with no sideways speed becomes exactly 0 and the turn is skipped, which ends the
    // easing.
    if (std::fabs(lean) <= 0.001f && sideways == 0.0f) {
        lean = 0.0f;
        return;
    }
    // A sideways speed of 5 aims at about 0.033, and the first frame from 0 reaches a tenth of
    // that. Speeds above about 7.95 end at the limit.
    lean = Clamp(lean + (sideways * kLeanPerSpeed - lean) * kLeanEase, -kLeanLimit, kLeanLimit);
    if (camera)
        camera->view.Rotate(CameraView::kCamera, 2, lean);
}
