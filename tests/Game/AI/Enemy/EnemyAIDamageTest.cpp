// What happens when a creature is hurt and dies: pain sounds and their
// cooldown, invulnerability, the attacker, fire, explosion and hit
// reactions by direction, the death state, the corpse that fades and sinks
// from 3.5 s to 5 s after it settles, Limbo and removal, respawn after its
// delay, actors thrown out on death, implosion and gravity holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Events/Causes/GameCauseId.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Movement/FluidState.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "../../../Shared/World/Core/BehaviourTestSupport.h"
#include "../../Shell/KavanGameFixture.h"
#include "EnemyAITestSupport.h"

using AITest::Animated;
using AITest::Creature;
using AITest::Frames;
using GameTest::World;

namespace {

// Builds the damage for these tests. Kind 0 stands for a plain hit with no special reaction, and a
// null source means that no attacker is named.
DamageInfo Hit(float amount, int32_t kind = 0, Actor* source = nullptr)
{
    DamageInfo damage(amount, kind);
    damage.source = source;
    return damage;
}

} // namespace

// The limits include their upper end: 10 is still medium and 11 is heavy. Health is 1000 so that
// the hits, less than 30 together, neither kill the creature nor bring its death into the test.
TEST(EnemyAIDamage, PainSoundsByAmountAndNoneWithinThirtyFrames)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0}, {}, 1000.0f);
    ai->m_lightPainSound.Parse("S=1");
    ai->m_mediumPainSound.Parse("S=2");
    ai->m_heavyPainSound.Parse("S=3");
    EXPECT_EQ(ai->PainSoundFor(2.0f).soundId, 1);
    EXPECT_EQ(ai->PainSoundFor(10.0f).soundId, 2);
    EXPECT_EQ(ai->PainSoundFor(11.0f).soundId, 3);
    ai->TakeDamage(Hit(2.0f), true);
    EXPECT_EQ(ai->m_painSoundCooldown, 30);
    Frames(world, 5);
    EXPECT_EQ(ai->m_painSoundCooldown, 25);
    ai->TakeDamage(Hit(11.0f), true);
    EXPECT_EQ(ai->m_painSoundCooldown, 25) << "within 30 frames: no sound, no new cooldown";
    // 25 more frames use up what was left of the 30, so the next hit may sound and start the count
    // afresh.
    Frames(world, 25);
    ai->TakeDamage(Hit(11.0f), true);
    EXPECT_EQ(ai->m_painSoundCooldown, 30);
    ai->TakeDamage(Hit(5.0f, EnemyAI::kDamagePoison), true);
}

// Refusing the damage must not end the handling early: health stays at 100, but the attacker is
// recorded, the alert level rises and the hit is marked, all of which an invulnerable creature
// needs to fight back.
TEST(EnemyAIDamage, AnInvulnerableCreatureStillTurnsOnItsAttacker)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    EnemyAI* attacker = Creature(world, {0, 0, -5});
    ai->m_invulnerable = 1;
    ai->TakeDamage(Hit(30.0f, 0, attacker), true);
    EXPECT_FLOAT_EQ(ai->GetHealth(), 100.0f);
    EXPECT_EQ(ai->GetAttacker(), attacker);
    EXPECT_EQ(ai->GetAlertLevel(), 2);
    EXPECT_NE(ai->a_fl & 0x2u, 0u) << "marked hit: updated from now on";
    EXPECT_FLOAT_EQ(ai->wake.radius, 0.0f);
}

