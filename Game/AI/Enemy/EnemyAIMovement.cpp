// How a creature moves its body: the locomotion and idle states by pace,
// alert, stance and water; turning and rotating in place; walking toward
// the move target (its speed comes from the walk's root motion); climbing
// walls, hanging from ceilings, swimming, entering and leaving water;
// falling and landing; the leash around home; and the stuck check that
// steers round walls and other AIs.
#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Simulation/Collision/ActorQueryResult.h"
#include "Shared/World/Simulation/Collision/CollisionProbe.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"

namespace {

// A turn in place starts beyond 15 degrees and goes on until under 2. With a single limit, an AI
// close to it would keep starting and stopping.
constexpr float kStartRotation = 0.2617994f;     // 15 degrees
constexpr float kEndRotation = 0.034906585f;     // 2 degrees
constexpr float kRotateInstead = 2.3561945f;     // 3 pi / 4
constexpr float kFacingWall = 0.5235988f;        // 30 degrees
// These limits are compared with the y of a contact normal, which is 1 on a level floor, 0 on an
// upright wall and -1 under a flat ceiling.
constexpr float kCeiling = -0.8f;
constexpr float kWall = 0.707f;
constexpr float kLanding = 0.8f;
constexpr float kProbeRadius = 0.2f;
constexpr uint32_t kProbeMask = 6;
constexpr float kProbeStep = 3.0f;
constexpr uint32_t kBlockingCategories = 0x106;
// Surface flags of a contact's material.
constexpr int32_t kSurfaceClimbable = 0x1;
constexpr int32_t kSurfaceHangable = 0x4;

const Vec3 kSideAxis{1.0f, 0.0f, 0.0f};
const Vec3 kUpAxis{0.0f, 1.0f, 0.0f};
const Vec3 kForwardAxis{0.0f, 0.0f, -1.0f};

float FloorLimit()
{
    static const float limit = Cos(kPi * 0.25f);
    return limit;
}

int32_t SurfaceFlags(const ContactRecord& contact)
{
    return contact.m_surfaceType ? contact.m_surfaceType->GetValues().flags : 0;
}

bool IsFluid(Actor* volume)
{
    return volume && volume->fluid && volume->fluid->density > 0.0f;
}

// A volume of positive density holds the point.
bool FluidAt(Level* level, const Vec3& point)
{
    if (!level)
        return false;
    Actor* found[16];
    ActorQueryResult result(found, 16);
    level->CollectActorsInSphere(result, point, nullptr, nullptr);
    for (size_t i = 0; i < result.Count(); ++i)
        if (IsFluid(result[i]))
            return true;
    return false;
}

// The signed yaw from the actor's facing to a horizontal direction, and
// its size: within the limit it faces that way.
float YawToDirection(EnemyAI* ai, const Vec3& direction)
{
    // An actor faces its local -Z, so the yaw it looks along is its Euler yaw plus pi: with yaw 0
    // it faces ATan2(0, -1) = pi.
    const float facing = ai->orientation.PeekEulerAngles().y + kPi;
    return AngleDifference(ATan2(direction.x, direction.z), facing);
}

} // namespace

// ---- Paces and the locomotion states ----

void EnemyAI::SetWalkPace()
{
    m_moveStateOverrideOn = 0;
    if (m_alwaysRun) {
        SetRunPace();
        return;
    }
    m_running = 0;
}

void EnemyAI::SetRunPace()
{
    m_moveStateOverrideOn = 0;
    // m_alwaysRun wins when both flags are set. Testing it here also stops this method and
    // SetWalkPace from calling each other without end.
    if (m_alwaysWalk && !m_alwaysRun) {
        SetWalkPace();
        return;
    }
    m_running = 1;
}

void EnemyAI::StartLocomotion()
{
    int32_t state;
    // The order is the priority: crawling comes before the override, and both come before water.
    // Pace and alert level decide when none of these applies.
    if (m_crawling || m_ducking)
        state = kProneCrawl;
    else if (m_moveStateOverrideOn)
        state = m_moveStateOverride;
    else if (IsInWater())
        state = IsUnderwater() ? kUnderwaterSwim : kWatersurfaceSwim;
    else if (m_running)
        state = m_alertLevel != 0 ? kAlertRun : kRun;
    else
        state = m_alertLevel != 0 ? kAlertWalk : kWalk;
    RequestState(state);
}

