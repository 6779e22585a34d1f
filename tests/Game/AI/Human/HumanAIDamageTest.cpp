// A hurt soldier: parts lost only with gore and once, a corpse losing a
// part to a hit of 25, the overkill that removes it at once, the flinch and
// its axis, the landing of a thrown soldier, the death state by what it was
// doing, and crushing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/AI/Level/FallDeathRegion.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "HumanAITestSupport.h"

using AITest::Creature;
using GameTest::World;
using HumanTest::Gore;

TEST(HumanAIDamage, PartsAreLostOnlyWithGoreAndOnlyOnce)
{
    World world;
    HumanAI* soldier = Creature<HumanAI>(world, {0, 0, 0});
    {
        Gore gore(false);
        soldier->RemoveBodyPart(HumanAI::kLeftArm);
        // 31 is five set bits, one for each part still attached. The left arm is 0x2, so losing it
        // leaves 29.
        EXPECT_EQ(soldier->bodyPartMask, 31u);
    }
    Gore gore(true);
    soldier->RemoveBodyPart(HumanAI::kNoPart);
    EXPECT_FALSE(soldier->HasLostLimb()) << "number 1 names no part";
    soldier->RemoveBodyPart(HumanAI::kLeftArm);
    EXPECT_EQ(soldier->bodyPartMask, 31u & ~0x2u);
    // The bit must be cleared, not flipped: a second removal that toggled it would give the arm
    // back.
    soldier->RemoveBodyPart(HumanAI::kLeftArm);
    EXPECT_EQ(soldier->bodyPartMask, 31u & ~0x2u) << "twice";
    EXPECT_TRUE(soldier->HasLostLimb());
    // A per-soldier switch on top of the gore setting; either one being off keeps the part.
    soldier->m_canDismember = 0;
    soldier->RemoveBodyPart(HumanAI::kHeadPart);
    EXPECT_FALSE(soldier->HasLostHead()) << "CanDismember off";
    soldier->Respawn();
    EXPECT_EQ(soldier->bodyPartMask, 31u) << "restored on reset";
}

TEST(HumanAIDamage, OnlyWithGoreAreGibsAndBloodSpawned)
{
    for (const bool on : {false, true}) {
        Gore gore(on);
        World world;
        HumanAI* maimed = Creature<HumanAI>(world, {0, 0, 0});
        maimed->RemoveBodyPart(HumanAI::kLeftArm);
        HumanAI* gibbed = Creature<HumanAI>(world, {5, 0, 0});
        // From 100 health this ends at -230, past the limit of -220 for removal, so the soldier
        // goes to limbo with or without gore. Only the particles depend on the setting.
        DamageInfo blow(330.0f, 0);
        gibbed->TakeDamage(blow, true);
        EXPECT_EQ(gibbed->GetStateId(), EnemyAI::kLimbo);
        // One list collects the effects of both soldiers, so finding it empty without gore clears
        // the torn arm and the overkill together.
        EXPECT_EQ(world.behaviour.particles.spawned.empty(), !on) << "gore " << on;
    }
}

TEST(HumanAIDamage, ACorpseLosesAPartToAHitOf25AfterItsDeathAnimation)
{
    Gore gore(true);
    for (float amount : {24.9f, 25.0f}) {
        // A new world for each amount, so the 24.9 of the first round cannot add to the 25 of the
        // second.
        World world;
        HumanAI* soldier = Creature<HumanAI>(world, {0, 0, 0});
        // Health is written directly instead of dealing damage, which keeps the death handling
        // from removing parts before the hit under test. The ended animation set next is the other
        // condition for a corpse to lose one.
        soldier->GetHealthRecord()->health = 0.0f;
        soldier->animationEnded = 1;
        soldier->AddPartDamage(HumanAI::kLeftArm, amount);
        EXPECT_EQ((soldier->bodyPartMask & 0x2u) == 0, amount >= 25.0f) << amount;
    }
}

TEST(HumanAIDamage, AnOverkillRemovesTheSoldierAtOnceWithoutADeathAnimation)
{
    struct Case {
        bool gore;
        float amount;  // 100 - 330 is below -220, 100 - 310 is not
        bool gone;
    };
    for (const Case& c : {Case{false, 330.0f, true}, Case{true, 330.0f, true}, Case{true, 310.0f, false}}) {
        Gore set(c.gore);
        World world;
        // The soldier does have a Death animation here, so reaching limbo within the same call
        // means that it was skipped, not that it was absent.
        HumanAI* soldier = HumanTest::Animated(world, {0, 0, 0}, {"Idle", "Death"});
        DamageInfo blow(c.amount, 0);
        soldier->TakeDamage(blow, true);
        EXPECT_EQ(soldier->GetStateId() == EnemyAI::kLimbo, c.gone) << c.gore << " " << c.amount;
    }
}