// The attacker is looked for in steps. A source that is a plain actor or the creature itself does
// not count; then the particle's owner is asked and after it the root owner. If none of them gives
// an attacker, the creature stays at alert level 0.
TEST(EnemyAIDamage, ASourceThatNamesNoAttackerLeavesItToTheDeliveringObject)
{
    // A delivering particle that reports one actor, or none and the player
    // it was first fired by.
    struct Shots : WorldTest::FakeParticles {
        Actor* GetOwner(Particle*) override { return reported; }
        Actor* GetRootOwner(Particle*) override { return origin; }
        Actor* reported = nullptr;
        Actor* origin = nullptr;
    };
    World world;
    Shots shots;
    // The service table is global, so the old entry has to be put back before this test ends;
    // shots is a local object and the pointer to it would otherwise dangle for the tests that
    // follow.
    ParticleServices* const saved = GetWorldServices().particles;
    GetWorldServices().particles = &shots;
    // Not added to the world, so the test owns this player and deletes it itself, after the last
    // case has used it.
    Player* player = new Player("shooter", "Player", nullptr);
    auto* prop = world.Add(new Actor("prop", "", ""), Vec3{0, 0, -5});
    Particle* const particle = shots.SpawnEffect(nullptr, "shot", EffectSpawnRequest{});
    // Flags in place of pointers for the source, because the creature that hits itself does not
    // exist until its case runs.
    struct Case {
        const char* what;
        bool propSource;
        bool selfSource;
        bool reports;
        Actor* expected;
    };
    const Case cases[] = {
        {"no source, the particle reports the player", false, false, true, player},
        {"a plain source, the particle reports the player", true, false, true, player},
        {"itself as source, the particle fired by the player", false, true, false, player},
        {"a plain source and no particle owner nor origin", true, false, false, nullptr},
    };
    for (const Case& c : cases) {
        EnemyAI* ai = Creature(world, {0, 0, 0});
        shots.reported = c.reports ? player : nullptr;
        // The origin is also set when no owner is reported but the player is expected, which is
        // the third case: there the root owner alone can give the answer. In the last case both
        // stay null.
        shots.origin = c.reports || c.expected ? player : nullptr;
        DamageInfo damage = Hit(1.0f, 0, c.propSource ? prop : c.selfSource ? ai : nullptr);
        damage.extra = particle;
        ai->TakeDamage(damage, true);
        EXPECT_EQ(ai->GetAttacker(), c.expected) << c.what;
        EXPECT_EQ(ai->GetAlertLevel(), c.expected ? 2 : 0) << c.what;
        // Removes this case's creature, as the next one is made at the same place.
        ai->Destroy();
    }
    delete player;
    GetWorldServices().particles = saved;
}

// Fire damage adds up until it passes a quarter of full health: 20 of 100 is not enough, and 10
// more make 30. Neither of the two hits would do it alone.
TEST(EnemyAIDamage, FireStartsBurningPastAQuarterAndNeverWithoutItsMultiplier)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    // The 30 already missing shows what is measured. It does not count as fire damage, and the 20
    // is set against the full 100: against the current 70 it would be more than a quarter and
    // start the fire too early.
    ai->SetHealth(70.0f, false, false);
    ai->TakeDamage(Hit(20.0f, EnemyAI::kDamageFire), true);
    EXPECT_FALSE(ai->IsBurning()) << "a fifth";
    ai->TakeDamage(Hit(10.0f, EnemyAI::kDamageFire), true);
    EXPECT_TRUE(ai->IsBurning()) << "30 of 100";
    EnemyAI* fireproof = Creature(world, {3, 0, 0});
    // A multiplier of 0 means that fire does no harm, and it blocks burning even when SetBurning
    // asks for it directly.
    fireproof->m_fdMult = 0.0f;
    fireproof->SetBurning(true);
    EXPECT_FALSE(fireproof->IsBurning());
    EnemyAI* dry = Creature(world, {6, 0, 0});
    dry->SetBurning(true);
    EXPECT_TRUE(dry->IsDead()) << "without option 4 burning kills at once";
    EXPECT_EQ(dry->GetStateId(), EnemyAI::kDeath);
}

using EnemyAIOption4 = KavanGameData;

// Needs the game fixture because the option is read from the game's saved history. A single hit of
// 30 passes the quarter at once and leaves 40 health, so the creature survives to run.
TEST_F(EnemyAIOption4, WithItOnABurningCreatureRunsAndFlees)
{
    WriteData();
    KavanGame& game = Start();
    History(game, "Options.hst").SetValue(4, 1);
    ASSERT_TRUE(game.IsOption4On());
    // Lives on the stack and outside any level, so it is given its health by hand.
    EnemyAI ai;
    World::GiveHealth(&ai, 100.0f);
    ai.SetHealth(70.0f, false, false);
    ai.TakeDamage(Hit(30.0f, EnemyAI::kDamageFire), true);
    EXPECT_TRUE(ai.IsBurning()) << "30 of 100";
    EXPECT_FALSE(ai.IsDead());
    EXPECT_EQ(ai.GetStateId(), EnemyAI::kFireRun);
    EXPECT_STREQ(ai.GetCurrentBehaviourName(), "Flee");
}