void EnemyAI::StartStanceMove()
{
    int32_t state;
    if (IsInWater())
        state = IsUnderwater() ? kUnderwaterSwim : kWatersurfaceSwim;
    else if (m_stance == kCrouching)
        state = kCrouchWalk;
    else if (m_stance == kProne)
        state = kProneCrawl;
    else
        state = kAlertWalk;
    RequestState(state);
}

void EnemyAI::GoIdle()
{
    int32_t state;
    // Ducking and stance count only out of water, with the alert raised and no kLookAt behaviour;
    // otherwise an earlier branch has already chosen.
    if (IsInWater())
        state = IsUnderwater() ? kUnderwaterIdle : kWatersurfaceIdle;
    else if (m_behaviour.currentId == kLookAt || m_alertLevel == 0)
        state = kIdle;
    else if (m_ducking)
        state = kProneIdle;
    else if (m_stance == kCrouching)
        state = kCrouchIdle;
    else if (m_stance == kProne)
        state = kProneIdle;
    else
        state = kAlertIdle;
    RequestState(state);
}

void EnemyAI::StartRotate(float angle)
{
    const bool alert = m_alertLevel != 0;
    if (angle > 0.0f)
        RequestState(alert ? kAlertRotateLeft : kRotateLeft);
    else
        RequestState(alert ? kAlertRotateRight : kRotateRight);
}

// ---- Turning ----

void EnemyAI::TurnYawBy(float delta, float dt)
{
    if (IsClimbingState())
        return;
    float rate = m_yawTurnRate;
    // A slow turner on the move near its fight target gets a quarter of its rate: 4 radians a
    // second becomes 1 within a distance of 10.
    if (m_slowTurn && IsMovingState()) {
        Actor* target = m_fightTarget.Get();
        if (target && AsGameActor(target) && DistanceTo(target) < 10.0f)
            rate *= 0.25f;
    }
    TurnYawAtRate(delta, dt, rate);
}

void EnemyAI::TurnYawAtRate(float delta, float dt, float rate)
{
    float step = rate * dt;
    if (delta < 0.0f)
        step = -step;
    if (dt > 0.0f) {
        Vec3& angles = GetEulerAngles();
        // The step is cut to what is left, so the turn does not overshoot. With rate 2 and dt 0.1
        // the step is 0.2: a delta of 1 turns by 0.2, one of -0.05 by exactly -0.05.
        angles.y = WrapAngle2Pi(angles.y + (Fabs(step) > Fabs(delta) ? delta : step));
        MarkTransformDirty();
    }
}

float EnemyAI::TurnToward(const Vec3& point, float dt)
{
    const float yaw = WrapAnglePi(YawToPoint(point.x, point.z));
    if (IsClimbingState())
        return yaw;
    // The result is the angle measured before this frame's turn. Swimmers turn at once, while on
    // land the AI goes through a rotate state, begun at kStartRotation and ended at kEndRotation.
    if (!IsInWater()) {
        if (!IsRotatingState()) {
            if (Fabs(yaw) <= kStartRotation)
                return yaw;
            StartRotate(yaw);
        } else if (Fabs(yaw) < kEndRotation) {
            SetMode0(kIdle);
            GoIdle();
            return yaw;
        }
    }
    TurnTowardPoint(point, dt);
    return yaw;
}

// ---- Moving ----

void EnemyAI::MoveToMoveTarget(float dt)
{
    const int32_t state = GetStateId();
    if (state == kClimb || state == kClimbEnd) {
        ClimbTowardMoveTarget(dt);
        return;
    }
    if (state == kHangClimb) {
        HangClimbTowardMoveTarget(dt);
        return;
    }
    if (IsInWater() && m_canSwim) {
        SwimTowardMoveTarget(dt);
        return;
    }
    const float yaw = WrapAnglePi(YawToPoint(m_moveTarget.x, m_moveTarget.z));
    // A turn in place begins beyond 135 degrees and is held until under 45, then walking resumes.
    // A running AI does not stop for it and turns in an arc instead.
    if (IsRotatingState()) {
        if (Fabs(yaw) >= kPi * 0.25f) {
            TurnTowardPoint(m_moveTarget, dt);
            return;
        }
        SetMode0(kIdle);
        StartLocomotion();
    } else if (Fabs(yaw) > kRotateInstead && state != kRun && state != kAlertRun) {
        StartRotate(yaw);
        TurnTowardPoint(m_moveTarget, dt);
        return;
    }
    StartLocomotion();
    const float e = Fabs(TurnTowardPoint(m_moveTarget, dt));
    // The walk's speed comes from its animation, so slowing that in a sharp turn tightens the
    // curve. At 40 degrees the factor is 0.8, and wading brings it to 0.48.
    float factor = 1.0f;
    if (e >= kPi / 3.0f)
        factor = 0.6f;
    else if (e > kPi / 6.0f)
        factor = 0.8f;
    if (IsWading())
        factor *= 0.6f;
    if (IsMovingState())
        SetAnimationSpeed(factor, 1);
}

