/*
 * Ties a blended camera to one target actor and handles two requests that wait as flag bits.
 * Update settles the first-person hold before the base update, so the position target it adds is
 * in place when that runs, and carries out a pending reset afterwards. The framing operations are
 * empty here, so ResetView has an effect only through a derived override.
 */
#include "Shared/World/Simulation/Cameras/TargetCamera.h"

const ClassInfo TargetCamera::s_classInfo = {&BlendedCamera::s_classInfo};

TargetCamera::TargetCamera(const char* newName)
    : BlendedCamera(newName)
{
}

TargetCamera::~TargetCamera() = default;

const ClassInfo* TargetCamera::GetClassInfo() const
{
    return &s_classInfo;
}

int32_t TargetCamera::AddFramedActor(Actor*, int32_t, float, float)
{
    return 0;
}

int32_t TargetCamera::RemoveFramedActor(Actor*)
{
    return 0;
}

void TargetCamera::ClearFramedActors() {}

void TargetCamera::SetFollowTuning(float, float, float, float) {}

void TargetCamera::SetHeightTuning(float, float) {}

void TargetCamera::SetFieldOfViewRange(float, float) {}

void TargetCamera::ResetView() {}

void TargetCamera::SetSecondaryTarget(Actor*) {}

void TargetCamera::SetTarget(Actor* actor, bool placeBehind)
{
    target.Set(actor);
    // With a null actor placeBehind is ignored, but the height offset and blend rate below are
    // still set.
    if (placeBehind && actor) {
        BlendedCamera::SetPosition(actor->position + actor->WorldForwardInLocal() * kPlaceBehindDistance);
        ResetView();
        LookAt(actor->position);
        cameraFlags |= kSnapLookAt;
    }
    heightOffset = 0.0f;
    EasePositionBlendRate(1.5f);
}

void TargetCamera::RequestReset(bool now)
{
    if (now)
        ResetView();
    else
        targetCameraFlags |= kResetPending;
}

void TargetCamera::MarkTargetPosition()
{
    targetCameraFlags |= kFirstPersonCheck;
    markedTargetPosition = GetTargetPosition();
}

Vec3 TargetCamera::GetTargetPosition() const
{
    Actor* actor = target.Get();
    return actor ? actor->position : Vec3{0.0f, 0.0f, 0.0f};
}

Vec3 TargetCamera::GetTargetEyePosition()
{
    Actor* actor = target.Get();
    Vec3 eye = actor ? actor->GetPosition() : lookAt;
    eye.y += heightOffset;
    return eye;
}

void TargetCamera::Update(float dt)
{
    // The distance is taken from the marked place, not from the last frame, so slow drift adds up:
    // a move of 0.03 squares to 0.0009 and holds, 0.04 to 0.0016 and ends the hold.
    if (targetCameraFlags & kFirstPersonCheck) {
        Actor* actor = target.Get();
        if (!actor) {
            ResetView();
            targetCameraFlags &= ~kFirstPersonCheck;
        } else if ((actor->position - markedTargetPosition).LengthSquared() > kMarkTolerance) {
            ClearPositionTargets();
            ResetView();
            targetCameraFlags &= ~kFirstPersonCheck;
        } else {
            AddPositionTarget(position, 1.0f, BlendTarget::kPriority, "FPerson");
            LimitPositionWeightScale(2, 0.0f);
            LimitPositionWeightScale(1, 0.0f);
        }
    }
    BlendedCamera::Update(dt);
    if (targetCameraFlags & kResetPending) {
        ResetView();
        targetCameraFlags &= ~kResetPending;
    }
    // Without a target the last known position is kept.
    if (target.Get())
        lastTargetPosition = GetTargetPosition();
}
