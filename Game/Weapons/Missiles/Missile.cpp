/*
 * Flies a missile that lives only as long as its particle trail. Launching copies the firing
 * player's aim and locked target; each update then steers toward the target or flies straight on,
 * moves the actor and turns the trail to match. Types with their own flight set a flag that skips
 * the shared flight and do their work in UpdateFlight. The target is held through a link and
 * fetched anew each frame, and without one the missile may still pick up the launcher's lock.
 */
#include "Game/Weapons/Missiles/Missile.h"

#include <cmath>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Missiles/Rocket3Actor.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// Below this distance the aim counts as reached.
constexpr float kReached = 1e-6f;

Actor* OwnerRecord(Actor* actor)
{
    // An actor without extras counts as having no owner.
    return actor && actor->extras ? actor->extras->owner : nullptr;
}

} // namespace

Missile::Missile(const char* name, const char* typeKey, const char* meshFile)
    : GameActor(name, typeKey, meshFile)
{
}

Missile::~Missile()
{
    m_weaponLink.Clear();
    m_targetLink.Clear();
    m_trail.Clear();
}

Weapon* Missile::GetWeapon() const
{
    return AsWeapon(m_weaponLink.Get());
}

// ---- Properties and launch ----

bool Missile::ReadMissileProperty(PropertyReader& reader)
{
    float* field = reader.IsKey("Speed") ? &m_speed : reader.IsKey("MaxTurn") ? &m_maxTurn : nullptr;
    if (!field)
        return false;
    float value = 0.0f;
    // Read into a local first, so a value that fails to parse leaves the field as it was. The key
    // still counts as handled.
    if (reader.GetFloat(&value))
        *field = value;
    return true;
}

bool Missile::ReadProperty(PropertyReader& reader)
{
    return ReadMissileProperty(reader) || Actor::ReadProperty(reader);
}

void Missile::Initialise()
{
    GameActor::Initialise();
    m_flags = 0;
    m_trail.Clear();
    m_launchRotation = Vec3 {0.0f, 0.0f, 0.0f};
    // Cleared before OnLaunch, so that a target set there is kept.
    m_targetLink.Clear();
    OnLaunch();
    a_fl |= 0x2u;
}

void Missile::AcquireTarget()
{
    m_weaponLink.Clear();
    Actor* owner = OwnerRecord(this);
    Weapon* weapon = nullptr;
    for (Player* player = Player::GetFirstPlayer(); player; player = player->GetNextPlayer()) {
        if (level && player->GetLevel() != level)
            continue;
        // The shooter is recognised by sharing the missile's owner record; the first living player
        // that matches ends the search.
        if (!player->IsAlive() || !(player->GetCategory() & Actor::kCategoryPlayer) || OwnerRecord(player) != owner)
            continue;
        Vec3 euler;
        player->GetRotationEuler(euler);
        const Vec3 aim = player->GetAimAngles();
        // The body's rotation is in radians and the aim angles are in degrees: an aim of 90 adds
        // about 1.57.
        m_launchRotation = Vec3 {euler.x + aim.x * kDegreesToRadians, euler.y + aim.y * kDegreesToRadians,
            euler.z + aim.z * kDegreesToRadians};
        // Forward is negative z, so with all angles zero the missile flies along (0, 0, -1).
        Vec3 direction {0.0f, 0.0f, -1.0f};
        direction.RotateXYZ(m_launchRotation);
        direction.Normalize();
        m_direction = direction;
        Weapon* held = AsWeapon(player->GetInventory().GetWeaponActor());
        // The player may hold another weapon by now; only one of the missile's own weapon type
        // hands over its lock.
        if (held && held->GetType() == m_weaponType) {
            weapon = held;
            m_weaponLink.Set(held);
        }
        break;
    }
    m_targetLink.Clear();
    if (weapon && weapon->m_lockTarget)
        m_targetLink.Set(weapon->m_lockTarget);
}

// ---- The frame ----

void Missile::OnTrailLost()
{
    if (Rocket3Actor* rocket = AsRocket3Actor(this))
        rocket->PutSwarmAway();
    else
        Destroy();
}

void Missile::Update(float dt)
{
    Particle* trail = m_trail.Get();
    if (!trail || !trail->IsAlive()) {
        OnTrailLost();
        // Nothing below may run, since the missile has just been destroyed or put away.
        return;
    }
    if (!(m_flags & kOwnFlight))
        BaseFlight();
    UpdateFlight(dt);
    GameActor::Update(dt);
}