void EnemyAI::ChaseMoveTarget(float dt)
{
    MoveToMoveTarget(dt);
}

void EnemyAI::ClimbTowardMoveTarget(float)
{
    if (m_moveTarget.y - position.y > 0.3f)
        BlendVelocityAlongAxis(kSideAxis, 0.3f, 0.0f);
    BlendVelocityAlongAxis(kForwardAxis, 0.3f, 0.3f);
}

void EnemyAI::HangClimbTowardMoveTarget(float dt)
{
    TurnTowardPoint(m_moveTarget, dt);
    BlendVelocityAlongAxis(kSideAxis, 0.3f, 0.0f);
}

void EnemyAI::SwimTowardMoveTarget(float dt)
{
    const float yaw = WrapAnglePi(YawToPoint(m_moveTarget.x, m_moveTarget.z));
    if (Fabs(yaw) > kRotateInstead) {
        TurnTowardPoint(m_moveTarget, dt);
        return;
    }
    StartLocomotion();
    const float e = Fabs(yaw);
    const float factor = e >= kPi / 3.0f ? 0.6f : e > kPi / 6.0f ? 0.8f : 1.0f;
    const float s = m_moveSpeed * factor;
    // The world's (0, 0, -1) in the AI's frame, as the game measures it.
    Vec3 f;
    WorldToLocalDirection(f, kForwardAxis);
    Vec3 d = m_moveTarget - position;
    d.y = 0.0f;
    d.Normalize();
    const float forward = s * Dot(d, f);
    float side = 0.0f;
    NavData* graph = GetNavData();
    NavNode* node = graph && m_navNode >= 0 ? graph->GetNode(m_navNode) : nullptr;
    if (m_followingRoute == 1 && node) {
        // p is the level direction square to the leg from the node to the target, and v the part
        // of d across that leg, which brings the swimmer back onto it. With the node at the
        // origin, the target at (0, 0, 10) and d = (0.6, 0, 0.8), p is (1, 0, 0) and v is (0.6, 0,
        // 0).
        const Vec3& n = node->position;
        Vec3 p{m_moveTarget.z - n.z, 0.0f, n.x - m_moveTarget.x};
        p.TryNormalize();
        const Vec3 v = p * Dot(d, p);
        side = m_moveSpeed * (v.z * f.x - v.x * f.z);
    }
    Vec3 toTarget = m_moveTarget - position;
    toTarget.Normalize();
    const float vertical = s * toTarget.y;
    TurnTowardPoint(m_moveTarget, dt);
    BlendVelocityAlongAxis(kForwardAxis, 0.3f, forward);
    BlendVelocityAlongAxis(kSideAxis, 0.3f, side);
    PhysicsBody* body = GetPhysicsBody();
    // Rising speed is cut at the surface so that a swimmer stays in the water. m_leavingWater
    // lifts this, or the upward kick from OnCollision would be cancelled here.
    if (IsOnWaterSurface() && body && body->velocity.y > 0.0f && !m_leavingWater)
        body->velocity.y = 0.0f;
    else
        BlendVelocityAlongAxis(kUpAxis, 0.3f, vertical);
}

// ---- The leash ----

bool EnemyAI::IsOutsideLeash(const Vec3& point)
{
    // There are two separate leashes, a sphere around m_home and a region; breaking either one
    // counts as outside. A region that no longer exists sets no limit.
    if (m_leashed && (point - m_home).Length() > m_leashRadius)
        return true;
    Actor* region = m_leashRegion.Get();
    return m_leashedToRegion && region && !region->IsPointInsideDeep(point);
}