// The creature faces -z, so a source at z 5 is behind it and throws it forward, and one at z -5
// throws it back. The reaction is requested if the creature has the matching animation; the list
// given to Animated stands in for a real model.
TEST(EnemyAIDamage, ExplosionsAndHitsReactByDirectionWhenAnimated)
{
    World world;
    const std::vector<std::string> animated = {"ExploForeDamage", "ExploBackDamage", "Knockback", "Knockfore"};
    EnemyAI* ai = Animated(world, {0, 0, 0}, animated);
    Actor* ahead = world.Add(new Actor("ahead", "", ""), Vec3{0, 0, -5});
    Actor* behind = world.Add(new Actor("behind", "", ""), Vec3{0, 0, 5});
    ai->TakeDamage(Hit(15.0f, EnemyAI::kDamageExplosion, behind), true);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle) << "below 20 no reaction";
    ai->TakeDamage(Hit(25.0f, EnemyAI::kDamageExplosion, behind), true);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kExploForeDamage) << "blown forward from behind";
    // Clears the first reaction, so the next state is due to the second blast.
    ai->SetMode0(EnemyAI::kIdle);
    ai->TakeDamage(Hit(25.0f, EnemyAI::kDamageExplosion, ahead), true);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kExploBackDamage);

    EnemyAI* plain = Creature(world, {10, 0, 0});
    plain->TakeDamage(Hit(25.0f, EnemyAI::kDamageExplosion, ahead), true);
    EXPECT_EQ(plain->GetStateId(), EnemyAI::kIdle) << "without animations nothing is requested";

    EnemyAI* hit = Animated(world, {0, 0, 20}, animated);
    // A blow of 5 is enough here: the lower limit of 20 applies to explosions and not to this kind
    // of damage. The fist at z 15 is in front of the creature at z 20, so the push goes to +z.
    hit->TakeDamage(Hit(5.0f, EnemyAI::kDamageHit, world.Add(new Actor("fist", "", ""), Vec3{0, 0, 15})), true);
    EXPECT_EQ(hit->GetStateId(), EnemyAI::kKnockback);
    EXPECT_GT(hit->GetVelocity().z, 19.0f) << "pushed away from the fist";
    EXPECT_FLOAT_EQ(hit->GetVelocity().y, 4.0f);
}

TEST(EnemyAIDamage, AHitPushesAlongTheWorldsForwardOrBackAxisTakenIntoTheTurnedFrame)
{
    // The push is the world's +z (a hit in front) or -z (from behind) expressed
    // in the AI's frame after it turned: away from a hit along z, mirrored in x
    // for a hit from the side.
    World world;
    const std::vector<std::string> animated = {"Knockback", "Knockfore"};
    // A push of 20 split evenly over two axes, about 14.14 on each, for sources at 45 degrees.
    const float d = 20.0f * 0.70710677f;
    struct Case {
        Vec3 source;
        int32_t state;
        float x, z;
    };
    float at = 0.0f;
    // For a fist at (5, -5) the creature turns by 45 degrees, and the push of 20 along +z becomes
    // (14.14, 14.14) in its frame. Straight away from the fist would have been -x, which is the
    // mirroring meant above.
    for (const Case& c : {Case{{0, 0, -5}, EnemyAI::kKnockback, 0.0f, 20.0f},
                          Case{{5, 0, -5}, EnemyAI::kKnockback, d, d},
                          Case{{-5, 0, -5}, EnemyAI::kKnockback, -d, d},
                          Case{{0, 0, 5}, EnemyAI::kKnockfore, 0.0f, -20.0f},
                          Case{{5, 0, 5}, EnemyAI::kKnockfore, d, -d}}) {
        // Each pair gets a place of its own, 30 apart, so creatures and fists of earlier cases do
        // not interfere; the source in the table is relative to it.
        at += 30.0f;
        EnemyAI* ai = Animated(world, {at, 0, 0}, animated);
        Actor* fist = world.Add(new Actor("fist", "", ""), Vec3{at, 0, 0} + c.source);
        ai->TakeDamage(Hit(5.0f, EnemyAI::kDamageHit, fist), true);
        EXPECT_EQ(ai->GetStateId(), c.state) << c.source.x << " " << c.source.z;
        EXPECT_NEAR(ai->GetVelocity().x, c.x, 1e-2f) << c.source.x << " " << c.source.z;
        EXPECT_NEAR(ai->GetVelocity().z, c.z, 1e-2f) << c.source.x << " " << c.source.z;
        EXPECT_FLOAT_EQ(ai->GetVelocity().y, 4.0f);
    }
}

