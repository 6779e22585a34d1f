/*
 * Moves a follow point around a target or a group of framed actors and offers it to the steered
 * camera. Update tames dt, prunes and averages the framed actors, feeds the look-at point, tests
 * the line to the target and then lets FollowStep choose the motion. With a clear line the point
 * eases into its distance band and away from obstructions. With a blocked one it heads for a
 * return point, then replays the target's trail, and jumps through Recover if that takes too long.
 */
#include "Shared/World/Simulation/Cameras/FreeFollowCameraBehavior.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"
#include "Shared/World/Simulation/Cameras/CameraEasing.h"
#include "Shared/World/Simulation/Cameras/TargetCamera.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

const ClassInfo FreeFollowCameraBehavior::s_classInfo = {&CameraAttractorBase::s_classInfo};

namespace {

// The line to the target is tested against world geometry; the probes and
// the recovery also against rideable actors.
constexpr uint32_t kWorldMask = 2;
constexpr uint32_t kProbeMask = 258;
// A frame time that jumps by more than this is taken in gently.
constexpr float kDtJump = 0.005f;
constexpr float kDtFollow = 0.05f;
constexpr float kSmoothingTime = 0.03f;
constexpr float kGroupHeight = 2.5f;
constexpr float kFanRadius = 0.75f;
constexpr int32_t kFanPoints = 3;

float HorizontalDistanceSquared(const Vec3& a, const Vec3& b)
{
    float dx = a.x - b.x;
    float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// From `from` toward `to` by at most `step`.
Vec3 MoveToward(const Vec3& from, const Vec3& to, float step)
{
    Vec3 d = to - from;
    float length = d.Length();
    if (length <= step || length == 0.0f)
        return to;
    return from + d * (step / length);
}

} // namespace

FreeFollowCameraBehavior::FreeFollowCameraBehavior(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : CameraAttractorBase(newName, newTypeKey, newMeshFile)
{
    trail.Reserve(100);
    collideMask = 3;
    SetBoundingRadius(kBodyRadius, true);
    if (PhysicsBody* body = GetPhysicsBody()) {
        body->SetMass(kBodyMass);
        body->gravity = 0.0f;
        body->friction = 0.0f;
        body->elasticity = 0.01f;
    }
    updateOrder = 126; // before the cameras
}

FreeFollowCameraBehavior::~FreeFollowCameraBehavior() = default;

const ClassInfo* FreeFollowCameraBehavior::GetClassInfo() const
{
    return &s_classInfo;
}

int32_t FreeFollowCameraBehavior::OnCollision(Actor*, ContactRecord*, SweepState* state)
{
    SweepState fresh;
    return state ? state->keepGoing : fresh.keepGoing;
}

void FreeFollowCameraBehavior::Initialise()
{
    CameraAttractorBase::Initialise();
    fan.SetUp(level, kFanRadius, kFanPoints, true, true);
    updateOrder = 126;
}

void FreeFollowCameraBehavior::TurnOn()
{
    CameraAttractorBase::TurnOn();
    // Cleared here as well as in SetPosition, which is not called when there is no steered camera.
    ClearMotionHistory();
    if (BlendedCamera* steered = GetCamera())
        SetPosition(steered->position);
}

void FreeFollowCameraBehavior::SetTuningA(float h0, float h1)
{
    // -1 asks for the default. This changes the goals alone; Update eases the heights toward them
    // while strength is not zero, so a new tuning causes no jump.
    heightGoals[0] = h0 == -1.0f ? kDefaultHeights[0] : h0;
    heightGoals[1] = h1 == -1.0f ? kDefaultHeights[1] : h1;
}

void FreeFollowCameraBehavior::SetTuningB(float d0, float d1, float d2, float d3)
{
    const float values[4] = {d0, d1, d2, d3};
    for (int32_t i = 0; i < 4; ++i)
        distanceGoals[i] = values[i] == -1.0f ? kDefaultDistances[i] : values[i];
}

int32_t FreeFollowCameraBehavior::AddFramedActor(Actor* actor, int32_t weighted, float a, float b)
{
    if (!actor || actor->deletePending)
        return 0;
    for (const FramedActor& framed : framedActors)
        if (framed.actor.Get() == actor)
            return 0;
    // The first framed actor starts the group point at the present look-at point, so with a target
    // its eased height begins from what the camera already looks at.
    if (framedActors.IsEmpty()) {
        if (BlendedCamera* steered = GetCamera())
            groupPoint = steered->lookAt;
    }
    FramedActor entry;
    entry.actor.Set(actor);
    entry.weighted = weighted;
    entry.a = a;
    entry.b = b;
    framedActors.PushBack(entry);
    return 1;
}

int32_t FreeFollowCameraBehavior::RemoveFramedActor(Actor* actor)
{
    for (size_t i = 0; i < framedActors.Count(); ++i) {
        if (framedActors[i].actor.Get() == actor) {
            framedActors.Erase(i, 1);
            return 1;
        }
    }
    return 0;
}

void FreeFollowCameraBehavior::ClearFramedActors()
{
    framedActors.Erase(0, framedActors.Count());
}

void FreeFollowCameraBehavior::ClearMotionHistory()
{
    for (int32_t i = 0; i < kMotionSlots; ++i) {
        motionHistory[i] = Vec3{0.0f, 0.0f, 0.0f};
        motionTimes[i] = 0.0f;
    }
}

void FreeFollowCameraBehavior::SetPosition(const Vec3& point)
{
    // A jump is not motion: steps left in the history would be averaged into the next smoothed
    // step and drag the point on.
    ClearMotionHistory();
    Actor::SetPosition(point);
}

Actor* FreeFollowCameraBehavior::GetTarget() const
{
    TargetCamera* targetCamera = GetTargetCamera();
    return targetCamera ? targetCamera->GetTarget() : nullptr;
}

float FreeFollowCameraBehavior::TargetSpeedSquared(float dt) const
{
    Actor* target = GetTarget();
    if (!target || dt <= 0.0f)
        return 0.0f;
    return (target->position - target->previousPosition).LengthSquared() / (dt * dt);
}

bool FreeFollowCameraBehavior::TargetMovedHorizontally() const
{
    Actor* target = GetTarget();
    return target && HorizontalDistanceSquared(target->position, target->previousPosition) != 0.0f;
}

Vec3 FreeFollowCameraBehavior::GetReferencePoint()
{
    // A target wins even when actors are framed; the group then acts through the distances, the
    // height and the look-at point.
    if (Actor* target = GetTarget())
        return target->position;
    if (!framedActors.IsEmpty())
        return groupPoint;
    BlendedCamera* steered = GetCamera();
    return steered ? steered->lookAt : position;
}

float FreeFollowCameraBehavior::GetNear()
{
    // A target that is not moving horizontally, with nothing framed, shrinks the band to its
    // midpoint here and in GetFar: near 4 and far 6 would both give 5.
    if (GetTarget() && framedActors.IsEmpty() && !TargetMovedHorizontally())
        return (distances[1] + distances[2]) * 0.5f;
    return groupExtraDistance + distances[1];
}

float FreeFollowCameraBehavior::GetFar()
{
    if (GetTarget() && framedActors.IsEmpty() && !TargetMovedHorizontally())
        return (distances[1] + distances[2]) * 0.5f;
    return groupExtraDistance + distances[2];
}

float FreeFollowCameraBehavior::ComputeHeight(float base, float distance)
{
    // A group ignores base and distance and puts the height 2.5 above its point.
    if (!framedActors.IsEmpty())
        return groupPoint.y + kGroupHeight;
    // The shared band, not the current one: the shipped values make it a
    // point, which gives the far height.
    float span = kDefaultDistances[2] - kDefaultDistances[1];
    float c = Fabs(span) < 0.0001f ? 1.0f : (distance - kDefaultDistances[1]) / span;
    return base + CosineEaseSqrt(heights[0], heights[1], c * c, 1.0f);
}

float FreeFollowCameraBehavior::FramedWeight(Actor* actor)
{
    Actor* target = GetTarget();
    if (!target || groupFalloff <= 0.0f)
        return 0.0f;
    float d = (actor->position - target->position).Length();
    if (d >= groupFalloff)
        return 0.0f;
    // Squaring makes the weight drop quickly: with groupWeight 1, half the falloff distance gives
    // 0.5 x 0.5 = 0.25.
    float w = (1.0f - d / groupFalloff) * groupWeight;
    return w * w;
}

bool FreeFollowCameraBehavior::IsLineOpen(const Vec3& start, const Vec3& end, uint32_t mask, float radius)
{
    if (!level)
        return true;
    ContactRecord contact;
    return !level->CastRay(&contact, this, mask, start, end - start, radius);
}

void FreeFollowCameraBehavior::UpdateVerticalRate(float dt)
{
    float goal = kRestingVerticalRate;
    // The value is squared, so a target at 0.1 units a second or slower lets the rate return to
    // resting.
    if (TargetSpeedSquared(dt) > 0.01f) {
        float delta = position.y - GetReferencePoint().y;
        // Between the threshold and 4 (or -3 on the low side) the rate changes linearly, halfway
        // giving the mean of the two rates; beyond that it is held.
        if (delta > highThreshold)
            goal = delta < 4.0f ? LinearRemap(highThreshold, kRestingVerticalRate, 4.0f, kHighVerticalRate, delta)
                                : kHighVerticalRate;
        else if (delta < lowThreshold)
            goal = delta > -3.0f ? LinearRemap(lowThreshold, kRestingVerticalRate, -3.0f, kLowVerticalRate, delta)
                                 : kLowVerticalRate;
    }
    verticalRateGoal = goal;
    ApproachFloat(verticalRate, verticalRateGoal, &verticalRate, 0.1f, 1);
}

void FreeFollowCameraBehavior::UpdateGroupPoint()
{
    Actor* target = GetTarget();
    if (!target) {
        // Update drops dead actors and checks that the list is not empty before calling, which the
        // pointer use and the division here need. Without a target the point is not eased and
        // groupExtraDistance keeps its value.
        Vec3 sum{0.0f, 0.0f, 0.0f};
        for (FramedActor& framed : framedActors)
            sum += framed.actor.Get()->GetPosition();
        groupPoint = sum * (1.0f / float(framedActors.Count()));
        return;
    }
    Vec3 m = target->GetPosition();
    int32_t plain = 1;
    int32_t weightedCount = 0;
    for (FramedActor& framed : framedActors) {
        if (framed.weighted) {
            ++weightedCount;
        } else {
            m += framed.actor.Get()->GetPosition();
            ++plain;
        }
    }
    m = m * (1.0f / float(plain));
    Vec3 point = m;
    // With no weighted actor the group point is the plain mean.
    if (weightedCount > 0) {
        float sx = 0.0f;
        float sy = 0.0f;
        float sz = 0.0f;
        for (FramedActor& framed : framedActors) {
            if (!framed.weighted)
                continue;
            Actor* actor = framed.actor.Get();
            Vec3 p = actor->GetPosition();
            float w = FramedWeight(actor);
            sx += w * (p.x - m.x);
            sy += w * (p.y - m.y);
            sz += w * (p.z - m.z);
        }
        float n = float(weightedCount);
        // Weighted actors pull the point off the mean, with half the effect in height: one actor 4
        // to the side and 4 above at weight 0.25 moves it 1 sideways and 0.5 up.
        point = Vec3{m.x + sx / n, m.y + sy / (2.0f * n), m.z + sz / n};
    }
    groupPoint.x = point.x;
    groupPoint.z = point.z;
    ApproachFloat(groupPoint.y, point.y, &groupPoint.y, 0.1f, 1);
    TargetCamera* targetCamera = GetTargetCamera();
    // targetCamera is not null here, since the target came from it. A group point 1.5 from the eye
    // adds 3 to the distances.
    groupExtraDistance = 2.0f * (groupPoint - targetCamera->GetTargetEyePosition()).Length();
}

Vec3 FreeFollowCameraBehavior::SmoothMotion(const Vec3& step, float dt)
{
    int32_t k = level ? level->frameCount % kMotionSlots : 0;
    if (k < 0)
        k += kMotionSlots;
    int32_t previous = (k + kMotionSlots - 1) % kMotionSlots;
    Vec3 average;
    if (step.LengthSquared() > motionHistory[previous].LengthSquared()) {
        // A longer step is averaged over the last few hundredths of a second.
        Vec3 sum = step;
        int32_t added = 1;
        float time = 0.0f;
        // Walks back through the other slots, never k itself. At 1/60 s two stored steps fill the
        // time: a step of 0.3 over stored 0.1 and 0.1 gives 0.5 / 3 = 0.167. After a clear the
        // times are zero, so the loop runs to its end and the first step is divided by
        // kMotionSlots, a gentle start.
        for (int32_t j = previous, i = 0; i < kMotionSlots - 1; ++i, j = (j + kMotionSlots - 1) % kMotionSlots) {
            sum += motionHistory[j];
            ++added;
            time += motionTimes[j];
            if (time >= kSmoothingTime)
                break;
        }
        average = sum * (1.0f / float(added));
    } else {
        average = (step + motionHistory[previous]) * 0.5f;
    }
    // The smoothed value is stored, not the raw step, so the next call builds on it.
    motionHistory[k] = average;
    motionTimes[k] = dt;
    return average;
}

Vec3 FreeFollowCameraBehavior::DesiredPosition(float dt)
{
    Vec3 reference = GetReferencePoint();
    Vec3 h{position.x - reference.x, 0.0f, position.z - reference.z};
    float d = h.Length();
    // Straight above or below the reference there is no bearing to keep, and the division by d
    // further down would fail.
    if (d == 0.0f)
        return reference + Vec3{0.0f, 1.0f, 0.0f};
    float nearDistance = GetNear();
    float farDistance = GetFar();
    float wanted = Clamp(d, nearDistance, farDistance);
    if (!framedActors.IsEmpty()) {
        float smallest = -1.0f;
        for (FramedActor& framed : framedActors) {
            float w = FramedWeight(framed.actor.Get());
            if (smallest < 0.0f || w < smallest)
                smallest = w;
        }
        const float farDefault = kDefaultDistances[2];
        // A smallest weight of 0.75 widens the distance by 2 x 0.25 x 0.75 = 0.375 of the default
        // far distance; at 0.5 or less nothing is added.
        float extra = smallest > 0.5f ? 2.0f * (smallest - 0.5f) * 0.75f * farDefault : 0.0f;
        float widened = wanted + extra < 1.75f * farDefault ? wanted + extra : 1.75f * farDefault;
        wanted = MaxFloat(widened, nearDistance);
    }
    // h has no height, so the goal lies on the present bearing: the point is drawn in or out, not
    // round the target.
    Vec3 goal = reference + h * (wanted / d);
    float goalHeight = ComputeHeight(reference.y, d);

    float rate;
    const float tooClose = distances[0];
    const float tooFar = distances[3];
    // The order decides: framed actors first, then a target that has not moved at all, then the
    // distance bands. Rate 1 inside tooClose reaches the goal in one step, and rate 0 within the
    // band leaves the horizontal position alone. The tests before each remap also keep its two
    // ends apart, as LinearRemap needs.
    if (!framedActors.IsEmpty())
        rate = 0.1f;
    else if (Actor* target = GetTarget();
             target && (target->position - target->previousPosition).LengthSquared() == 0.0f)
        rate = 0.006f;
    else if (d < tooClose)
        rate = 1.0f;
    else if (d < nearDistance)
        rate = LinearRemap(tooClose, kDistanceRatePlateau, nearDistance, 0.0f, d);
    else if (d <= farDistance)
        rate = 0.0f;
    else if (d < tooFar)
        rate = LinearRemap(farDistance, 0.0f, tooFar, kDistanceRatePlateau, d);
    else
        rate = kDistanceRatePlateau;

    int32_t steps = CameraStepCount(dt);
    Vec3 horizontal;
    ApproachVector(&horizontal, Vec3{position.x, 0.0f, position.z}, Vec3{goal.x, 0.0f, goal.z}, rate, steps);
    float height = position.y;
    ApproachFloat(position.y, goalHeight, &height, verticalRate, steps);
    return Vec3{horizontal.x, height, horizontal.z};
}

Vec3 FreeFollowCameraBehavior::ProbeCorrection(float dt)
{
    Vec3 none{0.0f, 0.0f, 0.0f};
    BlendedCamera* steered = GetCamera();
    float speed = Sqrt(TargetSpeedSquared(dt));
    float ratio = speed / 6.0f < 1.0f ? speed / 6.0f : 1.0f;
    // The ring grows with the target's speed up to 6: at 3 the ratio is 0.5 and the radius 0.85 +
    // 0.325 = 1.175.
    fan.SetUp(level, 0.85f + 0.65f * ratio, kFanPoints, true, true);
    fan.Build(GetReferencePoint(), position);
    fan.Place();
    Vec3 average;
    // All open needs no correction, and none open gives no direction to take.
    if (fan.Probe(&average) != DirectionFan::kSomeOpen)
        return none;
    Vec3 move = average - position;
    float length = move.Length();
    // A fifth of the way, capped at 8 units a second: a length of 1 at 1/60 s gives 0.133 rather
    // than 0.2.
    float allowed = 0.2f * length < 8.0f * dt ? 0.2f * length : 8.0f * dt;
    move.SetLength(allowed);
    float midpoint = (distances[0] + groupExtraDistance + GetNear()) * 0.5f;
    // FollowStep has checked that steered is not null. Beyond the midpoint, a moving look-at point
    // adds a pull toward it of 5 units a second.
    Vec3 toLook = steered->lookAt - position;
    if (toLook.Length() > midpoint && steered->lookAtMotion.Length() > 0.1f) {
        toLook.SetLength(5.0f * dt);
        move += toLook;
    }
    return move;
}

void FreeFollowCameraBehavior::Recover()
{
    Actor* target = GetTarget();
    if (!target)
        return;
    float nearDistance = GetNear();
    // Places in the target's own axes, tried after the present position: a near distance of 3
    // gives 3.25 along x, -2.75 and 3.25 along y, and -2.75 along z.
    const Vec3 local[4] = {
        Vec3{nearDistance + 0.25f, 0.0f, 0.0f},
        Vec3{0.0f, 0.25f - nearDistance, 0.0f},
        Vec3{0.0f, nearDistance + 0.25f, 0.0f},
        Vec3{0.0f, 0.0f, 0.25f - nearDistance},
    };
    Vec3 candidates[5];
    candidates[0] = position;
    for (int32_t i = 0; i < 4; ++i)
        target->LocalToWorldPointUnscaled(candidates[i + 1], local[i]);
    for (const Vec3& candidate : candidates) {
        ContactRecord contact;
        Vec3 motion = candidate - target->position;
        if (!level || !level->CastRay(&contact, this, kProbeMask, target->position, motion, 0.1f)) {
            SetPosition(candidate);
            break;
        }
        // t is a fraction of the ray, so the product is the distance to the hit; a hit beyond the
        // near distance still leaves room to stand there.
        if (contact.m_hit.t * motion.Length() > nearDistance) {
            SetPosition(contact.GetPosition());
            break;
        }
    }
    ClearMotionHistory();
    if (BlendedCamera* steered = GetCamera())
        steered->cameraFlags |= BlendedCamera::kNoCollision | BlendedCamera::kSnapPosition;
}

void FreeFollowCameraBehavior::RefreshReturnPoint()
{
    Actor* target = GetTarget();
    if (!target)
        return;
    // At first returnPoint holds the target's position from the last update with an open line.
    // FollowStep calls this until the point is reached, so the shifts below add up over the
    // updates.
    const Vec3 targetPosition = target->position;
    if ((returnPoint - targetPosition).LengthSquared() < 0.001f) {
        // The target was just lost: above or below the behaviour, at the
        // target's height.
        Vec3 candidate{position.x, targetPosition.y, position.z};
        if (IsLineOpen(candidate, targetPosition, kWorldMask))
            returnPoint = candidate;
        return;
    }
    Vec3 away = returnPoint - targetPosition;
    away.SetLength(0.75f);
    returnPoint += away;
    Vec3 toBehaviour = position - returnPoint;
    toBehaviour.SetLength(0.25f);
    returnPoint += toBehaviour;
    if (IsLineOpen(position, returnPoint, kProbeMask))
        returnPoint.y = position.y;
    if (HorizontalDistanceSquared(returnPoint, targetPosition) < 0.1f * 0.1f) {
        Vec3 side;
        // The point is almost level with the target in x and z, so it steps sideways, square to
        // both lines, trying one side and then the other. Points in one line give no such
        // direction.
        Cross(side, position - returnPoint, targetPosition - returnPoint);
        if (side.SetLength(0.5f)) {
            if (IsLineOpen(position, returnPoint + side, kWorldMask))
                returnPoint += side;
            else if (IsLineOpen(position, returnPoint - side, kWorldMask))
                returnPoint -= side;
        }
        Vec3 further = returnPoint - position;
        further.SetLength(1.0f);
        returnPoint += further;
    }
    if (returnPoint.y > targetPosition.y)
        returnPoint.y += 3.0f;
}

void FreeFollowCameraBehavior::FollowStep(float dt)
{
    Actor* target = GetTarget();
    Vec3 desired = position;
    if (blocked) {
        // blockedTime goes on growing until the line opens, so Recover is tried again on each
        // blocked update with non-zero strength.
        if (blockedTime > kRecoverAfter) {
            Recover();
            desired = position;
        } else if (target) {
            trail.PushBack(target->position);
            if (trailIndex < 0) {
                // Compared before RefreshReturnPoint moves the point: a target within 0.01 of it
                // horizontally gives 7 units a second, otherwise 11.
                returnSpeed = HorizontalDistanceSquared(target->position, returnPoint) <= 0.01f * 0.01f ? 7.0f : 11.0f;
                RefreshReturnPoint();
                desired = MoveToward(position, returnPoint, returnSpeed * dt);
                if ((returnPoint - position).Length() < 0.05f)
                    trailIndex = 0;
            } else {
                // One entry is added and one consumed per update, so the behaviour keeps the lag
                // it had on reaching the return point and retraces the target's way.
                desired = trail[size_t(trailIndex)];
                if (size_t(trailIndex) + 1 < trail.Count())
                    ++trailIndex;
            }
        }
    } else {
        if (cameraMoved)
            desired = DesiredPosition(dt);
        trail.Erase(0, trail.Count());
        trailIndex = -1;
        BlendedCamera* steered = GetCamera();
        if (steered && steered->IsCollidable() && steered->IsAlive() && target) {
            Vec3 c = ProbeCorrection(dt);
            Vec3 sum{0.0f, 0.0f, 0.0f};
            for (int32_t i = 0; i < kProbeSlots; ++i)
                sum += probeHistory[i];
            // Half the mean of past corrections and half the new one: with an all-zero history a
            // correction of 0.2 starts as 0.1. The raw value is stored afterwards.
            Vec3 applied = (sum * (1.0f / float(kProbeSlots)) + c) * 0.5f;
            int32_t slot = level ? level->frameCount % kProbeSlots : 0;
            probeHistory[slot < 0 ? slot + kProbeSlots : slot] = c;
            desired += applied;
            // An applied correction longer than about 0.03 suspends DesiredPosition until the
            // look-at point moves again, so the two do not pull against each other.
            if (applied.LengthSquared() > 0.001f)
                cameraMoved = 0;
        }
    }
    // Going through Move keeps the motion history, which SetPosition would clear.
    motionRequest += SmoothMotion(desired - position, dt);
    Move(nullptr);
}

void FreeFollowCameraBehavior::Update(float dt)
{
    // After a frame of 0.016, one of 0.1 becomes 0.016 + 0.084 x 0.05 = 0.0202. prevDt keeps the
    // tamed value, so a lasting slowdown is accepted by degrees.
    if (prevDt != 0.0f && dt - prevDt > kDtJump)
        dt = prevDt + (dt - prevDt) * kDtFollow;

    BlendedCamera* steered = GetCamera();
    SetCollidable(steered && steered->IsCollidable());

    CameraAttractorBase::Update(dt);
    steered = GetCamera();
    TargetCamera* targetCamera = GetTargetCamera();
    Actor* target = targetCamera ? targetCamera->GetTarget() : nullptr;

    UpdateVerticalRate(dt);

    // Runs backward so that an erase does not shift an entry still to be checked, and before
    // UpdateGroupPoint, which uses the pointers untested.
    for (size_t i = framedActors.Count(); i-- > 0;) {
        Actor* actor = framedActors[i].actor.Get();
        if (!actor || !actor->IsAlive())
            framedActors.Erase(i, 1);
    }

    if (steered && steered->lookAtMotion.LengthSquared() > 0.001f)
        cameraMoved = 1;

    if (!framedActors.IsEmpty())
        UpdateGroupPoint();
    else
        groupExtraDistance = 0.0f;

    if (steered) {
        float vertical = 0.0f;
        steered->ProjectPoint(GetReferencePoint(), nullptr, &vertical, 1.0f, target ? 2.0f : 1.0f);
        // The fourth power keeps the rate low for small offsets: a vertical of 0.5 gives 0.0625 +
        // 0.03 = 0.0925, while 1 reaches the cap.
        float v2 = vertical * vertical;
        lookRateGoal = v2 * v2 + 0.03f < 1.0f ? v2 * v2 + 0.03f : 1.0f;
        ApproachFloat(lookRate, lookRateGoal, &lookRate, 0.1f, 1);

        if (!framedActors.IsEmpty()) {
            steered->AddLookAtTarget(groupPoint, 1.0f, 1, "FFollow(Ave)");
        } else if (target) {
            Vec3 eye = targetCamera->GetTargetEyePosition();
            // Height alone is eased, from the present look-at height; x and z follow the eye at
            // once.
            if (!(steered->cameraFlags & BlendedCamera::kSnapLookAt))
                ApproachFloat(steered->lookAt.y, eye.y, &eye.y, lookRate, CameraStepCount(dt));
            steered->AddLookAtTarget(eye, 1.0f, 1, "FFollow");
        }
    }

    // A zero dt leaves the blocking state, the motion and the position target alone, though the
    // look-at target above is still fed.
    if (dt != 0.0f) {
        blocked = (target && target->IsCollidable() && !IsLineOpen(position, target->position, kWorldMask)) ? 1 : 0;
        if (blocked)
            blockedTime += dt;
        else
            blockedTime = 0.0f;
        // Remembers where the target was last in view, which becomes the starting point for the
        // return once the line is blocked.
        if (!blocked && target)
            returnPoint = target->position;
        if (strength != 0.0f) {
            FollowStep(dt);
            for (int32_t i = 0; i < 4; ++i)
                ApproachFloat(distances[i], distanceGoals[i], &distances[i], 0.1f, 1);
            for (int32_t i = 0; i < 2; ++i)
                ApproachFloat(heights[i], heightGoals[i], &heights[i], 0.1f, 1);
            AddPositionTarget(position, 1, "FFollow");
            wasBlocked = blocked;
        }
    }
    prevDt = dt;
}