void Missile::BaseFlight()
{
    Particle* trail = m_trail.Get();
    Actor* target = m_targetLink.Get();
    Vec3 at = position;
    Vec3 trailAngles = m_launchRotation;
    if (target) {
        m_direction = Steer(m_direction, position, AimPointOf(target), m_maxTurn, (m_flags & kUnscaledTurn) != 0);
        // m_speed is the distance covered per call, with no frame time in it.
        at += m_direction * m_speed;
        trailAngles = FacingAngles(m_direction);
    } else {
        if (!(m_flags & kNoPickUp)) {
            Weapon* launcher = AsWeapon(parent);
            Actor* lock = launcher ? launcher->m_lockTarget : nullptr;
            if (lock && !lock->IsDead()) {
                Vec3 toLock = lock->position - position;
                const float dot = Dot(m_direction, toLock);
                const float length = toLock.Length() * m_direction.Length();
                // The cosine is clamped because rounding could push it just past 1, where acos
                // gives no number. A zero length counts as the widest angle, so it is never picked
                // up.
                const float angle = length > 0.0f ? std::acos(std::fmax(-1.0f, std::fmin(1.0f, dot / length))) : kPi;
                if (angle < kPickUpAngle && dot > 0.0f)
                    m_targetLink.Set(lock);
            }
        }
        // A lock picked up just above steers from the next call on; this step still goes straight.
        at += m_direction * m_speed;
    }
    if (trail)
        TurnTrail(trail, trailAngles);
    SetPosition(at);
}

// ---- Helpers ----

Vec3 Missile::Steer(const Vec3& direction, const Vec3& from, const Vec3& aim, float maxTurn, bool unscaled)
{
    Vec3 delta = aim - from;
    const float d = delta.Length();
    delta.Normalize();
    float k = maxTurn;
    // The share of the turn grows as the aim gets nearer: with maxTurn 5 it is 0.1 at distance 50
    // and a full turn at 5 or less. Unscaled, maxTurn is the share itself at any distance.
    if (!unscaled)
        k = d < kReached ? 1.0f : k / d;
    if (k > 1.0f)
        k = 1.0f;
    Vec3 turned = direction + (delta - direction) * k;
    turned.Normalize();
    return turned;
}

Vec3 Missile::FacingAngles(const Vec3& direction)
{
    // The half turn fits the yaw to a forward of negative z: direction (0, 0, 1) gives about 3.14,
    // and (0, 0, -1) a whole turn, the same as none.
    return Vec3 {-ATan2(direction.y, std::sqrt(direction.x * direction.x + direction.z * direction.z)),
        ATan2(direction.x, direction.z) + 3.141592f, 0.0f};
}

bool Missile::HotPointPosition(Actor* actor, int32_t hotPoint, Vec3& out)
{
    Matrix m;
    m.SetIdentity();
    // On failure `out` is left untouched; AimPointOf relies on this to keep the enemy's position
    // when there is no such bone.
    if (!actor || hotPoint < 0 || !actor->GetHotPointMatrix(hotPoint, m))
        return false;
    out = Vec3 {m.m[3][0], m.m[3][1], m.m[3][2]};
    return true;
}

Vec3 Missile::AimPointOf(Actor* target)
{
    Vec3 aim = target->position;
    if (KindCast<EnemyAI>(target)) {
        const int32_t bone = target->GetType() ? target->GetType()->FindHotPoint("FireBone") : -1;
        HotPointPosition(target, bone, aim);
    } else if (Player* player = ToPlayer(target)) {
        // Half the eye height aims at the body: for eyes at 1.6 the point is raised by 0.8.
        aim.y += player->GetEyeHeight() * 0.5f;
    }
    return aim;
}

void Missile::PlaceTrail(Particle* trail, const Vec3& at)
{
    // The place is kept both as a position and in the matrix's last row, and the two must agree.
    trail->m_position = at;
    trail->m_transform.m[3][0] = at.x;
    trail->m_transform.m[3][1] = at.y;
    trail->m_transform.m[3][2] = at.z;
}

void Missile::TurnTrail(Particle* trail, const Vec3& angles)
{
    trail->m_rotation = angles;
}

void Missile::DetachEffect(Particle* particle)
{
    // The null test matters: an empty trail link would otherwise match a null particle and end the
    // missile.
    if (particle && particle == m_trail.Get())
        OnTrailLost();
    Actor::DetachEffect(particle);
}
