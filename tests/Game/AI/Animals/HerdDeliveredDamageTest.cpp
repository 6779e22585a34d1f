// Damage that names no attacker by its source: the herd looks for one in
// the particle that delivered it, as every creature does, and turns on the
// source when it finds one.
#include <gtest/gtest.h>

#include "Game/AI/Animals/GroupAnimalAI.h"
#include "Game/Actors/Player/Player.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "../../../Shared/World/Core/BehaviourTestSupport.h"
#include "AnimalTestSupport.h"

using AITest::Creature;
using GameTest::World;

namespace {

TEST(HerdDeliveredDamage, AShotFiredByAPlayerEngagesTheHerdWithItsSource)
{
    // A delivering particle that reports one actor, or none and the actor
    // it was first fired by.
    struct Shots : WorldTest::FakeParticles {
        Actor* GetOwner(Particle*) override { return reported; }
        Actor* GetRootOwner(Particle*) override { return origin; }
        Actor* reported = nullptr;
        Actor* origin = nullptr;
    };
    World world;
    Shots shots;
    ParticleServices* const saved = GetWorldServices().particles;
    GetWorldServices().particles = &shots;
    Player* player = new Player("shooter", "Player", nullptr);
    Actor* stranger = new Actor("stranger", "", "");
    Particle* const particle = shots.SpawnEffect(nullptr, "shot", EffectSpawnRequest {});
    struct Case {
        const char* what;
        Actor* reported;
        Actor* origin;
        bool engaged;
    };
    const Case cases[] = {
        {"the particle reports the player", player, nullptr, true},
        {"the particle was fired by the player", nullptr, player, true},
        {"the particle reports no player", stranger, stranger, false},
        {"no owner nor origin", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        auto* prop = world.Add(new Actor("prop", "", ""), Vec3 {0, 0, -5});
        auto* grazer = Creature<GroupAnimalAI>(world, {0, 0, 0}, [](GroupAnimalAI& a) {
            a.m_groupName = String("grazers");
            a.m_groupAttack = 1;
        });
        shots.reported = c.reported;
        shots.origin = c.origin;
        DamageInfo damage(1.0f, 0);
        damage.source = prop;
        damage.extra = particle;
        grazer->TakeDamage(damage, true);
        EXPECT_EQ(grazer->m_engaged, c.engaged ? 1 : 0) << c.what;
        EXPECT_EQ(grazer->GetGroupTarget(), c.engaged ? prop : nullptr) << c.what;
        grazer->Destroy();
        prop->Destroy();
    }
    delete stranger;
    delete player;
    GetWorldServices().particles = saved;
}

} // namespace
