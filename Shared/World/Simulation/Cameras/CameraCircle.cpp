/*
 * Feeds the camera a point that travels round a horizontal circle toward the player's side. Each
 * Update lets the base refresh the strength, then advances currentPoint through ComputeCirclePoint
 * and adds it as a look-at or position target. Angles are not stored: AngleOf recovers them from
 * points and CirclePoint turns them back, so the two must stay exact inverses. The actor has to
 * update before the camera that consumes its targets.
 */
#include "Shared/World/Simulation/Cameras/CameraCircle.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"
#include "Shared/World/Simulation/Cameras/CameraEasing.h"
#include "Shared/World/Simulation/Cameras/TargetCamera.h"

const ClassInfo CameraCircle::s_classInfo = {&CameraAttractorBase::s_classInfo};

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(CameraCircle, member))
const PropertyTableRow kTable[] = {
    {"PlayerVerticalDifference", PropertyReader::kFloat, FIELD(PlayerVerticalDifference), nullptr},
    {"CameraYLocked", PropertyReader::kBool, FIELD(CameraYLocked), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

} // namespace

CameraCircle::CameraCircle(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : CameraAttractorBase(newName, newTypeKey, newMeshFile)
{
}

CameraCircle::~CameraCircle() = default;

const ClassInfo* CameraCircle::GetClassInfo() const
{
    return &s_classInfo;
}

bool CameraCircle::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, kTable))
        return true;
    return CameraAttractorBase::ReadProperty(reader);
}

void CameraCircle::Initialise()
{
    CameraAttractorBase::Initialise();
    // Unlike the plain attractor, the circle requests the camera reset even when TimeToTurnOff is
    // 0.
    if (!AffectsTarget)
        attractorFlags |= kResetOnTurnOff;
    updateOrder = 126; // just before the cameras
}

Vec3 CameraCircle::PlayerPosition() const
{
    if (TargetCamera* targetCamera = GetTargetCamera(); targetCamera && targetCamera->GetTarget())
        return targetCamera->GetTargetPosition();
    if (BlendedCamera* steered = GetCamera())
        return steered->lookAt;
    return position;
}

float CameraCircle::AngleOf(const Vec3& point) const
{
    // The signs match CirclePoint: a point straight along +x gives -90 degrees, and
    // CirclePoint(-90 degrees) lies at position.x + radius.
    return -ATan2(point.x - position.x, -(point.z - position.z));
}

Vec3 CameraCircle::CirclePoint(float angle)
{
    float radius = scale.x * 0.5f;
    float s;
    float c;
    SinCos(angle, &s, &c);
    Vec3 point{position.x - radius * s, 0.0f, position.z - radius * c};
    // The unlocked height is taken from the player at every call, so it follows at once while only
    // the angle is limited in speed.
    point.y = CameraYLocked ? position.y : PlayerPosition().y + PlayerVerticalDifference;
    return point;
}

void CameraCircle::TurnOn()
{
    // The base call must come first, since it finds the camera that PlayerPosition reads. Setting
    // both points alike starts the circle on the player's side with no travel.
    CameraAttractorBase::TurnOn();
    goalPoint = CirclePoint(AngleOf(PlayerPosition()));
    currentPoint = goalPoint;
}

Vec3 CameraCircle::ComputeCirclePoint(float dt)
{
    TargetCamera* targetCamera = GetTargetCamera();
    if (!targetCamera || !targetCamera->GetTarget())
        return currentPoint;
    float goalAngle = AngleOf(PlayerPosition());
    goalPoint = CirclePoint(goalAngle);
    float currentAngle = AngleOf(currentPoint);
    // Wrapping picks the short way round: a goal of 170 degrees and a current angle of -170 differ
    // by 340, which becomes -20.
    float diff = WrapAnglePi(goalAngle - currentAngle);
    float distance = Fabs(diff);
    float speed = kAngularSpeed;
    // The ease scales the speed by how near the goal is: at 3.75 degrees, a quarter of kSlowAngle,
    // it gives 0.5, so 45 degrees a second.
    if (distance < kSlowAngle)
        speed = CosineEaseSqrt(0.0f, 1.0f, distance, kSlowAngle) * kAngularSpeed;
    float angle;
    // A cinematic circle skips the travel and has the camera snap its position as well.
    if (CinematicPriority) {
        angle = goalAngle;
        targetCamera->cameraFlags |= BlendedCamera::kSnapPosition;
    } else {
        float step = speed * dt;
        // A step longer than what remains lands on the goal instead of passing it: 20 degrees away
        // with dt 0.5, the step would be 45.
        angle = step > distance ? goalAngle : currentAngle + (diff < 0.0f ? -step : step);
    }
    currentPoint = CirclePoint(angle);
    return currentPoint;
}

void CameraCircle::Update(float dt)
{
    CameraAttractorBase::Update(dt);
    BlendedCamera* steered = GetCamera();
    float w = strength;
    if (!steered || w <= 0.0f)
        return;
    float damp = 1.0f - w;
    if (AffectsTarget) {
        // ComputeCirclePoint moves currentPoint, so it must run just once per update; each branch
        // calls it once.
        steered->AddLookAtTarget(ComputeCirclePoint(dt), w, 2, "Circle");
        steered->ScaleLookAtWeight(1, damp);
        if (UsesPlayerOffsets()) {
            AddPositionTarget(GetOffsetTargetPoint(), 2, "Circle");
            steered->LimitPositionWeightScale(1, damp);
        }
    } else {
        AddPositionTarget(ComputeCirclePoint(dt), CinematicPriority ? 4 : 3, "Circle");
        steered->LimitPositionWeightScale(2, damp);
        steered->LimitPositionWeightScale(1, damp);
        if (CinematicPriority)
            steered->LimitPositionWeightScale(3, damp);
    }
    steered->cameraFlags |= BlendedCamera::kNoCollision;
}
