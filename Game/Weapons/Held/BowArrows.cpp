/*
 * Works on the bow handed in and keeps no state of its own: it sets how shots are aimed, shows one
 * arrow through morph weights and spawns the arrow effect that flies. SetUpAim has to come before
 * Loose, which spawns at the muzzle hot point looked up there.
 */
#include "Game/Weapons/Held/BowArrows.h"

#include "Engine/Core/Math/Matrix.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

// Indexed by arrow type, so the order has to match kBroadHead, kExplosive, kPoison.
const char* const kMorphs[3] = {"Arrow_BroadHead", "Arrow_Explosive", "Arrow_Poison"};
// The world's static geometry and the root: what hides the muzzle.
constexpr uint32_t kWallMask = 3u;

} // namespace

namespace BowArrows {

void SetUpAim(Weapon& bow)
{
    bow.SetShotName("Arrow");
    bow.m_aimPitchScale = -1.0f;
    bow.m_aimScale = -1.0f;
    bow.m_autoAim = 1;
    ActorType* actorType = static_cast<Actor&>(bow).GetType();
    bow.m_muzzleHotPoint = actorType ? actorType->FindHotPoint("Muzzle") : -1;
}

void ShowArrow(Weapon& bow, int32_t type)
{
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t morph = bow.FindAnimation(kMorphs[i]);
        // A morph the model lacks is skipped. Type 1 gives the weights 0, 1, 0.
        if (morph >= 0)
            bow.SetMorphWeight(morph, i == type ? 1.0f : 0.0f);
    }
}

Particle* Loose(Weapon& bow, const char* effect, bool eyeCheck)
{
    Player* owner = bow.GetOwner();
    const Vec3 zero {0.0f, 0.0f, 0.0f};
    Vec3 angles;
    bow.GetRotationEuler(angles);
    Particle* arrow = nullptr;
    bool fromEye = false;
    if (eyeCheck && owner && bow.GetLevel()) {
        Vec3 eye = owner->position;
        eye.y += owner->GetEyeHeight();
        const Vec3 muzzle = bow.MuzzlePoint();
        ContactRecord contact;
        if (bow.GetLevel()->CastRay(&contact, owner, kWallMask, eye, muzzle - eye, 0.0f)) {
            // Never start an arrow inside a wall.
            fromEye = true;
            // With no hot point (-1) the start is an offset from the bow: an eye at height 6 and a
            // bow at height 5 give 1 upwards.
            arrow = bow.SpawnEffect(effect, 0, false, false, true, false, eye - bow.position, angles, -1, owner);
        }
    }
    if (!fromEye)
        arrow = bow.SpawnEffect(effect, 0, false, false, true, false, zero, angles, bow.m_muzzleHotPoint, owner);
    bow.AdjustAim(arrow, "Arrow");
    return arrow;
}

} // namespace BowArrows
