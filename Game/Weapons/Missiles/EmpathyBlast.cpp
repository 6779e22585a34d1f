/*
 * Moves a homing actor toward one chosen target and hurts that target on touch. Aim must be called
 * before Initialise, which needs both actors to place the blast; Update then turns and moves it
 * afresh each frame.
 */
#include "Game/Weapons/Missiles/EmpathyBlast.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Matrix.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"

EmpathyBlast::EmpathyBlast(const char* name, const char* typeKey, const char* meshFile)
    : Actor(name, typeKey, meshFile)
{
}

void EmpathyBlast::Aim(Actor* from, Actor* at, int32_t hotPoint, float amount)
{
    source.Set(from);
    target.Set(at);
    targetHotPoint = hotPoint;
    damage = amount;
}

bool EmpathyBlast::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("Speed"))
        return reader.GetFloat(&speed), true;
    return Actor::ReadProperty(reader);
}

void EmpathyBlast::Initialise()
{
    Actor* from = source.Get();
    Actor* at = target.Get();
    if (!from || !at) {
        Destroy();
    } else {
        const Vec3 start {from->position.x, from->position.y + kStartHeight, from->position.z};
        Vec3 toward = at->position - start;
        // With both points the same there is no direction to normalise, and the blast simply
        // starts at the raised point.
        if (toward.Length() > 0.0f)
            toward.Normalize();
        SetPosition(start + toward * kStartDistance);
    }
    Actor::Initialise();
}

void EmpathyBlast::Update(float dt)
{
    Actor* at = target.Get();
    if (!at || !at->health || at->health->health <= 0.0f) {
        // Once: its type's links take it from here.
        if (alive) {
            // Clearing the flag afterwards keeps OnDied from running again while the base update
            // goes on.
            OnDied();
            alive = 0;
        }
        Actor::Update(dt);
        return;
    }
    Vec3 aim = at->position;
    if (targetHotPoint >= 0) {
        Matrix point;
        at->GetHotPointMatrix(targetHotPoint, point);
        aim = Vec3 {point.m[3][0], point.m[3][1], point.m[3][2]};
    }
    Vec3 step = aim - position;
    if (step.Length() > 0.0f)
        step.Normalize();
    // The step is this frame's movement, not a speed: at 20 units a second and 0.05 seconds it is
    // 1 unit long.
    step = step * (dt * speed);
    SetVelocity(step);
    Vec3& angles = GetEulerAngles();
    const float yaw = RelativeYawToPoint(aim);
    const float pitch = RelativePitchTo(aim);
    // Yaw and pitch are relative to the present facing, so they are added to the current angles.
    SetRotationEuler(Vec3 {angles.x + pitch, angles.y + yaw, angles.z});
    SweepTestSimple(step, nullptr, 0);
    Actor::Update(dt);
}

bool EmpathyBlast::OnTouched(Actor* other, ContactRecord* contact)
{
    // Other actors touched on the way take no damage here.
    if (other && other == target.Get()) {
        // No contact as the extra reference: the multiplayer player reads
        // that as the particle that hit it.
        DamageInfo hit;
        hit.Set(damage, 0, this, nullptr);
        other->TakeDamage(hit, true);
    }
    return Actor::OnTouched(other, contact);
}