// 20 is the least blow that counts: an explosion of it makes the soldier
// react, a hit of it knocks a hanging soldier off the ledge.
TEST(HumanAIDamage, AnExplosionOrAHitOfTwentyOrMoreThrowsTheSoldier)
{
    struct Case {
        const char* what;
        int32_t kind;
        int32_t before;
        float amount;
        int32_t after;
    };
    const Case cases[] = {
        {"explosion of 20", EnemyAI::kDamageExplosion, EnemyAI::kIdle, 20.0f, EnemyAI::kExplosionDamage},
        {"explosion of 19.9", EnemyAI::kDamageExplosion, EnemyAI::kIdle, 19.9f, EnemyAI::kIdle},
        {"hit of 20 on a ledge", 0, EnemyAI::kHangClimb, 20.0f, EnemyAI::kFall},
        {"hit of 19.9 on a ledge", 0, EnemyAI::kHangClimb, 19.9f, EnemyAI::kHangClimb},
    };
    for (const Case& c : cases) {
        World world;
        // The animations of both reactions are supplied, so a state that does not change is due to
        // the size of the blow and not to a missing animation.
        HumanAI* soldier =
            HumanTest::Animated(world, {0, 0, 0}, {"Idle", "HangClimb", "Fall", "ExplosionDamage"}, {}, 1000.0f);
        soldier->SetMode0(c.before);
        ASSERT_EQ(soldier->GetStateId(), c.before) << c.what;
        DamageInfo blow(c.amount, c.kind);
        soldier->TakeDamage(blow, true);
        EXPECT_EQ(soldier->GetStateId(), c.after) << c.what;
    }
}

TEST(HumanAIDamage, AFallFromHighKillsOutrightWithoutGore)
{
    Gore gore(false);
    World world;
    HumanAI* soldier = Creature<HumanAI>(world, {0, 0, 0});
    // The height is what kills here: the 10 damage alone would leave 90 of the 100 health.
    soldier->m_highestPointOffGround = 25.0f;
    DamageInfo fall(10.0f, EnemyAI::kDamageFall);
    soldier->TakeDamage(fall, true);
    EXPECT_TRUE(soldier->IsDead());
    EXPECT_EQ(soldier->bodyPartMask, 31u);
}

TEST(HumanAIDamage, AFlinchStartsOnlyOutsideAnotherAndAZeroAxisTurnsAboutTheDiagonal)
{
    World world;
    HumanAI* soldier = Creature<HumanAI>(world, {0, 0, 0}, [](HumanAI& h) { h.m_torsoFlinchBone = 2; });
    // A hit at the soldier's own point along the normal: both cross products are zero.
    ContactRecord contact;
    contact.m_self = nullptr;
    // The soldier is the other side of this contact, while the landing tests below make it m_self.
    contact.m_other = soldier;
    contact.GetPoint() = soldier->position;
    contact.GetNormal() = Vec3{0, 0, 0};
    // The level only borrows this pointer to a local. It is set for the one call that needs the
    // hit's point and normal, and cleared straight after so that the later hits run without a
    // contact.
    world.level.currentContact = &contact;
    DamageInfo hit(1.0f, 0);
    soldier->TakeDamage(hit, true);
    world.level.currentContact = nullptr;
    EXPECT_EQ(soldier->m_flinchFrame, 0);
    // The fallback axis is (1, 1, 1) scaled to length 1, about 0.577 each, with a turn of an
    // eighth of a circle. Normalising the zero cross product instead would divide by zero and put
    // NaN into the rotation.
    const float d = 1.0f / std::sqrt(3.0f);
    const Quaternion expected = Quaternion::FromAxisAngle(Vec3{d, d, d}, 0.7853982f);
    EXPECT_NEAR(soldier->m_flinchRotation.x, expected.x, 1e-5f);
    EXPECT_NEAR(soldier->m_flinchRotation.y, expected.y, 1e-5f);
    EXPECT_NEAR(soldier->m_flinchRotation.w, expected.w, 1e-5f);
    EXPECT_FALSE(std::isnan(soldier->m_flinchRotation.z));

    // 25 is still inside a running flinch and 26 is past it. At 26 the fire damage leaves the
    // counter alone although a new flinch could start, and the plain hit after it sets the counter
    // to 0, so the kind of damage made the difference.
    soldier->m_flinchFrame = 25;
    soldier->TakeDamage(hit, true);
    EXPECT_EQ(soldier->m_flinchFrame, 25) << "still flinching";
    soldier->m_flinchFrame = 26;
    DamageInfo burn(1.0f, EnemyAI::kDamageFire);
    soldier->TakeDamage(burn, true);
    EXPECT_EQ(soldier->m_flinchFrame, 26) << "fire does not flinch";
    soldier->TakeDamage(hit, true);
    EXPECT_EQ(soldier->m_flinchFrame, 0);
}