float EnemyAI::DistanceToHome()
{
    Vec3 top;
    GetTopCenter(top);
    return (top - m_home).Length();
}

void EnemyAI::SetMoveTarget(const Vec3& point)
{
    if (IsLeashed() && IsOutsideLeash(point)) {
        m_leashBlocked = 1;
        return;
    }
    m_leashBlocked = 0;
    GameActor::SetMoveTarget(point);
}

// ---- Water ----

void EnemyAI::OnEnterVolume(Actor* volume)
{
    GameActor::OnEnterVolume(volume);
    if (!IsFluid(volume) || IsInWater())
        return;
    m_onWaterSurface = 0;
    m_underwater = 1;
    if (IsDead()) {
        ChooseDeathState();
        return;
    }
    SetMode0(kIdle);
    GoIdle();
    if (!m_canSwim) {
        DamageInfo drowning(GetHealth(), kDamageDrowning);
        TakeDamage(drowning, true);
    }
}

void EnemyAI::OnExitVolume(Actor* volume)
{
    GameActor::OnExitVolume(volume);
    // Fluid volumes can overlap, so leaving one is not leaving the water while another still holds
    // the position.
    if (FluidAt(level, position))
        return;
    if (IsFluid(volume) && IsInWater()) {
        // Out of the volume counts as being at the surface first; CheckEnvironment clears both
        // flags once it finds no fluid at the position.
        m_underwater = 0;
        m_onWaterSurface = 1;
        GoIdle();
        m_stance = kNoStance;
    }
}

void EnemyAI::CheckEnvironment(float)
{
    // A creature that walked out onto the shore is on the ground and still
    // flagged in water: both tests run.
    if (IsOnGround())
        UpdateWading();
    if (IsInWater()) {
        if (FluidAt(level, position)) {
            // In fluid but with none 0.1 above, the AI is at the surface, and 1.0 of downward
            // speed per call works against its rising out.
            if (!FluidAt(level, position + Vec3{0.0f, 0.1f, 0.0f}))
                if (PhysicsBody* body = GetPhysicsBody())
                    body->velocity.y -= 1.0f;
        } else {
            m_underwater = 0;
            m_onWaterSurface = 0;
            GoIdle();
            m_stance = kNoStance;
        }
    }
    Vec3 lower;
    Vec3 upper;
    if (level && level->GetExtentRecord(&lower, &upper) && position.y < lower.y - 100.0f && !IsDead()) {
        // The creature has dropped more than 100 below the level's lower bound. Limbo is set after
        // OnDied because ChooseDeathState may set a death mode, which would wait for a corpse to
        // settle.
        OnDied();
        SetMode0(kLimbo);
    }
}

// ---- Falling ----

void EnemyAI::CheckFalling(float dt)
{
    const int32_t state = GetStateId();
    // This range test relies on the order of the state ids: a reaction that lies between these two
    // is not replaced by a fall while the body is in the air.
    if (state >= kExplosionDamage && state <= kExploBackDeath)
        return;
    if (IsOnGround() || IsInWater())
        return;
    GroundContact* ground = extras ? extras->groundContact : nullptr;
    if (!ground || !ground->enabled || !(extras && extras->groundMovement))
        return;
    UpdateOnGround();
    if (IsOnGround())
        return;
    // A drop of 0.75 from the highest point is allowed, so steps and small hops do not start a
    // fall: from a peak at 2.0 it begins below 1.25.
    if (GetVelocity().y < 0.0f && position.y < m_highestPointOffGround - 0.75f)
        StartFalling(dt);
}

void EnemyAI::StartFalling(float dt)
{
    // Without a frame to measure over, the body's own velocity serves.
    Vec3 v = dt > 0.0f ? (position - previousPosition) / dt : GetVelocity();
    if (GetStateId() != kLimbo)
        SetMode0(kFall);
    SetVelocity(Vec3{0.5f * v.x, v.y, 0.5f * v.z});
}

