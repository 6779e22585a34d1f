// How a game actor measures, turns, steers, looks and feels the ground and
// the water: distances less the actors' radii, headings for an actor that
// faces its local -Z, turning at a limited rate without overshoot, the
// physics velocity blended along local axes, the view cone and the line of
// sight, the ground and wading probes, and the AI's debug marks.
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/Actors/Player/Player.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace {

// Categories of the line of sight and of the ground probe.
constexpr uint32_t kSightMask = 0x40000003;
constexpr uint32_t kGroundMask = 2;
// Length of the downward ray in UpdateOnGround, in world units; the actor's scale does not change
// it.
constexpr float kGroundProbe = 0.5f;
// Frames without a ground contact that still count as on the ground.
constexpr int32_t kGroundGraceFrames = 4;

// One frame's turn toward `delta` at `rate` radians a second, never past it.
float LimitedTurn(float delta, float rate, float dt)
{
    // The step takes the sign of the delta. With a rate of 2 and a dt of 0.1 it is 0.2 long: a
    // delta of 1.0 gives 0.2, while a delta of -0.1 is shorter than the step and comes back whole,
    // so the turn ends exactly on its target.
    float step = dt * rate;
    if (delta <= 0.0f)
        step = -step;
    return Fabs(step) > Fabs(delta) ? delta : step;
}

// An actor that is not a game actor counts as a point.
float ScaledRadiusOf(Actor* actor)
{
    GameActor* game = AsGameActor(actor);
    return game ? game->GetScaledRadius() : 0.0f;
}

// The caller's drawer wins. Otherwise the engine's is used, and the result is null when there is
// no engine or its drawer is of another type.
Win32DX8_Draw* DebugDrawing(Win32DX8_Draw* given)
{
    if (given)
        return given;
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    return engine ? dynamic_cast<Win32DX8_Draw*>(engine->Drawing()) : nullptr;
}

} // namespace

// ---- Distances ----

float GameActor::GetScaledRadius() const
{
    // Only the x scale counts, so an actor scaled unevenly keeps a round radius.
    return m_aiRadius * scale.x;
}

float GameActor::DistanceTo(Actor* other) const
{
    // The gap between two spheres: centres 5 apart with radii 1 and 0.5 give 3.5. It goes negative
    // when they overlap.
    return (position - other->position).Length() - GetScaledRadius() - ScaledRadiusOf(other);
}

float GameActor::DistanceXZTo(Actor* other) const
{
    const float dx = position.x - other->position.x;
    const float dz = position.z - other->position.z;
    return Sqrt(dx * dx + dz * dz) - GetScaledRadius() - ScaledRadiusOf(other);
}

float GameActor::DistanceSquaredMinusRadii(Actor* other) const
{
    return (position - other->position).LengthSquared() - GetScaledRadius() - ScaledRadiusOf(other);
}

float GameActor::DistanceSquaredXZMinusRadii(Actor* other) const
{
    const float dx = position.x - other->position.x;
    const float dz = position.z - other->position.z;
    return dx * dx + dz * dz - GetScaledRadius() - ScaledRadiusOf(other);
}

// ---- Angles and turning ----

float GameActor::HeadingToPoint(const Vec3& point) const
{
    // Yaw 0 faces world -Z, hence the added pi. A point straight along +Z gives 0 + pi, and one
    // straight along -Z gives pi + pi, a full turn and so the same as 0.
    return ATan2(point.x - position.x, point.z - position.z) + kPi;
}

float GameActor::YawToPoint(float x, float z) const
{
    return AngleDifference(HeadingToPoint(Vec3{x, 0.0f, z}), orientation.PeekEulerAngles().y);
}

float GameActor::YawToActor(Actor* other) const
{
    return YawToPoint(other->position.x, other->position.z);
}

void GameActor::TurnYawBy(float delta, float dt)
{
    // A negative dt would turn the actor away from its target.
    if (dt <= 0.0f)
        return;
    Vec3& angles = GetEulerAngles();
    angles.y = WrapAngle2Pi(angles.y + LimitedTurn(delta, m_yawTurnRate, dt));
}