TEST(EnemyAIDamage, TheCorpseFadesAndSinksAfterItSettlesThenLimboAndRemoval)
{
    const Tools::StaticGeometryWriter ground = AITest::Ground();
    World world(&ground);
    EnemyAI* ai = Creature(world, {0, 0, 0});
    // A recognisable value, so the test can tell that death replaces the category and keeps the
    // old one in m_savedCategory for a respawn.
    ai->category = 0x21;
    ai->TakeDamage(Hit(200.0f), true);
    ASSERT_TRUE(ai->IsDead());
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kDeath);
    EXPECT_EQ(ai->category, 0x8000u);
    EXPECT_EQ(ai->collideMask, 262u);
    EXPECT_NE(ai->a_fl & 0x4u, 0u);
    EXPECT_EQ(ai->m_savedCategory, 0x21);
    const float dt = 0.1f;
    // The corpse's own update, the body held on the ground (the test world
    // runs no contacts that would settle it).
    auto settle = [&](int32_t frames, uint8_t onGround) {
        for (int32_t i = 0; i < frames; ++i) {
            ai->m_onGround = onGround;
            ai->UpdateDeath(dt);
        }
    };
    settle(10, 0);
    EXPECT_FLOAT_EQ(ai->m_deathTimer, 0.0f) << "in the air the timer waits";
    // 34 steps of 0.1 s reach 3.4 s, just short of the 3.5 s at which sinking and fading begin.
    settle(34, 1);
    EXPECT_NEAR(ai->m_deathTimer, 3.4f, 1e-3f);
    EXPECT_FLOAT_EQ(ai->position.y, 0.0f) << "not yet sinking";
    EXPECT_FLOAT_EQ(ai->GetAlpha(), 1.0f);
    // Sinking through the floor it leaves the ground: once settled, the
    // timer runs on.
    settle(11, 0);
    EXPECT_NEAR(ai->position.y, -0.3f, 0.031f) << "sinking 0.3 a second from 3.5 s";
    EXPECT_LT(ai->GetAlpha(), 1.0f);
    EXPECT_EQ(ai->touchMask, 0u);
    // Brings the total to 50 steps, about 5.0 s. The limit has to be passed and not merely
    // reached, so Limbo comes with the two steps after that.
    settle(5, 0);
    EXPECT_NE(ai->GetStateId(), EnemyAI::kLimbo) << "5 s not yet passed";
    settle(2, 0);
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kLimbo);
    // Limbo does not remove the creature on the spot; the level's own frames do it, hence the
    // world is run here and not UpdateDeath.
    Frames(world, 2, dt);
    EXPECT_EQ(FindEnemyAIInLevel(&world.level), nullptr) << "gone";
}

// The creature comes back after its delay plus the 5 s the corpse takes to fade: 10 gives 15, and
// a delay of 0 still waits out the 5.
TEST(EnemyAIDamage, RespawnAfterTheDelayPlusTheFade)
{
    struct Case {
        float delay;
        float respawnAt;
    };
    for (const Case c : {Case{10.0f, 15.0f}, Case{0.0f, 5.0f}}) {
        World world;
        EnemyAI* ai = Creature<EnemyAI>(world, {0, 0, 0}, [&](EnemyAI& a) {
            a.m_resetWhenDie = 1;
            a.m_respawnDelay = c.delay;
            a.m_initialAlert = 1;
        });
        ai->category = 0x21;
        ai->TakeDamage(Hit(200.0f), true);
        // The death timer starts on the ground, and no contacts run here to set this.
        ai->m_onGround = 1;
        // One large step stops 0.05 s short of the respawn, and the next of 0.1 s crosses it.
        ai->UpdateDeath(c.respawnAt - 0.05f);
        EXPECT_TRUE(ai->IsDead()) << c.delay;
        ai->UpdateDeath(0.1f);
        EXPECT_FALSE(ai->IsDead()) << c.delay;
        EXPECT_FLOAT_EQ(ai->GetHealth(), 100.0f);
        EXPECT_EQ(ai->category, 0x21u) << "the saved category back";
        // -1 means that nothing is kept. It has to be restored on respawn, because a set-up that
        // is already kept is not overwritten and the next death would otherwise hold on to an old
        // one.
        EXPECT_EQ(ai->m_savedCategory, -1);
        EXPECT_EQ(ai->GetStateId(), EnemyAI::kIdle);
        EXPECT_STREQ(ai->GetCurrentBehaviourName(), "Patrol");
        EXPECT_EQ(ai->GetAlertLevel(), 1);
    }
}