void EnemyAI::UpdateFall(float)
{
    const int32_t state = GetStateId();
    if (IsDead()) {
        if ((state == kFall || state == kExaggeratedFall) && HasStateAnimation(kDeadFallFaceDown))
            RequestState(kDeadFallFaceDown);
        if (!IsOnGround())
            return;
        // The state is read again because the request above may have changed it since the top of
        // the method.
        if (GetStateId() == kDeadFallFaceDown) {
            if (HasStateAnimation(kDeadFallFaceUp)) {
                SetMode0(kIdle);
                RequestState(kDeadFallFaceUp);
            }
        } else {
            SetMode0(kDeath);
        }
        return;
    }
    if (IsOnGround()) {
        SetMode0(kIdle);
        return;
    }
    if (state == kFall && GetVelocity().y < -10.0f && HasStateAnimation(kExaggeratedFall))
        SetMode0(kExaggeratedFall);
}

// ---- Collisions ----

int32_t EnemyAI::OnCollision(Actor* other, ContactRecord* contact, SweepState* state)
{
    const int32_t result = GameActor::OnCollision(other, contact, state);
    if (!other || !contact)
        return result;
    const Vec3 n = contact->GetNormal();
    const float up = n.y;
    bool climbed = false;
    const bool climbable = (SurfaceFlags(*contact) & kSurfaceClimbable) || (other->a_fl & 0x1);
    // The normal, reversed and flattened, points into the wall. A level floor or ceiling leaves
    // nothing to normalise, and the yaw of pi then fails the facing tests below.
    Vec3 wall{-n.x, 0.0f, -n.z};
    const bool wallDirection = wall.TryNormalize();
    const float wallYaw = wallDirection ? YawToDirection(this, wall) : kPi;

    if (m_canClimb && climbable && up < FloorLimit() && !IsDead() && wallDirection) {
        if (Fabs(wallYaw) < kFacingWall) {
            Vec3& angles = GetEulerAngles();
            angles.y = WrapAngle2Pi(angles.y + wallYaw);
            MarkTransformDirty();
            const int32_t now = GetStateId();
            // An AI that is already climbing is squared up to the wall again but does not start
            // the mode anew at each contact.
            if (now != kClimb && now != kClimbEnd) {
                SetMode0(kClimb);
                SetVelocity(Vec3{0.0f, 0.0f, 0.0f});
            }
            climbed = true;
        }
    }
    if ((SurfaceFlags(*contact) & kSurfaceHangable) && up <= kCeiling)
        SetModeByName0("HangClimb");
    // This is the way out of the water: the AI faces a wall, and from 0.75 higher a probe can go 3
    // ahead and end outside the fluid. The upward speed of 3 then lifts it towards the edge.
    if (IsInWater() && wallDirection && Fabs(wallYaw) < kFacingWall &&
        ProbeStepFree(position + Vec3{0.0f, 0.75f, 0.0f}, true)) {
        if (PhysicsBody* body = GetPhysicsBody())
            body->velocity.y = 3.0f;
        m_leavingWater = 1;
    }
    if (AsEnemyAI(other)) {
        // UpdateStuckCheck reads these flags. Another creature counts as an actor in the way and
        // not as a wall, and a wall that is being climbed is no obstacle.
        m_blockedByActor = 1;
        m_blockingActor.Set(other);
    } else if (!IsInWater() && (other->category & kBlockingCategories) && !climbed && up < kWall) {
        m_blockedByWall = 1;
    }
    if (up >= kLanding && contact->m_velocity.y < -2.0f)
        TakeFallDamage(*contact);
    // Handled: the sweep goes on whatever the engine's response said.
    if (state)
        state->keepGoing = 1;
    return 1;
}

// A probe of radius 0.2 from the start, stepping 3 forward along the AI's
// own axes (the way it faces): free when it hits nothing. Leaving the
// water, the step must also end outside any fluid.
bool EnemyAI::ProbeStepFree(const Vec3& start, bool outOfFluid)
{
    if (!level)
        return false;
    CollisionProbe probe;
    // The third axis is GetBackDirection, the way the AI faces, so +3 along the local z is a step
    // ahead.
    probe.Init(level, kProbeRadius, kProbeMask, GetRightDirection(), GetUpDirection(), GetBackDirection());
    probe.m_position = start;
    if (!probe.TryMoveLocal(0.0f, 0.0f, kProbeStep))
        return false;
    return !outOfFluid || !FluidAt(level, probe.m_position);
}

