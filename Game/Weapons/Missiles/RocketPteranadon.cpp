/*
 * Carries a trail effect along a straight line and lets that effect do the colliding. The first
 * update spawns the trail on the launching player and takes the speed from the player's
 * properties; later updates turn toward the target and request the motion. The trail is then
 * pulled after the rocket, and its death destroys the rocket.
 */
#include "Game/Weapons/Missiles/RocketPteranadon.h"

#include "Game/Actors/Player/Player.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/Components/HealthInfo.h"

const ClassInfo RocketPteranadon::s_classInfo = {&GameActor::s_classInfo};

RocketPteranadon::RocketPteranadon(const char* name, const char* typeKey, const char* meshFile)
    : GameActor(name, typeKey, meshFile)
{
    ResetGameState();
    launched = 0;
    target.Clear();
    updateOrder = int8_t(-128);
}

RocketPteranadon::~RocketPteranadon() = default;

void RocketPteranadon::Update(float dt)
{
    GameActor::Update(dt);
    Actor* aim = target.Get();
    // A target that changed level, has no health record or has run out of health is dropped; the
    // rocket then keeps its last direction.
    if (aim && (aim->GetLevel() != level || !aim->health || aim->health->health <= 0.0f))
        target.Clear();
    Player* player = KindCast<Player>(launcher.Get());
    if (!launched) {
        if (player) {
            const Vec3 zero {0.0f, 0.0f, 0.0f};
            trail.Set(player->SpawnEffect(kTrailEffect, 0, false, false, false, false, zero, zero, -1, nullptr));
            // The trail is the pilot's: what it hits is the pilot's doing.
            if (Particle* effect = trail.Get())
                effect->SetSourceActor(player);
            speed = player->GetProperties().ptWeamsspd;
        }
        launched = 1;
    } else {
        if (Actor* locked = target.Get()) {
            Vec3 toward = locked->position - position;
            // A rocket exactly on its target has no direction to normalise, so it keeps the old
            // one.
            if (toward.Length() > 0.0f) {
                toward.Normalize();
                direction = toward;
            }
        }
        // Speed is per second here, unlike the Missile classes: 60 with a step of 0.05 asks for 3
        // units.
        motionRequest = direction * (speed * dt);
    }
    Particle* effect = trail.Get();
    if (!effect)
        return;
    if (!effect->IsAlive()) {
        Destroy();
        return;
    }
    // The gap between rocket and trail becomes the trail's displacement, set before the collision
    // test of the same update.
    effect->m_displacement = position - effect->GetPosition();
    effect->TestCollision(dt);
}