// Of three filled slots two have a chance of 100 and one has 0, so two gems are expected whatever
// the seed.
TEST(EnemyAIDamage, ActorsAreThrownOutOnDeathByChance)
{
    World world;
    const std::string gem = world.WriteType("types/gem.atr", "Thing");
    EnemyAI* ai = Creature<EnemyAI>(world, {0, 0, 0}, [&](EnemyAI& a) {
        a.m_spawnSlots[0].actorFile = String(gem.c_str());
        a.m_spawnSlots[0].chance = 100;
        a.m_spawnSlots[0].throwSpeed = 4.0f;
        a.m_spawnSlots[2].actorFile = String(gem.c_str());
        a.m_spawnSlots[2].chance = 0;
        a.m_spawnSlots[3].actorFile = String(gem.c_str());
        a.m_spawnSlots[3].chance = 100;
    });
    SeedRandom(3);
    ai->TakeDamage(Hit(200.0f), true);
    int32_t made = 0;
    // The thrown actors share one name, so they are reached through the chain of equal names that
    // the directory keeps.
    for (Actor* actor = world.level.directory.FindByName("enemy-spawned actor"); actor; actor = actor->nextSameName) {
        ++made;
        const Vec3& v = actor->GetVelocity();
        EXPECT_FLOAT_EQ(v.y, 2.0f);
        // Height tells the slots apart. An actor is raised by 0.2 times its index, so index 0
        // starts at the ground and index 3 at 0.6.
        if (actor->position.y < 0.1f) {
            // The direction is random, so the squared horizontal speed is compared: 4 squared is
            // 16. The upward 2 is the same for both slots and not part of the throw speed.
            EXPECT_NEAR(v.x * v.x + v.z * v.z, 16.0f, 1e-3f) << "slot 1 at its throw speed";
        } else {
            EXPECT_FLOAT_EQ(actor->position.y, 0.6f) << "slot 4 raised 0.2 a slot";
        }
    }
    EXPECT_EQ(made, 2);
}

// The health of 5000 rules out death by ordinary damage; time alone decides. The frames add up to
// 2 s, then about 4.33 s, still alive, and at last about 4.67 s, past the 4.5.
TEST(EnemyAIDamage, AnImplosionKillsAfterFourAndAHalfSecondsWhateverTheHealth)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0}, {}, 5000.0f);
    ai->SetImplodePoint(Vec3{0, 0, -4});
    ai->SetMode0(EnemyAI::kImplodeDeath);
    EXPECT_FLOAT_EQ(ai->m_implodePoint.y, 2.0f) << "raised by 2";
    Frames(world, 60, 1.0f / 30.0f);
    // Height grows evenly from 1 to 4 in 3 s, so after 2 s it stands at 1 + 3 x 2 / 3 = 3.
    EXPECT_NEAR(ai->scale.y, 3.0f, 0.05f) << "stretched up to 4 over 3 s";
    EXPECT_NEAR(ai->scale.x, 1.0f - 2.0f / 9.0f, 0.01f);
    Frames(world, 70, 1.0f / 30.0f);
    EXPECT_FALSE(ai->IsDead());
    EXPECT_LT(ai->scale.y, 1.0f) << "then crushed";
    EXPECT_LT(ai->scale.x, 0.6f);
    Frames(world, 10, 1.0f / 30.0f);
    EXPECT_TRUE(ai->IsDead());
}

TEST(EnemyAIDamage, AnImplosionTiltsTheCreatureToFaceThePointThatSwallowsIt)
{
    World world;
    const Vec3 points[] = {{0, 0, -4}, {0, 0, 4}, {4, 0, 0}, {-3, 0, 3}};
    for (const Vec3& point : points) {
        EnemyAI* ai = Creature(world, {0, 0, 0}, {}, 5000.0f);
        ai->SetImplodePoint(point);
        ai->SetMode0(EnemyAI::kImplodeDeath);
        const Vec3 angles = ai->orientation.PeekEulerAngles();
        // Minus 60 degrees in radians: the tilt is the same for all points, and just the yaw
        // depends on where the point lies.
        EXPECT_FLOAT_EQ(angles.x, -1.0471976f);
        // Compared through the wrap because one heading can be written as two angles; for the
        // point at z 4 a half turn may come out as plus or minus pi.
        EXPECT_NEAR(WrapAnglePi(angles.y - ai->HeadingToPoint(point)), 0.0f, 1e-4f) << point.x << " " << point.z;
        ai->Destroy();
    }
}

