/*
 * Turns an on/off switch into a strength from 0 to 1, used as the weight of the targets handed to
 * a blended camera. TurnOn starts the ramp and looks up the camera; TurnOff only leaves a request,
 * which the next Update carries out through BeginTurnOff. Update advances the ramp, and derived
 * classes call it before feeding targets so that they use this frame's strength. Targets have to
 * be fed again each frame, because the camera empties its lists when it updates.
 */
#include "Shared/World/Simulation/Cameras/CameraAttractorBase.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Identity/ClassInfo.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"
#include "Shared/World/Simulation/Cameras/TargetCamera.h"

const ClassInfo CameraAttractorBase::s_classInfo = {&Actor::s_classInfo};

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(CameraAttractorBase, member))
// Each row ties a property name to a byte offset from the start of this class, so
// ReadTableProperty must be given a pointer to this class. The kBool rows refer to int32_t
// members.
const PropertyTableRow kTable[] = {
    {"MaxStrength", PropertyReader::kFloat, FIELD(MaxStrength), nullptr},
    {"TimeToReachMaxStrength", PropertyReader::kFloat, FIELD(TimeToReachMaxStrength), nullptr},
    {"TimeToTurnOff", PropertyReader::kFloat, FIELD(TimeToTurnOff), nullptr},
    {"AffectsTarget", PropertyReader::kBool, FIELD(AffectsTarget), nullptr},
    {"PlayerCameraHorzOffset", PropertyReader::kFloat, FIELD(PlayerCameraHorzOffset), nullptr},
    {"PlayerCameraVertOffset", PropertyReader::kFloat, FIELD(PlayerCameraVertOffset), nullptr},
    {"PreventUserCameraControl", PropertyReader::kBool, FIELD(PreventUserCameraControl), nullptr},
    {"TurnBackOnCountdown", PropertyReader::kFloat, FIELD(TurnBackOnCountdown), nullptr},
    {"CinematicPriority", PropertyReader::kBool, FIELD(CinematicPriority), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

// Nothing in the engine reads it; the game's attractors do.
constexpr uint32_t kBehaviourAttractorMark = 0x1;

} // namespace

CameraAttractorBase::CameraAttractorBase(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
{
}

CameraAttractorBase::~CameraAttractorBase() = default;

const ClassInfo* CameraAttractorBase::GetClassInfo() const
{
    return &s_classInfo;
}

bool CameraAttractorBase::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, kTable))
        return true;
    return Actor::ReadProperty(reader);
}

void CameraAttractorBase::Initialise()
{
    Actor::Initialise();
    SetVisible(false);
    behaviourFlags |= kBehaviourAttractorMark;
}

float CameraAttractorBase::GetIntensity()
{
    return strength;
}

void CameraAttractorBase::SetCamera(BlendedCamera* newCamera)
{
    camera.Set(newCamera);
}

BlendedCamera* CameraAttractorBase::GetCamera() const
{
    // The unchecked cast relies on the reference holding nothing but a BlendedCamera, which
    // SetCamera and TurnOn both keep to.
    return static_cast<BlendedCamera*>(camera.Get());
}

TargetCamera* CameraAttractorBase::GetTargetCamera() const
{
    return KindCast<TargetCamera>(camera.Get());
}

void CameraAttractorBase::SnapCamera()
{
    if (BlendedCamera* steered = GetCamera())
        steered->cameraFlags |= AffectsTarget ? BlendedCamera::kSnapLookAt : BlendedCamera::kSnapPosition;
}

void CameraAttractorBase::TurnOn()
{
    strengthRamp.Start(0.0f, MaxStrength, TimeToReachMaxStrength);
    // These two state bits put the actor back into ticking; Update reverses them once the fade-out
    // is over.
    stateFlags |= kStateAlwaysUpdate;
    stateFlags &= ~kStateNotTicked;
    // A camera that is already set is kept; otherwise the first BlendedCamera in the level's order
    // wins. The reference reads null once its camera is gone, so the next TurnOn searches again.
    if (!camera.Get() && level) {
        for (int32_t i = 0; i < level->GetCameraCount(); ++i) {
            if (BlendedCamera* found = KindCast<BlendedCamera>(level->GetCamera(i))) {
                camera.Set(found);
                break;
            }
        }
    }
    BlendedCamera* steered = GetCamera();
    if (!steered)
        return;
    // With no ramp time the camera jumps at the next Update. Otherwise an attractor that moves the
    // camera eases the position blend rate, while a look-at attractor leaves that rate alone.
    if (TimeToReachMaxStrength == 0.0f)
        attractorFlags |= kSnapNextUpdate;
    else if (!AffectsTarget)
        steered->EasePositionBlendRate(kTurnOnBlendTime);
    // Dropping a pending request lets a TurnOn that follows TurnOff within the same frame win, and
    // releases a point held by an earlier fade.
    attractorFlags &= ~(kTurnOffRequested | kHoldFixedPoint);
    Actor::TurnOn();
}

void CameraAttractorBase::TurnOff()
{
    if (on) {
        attractorFlags |= kTurnOffRequested;
        BlendedCamera* steered = GetCamera();
        if (!AffectsTarget && steered)
            steered->EasePositionBlendRate(kTurnOffBlendTime);
    }
    Actor::TurnOff();
}

