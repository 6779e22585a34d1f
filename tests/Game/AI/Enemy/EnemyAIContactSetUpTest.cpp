// The body's contact set-up (category, contact masks, gravity, ground
// tracking) is kept whole, once, by each way a creature leaves its living
// set-up: the corpse, the stun, and the soldier that vanishes to respawn.
#include <gtest/gtest.h>

#include "Game/AI/Animals/AnimalAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "EnemyAITestSupport.h"

using AITest::Creature;
using GameTest::World;

namespace {

void SetUpBody(EnemyAI* ai, uint32_t category)
{
    ai->category = category;
    ai->collideMask = 0x3;
    ai->touchMask = 0x8;
    ai->GetPhysicsBody()->gravity = 0.5f;
    ai->m_useGroundTracking = 1;
}

TEST(EnemyAIContactSetUp, TheCorpseAndTheStunKeepTheWholeSetUpOnce)
{
    struct Case {
        const char* way;
        bool stun;
    };
    for (const Case& c : {Case {"corpse", false}, Case {"stun", true}}) {
        World world;
        EnemyAI* ai = c.stun ? Creature<AnimalAI>(world, {0, 0, 0}) : Creature(world, {0, 0, 0});
        SetUpBody(ai, 0x40);
        if (c.stun)
            ai->SetMode0(AnimalAI::kStunned);
        else
            ai->TakeDamage(DamageInfo(200.0f, 0), true);
        ASSERT_NE(ai->category, 0x40u) << c.way << ": the set-up changed";
        EXPECT_EQ(ai->m_savedCategory, 0x40) << c.way;
        EXPECT_EQ(ai->m_savedContactMasks, 0xB) << c.way;
        EXPECT_FLOAT_EQ(ai->m_savedGravity, 0.5f) << c.way;
        EXPECT_EQ(ai->m_savedGroundTracking, 1) << c.way;
        // A second time keeps the first.
        ai->category = 0x80;
        ai->m_useGroundTracking = 0;
        if (c.stun)
            static_cast<AnimalAI*>(ai)->EnterStunned();
        else
            ai->EnterDeath();
        EXPECT_EQ(ai->m_savedCategory, 0x40) << c.way;
        EXPECT_EQ(ai->m_savedGroundTracking, 1) << c.way;
    }
}

TEST(EnemyAIContactSetUp, AVanishingSoldierThatRespawnsGetsItsOwnSetUpBack)
{
    // Without a category its death sets up no corpse: the vanish keeps the
    // set-up and the respawn gives it back, touch bits with collide bits.
    World world;
    auto* soldier = Creature<HumanAI>(world, {0, 0, 0}, [](HumanAI& s) { s.m_resetWhenDie = 1; });
    SetUpBody(soldier, 0);
    soldier->stateFlags &= ~uint32_t(Actor::kStateNoShadow);
    soldier->VanishNow();
    EXPECT_EQ(soldier->touchMask, 0xBu);
    EXPECT_NE(soldier->stateFlags & uint32_t(Actor::kStateNoShadow), 0u);
    EXPECT_EQ(soldier->m_savedCategory, -1);
}

} // namespace
