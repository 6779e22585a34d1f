/*
 * Chooses the actor a rocket launcher locks on to and moves the lock from searching through
 * acquiring to locked. Each Update drops a target that is out of sight, looks for a visible
 * candidate closer to the aim line, then steps the state with the result. The tracker keeps its
 * target in targetLink from the start of acquiring, but the weapon's m_lockTarget is filled only
 * in the locked state. Angles are measured against an axis pointing backwards, to match vectors
 * that run from the actor to the weapon.
 */
#include "Game/Weapons/Heavy/LockOnTracker.h"

#include <cmath>
#include <cstring>

#include "Engine/Core/Text/TextCompare.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Base/GameActorList.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Heavy/RocketLauncher.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr uint32_t kRayMask = 3u;

} // namespace

// Takes yaw from the owner's rotation but pitch from the aim, converted to radians. Needs an
// owner, which Update checks first.
Vec3 LockOnTracker::BackAxis() const
{
    Player* owner = weapon->GetOwner();
    Vec3 angles;
    owner->GetRotationEuler(angles);
    angles.x = owner->GetAimAngles().x * kDegreesToRadians;
    Vec3 back {0.0f, 0.0f, 1.0f};
    back.RotateXYZ(angles);
    return back;
}

namespace {

// The cosine of the angle between the back axis and from - actor, as the
// angle test takes it; ahead when the two point the same way. False (and
// no cosine) when the lengths give none: the angle is 0 there.
bool CosineOff(const Vec3& from, Actor* actor, const Vec3& back, bool* ahead, float* cosine)
{
    // With the weapon at the origin, back (0, 0, 1) and an actor at (0, 0, -10), delta is (0, 0,
    // 10): the dot product is 10, so the actor is ahead and the cosine is 1.
    const Vec3 delta = from - actor->position;
    const float dot = Dot(delta, back);
    *ahead = dot > 0.0f;
    // Zero when the actor stands exactly at the weapon. The clamp below keeps rounding from
    // pushing the cosine past 1, where acos has no result.
    const float lengths = delta.Length() * back.Length();
    if (lengths <= 0.0f)
        return false;
    *cosine = std::fmax(-1.0f, std::fmin(1.0f, dot / lengths));
    return true;
}

} // namespace

// In radians. An angle of 0 can also mean that there was no direction to measure, so ahead has to
// be checked with it.
float LockOnTracker::AngleOff(Actor* actor, const Vec3& back, bool* ahead) const
{
    float cosine = 1.0f;
    return CosineOff(weapon->position, actor, back, ahead, &cosine) ? std::acos(cosine) : 0.0f;
}

// The first contact must be the actor itself; a ray that hits nothing counts as not seen.
bool LockOnTracker::InSight(Actor* actor) const
{
    Level* level = weapon->GetLevel();
    if (!level || actor->IsDead())
        return false;
    ContactRecord contact;
    return level->CastRay(&contact, weapon->GetOwner(), kRayMask, weapon->position, actor->position - weapon->position,
               0.0f)
        && contact.m_other == actor;
}

// Players pass on category, life and health alone. Others must be enemies of AI type 1, 4 or 5
// with m_canBeSwarmBored set, and not be named "Wasp1" in any letter case.
bool LockOnTracker::IsCandidate(Actor* actor)
{
    const uint32_t kind = actor->GetCategory();
    if (!actor->IsAlive() || actor->GetHealth() <= 0.0f || !(kind & 0x28u) || (kind & 0x40u))
        return false;
    if (kind & Actor::kCategoryPlayer)
        return true;
    EnemyAI* enemy = KindCast<EnemyAI>(actor);
    if (!(kind & 0x20u) || !enemy)
        return false;
    const int32_t ai = enemy->GetKavanAIType();
    return (ai == 1 || ai == 4 || ai == 5) && enemy->m_canBeSwarmBored
        && CompareNoCase(enemy->GetName(), "Wasp1") != 0;
}

void LockOnTracker::Drop()
{
    targetLink.Clear();
    if (weapon)
        weapon->m_lockTarget = nullptr;
}

void LockOnTracker::Update(float dt)
{
    if (!weapon || !weapon->GetOwner() || filter == kOff)
        return;
    const Vec3 back = BackAxis();
    Actor* held = targetLink.Get();
    if (held && !InSight(held)) {
        targetLink.Clear();
        held = nullptr;
    }
    Actor* choice = held;
    float best = kCone;
    bool ahead = false;
    // The held target sets the angle to beat, so a rival must be strictly closer to the aim line.
    // Capped at kCone, a held target outside the cone loses to any visible candidate inside it.
    if (held)
        best = std::fmin(AngleOff(held, back, &ahead), kCone);
    // A candidate must beat the best angle so far: those whose cosine is
    // clearly below the best's are passed over without the arc cosine (the
    // margin is far above its rounding, so the choice is the same).
    constexpr double kCosineMargin = 1e-4;
    double bestCosine = std::cos(double(best));
    for (GameActor* actor : GameActorsInListOrder()) {
        if (actor->GetLevel() != weapon->GetLevel() || actor == held || !IsCandidate(actor))
            continue;
        float cosine = 1.0f;
        const bool off = CosineOff(weapon->position, actor, back, &ahead, &cosine);
        if (!ahead || (off && double(cosine) < bestCosine - kCosineMargin))
            continue;
        const float angle = off ? std::acos(cosine) : 0.0f;
        // The ray comes last, so it is cast only for a candidate that would win.
        if (angle < best && InSight(actor)) {
            choice = actor;
            best = angle;
            bestCosine = std::cos(double(best));
        }
    }

    if (!choice) {
        state = kSearching;
        Drop();
        return;
    }
    // Starts the wait over for the new choice, with a time that depends on its distance, and takes
    // the weapon's target away meanwhile.
    const auto acquire = [&] {
        state = kAcquiring;
        acquireTimer = AcquireTime((choice->position - weapon->position).Length());
        targetLink.Set(choice);
        weapon->m_lockTarget = nullptr;
    };
    switch (state) {
    case kSearching:
        acquire();
        break;
    case kAcquiring:
        weapon->m_lockTarget = nullptr;
        // A better candidate does not interrupt the countdown; it is taken up on the next update
        // after the lock, which acquires afresh. The weapon also gets its target only on that
        // later update.
        acquireTimer -= dt;
        if (acquireTimer <= 0.0f)
            state = kLocked;
        break;
    default:
        // Choice is not null here, so held is a real target. Keeping a lock is judged by
        // kHoldCone, not by the cone used for the search.
        if (choice == held) {
            const float angle = AngleOff(held, back, &ahead);
            if (!(angle <= kHoldCone && ahead && InSight(held))) {
                state = kSearching;
                targetLink.Clear();
            }
            // Read after the possible clear above, so losing the hold also leaves the weapon
            // without a target.
            weapon->m_lockTarget = targetLink.Get();
            weapon->PlayLockOnSound();
        } else {
            acquire();
        }
        break;
    }
}
