/*
 * Moves and turns a camera by blending weighted requests. Before each update, other code adds
 * position and look-at targets and may adjust the weight scales or set one-shot flags; Update
 * consumes all of these and resets them, so a lasting request must be repeated every update. The
 * position approaches the blended centre at an eased rate, while the look-at point follows through
 * a short motion history. Roll and field of view run on their own easings, which the change
 * methods start and Update advances.
 */
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Cameras/CameraEasing.h"

const ClassInfo BlendedCamera::s_classInfo = {&Camera::s_classInfo};

namespace {

constexpr float kDegrees = 0.017453292f;
// Roughly as many targets as a frame brings: the owner, an attractor or
// two and a script request.
constexpr size_t kTargetReserve = 5;

float ScaleOfType(int32_t type, float scale1, float scale2, float scale3)
{
    switch (type) {
    case 1:
        return scale1;
    case 2:
        return scale2;
    case 3:
        return scale3;
    default:
        return 1.0f;
    }
}

void AppendTarget(Vector<BlendTarget>& list, const Vec3& position, float weight, int32_t type, const char* name)
{
    BlendTarget target;
    target.position = position;
    target.type = type;
    target.weight = weight;
    target.effectiveWeight = weight;
    target.SetName(name);
    list.PushBack(target);
}

} // namespace

BlendedCamera::BlendedCamera(const char* newName)
    : Camera(newName, nullptr, nullptr)
{
    Init();
}

BlendedCamera::~BlendedCamera() = default;

const ClassInfo* BlendedCamera::GetClassInfo() const
{
    return &s_classInfo;
}

// LookAt works from the current position, so the position is set first. The view's field of view
// at this moment becomes the default that StartFieldOfViewChange can return to.
void BlendedCamera::Init()
{
    Actor::SetPosition(Vec3{0.0f, 10.0f, -10.0f});
    LookAt(Vec3{0.0f, 0.0f, 0.0f});
    previousLookAt = lookAt;
    lookAtMotion = Vec3{0.0f, 0.0f, 0.0f};
    positionTargets.Reserve(kTargetReserve);
    lookAtTargets.Reserve(kTargetReserve);
    positionBlendRate.Start(kBlendRateStart, kBlendRateEnd, kBlendRateTime);
    positionScale1 = positionScale2 = positionScale3 = 1.0f;
    lookAtScale1 = lookAtScale2 = 1.0f;
    lookAt = Vec3{0.0f, 0.0f, 0.0f};
    cameraFlags = 0;
    roll = 0.0f;
    rollEase.Start(0.0f, 0.0f, 0.0f);
    UpdateWorldTransform();
    defaultFieldOfView = GetFieldOfView();
    fieldOfViewEase.Start(defaultFieldOfView, defaultFieldOfView, 0.0f);
    lookHistory[0] = lookHistory[1] = Vec3{0.0f, 0.0f, 0.0f};
    lastLookTarget = lookAt;
}

void BlendedCamera::Initialise()
{
    // The base call comes first so that the settings below have the last word. The physics flags
    // are cleared because Update places the camera itself.
    Actor::Initialise();
    updateOrder = 127; // after every other actor of the level
    stateFlags &= ~(kStateGravity | kStateVelocityMoves | kStateIntegrateForces | kStateTrackVolumes | kStateMayRotate);
}

void BlendedCamera::UpdateTransform(const Matrix* parentWorld)
{
    // The rotated bit is brought up to date before the base call, which then works with the
    // current value.
    const Vec3& e = orientation.euler;
    bool rotated = orientation.quaternionValid || e.x != 0.0f || e.y != 0.0f || e.z != 0.0f;
    if (rotated)
        transformKind |= kKindRotated;
    else
        transformKind &= uint8_t(~kKindRotated);
    Camera::UpdateTransform(parentWorld);
}

float BlendedCamera::GetViewAngle()
{
    return roll;
}

void BlendedCamera::Reserved2() {}

void BlendedCamera::SetPosition(Vec3 point)
{
    Actor::SetPosition(point);
}

float BlendedCamera::GetFieldOfView()
{
    float fieldOfView = 0.0f;
    view.GetFieldOfView(&fieldOfView);
    return fieldOfView;
}

void BlendedCamera::AddPositionTarget(const Vec3& position, float weight, int32_t type, const char* name)
{
    AppendTarget(positionTargets, position, weight, type, name);
}

void BlendedCamera::AddLookAtTarget(const Vec3& position, float weight, int32_t type, const char* name)
{
    AppendTarget(lookAtTargets, position, weight, type, name);
}

