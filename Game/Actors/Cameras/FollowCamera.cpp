/*
 * Swings a camera around a followed point and hands the result to the steered BlendedCamera.
 * Update eases the orbit rate, refreshes the point, lets AvoidObstructions adjust the distance,
 * turns and rescales the offset, tests it with a level ray and calls Feed. m_distance links these
 * steps: it is corrected before the turn and may be shortened by the ray after it, while
 * m_wantedDistance keeps the length to return to. Follow belongs before Initialise, which places
 * the camera from the actor.
 */
#include "Game/Actors/Cameras/FollowCamera.h"

#include <algorithm>

#include "Engine/Core/Math/Matrix.h"
#include "Shared/World/Core/Game/CastRaysTogether.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"
#include "Shared/World/Simulation/Cameras/CameraEasing.h"
#include "Shared/World/Simulation/Cameras/TargetCamera.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

const ClassInfo FollowCamera::s_classInfo = {&CameraAttractorBase::s_classInfo};

namespace {

constexpr int32_t kProbeCount = 5;
constexpr float kProbeStep = 0.1f; // seconds of orbit between probes
constexpr uint32_t kLevelMask = 2;
// Bit 2 of the steered camera's flag word: no collision this frame.
constexpr uint32_t kCameraFreeFlag = 0x4;
constexpr float kFrameSlack = 1e-3f;

} // namespace

FollowCamera::FollowCamera()
    : CameraAttractorBase("FollowCamera", nullptr, nullptr)
{
}

FollowCamera::~FollowCamera() = default;

const ClassInfo* FollowCamera::GetClassInfo() const
{
    return &s_classInfo;
}

// The distances and m_started stay as they are, so a change of actor during an orbit keeps the
// current radius.
void FollowCamera::Follow(Actor* actor, int32_t hotPoint)
{
    m_followed.Set(actor);
    m_hotPoint = hotPoint;
}

void FollowCamera::Initialise()
{
    // Without an actor the start lies along world X from m_targetPoint. With one it lies along the
    // actor's own Z axis, 20 out and 10 up, about 22.4 from its position for a unit direction.
    Vec3 dir{1.0f, 0.0f, 0.0f};
    if (Actor* followed = m_followed.Get()) {
        dir = Vec3{0.0f, 0.0f, 1.0f};
        followed->LocalToWorldDirectionInPlace(dir);
        m_targetPoint = followed->position;
    }
    SetPosition(m_targetPoint + dir * 20.0f + Vec3{0.0f, 10.0f, 0.0f});
    if (BlendedCamera* steered = GetCamera())
        steered->AddPositionTarget(position, 1.0f, 2);
    // Started on by the set-up itself: no turn-off on the way.
    behaviourFlags |= kBehaviourStartOn;
    CameraAttractorBase::Initialise();
}

void FollowCamera::Update(float dt)
{
    CameraAttractorBase::Update(dt);
    // No time, no step: a camera that never had a positive dt keeps 0.
    if (dt > 0.0f)
        ApproachFloat(m_orbitRate, kOrbitRate, &m_orbitRate, kOrbitEase, CameraStepCount(dt));
    BlendedCamera* steered = GetCamera();
    const float weight = strength * MaxStrength;
    // A rate of exactly 0 means no orbit. If one was under way, its last position is fed once
    // more, the target camera is reset, and clearing m_started makes the next orbit measure its
    // distance afresh.
    if (m_orbitRate == 0.0f) {
        if (m_started) {
            if (steered) {
                steered->AddPositionTarget(position, weight, 3);
                steered->LimitPositionWeightScale(2, 1.0f - weight);
                steered->LimitPositionWeightScale(1, 1.0f - weight);
            }
            if (TargetCamera* target = GetTargetCamera()) {
                target->RequestReset(false);
                target->MarkTargetPosition();
            }
            m_started = 0;
        }
        return;
    }
    if (Actor* followed = m_followed.Get()) {
        if (m_hotPoint >= 0) {
            Matrix hot;
            followed->GetHotPointMatrix(m_hotPoint, hot);
            // Row 3 of the matrix holds the translation.
            m_targetPoint = Vec3{hot.m[3][0], hot.m[3][1], hot.m[3][2]};
        } else {
            m_targetPoint = followed->position;
        }
    }
    // The radius is measured from where the camera stands, after the point's refresh and before
    // AvoidObstructions, which needs a real distance to compare its hits with.
    if (!m_started) {
        m_distance = m_wantedDistance = (position - m_targetPoint).Length();
        m_started = 1;
    }
    // A frame with dt 0 still turns, by one kCameraStep; AvoidObstructions gets the raw dt and
    // handles 0 itself.
    const float step = dt != 0.0f ? dt : kCameraStep;
    AvoidObstructions(dt);

    // The turn keeps the old radius, so SetLength is where a changed m_distance takes effect. At
    // the full 15 degrees a second, a 1/60 s frame turns by 0.25 degrees.
    Vec3 around = RotateAboutY(position, m_targetPoint, step * m_orbitRate) - m_targetPoint;
    around.SetLength(m_distance);
    SetPosition(m_targetPoint + around);

    // The probes only look ahead, so the new place is tested as well. On a hit the shortened
    // distance is stored, and later frames ease out from there instead of jumping back.
    if (level && !(steered && (steered->cameraFlags & kCameraFreeFlag))) {
        ContactRecord hit;
        if (level->CastRay(&hit, nullptr, kLevelMask, m_targetPoint, position - m_targetPoint, kCameraRadius)) {
            const Vec3 at = hit.GetPosition();
            SetPosition(at);
            m_distance = (at - m_targetPoint).Length();
        }
    }
    Feed();
}