void GameActor::TurnPitchBy(float delta, float dt)
{
    if (dt <= 0.0f)
        return;
    Vec3& angles = GetEulerAngles();
    angles.x = WrapAngle2Pi(angles.x + LimitedTurn(delta, m_pitchTurnRate, dt));
}

float GameActor::TurnToYaw(float yaw, float dt)
{
    // Wrapping makes the turn go the short way: a yaw of 6.2 asked for from 0.1 becomes about
    // -0.18, not 6.1. The value returned is the error before this frame's turn, so the caller sees
    // how far off the actor was.
    const float delta = WrapAnglePi(AngleDifference(yaw, orientation.PeekEulerAngles().y));
    TurnYawBy(delta, dt);
    return delta;
}

float GameActor::TurnTowardPoint(const Vec3& point, float dt)
{
    const float delta = WrapAnglePi(YawToPoint(point.x, point.z));
    TurnYawBy(delta, dt);
    return delta;
}

float GameActor::AimPitchAt(float x, float y, float z, float dt, float maxPitch)
{
    float delta = WrapAnglePi(AngleDifference(PitchAngleTo(Vec3{x, y, z}), orientation.PeekEulerAngles().x));
    // Limits the turn still to make, not the pitch reached. With a maxPitch of 0.3 and a target
    // 1.0 away the call returns 0.3, and later calls can carry the pitch on past 0.3.
    delta = Clamp(delta, -maxPitch, maxPitch);
    TurnPitchBy(delta, dt);
    return delta;
}

float GameActor::AimPitchAtPoint(const Vec3& point, float dt, float maxPitch)
{
    return AimPitchAt(point.x, point.y, point.z, dt, maxPitch);
}

// The heading of the rotated +Z axis, which points opposite to an actor's facing. It therefore
// needs no added pi to agree with a yaw, and the identity gives 0.
float QuaternionHeading(const Quaternion& q)
{
    Vec3 turned;
    RotateVectorByQuaternion(turned, q, Vec3{0.0f, 0.0f, 1.0f});
    return ATan2(turned.x, turned.z);
}

// ---- Moving ----

void GameActor::BlendVelocityAlongAxis(const Vec3& localAxis, float blend, float targetSpeed)
{
    Vec3 axis;
    LocalToWorldDirectionUnscaled(axis, localAxis);
    // Without a physics body the blend starts from rest.
    Vec3 velocity = physics ? physics->velocity : Vec3{0.0f, 0.0f, 0.0f};
    const float current = Dot(velocity, axis);
    const float difference = targetSpeed - current;
    // Only the part of the velocity along the axis changes. From 2 toward 4 with a blend of 0.9
    // one call adds 1.8 and gives 3.8, the next gives 3.98; within 0.001 the target speed is set
    // exactly. The blend is a share per call, not per second.
    if (Fabs(difference) < 0.001f)
        velocity = velocity - axis * current + axis * targetSpeed;
    else
        velocity += axis * (blend * difference);
    SetVelocity(velocity);
}

// The height is ignored. Speed along the facing is driven to m_moveSpeed and sideways speed to
// zero, so the actor does not slide through a turn; the local vertical part is left alone, which
// lets a fall go on.
void GameActor::MoveToward(float x, float, float z, float dt)
{
    TurnYawBy(WrapAnglePi(YawToPoint(x, z)), dt);
    BlendVelocityAlongAxis(Vec3{0.0f, 0.0f, -1.0f}, 0.9f, m_moveSpeed);
    BlendVelocityAlongAxis(Vec3{1.0f, 0.0f, 0.0f}, 0.9f, 0.0f);
}

void GameActor::MoveTowardPoint(const Vec3& point, float dt)
{
    MoveToward(point.x, point.y, point.z, dt);
}

