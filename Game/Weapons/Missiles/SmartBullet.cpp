/*
 * Launches a homing bullet from the weapon's muzzle and flies it to its target. OnLaunch finds the
 * weapon and its owner, checks that nothing blocks the muzzle, and chooses between straight and
 * steered flight. UpdateFlight then runs after the base step: it moves the bullet itself when
 * there is no target or the target is close, and otherwise only brings the trail along.
 */
#include "Game/Weapons/Missiles/SmartBullet.h"

#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

int32_t FindHotPoint(Actor* actor, const char* name)
{
    return actor && actor->GetType() ? actor->GetType()->FindHotPoint(name) : -1;
}

} // namespace

SmartBullet::SmartBullet(const char* name, const char* typeKey, const char* meshFile)
    : Missile(name, typeKey, meshFile)
{
}

SmartBullet::~SmartBullet() = default;

bool SmartBullet::ReadProperty(PropertyReader& reader)
{
    return Missile::ReadProperty(reader);
}

void SmartBullet::OnLaunch()
{
    m_flags |= kUnscaledTurn;
    m_weaponType = 9;
    AcquireTarget();
    // The weapon is known only after AcquireTarget has run, and without it or its owner the launch
    // stops before a trail exists.
    Weapon* weapon = GetWeapon();
    Player* owner = weapon ? weapon->GetOwner() : nullptr;
    if (!weapon || !owner)
        return;
    const Vec3 eye = owner->position + Vec3 {0.0f, owner->GetEyeHeight(), 0.0f};
    // The weapon's own position is the fallback. The result of HotPointPosition is not checked, so
    // it must leave its output alone when the point is missing; the aim in UpdateFlight relies on
    // the same.
    Vec3 muzzle = weapon->position;
    HotPointPosition(weapon, FindHotPoint(weapon, "ParticleSpawn"), muzzle);
    ContactRecord contact;
    // The ray runs half as far again as the muzzle: with the muzzle 0.8 from the eye, 1.2 units
    // must be free.
    if (level && level->CastRay(&contact, owner, 2u, eye, (muzzle - eye) * 1.5f, 0.0f)) {
        Destroy();
        return;
    }
    // Without a lock the bullet flies along the owner's view, one unit per update, since the
    // turned vector has length 1. The aim pitch is in degrees and must be converted; the flag
    // stops the base step from adding its own move.
    if (!weapon->m_lockTarget) {
        Vec3 angles;
        owner->GetRotationEuler(angles);
        angles.x = owner->GetAimAngles().x * kDegreesToRadians;
        m_straightVelocity = Vec3 {0.0f, 0.0f, -1.0f};
        m_straightVelocity.RotateXYZ(angles);
        m_flags |= kOwnFlight;
    }
    SetPosition(muzzle);
    const Vec3 zero {0.0f, 0.0f, 0.0f};
    Particle* trail = owner->SpawnEffect(kTrailEffect, 0, false, false, false, false, zero, zero, -1, owner);
    SetTrail(trail);
    if (trail) {
        PlaceTrail(trail, position);
        trail->SetHidden(false);
    }
}

void SmartBullet::Follow()
{
    if (Particle* trail = GetTrail())
        PlaceTrail(trail, position);
}

void SmartBullet::UpdateFlight(float)
{
    Actor* target = GetTarget();
    if (!target) {
        SetPosition(position + m_straightVelocity);
        Follow();
        return;
    }
    if (!target->IsAlive()) {
        if (Particle* trail = GetTrail())
            trail->Finish();
        Destroy();
        return;
    }
    // The aim is refined in steps: the position, for a player raised by half the eye height, then
    // the named bone if the type has one.
    Vec3 aim = target->position;
    Player* player = ToPlayer(target);
    if (player) {
        aim.y += player->GetEyeHeight() * 0.5f;
        HotPointPosition(target, FindHotPoint(target, "Neck"), aim);
    } else if (KindCast<EnemyAI>(target)) {
        HotPointPosition(target, FindHotPoint(target, "FireBone"), aim);
    }
    const float d = (aim - position).Length();
    // Beyond two units the base step has already steered and moved the bullet, so only the trail
    // needs placing.
    if (d >= kClosingIn) {
        Follow();
        return;
    }
    if (d < kHit) {
        // Only a player takes damage here; for other targets the bullet just ends its trail and
        // goes.
        if (player) {
            Weapon* weapon = GetWeapon();
            DamageInfo damage(kDamage, 0);
            damage.source = weapon ? weapon->GetOwner() : nullptr;
            target->TakeDamage(damage, true);
        }
        if (Particle* trail = GetTrail())
            trail->Finish();
        Destroy();
        return;
    }
    // Each update halves the gap, so 1.5 units fall below the hit distance after four updates.
    // From here on the base step stays off and the speed is zero.
    SetPosition((position + aim) * 0.5f);
    Follow();
    m_flags |= kOwnFlight;
    m_speed = 0.0f;
}