// Looks up to half a second ahead on the orbit and picks the nearest hit that is closer than the
// present distance. With such a hit the camera moves in gradually, to arrive as the orbit does;
// with none it eases back to m_wantedDistance.
void FollowCamera::AvoidObstructions(float dt)
{
    BlendedCamera* steered = GetCamera();
    if (!level || !steered || !steered->IsCollidable() || !steered->alive || !steered->collisionShapes)
        return;
    float nearest = m_distance;
    float ahead = 0.0f;
    bool blocked = false;
    // The probes share their start: the level answers them together.
    Vec3 toProbe[kProbeCount];
    for (int32_t i = 1; i <= kProbeCount; ++i)
        toProbe[i - 1] = RotateAboutY(position, m_targetPoint, m_orbitRate * (kProbeStep * float(i))) - m_targetPoint;
    ContactRecord hits[kProbeCount];
    bool found[kProbeCount];
    CastRaysTogether(*level, hits, found, nullptr, kProbeMask, m_targetPoint, toProbe, kProbeCount, kProbeRadius);
    for (int32_t i = 1; i <= kProbeCount; ++i) {
        const float time = kProbeStep * float(i);
        if (!found[i - 1])
            continue;
        const ContactRecord& hit = hits[i - 1];
        const float d = (hit.GetPosition() - m_targetPoint).Length();
        // The strict test keeps the earlier probe when two hits are equally near, so the pull is
        // timed for the one reached first.
        if (d < nearest) {
            nearest = d;
            ahead = time;
            blocked = true;
        }
    }
    if (!blocked) {
        ApproachFloat(m_distance, m_wantedDistance, &m_distance, kDistanceEase, CameraStepCount(dt));
        return;
    }
    // The frames until the camera gets there; the slack keeps a whole count
    // whole (0.5 s over a float 1/60 s frame is just under 30).
    const int32_t frames = dt != 0.0f ? std::max(1, int32_t(ahead / dt + kFrameSlack)) : 1;
    // A hit 6.05 away and 0.3 s ahead, at 60 frames a second, gives 18 frames: from 10 the
    // distance shrinks by (10 - 6) / 18, about 0.22. The count is worked out anew each frame. With
    // dt 0 the whole gap closes at once.
    m_distance -= (m_distance - (nearest - kObstructionMargin)) / float(frames);
    if (m_distance < kClosest)
        m_distance = kClosest;
}

// The types 1 and 2 are limited to what this attractor's weight leaves over: at weight 0.25 their
// limit is 0.75. The look-at point is passed without a weight.
void FollowCamera::Feed()
{
    BlendedCamera* steered = GetCamera();
    if (!steered)
        return;
    const float weight = strength * MaxStrength;
    steered->AddPositionTarget(position, weight, 3);
    steered->LookAt(m_targetPoint);
    steered->LimitPositionWeightScale(2, 1.0f - weight);
    steered->LimitPositionWeightScale(1, 1.0f - weight);
}