TEST(HumanAIDamage, AHeldSoldierLandingHurtsByItsSpeedButNotInAFrameOfNoTime)
{
    for (float frameTime : {0.0f, 1.0f / 30.0f}) {
        World world;
        HumanAI* soldier = HumanTest::Animated(world, {0, 0, 0}, {"Idle", "GravityHeld", "GravityFlinch"});
        soldier->SetMode0(EnemyAI::kGravityHeld);
        ASSERT_EQ(soldier->GetStateId(), EnemyAI::kGravityHeld);
        g_game->frameTime = frameTime;
        // The speed is the distance moved divided by the frame time. With a frame time of 0 there
        // is no such quotient, so the landing must be left without damage.
        soldier->previousPosition = Vec3{0, 1, 0};  // one unit down this frame: 30 a second
        ContactRecord contact;
        contact.m_self = soldier;
        contact.GetNormal() = Vec3{0, 1, 0};
        soldier->OnCollision(nullptr, &contact, nullptr);
        if (frameTime == 0.0f) {
            EXPECT_FLOAT_EQ(soldier->GetHealth(), 100.0f);
        } else {
            // 30 units a second give 120 damage, four for each unit of speed. That exceeds the 100
            // health, so the blow is cut to 99.
            EXPECT_FLOAT_EQ(soldier->GetHealth(), 1.0f) << "120 limited to keep 1";
            EXPECT_EQ(soldier->GetStateId(), EnemyAI::kGravityFlinch);
        }
        // The frame time lives in the global game object, so it is put back for whatever runs
        // next.
        g_game->frameTime = 0.0f;
    }
}

TEST(HumanAIDamage, WithGoreAWoundedThrownSoldierLandingAt20LosesAPartButKeepsOneHealth)
{
    // Which part goes is left to chance, so several seeds are tried and the check asks only that
    // the mask is no longer complete.
    for (int32_t seed : {1, 2, 3, 4}) {
        Gore gore(true);
        SeedRandom(seed);
        World world;
        HumanAI* soldier = HumanTest::Animated(world, {0, 0, 0}, {"Idle", "GravityHeld", "GravityFlinch"});
        soldier->GetHealthRecord()->health = 25.0f;
        soldier->SetMode0(EnemyAI::kGravityHeld);
        g_game->frameTime = 0.05f;
        soldier->previousPosition = Vec3{0, 1, 0};  // one unit down in 0.05 s: 20 a second, damage 80
        ContactRecord contact;
        contact.m_self = soldier;
        contact.GetNormal() = Vec3{0, 1, 0};
        soldier->OnCollision(nullptr, &contact, nullptr);
        g_game->frameTime = 0.0f;
        EXPECT_NE(soldier->bodyPartMask, 31u) << "a part torn off, seed " << seed;
        // 80 damage against 25 health would kill, but here too the landing stops at 1, even though
        // a part is lost.
        EXPECT_FLOAT_EQ(soldier->GetHealth(), 1.0f) << seed;
    }
}

