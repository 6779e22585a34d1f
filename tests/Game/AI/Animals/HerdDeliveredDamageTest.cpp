// Damage that names no attacker by its source: the herd looks for one in
// the particle that delivered it, as every creature does, and turns on the
// source when it finds one.
#include <gtest/gtest.h>

#include "Game/AI/Animals/GroupAnimalAI.h"
#include "Game/Actors/Player/Player.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "AnimalTestSupport.h"

using AITest::Creature;
using GameTest::World;

namespace {

// Hits a herd animal with damage whose source is a plain prop, so an attacker can be found only
// through the effect carried in the damage's extra field. The effect's owner varies by case: the
// player engages the animal, another actor or nobody does not. When it engages, its group target
// is the prop that was the source, not the player.
TEST(HerdDeliveredDamage, AShotThatReportsAPlayerEngagesTheHerdWithItsSource)
{
    World world;
    ParticleServices* particles = GetWorldServices().particles;
    ASSERT_NE(particles, nullptr);
    // Neither actor is added to the world, so the test deletes both itself, after the loop that
    // uses them as effect owners.
    Player* player = new Player("shooter", "Player", nullptr);
    Actor* stranger = new Actor("stranger", "", "");
    struct Case {
        const char* what;
        Actor* reported;
        bool engaged;
    };
    const Case cases[] = {
        {"the particle reports the player", player, true},
        {"the particle reports another actor", stranger, false},
        {"the particle reports nobody", nullptr, false},
    };
    for (const Case& c : cases) {
        auto* prop = world.Add(new Actor("prop", "", ""), Vec3 {0, 0, -5});
        auto* grazer = Creature<GroupAnimalAI>(world, {0, 0, 0}, [](GroupAnimalAI& a) {
            a.m_groupName = String("grazers");
            a.m_groupAttack = 1;
        });
        EffectSpawnRequest request;
        request.owner = c.reported;
        DamageInfo damage(1.0f, 0);
        damage.source = prop;
        // The effect has to exist before the hit, because TakeDamage looks in it for the owner.
        damage.extra = particles->SpawnEffect(&world.level, "shot", request);
        ASSERT_NE(damage.extra, nullptr);
        grazer->TakeDamage(damage, true);
        EXPECT_EQ(grazer->m_engaged, c.engaged ? 1 : 0) << c.what;
        EXPECT_EQ(grazer->GetGroupTarget(), c.engaged ? prop : nullptr) << c.what;
        grazer->Destroy();
        prop->Destroy();
    }
    delete stranger;
    delete player;
}

} // namespace