// The spin is a third of a turn per second, so 15 frames of 1/30 s give half of 2.0943952, or 60
// degrees.
TEST(EnemyAIDamage, TheGravityHoldSpinsAndReturnsFromItsFlinch)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    ai->SetMode0(EnemyAI::kGravityHeld);
    const float yaw = ai->orientation.PeekEulerAngles().y;
    Frames(world, 15, 1.0f / 30.0f);
    EXPECT_NEAR(WrapAnglePi(ai->orientation.PeekEulerAngles().y - yaw), 2.0943952f * 0.5f, 1e-3f);
    ai->SetMode0(EnemyAI::kGravityFlinch);
    ai->SetReturnToGravityHeld(true);
    // Called by hand in place of a finished animation. The flag set before it sends the creature
    // back to the hold and not to an ordinary state.
    ai->OnAnimationEnd();
    EXPECT_EQ(ai->GetStateId(), EnemyAI::kGravityHeld);
    ai->SetMode0(EnemyAI::kIdle);
    // Leaving the hold has to give the body its gravity back, or the creature would float on after
    // its release.
    EXPECT_FLOAT_EQ(ai->physics->gravity, 1.0f);
}

// The causes are tried in order: fire, water, climbing, falling, and the plain death last. A
// missing fire animation lets the next cause decide, so a burning climber dies as a climber. A
// missing swim or climb animation leads to the plain death instead. A creature already in a death
// state keeps it, even while burning.
TEST(EnemyAIDamage, TheDeathStateByFireWaterClimbAndFallWhenAnimated)
{
    World world;
    struct Case {
        const char* what;
        std::vector<std::string> animated;
        int32_t before;
        uint8_t burning, underwater;
        int32_t chosen;
    };
    const std::vector<std::string> all = {"FireDeath", "SwimDeath", "ClimbDeathStart", "FallDeath"};
    const Case cases[] = {
        {"burning", all, EnemyAI::kClimb, 1, 0, EnemyAI::kFireDeath},
        {"burning, no fire death", {"ClimbDeathStart"}, EnemyAI::kClimb, 1, 0, EnemyAI::kClimbDeathStart},
        {"in water", all, EnemyAI::kIdle, 0, 1, EnemyAI::kSwimDeath},
        {"in water, no swim death", {"ClimbDeathStart"}, EnemyAI::kIdle, 0, 1, EnemyAI::kDeath},
        {"climbing", all, EnemyAI::kClimb, 0, 0, EnemyAI::kClimbDeathStart},
        {"climbing unanimated", {"FallDeath"}, EnemyAI::kClimb, 0, 0, EnemyAI::kDeath},
        {"falling", all, EnemyAI::kFall, 0, 0, EnemyAI::kFallDeath},
        {"falling fast", all, EnemyAI::kExaggeratedFall, 0, 0, EnemyAI::kFallDeath},
        {"standing", all, EnemyAI::kIdle, 0, 0, EnemyAI::kDeath},
        {"already dead", all, EnemyAI::kExploBackDeath, 1, 0, EnemyAI::kExploBackDeath},
    };
    float at = 0.0f;
    for (const Case& c : cases) {
        // Moves each creature 20 further along, clear of those left by earlier rows.
        at += 20.0f;
        EnemyAI* ai = Animated(world, {at, 0, 0}, c.animated);
        ai->SetMode0(c.before);
        ai->m_burning = c.burning;
        ai->m_underwater = c.underwater;
        ai->ChooseDeathState();
        EXPECT_EQ(ai->GetStateId(), c.chosen) << c.what;
        // The factor follows the water flag and not the chosen state: the row without a swim death
        // ends in the plain death and still gets 0.96.
        EXPECT_FLOAT_EQ(ai->GetFluidState()->bounceFactor, c.underwater ? 0.96f : 1.0f) << c.what;
    }
}