TEST(HumanAIDamage, TheDeathStateFollowsWhatTheSoldierWasDoing)
{
    // Every posture comes with the death that belongs to it, so the choice is never narrowed by a
    // missing animation.
    const std::vector<std::string> deaths = {"Idle", "Death", "CrouchIdle", "CrouchDeath", "CoverSquat", "SquatDeath",
                                             "AlertRun", "RunningDeath", "StrafeLeft", "BackPedalDeath",
                                             "SurrenderStand", "SurrenderStandDeath", "ProneIdle", "ProneDeath",
                                             "DeadFallFaceUp", "HeadShotDeath", "LeftLegDeath", "RightLegDeath"};
    struct Case {
        int32_t state;
        int32_t death;
    };
    const Case cases[] = {{EnemyAI::kCrouchIdle, HumanAI::kCrouchDeath}, {HumanAI::kCoverSquat, HumanAI::kSquatDeath},
                          {EnemyAI::kAlertRun, HumanAI::kRunningDeath}, {HumanAI::kStrafeLeft, HumanAI::kBackPedalDeath},
                          {HumanAI::kSurrenderStand, HumanAI::kSurrenderStandDeath},
                          {EnemyAI::kProneIdle, HumanAI::kProneDeath}, {EnemyAI::kIdle, EnemyAI::kDeath}};
    for (const Case& c : cases) {
        World world;
        HumanAI* soldier = HumanTest::Animated(world, {0, 0, 0}, deaths);
        soldier->SetMode0(c.state);
        soldier->ChooseDeathState();
        EXPECT_EQ(soldier->GetStateId(), c.death) << c.state;
    }
    {
        Gore gore(true);
        World world;
        HumanAI* soldier = HumanTest::Animated(world, {0, 0, 0}, deaths);
        // Both legs are at or over the 25 that costs a part, so both bits go: 31 without 0x18
        // leaves 7. Only one death animation can play, and it is that of the right leg.
        soldier->m_partDamage[HumanAI::kLeftLeg] = 25.0f;
        soldier->m_partDamage[HumanAI::kRightLeg] = 30.0f;
        soldier->ChooseDeathState();
        EXPECT_EQ(soldier->GetStateId(), HumanAI::kRightLegDeath) << "the later part wins";
        EXPECT_EQ(soldier->bodyPartMask, 31u & ~0x18u) << "both legs";
    }
    World lost;
    HumanAI* maimed = HumanTest::Animated(lost, {0, 0, 0}, deaths);
    // The arm is already gone before the soldier dies. The crouch would otherwise lead to
    // CrouchDeath, as in the table above, so this shows that a missing part goes before the
    // posture.
    maimed->bodyPartMask &= ~0x2u;
    maimed->SetMode0(EnemyAI::kCrouchIdle);
    maimed->ChooseDeathState();
    EXPECT_EQ(maimed->GetStateId(), EnemyAI::kDeadFallFaceUp) << "a part missing";
}

TEST(HumanAIDamage, OnlyASoldierDyingInsideAFallDeathRegionFallsForward)
{
    World world;
    auto* region = new FallDeathRegion("fall", "FallDeathRegion", "");
    // A yaw other than 0 makes the turn visible: a soldier that kept its own heading would not
    // match the region's direction.
    region->SetRotationEuler(Vec3{0.0f, 0.5f, 0.0f});
    region->SetScale(4.0f, 4.0f, 4.0f);
    world.Add(region, Vec3{0, 0, 0});
    world.Frame(0.0f);
    // Both soldiers have both deaths to choose from, so their place, one at the region's centre
    // and one 20 units off, is what separates them.
    const std::vector<std::string> states = {"Idle", "Death", "FallForwardDeath"};
    HumanAI* inside = HumanTest::Animated(world, {0, 0, 0}, states);
    HumanAI* outside = HumanTest::Animated(world, {20, 0, 0}, states);
    for (HumanAI* soldier : {inside, outside})
        soldier->ChooseDeathState();
    EXPECT_EQ(inside->GetStateId(), HumanAI::kFallForwardDeath);
    EXPECT_NEAR(inside->GetEulerAngles().y, region->GetFallYaw(), 1e-5f) << "turned to fall the region's way";
    EXPECT_EQ(outside->GetStateId(), EnemyAI::kDeath);
}

TEST(HumanAIDamage, ACrushedSoldierFacesThePointAndStandsAgainAfterFourSeconds)
{
    World world;
    HumanAI* soldier = HumanTest::Animated(world, {0, 0, 0}, {"Idle", "CrushedDeath"});
    soldier->Crush(Vec3{4, 0, 0});
    ASSERT_EQ(soldier->GetStateId(), HumanAI::kCrushedDeath);
    // A second crush from the opposite side while the first still lasts must not replace the
    // stored point.
    soldier->Crush(Vec3{-4, 0, 0});
    EXPECT_EQ(soldier->m_crushPoint.x, 4.0f) << "the first point stays";
    // 3.9 and 4.1 lie on either side of the four seconds. The time is set by hand and the updates
    // get a step of 0, so each call judges exactly that moment. Despite the state's name the
    // soldier ends up idle, not dead.
    soldier->modeState->timeInMode = 3.9f;
    soldier->UpdateCrushedDeath(0.0f);
    EXPECT_EQ(soldier->GetStateId(), HumanAI::kCrushedDeath);
    soldier->modeState->timeInMode = 4.1f;
    soldier->UpdateCrushedDeath(0.0f);
    EXPECT_EQ(soldier->GetStateId(), EnemyAI::kIdle);
}