void GameActor::SetMoveTarget(const Vec3& point)
{
    // While the avoid timer runs the requested point is dropped, not stored. The caller has to ask
    // again to get its own target back, as FollowRoute does on its calls.
    m_moveTarget = m_avoidTimer > 0.0f ? m_avoidPoint : point;
}

void GameActor::SetAvoidPoint(const Vec3& point)
{
    // The first avoid point stands until its time is up, so repeated calls can neither move it nor
    // prolong it.
    if (m_avoidTimer > 0.0f)
        return;
    m_avoidPoint = point;
    m_avoidTimer = kAvoidSeconds;
}

int32_t GameActor::Jump()
{
    // Gives 1 only when the actor stands on the ground and the state request is accepted.
    return IsOnGround() ? (RequestStateByName("Jump") ? 1 : 0) : 0;
}

// ---- Perception ----

Vec3 GameActor::GetFacingDirection()
{
    // The engine names the local -Z axis its back direction; a game actor
    // faces along it.
    return GetBackDirection();
}

Vec3 GameActor::GetEyePoint()
{
    Vec3 eye;
    GetTopCenter(eye);
    return eye + GetUpDirection() * (m_visionEyeHeight * scale.y);
}

bool GameActor::IsInViewCone(Actor* target, float range, float horizontalAngle, float verticalAngle)
{
    // Measured between the positions, without taking off the radii as DistanceTo does.
    if (!target || (target->position - position).Length() > range)
        return false;
    // Both angles are full widths of the cone: a horizontal angle of 90 degrees allows 45 to each
    // side. Walls are not tested here; CheckTargetVisible does that with a ray.
    if (Fabs(RelativeYawToActor(target)) > horizontalAngle * 0.5f)
        return false;
    const Vec3 eye = GetEyePoint();
    Vec3 aim = target->position;
    if (GameActor* game = AsGameActor(target)) {
        game->GetTopCenter(aim);
        aim.y += game->GetAimAtHeight();
    }
    const float dx = aim.x - eye.x;
    const float dz = aim.z - eye.z;
    const float pitch = ATan2(aim.y - eye.y, Sqrt(dx * dx + dz * dz));
    const float difference = WrapAnglePi(AngleDifference(pitch, orientation.PeekEulerAngles().x));
    return Fabs(difference) <= verticalAngle * 0.5f;
}

void GameActor::SpawnAttachedEffect() { }

// The answer goes into m_targetVisible; the return value is 1 on both paths and says nothing about
// sight.
int32_t GameActor::CheckTargetVisible()
{
    Actor* target = m_target.Get();
    if (!target) {
        m_targetVisible = 0;
        return 1;
    }
    const Vec3 eye = GetEyePoint();
    bool visible = false;
    // A target without collision shapes cannot be what the ray hits, so it counts as unseen.
    if (target->collisionShapes && !target->collisionShapes->IsEmpty() && level) {
        Vec3 aim = target->position;
        if (CollisionPrimitive* largest =
                target->collisionShapes->Get(target->collisionShapes->FindLargestPrimitive()))
            aim += largest->m_part.position;
        else
            aim += GetUpDirection() * 0.5f;
        ContactRecord contact;
        // The target is seen only when it is what the ray reports; a ray that hits nothing leaves
        // it unseen.
        if (level->CastRay(&contact, this, kSightMask, eye, aim - eye, 0.0f)) {
            Actor* hit = contact.m_other;
            visible = hit == target;
            // A player in a turret is seen through the turret.
            if (!visible && (target->category & kCategoryPlayer)) {
                TurretObject* turret = KindCast<TurretObject>(hit);
                Player* player = KindCast<Player>(target);
                visible = turret && player && turret->IsPlayerTurret() && player->GetTurretInUse() == turret;
            }
        }
    }
    m_targetVisible = visible ? 1 : 0;
    return 1;
}

// ---- Ground and water ----