void CameraAttractorBase::BeginTurnOff()
{
    attractorFlags &= ~kTurnOffRequested;
    BlendedCamera* steered = GetCamera();
    // A ramp already heading for 0 is left alone, so a repeated request does not restart the fade.
    if (!steered || strengthRamp.to == 0.0f)
        return;
    bool full = strength >= 1.0f;
    if (TimeToTurnOff == 0.0f) {
        strengthRamp.Start(0.0f, 0.0f, 0.0f);
        strength = 0.0f;
        SnapCamera();
    } else {
        // The fade starts from the strength reached so far, not from MaxStrength: turned off at
        // 0.4, it runs from 0.4 to 0 over TimeToTurnOff.
        strengthRamp.Start(strength, 0.0f, TimeToTurnOff);
    }
    if (attractorFlags & kResetOnTurnOff) {
        if (TargetCamera* targetCamera = GetTargetCamera())
            targetCamera->RequestReset(true);
    }
    // A fade from part strength holds its target where the camera was, so
    // the camera does not first swing on toward the attractor.
    if (TimeToTurnOff != 0.0f && !full) {
        attractorFlags |= kHoldFixedPoint;
        fixedPoint = steered->position;
    }
}

void CameraAttractorBase::Update(float dt)
{
    if (attractorFlags & kTurnOffRequested)
        BeginTurnOff();
    // The camera clears its flags at the end of its own update, so the snap is raised here, in the
    // same update that feeds the first targets.
    if (attractorFlags & kSnapNextUpdate) {
        attractorFlags &= ~kSnapNextUpdate;
        SnapCamera();
    }
    strength = Clamp(strengthRamp.Update(dt), 0.0f, 1.0f);
    Actor::Update(dt);
    lastUpdateFrame = level ? level->frameCount : 0;
    // Once fully faded, the actor leaves ticking until the next TurnOn, unless event timers are
    // still pending.
    if (IsOff() && !HasEventTimers()) {
        stateFlags &= ~kStateAlwaysUpdate;
        stateFlags |= kStateNotTicked;
    }
}

bool CameraAttractorBase::IsOff()
{
    return strength <= 0.0f && strengthRamp.to == 0.0f && !strengthRamp.HasTimeLeft();
}

void CameraAttractorBase::AddPositionTarget(const Vec3& point, int32_t type, const char* name)
{
    // Only position targets honour the held point; FeedPointTargets passes look-at targets
    // straight to the camera.
    if (BlendedCamera* steered = GetCamera())
        steered->AddPositionTarget((attractorFlags & kHoldFixedPoint) ? fixedPoint : point, strength, type, name);
}

Vec3 CameraAttractorBase::GetOffsetTargetPoint()
{
    TargetCamera* targetCamera = GetTargetCamera();
    Actor* followed = targetCamera ? targetCamera->GetTarget() : nullptr;
    if (!followed)
        return position;
    // The offset runs on along the line from attractor to followed actor. With the attractor at
    // the origin, the actor at (10, 0, 0) and both offsets 5, the result is (15, 5, 0).
    Vec3 d = followed->position - position;
    d.SetLength(PlayerCameraHorzOffset); // a zero d stays zero
    Vec3 side;
    Vec3 u;
    d.Cross(Vec3{0.0f, 1.0f, 0.0f}, side);
    // Crossing twice gives a vector perpendicular to the line and leaning upward, so on a sloping
    // line the raise is not purely vertical.
    side.Cross(d, u);
    u.SetLength(PlayerCameraVertOffset);
    return followed->position + d + u;
}

bool CameraAttractorBase::UsesPlayerOffsets()
{
    // Both offsets default to 5, so setting either to 0 or below is what stops a look-at attractor
    // from also moving the camera.
    if (!AffectsTarget || PlayerCameraHorzOffset <= 0.0f || PlayerCameraVertOffset <= 0.0f)
        return false;
    TargetCamera* targetCamera = GetTargetCamera();
    return targetCamera && targetCamera->GetTarget();
}

Vec3 CameraAttractorBase::RotateAboutY(const Vec3& point, const Vec3& centre, float angle)
{
    Vec3 p = point - centre;
    float distance = p.Length();
    float s;
    float c;
    SinCos(angle, &s, &c);
    Vec3 turned{p.x * c + p.z * s, p.y, p.z * c - p.x * s};
    turned.SetLength(distance);
    return centre + turned;
}

void CameraAttractorBase::FeedPointTargets(const Vec3& at, const char* label)
{
    BlendedCamera* steered = GetCamera();
    float w = strength;
    if (!steered || w <= 0.0f)
        return;
    // At strength 0.75 the target weighs 0.75 and lower types are damped to 0.25. Look-at scales
    // multiply while position scales take the minimum, so two attractors at 0.5 leave a look-at
    // scale of 0.25 but a position scale of 0.5.
    float damp = 1.0f - w;
    // CinematicPriority raises the target type by one, and the type it moves past is then damped
    // too: look-at type 3 damps types 1 and 2, whereas type 2 damps only type 1.
    int32_t c = CinematicPriority ? 1 : 0;
    if (AffectsTarget) {
        steered->AddLookAtTarget(at, w, 2 + c, label);
        steered->ScaleLookAtWeight(1, damp);
        if (c)
            steered->ScaleLookAtWeight(2, damp);
        if (UsesPlayerOffsets()) {
            AddPositionTarget(GetOffsetTargetPoint(), 2 + c, label);
            steered->LimitPositionWeightScale(1, damp);
            if (c)
                steered->LimitPositionWeightScale(2, damp);
        }
    } else {
        // Type 4 (cinematic) is never scaled by the camera.
        AddPositionTarget(at, 3 + c, label);
        steered->LimitPositionWeightScale(2, damp);
        steered->LimitPositionWeightScale(1, damp);
        if (c)
            steered->LimitPositionWeightScale(3, damp);
    }
    steered->cameraFlags |= BlendedCamera::kNoCollision;
}