void BlendedCamera::ClearPositionTargets()
{
    positionTargets.Erase(0, positionTargets.Count());
}

// Keeps the lowest limit given since the last update: 0.5 followed by 0.8 stays 0.5. Types other
// than 1 to 3 are ignored.
void BlendedCamera::LimitPositionWeightScale(int32_t type, float value)
{
    float* scale = type == 1 ? &positionScale1 : type == 2 ? &positionScale2 : type == 3 ? &positionScale3 : nullptr;
    if (scale && value < *scale)
        *scale = value;
}

// Unlike the position limits, these factors multiply: two calls with 0.5 leave 0.25. Type 3 has no
// look-at scale, and Update uses 1 for it.
void BlendedCamera::ScaleLookAtWeight(int32_t type, float factor)
{
    if (type == 1)
        lookAtScale1 *= factor;
    else if (type == 2)
        lookAtScale2 *= factor;
}

void BlendedCamera::LookAt(const Vec3& point)
{
    lookAt = point;
    Vec3 d = point - position;
    // A point at the camera's own position gives no direction, so forward, which is negative z, is
    // taken instead of normalising a zero vector.
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
        d = Vec3{0.0f, 0.0f, -1.0f};
    else
        d.Normalize();
    // Angles are measured from negative z. From (0, 10, -10) towards the origin the direction is
    // about (0, -0.71, 0.71), which gives a pitch of -45 degrees and a yaw of half a turn.
    float zBack = -d.z;
    float pitch = ATan2(d.y, Sqrt(zBack * zBack + d.x * d.x));
    float yaw = -ATan2(d.x, zBack);
    SetRotationEuler(Vec3{pitch, yaw, 0.0f});
    UpdateWorldTransform();
    LookTowards(point);
}

void BlendedCamera::EasePositionBlendRate(float seconds)
{
    positionBlendRate.Start(kBlendRateStart, kBlendRateEnd, seconds);
}

void BlendedCamera::ChangeViewAngle(float delta, int32_t direction, float seconds)
{
    float target;
    if (direction == 0)
        target = roll - delta;
    else if (direction == 1)
        target = roll + delta;
    else
        return;
    // When the easing refuses to start, the roll stays as it is.
    if (!rollEase.Start(roll, target, seconds))
        return;
    // A change without time has no update to run it: it rolls at once.
    if (seconds == 0.0f)
        roll = WrapAngle2Pi(target);
}

void BlendedCamera::StartFieldOfViewChange(float degrees, float seconds)
{
    // Exactly -1 selects the default, which is already in radians; other values are converted from
    // degrees. The change starts from the present field of view, even in the middle of another
    // change.
    float goal = degrees == -1.0f ? defaultFieldOfView : degrees * kDegrees;
    fieldOfViewEase.Start(GetFieldOfView(), goal, seconds);
}

// Reports how far a point lies from the view axis as a share of the scaled half angle: with a half
// angle of 30 degrees, a point 15 degrees off gives 0.5. Points outside, or behind the camera, are
// held at 1. The horizontal result has no sign, while the vertical one is negative below the axis.
// Either output may be null.
void BlendedCamera::ProjectPoint(
    const Vec3& point, float* outHorizontal, float* outVertical, float horizontalScale, float verticalScale)
{
    if (outHorizontal)
        *outHorizontal = 0.0f;
    if (outVertical)
        *outVertical = 0.0f;
    float fieldOfView = GetFieldOfView();
    int32_t width = g_game ? g_game->GetScreenWidth() : 0;
    int32_t height = g_game ? g_game->GetScreenHeight() : 0;
    // Without a screen the shape of the 640 x 480 display is taken.
    float aspect = width > 0 ? float(height) / float(width) : 0.75f;
    float halfH = fieldOfView * 0.5f * horizontalScale;
    float halfV = fieldOfView * aspect * 0.5f * verticalScale;
    Vec3 local;
    WorldToLocalPointUnscaled(local, point);
    // A point with neither x nor z has no horizontal direction to normalise, so the result stays
    // 0.
    if (outHorizontal && (local.x != 0.0f || local.z != 0.0f)) {
        Vec3 v{local.x, 0.0f, local.z};
        v.Normalize();
        float angle = ACos(-v.z);
        *outHorizontal = angle <= halfH ? angle / halfH : 1.0f;
    }
    if (outVertical && (local.y != 0.0f || local.z != 0.0f)) {
        Vec3 v{0.0f, local.y, local.z};
        v.Normalize();
        float angle = ACos(-v.z);
        float value = angle <= halfV ? angle / halfV : 1.0f;
        *outVertical = local.y < 0.0f ? -value : value;
    }
}