bool EnemyAI::IsBlockedAbove()
{
    // Tests whether the wall still stands in front at m_climbEndHeight, scaled with the creature.
    // Once the way there is free, UpdateClimb goes on to kClimbEnd.
    return !ProbeStepFree(position + GetUpDirection() * (m_climbEndHeight * scale.y), false);
}

// What holds a hanging AI is the ceiling: the probe steps up from it.
bool EnemyAI::IsBlockedAtPosition()
{
    if (!level)
        return false;
    CollisionProbe probe;
    probe.Init(level, kProbeRadius, kProbeMask, GetRightDirection(), GetUpDirection(), GetBackDirection());
    probe.m_position = position;
    return !probe.TryMoveLocal(0.0f, kProbeStep, 0.0f);
}

// ---- Climbing and hanging ----

void EnemyAI::EnterClimb()
{
    SetGravity(0.0f);
    // Climbing ends the swim; with these flags left on, StartLocomotion would go on picking swim
    // states.
    if (IsInWater()) {
        m_underwater = 0;
        m_onWaterSurface = 0;
        m_stance = kNoStance;
    }
    if (EnemyWeapon* primary = GetPrimaryWeapon())
        primary->UseHolsterPoint();
}

void EnemyAI::UpdateClimb(float)
{
    if (GetStateId() == kClimb && !IsBlockedAbove())
        SetMode0(kClimbEnd);
}

void EnemyAI::ExitClimb()
{
    SetGravity(1.0f);
    if (!IsDead())
        if (EnemyWeapon* primary = GetPrimaryWeapon())
            primary->UseHandPoint();
}

void EnemyAI::EnterHangClimb()
{
    // Gravity is taken off through the state flag here, and ExitHangClimb must set the same flag
    // again or the AI would go on floating.
    stateFlags &= ~kStateGravity;
    SetVelocity(Vec3{0.0f, 0.0f, 0.0f});
    if (EnemyWeapon* primary = GetPrimaryWeapon())
        primary->UseHolsterPoint();
}

void EnemyAI::UpdateHangClimb(float)
{
    if (!IsBlockedAtPosition())
        SetMode0(kIdle);
}

void EnemyAI::ExitHangClimb()
{
    stateFlags |= kStateGravity;
    SetCollidable(true);
    if (!IsDead())
        if (EnemyWeapon* primary = GetPrimaryWeapon())
            primary->UseHandPoint();
}

// ---- The stuck check ----

void EnemyAI::UpdateStuckCheck()
{
    if (!IsMovingState())
        return;
    const float dx = position.x - previousPosition.x;
    const float dz = position.z - previousPosition.z;
    // Holds the squared level distance of the last six updates; height is left out. At a steady
    // pace the sum falls under 0.004 when the AI moves less than about 0.026 per update.
    m_stuckSamples[m_stuckSampleIndex] = dx * dx + dz * dz;
    m_stuckSampleIndex = uint8_t((m_stuckSampleIndex + 1) % 6);
    float sum = 0.0f;
    for (float sample : m_stuckSamples)
        sum += sample;
    if (m_blockedByWall && sum < 0.004f)
        AvoidToNavNode();
    // A wall needs both the contact and slow progress, while another creature in the way is enough
    // by itself, provided m_avoidActors is on.
    if (m_blockedByActor && m_avoidActors)
        LookAroundBlocker();
}

void EnemyAI::AvoidToNavNode()
{
    NavData* graph = GetNavData();
    NavNode* node = graph && m_navNode >= 0 ? graph->GetNode(m_navNode) : nullptr;
    if (node)
        SetAvoidPoint(node->position);
}

void EnemyAI::LookAroundBlocker()
{
    Actor* blocker = m_blockingActor.Get();
    if (!blocker)
        return;
    Vec3 d = blocker->position - position;
    d.y = 0.0f;
    d.Normalize();
    const Vec3 right = GetRightDirection();
    // A blocker to the left is passed on the right, and the other way round; one dead ahead is
    // passed on the left.
    const Vec3 side = Dot(d, right) < 0.0f ? right : GetLeftDirection();
    GameActor* other = AsGameActor(blocker);
    const float radius = other ? other->GetScaledRadius() : 0.0f;
    Vec3 top;
    GetTopCenter(top);
    // Ahead (the local -Z it faces) and to the free side by the blocker's
    // radius.
    SetAvoidPoint(top + GetBackDirection() + side * radius);
}