void GameActor::UpdateOnGround()
{
    GroundContact* ground = extras ? extras->groundContact : nullptr;
    if (ground && ground->enabled) {
        // Up to four frames without contact still count as ground, so small bumps do not make the
        // actor airborne.
        if (ground->count <= kGroundGraceFrames) {
            m_onGround = 1;
            return;
        }
        // On the first airborne frame m_onGround is still set, which restarts the peak at the
        // present height; after that the peak only rises. The flag must therefore be cleared after
        // this test.
        if (m_onGround || position.y > m_highestPointOffGround)
            m_highestPointOffGround = position.y;
        m_onGround = 0;
        return;
    }
    // Without an enabled ground contact a short ray decides alone, with no grace frames and no
    // peak height kept.
    Vec3 base;
    GetTopCenter(base);
    ContactRecord contact;
    m_onGround = level && level->CastRay(&contact, this, kGroundMask, base, Vec3{0.0f, -kGroundProbe, 0.0f}, 0.0f);
}

int32_t GameActor::UpdateWading()
{
    Vec3 feet;
    GetTopCenter(feet);
    const Vec3 probe = feet + Vec3{0.0f, m_shallowWaterHeight * scale.y, 0.0f};
    // Wading means that something is found at the base point but nothing at the shallow-water
    // height above it. Success also clears the two other water flags; failure clears only
    // m_wading.
    if (level && level->FindActorAt(feet) && !level->FindActorAt(probe)) {
        m_onWaterSurface = 0;
        m_underwater = 0;
        m_wading = 1;
        return 1;
    }
    m_wading = 0;
    return 0;
}

// ---- Debug marks ----

void GameActor::DrawDebugMarker(const Vec3& point, uint32_t colour, float halfSize, Win32DX8_Draw* draw)
{
    Win32DX8_Draw* drawing = DebugDrawing(draw);
    if (!drawing)
        return;
    // Turned about the vertical to face the level's first camera.
    Vec3 facing{0.0f, 0.0f, 1.0f};
    if (Camera* camera = level ? level->GetCamera(0) : nullptr) {
        Vec3 toCamera = camera->position - point;
        toCamera.y = 0.0f;
        // With the camera straight above or below the point nothing is left after flattening, and
        // the default facing stays.
        if (toCamera.LengthSquared() > 0.0f && toCamera.TryNormalize())
            facing = toCamera;
    }
    const Vec3 right = Vec3{facing.z, 0.0f, -facing.x} * halfSize;
    const Vec3 up{0.0f, halfSize, 0.0f};
    const Vec3 lowLeft = point - right - up;
    const Vec3 lowRight = point + right - up;
    const Vec3 highRight = point + right + up;
    const Vec3 highLeft = point - right + up;
    // Clockwise as the camera sees them.
    const Vec3 corners[6] = {lowLeft, highRight, lowRight, lowLeft, highLeft, highRight};
    const uint32_t colours[6] = {colour, colour, colour, colour, colour, colour};
    drawing->SetMode(kMarkerDrawMode);
    drawing->SetMatrices(nullptr);
    drawing->DrawTriangles(6, corners, colours, nullptr, nullptr);
}

void GameActor::DrawDebugCircle(const Vec3& centre, float radius, uint32_t colour, Win32DX8_Draw* draw)
{
    Win32DX8_Draw* drawing = DebugDrawing(draw);
    if (!drawing)
        return;
    Vec3 points[16];
    uint32_t colours[16];
    for (int32_t k = 0; k < 8; ++k) {
        // Eight chords of 45 degrees, each with its own two ends, make the 16 points. The last one
        // ends at a full turn and closes the circle.
        const float a = kPi * 0.25f * float(k);
        const float b = kPi * 0.25f * float(k + 1);
        points[2 * k] = centre + Vec3{Sin(a) * radius, 0.0f, Cos(a) * radius};
        points[2 * k + 1] = centre + Vec3{Sin(b) * radius, 0.0f, Cos(b) * radius};
        colours[2 * k] = colours[2 * k + 1] = colour;
    }
    drawing->SetMode(kCircleDrawMode);
    drawing->SetMatrices(nullptr);
    drawing->DrawLines(16, points, colours);
    drawing->SetMode(kRestoredDrawMode);
}
