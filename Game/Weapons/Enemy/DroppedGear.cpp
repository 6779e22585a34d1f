/*
 * Switches a piece of gear between being placed by a bone matrix and moving as a loose physics
 * object. Hold undoes the collision, gravity and mass that Fall sets, so the two are used as a
 * pair around a drop.
 */
#include "Game/Weapons/Enemy/DroppedGear.h"

#include "App/Sound/ActorSoundList.h"
#include "App/Sound/SoundRef.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

namespace DroppedGear {

void RideBone(Actor& gear, const Matrix& bone)
{
    gear.worldMatrix = bone;
    gear.inverseWorldMatrix = bone;
    gear.inverseWorldMatrix.InvertAffine();
    gear.position = Vec3 {bone.m[3][0], bone.m[3][1], bone.m[3][2]};
    // The matrices were written directly, so they are marked current rather than due for a
    // rebuild.
    gear.transformDirty = 0;
}

void Fall(Actor& gear, Actor* owner, float mass)
{
    if (owner)
        gear.SetScaleVector(owner->scale);
    gear.SetCollidable(true);
    gear.SetGravity(1.0f);
    gear.SetVelocity(Vec3 {0.0f, 0.0f, 0.0f});
    if (PhysicsBody* body = gear.GetPhysicsBody())
        body->SetMass(mass);
}

void Hold(Actor& gear)
{
    gear.SetCollidable(false);
    gear.SetGravity(0.0f);
    if (gear.physics)
        gear.physics->SetMass(0.0f);
}

bool Land(Actor& gear, const SoundRef& sound, Actor* other, const ContactRecord* contact)
{
    if (!contact || !contact->m_surfaceType || !other || !(other->category & 0x2))
        return false;
    // The surface switch needs a sound that started. A landing counts even when none did, so the
    // caller's pending flag is still cleared.
    if (gear.PlaySound(sound, 0) && gear.sounds)
        gear.sounds->SetSwitchByRef(sound, uint32_t(contact->m_surface));
    return true;
}

} // namespace DroppedGear