Vec3 BlendedCamera::WeightedCentre(const Vector<BlendTarget>& targets, const Vec3& fallback)
{
    size_t count = targets.Count();
    if (count == 0)
        return fallback;
    // A lone target is taken whole, whatever its weight, even 0.
    if (count == 1)
        return targets[0].position;
    Vec3 mean{0.0f, 0.0f, 0.0f};
    int32_t weighted = 0;
    for (const BlendTarget& target : targets) {
        if (target.effectiveWeight != 0.0f) {
            mean += target.position;
            ++weighted;
        }
    }
    // No weight at all: as for an empty list (the mean over nothing is 0/0).
    if (weighted == 0)
        return fallback;
    mean = mean * (1.0f / float(weighted));
    Vec3 result = mean;
    for (const BlendTarget& target : targets)
        if (target.effectiveWeight != 0.0f)
            result += (target.position - mean) * target.effectiveWeight;
    return result;
}

Vec3 BlendedCamera::ComputeLookAtPoint(const Vec3& target, float dt)
{
    Vec3 step = target - lookAt;
    float speed = (target - lastLookTarget).Length();
    if (dt != 0.0f)
        speed /= dt;
    // The faster the target moves, the closer the camera follows: the factor is 0.25 up to 0.75
    // units per second, 0.5 at 1.5, and 1 from 3 on.
    float k = Clamp(speed * (1.0f / 3.0f), 0.25f, 1.0f);
    Vec3 m = (lookHistory[0] + lookHistory[1] + step) * (1.0f / 3.0f);
    // Even and odd frames write different slots, so the history holds the last two steps while the
    // frame count advances by one per update.
    uint32_t parity = level ? uint32_t(level->frameCount) & 1u : 0u;
    lookHistory[parity] = m * k;
    lastLookTarget = target;
    // Only x and z are smoothed; the height jumps straight to the target's.
    return Vec3{lookAt.x + m.x * k, target.y, lookAt.z + m.z * k};
}

void BlendedCamera::ResetFrameState()
{
    lookHistory[0] = lookHistory[1] = Vec3{0.0f, 0.0f, 0.0f};
    lastLookTarget = lookAt;
}

void BlendedCamera::Update(float dt)
{
    // Effective weights are computed first because WeightedCentre reads only those, not the raw
    // weights.
    for (BlendTarget& target : positionTargets)
        target.effectiveWeight
            = target.weight * ScaleOfType(target.type, positionScale1, positionScale2, positionScale3);
    for (BlendTarget& target : lookAtTargets)
        target.effectiveWeight = target.weight * ScaleOfType(target.type, lookAtScale1, lookAtScale2, 1.0f);

    SetCollidable(!(cameraFlags & kNoCollision));

    // The present position is the fallback, so without targets the camera stays where it is.
    Vec3 centre = WeightedCentre(positionTargets, position);
    if (cameraFlags & kSnapPosition) {
        Actor::SetPosition(centre);
    } else {
        Vec3 moved;
        ApproachVector(&moved, position, centre, positionBlendRate.current, CameraStepCount(dt));
        Actor::SetPosition(moved);
    }
    positionTargets.Erase(0, positionTargets.Count());

    previousLookAt = lookAt;
    centre = WeightedCentre(lookAtTargets, lookAt);
    Vec3 point;
    if (cameraFlags & kSnapLookAt) {
        // Clears the stored steps so that motion from before the snap does not carry into later
        // smoothing.
        ResetFrameState();
        point = centre;
    } else {
        point = ComputeLookAtPoint(centre, dt);
    }
    LookAt(point);
    lookAtTargets.Erase(0, lookAtTargets.Count());
    lookAtMotion = lookAt - previousLookAt;

    // The rate advances after its use, so this update moved at the earlier value. The scales and
    // flags go back to neutral here, ready for the next round of requests.
    positionBlendRate.Update(dt);
    positionScale1 = positionScale2 = positionScale3 = 1.0f;
    lookAtScale1 = lookAtScale2 = 1.0f;
    cameraFlags &= ~(kNoCollision | kSnapPosition | kSnapLookAt);

    Camera::Update(dt);

    float fieldOfView = fieldOfViewEase.Update(dt);
    // The easing's value wins: a field of view set directly on the view is replaced here.
    if (GetFieldOfView() != fieldOfView)
        view.SetFieldOfView(fieldOfView);
    if (rollEase.HasTimeLeft())
        roll = WrapAngle2Pi(rollEase.Update(dt));
    // LookAt always writes a third angle of 0, so the roll is applied to the view separately in
    // every update.
    view.Rotate(CameraView::kCamera, 2, roll);
}
