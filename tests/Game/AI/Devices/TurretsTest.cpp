// Turrets: the fire decision and its draw, the automatic turret's pick with
// the user's bonus, the aim and its clamping, one bone or two, the enemy
// turret's operator and bursts, the player turret making creatures duck,
// the states and the keys.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/Shell/World/GamePathNode.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "../Enemy/EnemyAITestSupport.h"

using GameTest::Probe;
using GameTest::World;

namespace {

// The first seed whose first draw in [0, 32768] is the value.
int32_t SeedDrawing(int32_t value)
{
    // The search reseeds the shared generator for each candidate and leaves it one draw past the
    // seed it found. A caller must therefore pass the result to SeedRandom again before the tested
    // code draws. Zero means that no seed was found, which is why the search starts at 1.
    for (int32_t seed = 1; seed < 5000000; ++seed) {
        SeedRandom(seed);
        if (RandomInt(0, 32768) == value)
            return seed;
    }
    return 0;
}

// Google Test builds a new fixture for each test, so each one starts with its own world and no
// actors left from another. The helpers place turrets at the origin, which makes a probe's
// position also its offset from the turret.
class Turrets : public ::testing::Test {
protected:
    // The callback runs before the turret is added to the world, so its settings are in place when
    // the turret joins. TurnOn then takes it from "Inactive" to "Idle", the only mode it fires
    // from.
    TurretObject* AddTurret(int32_t type, const std::function<void(TurretObject&)>& keys = {})
    {
        auto* turret = new TurretObject("turret", "TurretObject", "");
        turret->dataTurretType = type;
        if (keys)
            keys(*turret);
        world.Add(turret, Vec3{0.0f, 0.0f, 0.0f});
        turret->TurnOn();
        return turret;
    }
    // The AI type decides whether a turret takes the probe as a target: the automatic turret
    // gathers types 2 and 3 but passes over 1. A health of zero makes a dead probe.
    Probe* AddProbe(const Vec3& at, int32_t aiType, float health = 10.0f)
    {
        Probe* probe = world.Add(new Probe, at);
        probe->SetKavanAIType(aiType);
        World::GiveHealth(probe, health);
        return probe;
    }

    World world;
};

TEST_F(Turrets, AFullShotFrequencyRefusesOnlyTheTopDrawAndNoneFiresOnlyOnZero)
{
    TurretObject* turret = AddTurret(TurretObject::kEnemyTurret);
    struct Case {
        float frequency;
        int32_t draw;
        bool fires;
    };
    // All the rows fit the rule that a draw fires when it is at most frequency * 32767. At 1.0
    // that admits 32767 but not 32768, at 0.5 the limit is 16383.5, between the two draws tried,
    // and at 0.0 only a draw of zero passes.
    for (const Case& c : {Case{1.0f, 32768, false}, Case{1.0f, 32767, true}, Case{1.0f, 0, true},
                          Case{0.0f, 0, true}, Case{0.0f, 1, false}, Case{0.5f, 16383, true},
                          Case{0.5f, 16384, false}}) {
        turret->shotFrequency = c.frequency;
        const int32_t seed = SeedDrawing(c.draw);
        ASSERT_NE(seed, 0) << c.draw;
        // A row that fired leaves the turret in its fire state, from which it would refuse the
        // next shot, so the mode is put back first. Seeding comes last, so that the chosen value
        // is the first one TryFire draws.
        turret->SetMode(DeviceAI::kIdle, false);
        SeedRandom(seed);
        EXPECT_EQ(turret->TryFire(), c.fires) << c.frequency << " " << c.draw;
        EXPECT_EQ(turret->GetCurrentStateId(), c.fires ? int32_t(TurretObject::kFire) : int32_t(DeviceAI::kIdle));
    }
    // Only from "Idle", and never for a dead user.
    turret->SetMode(TurretObject::kFire, false);
    EXPECT_FALSE(turret->TryFire());
    turret->SetMode(DeviceAI::kIdle, false);
    Probe* dead = AddProbe(Vec3{0.0f, 0.0f, 5.0f}, 0, 0.0f);
    turret->SetUser(dead);
    EXPECT_FALSE(turret->TryFire());
}

TEST_F(Turrets, TheAutomaticTurretGathersByTypeAndRadiusAndPicksTheNearest)
{
    TurretObject* turret = AddTurret(TurretObject::kAutomaticTurret, [](TurretObject& t) { t.autoTurretRadius = 10.0f; });
    // Of the four probes, the one at 2 units is nearest but has type 1, and the one at 11 has a
    // wanted type but lies outside the radius of 10. That leaves the two at 4 and 5.
    Probe* near = AddProbe(Vec3{0.0f, 0.0f, 4.0f}, 2);
    Probe* farther = AddProbe(Vec3{0.0f, 0.0f, 5.0f}, 3);
    AddProbe(Vec3{0.0f, 0.0f, 2.0f}, 1);
    AddProbe(Vec3{0.0f, 0.0f, 11.0f}, 2);
    turret->ThinkGatherTargets();
    ASSERT_EQ(turret->CountCandidates(), 2);
    EXPECT_EQ(turret->GetUser(), nullptr) << "the gather drops the user";
    turret->ThinkPickTarget();
    EXPECT_EQ(turret->GetUser(), near);

    // A user set since the gather counts 6 squared units nearer: 25 - 6
    // beats 16 + 0 only when the other is farther than 19.
    turret->SetUser(farther);
    turret->ThinkPickTarget();
    EXPECT_EQ(turret->GetUser(), near) << "16 against 25 - 6";
    // No new gather is needed, because the pick measures from where the candidates stand now. The
    // user's squared distance is 4.3 * 4.3 = 18.49, less the bonus 12.49, which beats 16 although
    // the other probe is still nearer.
    farther->SetPosition(Vec3{0.0f, 0.0f, 4.3f});
    turret->SetUser(farther);
    turret->ThinkPickTarget();
    EXPECT_EQ(turret->GetUser(), farther) << "16 against 18.49 - 6";

    // No candidate drops the user.
    near->SetKavanAIType(1);
    farther->SetKavanAIType(1);
    // With both probes changed to type 1 the gather finds nobody, and the pick that follows must
    // leave the turret without a user instead of keeping the last one.
    turret->ThinkGatherTargets();
    turret->ThinkPickTarget();
    EXPECT_EQ(turret->GetUser(), nullptr);
}

TEST_F(Turrets, AnAutomaticTurretWithoutLimitsAimsOnlyStraightAheadAndFiresOnlyOnTarget)
{
    TurretObject* turret = AddTurret(TurretObject::kAutomaticTurret);
    // Identity matrices make the bone's frame the same as the world's, so the angles checked below
    // are simply the directions from the origin to the target.
    Matrix identity;
    identity.SetIdentity();
    Probe* ahead = AddProbe(Vec3{0.0f, 0.0f, 10.0f}, 2);
    turret->SetUser(ahead);
    turret->AimBone(identity, identity, TurretObject::kSingleBone);
    EXPECT_EQ(turret->onTarget, 1);
    EXPECT_NEAR(turret->lastYaw, 0.0f, 1e-3f);

    // Equal x and z put this target at a yaw of 45 degrees. The turret was given no yaw range, so
    // it stays at 0 and reports itself off target.
    Probe* aside = AddProbe(Vec3{10.0f, 0.0f, 10.0f}, 2);
    turret->SetUser(aside);
    turret->AimBone(identity, identity, TurretObject::kSingleBone);
    EXPECT_EQ(turret->onTarget, 0);
    EXPECT_EQ(turret->lastYaw, 0.0f) << "held at the limit";
    // ThinkFire could not fire from another mode anyway, so the turret is set to "Idle" to make
    // the missed aim the reason for holding fire.
    turret->SetMode(DeviceAI::kIdle, false);
    turret->ThinkFire();
    EXPECT_EQ(turret->GetCurrentStateId(), DeviceAI::kIdle) << "never fired at";

    // With the yaw limit ignored it follows the target.
    turret->ignoreMaxY = 1;
    turret->AimBone(identity, identity, TurretObject::kSingleBone);
    EXPECT_NEAR(turret->lastYaw, kPi / 4.0f, 2e-3f);
    EXPECT_EQ(turret->onTarget, 1);
    turret->ThinkFire();
    EXPECT_EQ(turret->GetCurrentStateId(), TurretObject::kFire);
}

TEST_F(Turrets, OneBoneTurnsInPitchAndYawAndTheYawBoneOfTwoOnlyInYaw)
{
    TurretObject* turret = AddTurret(TurretObject::kAutomaticTurret, [](TurretObject& t) {
        t.ignoreMaxX = 1;
        t.ignoreMaxY = 1;
    });
    Matrix identity;
    identity.SetIdentity();
    // Up and to the side: yaw 45 degrees, pitch up.
    turret->SetUser(AddProbe(Vec3{5.0f, 7.0710678f, 5.0f}, 2));
    Vec3 angles;
    turret->AimBone(identity, identity, TurretObject::kSingleBone).ToEulerAngles(angles);
    EXPECT_NEAR(angles.y, kPi / 4.0f, 2e-3f);
    EXPECT_LT(angles.x, -0.5f);
    // The same target seen through the yaw bone gives the same yaw but no pitch.
    turret->AimBone(identity, identity, TurretObject::kYawBone).ToEulerAngles(angles);
    EXPECT_NEAR(angles.y, kPi / 4.0f, 2e-3f);
    EXPECT_NEAR(angles.x, 0.0f, 1e-4f);
    // Without a user an automatic turret holds its last aim.
    turret->SetUser(nullptr);
    turret->AimBone(identity, identity, TurretObject::kYawBone).ToEulerAngles(angles);
    EXPECT_NEAR(angles.y, kPi / 4.0f, 2e-3f);
}

TEST_F(Turrets, AnAimErrorRequestIsAnsweredAtTheNextEvaluationWithOrWithoutAUser)
{
    Matrix identity;
    identity.SetIdentity();
    for (int32_t type : {TurretObject::kAutomaticTurret, TurretObject::kPlayerTurret, TurretObject::kEnemyTurret}) {
        TurretObject* turret = AddTurret(type, [](TurretObject& t) { t.aimErrorWidth = 2.0f; });
        // Entering the fire state only raises the request flag. The error itself is drawn by the
        // next AimBone, which also clears the flag.
        turret->FireEnter();
        ASSERT_EQ(turret->newAimError, 1);
        SeedRandom(11);
        // The expected error is worked out with the same three draws, in the order x, y, z. With a
        // width of 2 each draw maps onto -1 to 1: a draw of 8192 would give 0.25 * 2 - 1 = -0.5.
        // Separate statements keep the order fixed, and the results are compared exactly, so the
        // turret's draws must match in number and order.
        const float x = float(RandomInt(0, 32768)) / 32768.0f * 2.0f - 1.0f;
        const float y = float(RandomInt(0, 32768)) / 32768.0f * 2.0f - 1.0f;
        const float z = float(RandomInt(0, 32768)) / 32768.0f * 2.0f - 1.0f;
        // Going back to the same seed lets the turret repeat the draws just made. One extra draw
        // before the error would shift all three values.
        SeedRandom(11);
        turret->AimBone(identity, identity, TurretObject::kSingleBone);
        EXPECT_EQ(turret->newAimError, 0) << type;
        EXPECT_EQ(turret->aimError.x, x) << type;
        EXPECT_EQ(turret->aimError.y, y) << type;
        EXPECT_EQ(turret->aimError.z, z) << type;
        // A user found later is aimed at with that error, not a new one.
        turret->SetUser(AddProbe(Vec3{0.0f, 0.0f, 10.0f}, 2));
        turret->AimBone(identity, identity, TurretObject::kSingleBone);
        EXPECT_EQ(turret->aimError.x, x) << type;
    }
}

TEST_F(Turrets, AnEnemyTurretWhoseOperatorDiesTurnsItselfOff)
{
    TurretObject* turret = AddTurret(TurretObject::kEnemyTurret);
    Probe* gunner = AddProbe(Vec3{0.0f, 0.0f, -1.0f}, 1);
    turret->OnMessage(gunner, TurretObject::kMessageSetUser, nullptr, 0);
    EXPECT_EQ(turret->GetUser(), gunner);
    // For an enemy turret this step keeps a living operator and leaves the mode alone. Once the
    // operator's health is zero the same call drops the user and switches the turret off.
    turret->ThinkPickTarget();
    EXPECT_STREQ(turret->GetModeName(), "Idle");
    gunner->SetHealth(0.0f, false, false);
    turret->ThinkPickTarget();
    EXPECT_STREQ(turret->GetModeName(), "Inactive");
    EXPECT_EQ(turret->GetUser(), nullptr);
    // A later fire step must not bring the turret back out of "Inactive".
    turret->ThinkFire();
    EXPECT_STREQ(turret->GetModeName(), "Inactive");
}

TEST_F(Turrets, AHeyHandsTheEventsOtherActorToTheTurretAsItsUser)
{
    TurretObject* turret = AddTurret(TurretObject::kEnemyTurret);
    Probe* script = AddProbe(Vec3{5.0f, 0.0f, 0.0f}, 0);
    Probe* gunner = AddProbe(Vec3{0.0f, 0.0f, -1.0f}, 1);
    Probe* relief = AddProbe(Vec3{0.0f, 0.0f, 1.0f}, 1);
    // The actor running the script says it; the other actor is handed over.
    turret->OnHey(script, gunner, nullptr, 0.0f);
    EXPECT_EQ(turret->GetUser(), gunner);
    // The gunner is turned on first, so that finding it off afterwards can only come from being
    // replaced.
    gunner->TurnOn();
    turret->OnHey(script, relief, nullptr, 0.0f);
    EXPECT_EQ(turret->GetUser(), relief);
    EXPECT_EQ(gunner->on, 0) << "an enemy turret turns its previous gunner off";
    // A player handed over does not become the user.
    GameActor* player = world.Add(new GameActor("player", "Player", ""), Vec3{2.0f, 0.0f, 0.0f});
    turret->OnHey(script, player, nullptr, 0.0f);
    EXPECT_EQ(turret->GetUser(), relief);
}

TEST_F(Turrets, APlayerSayingItToABurstTurretSetsTheShotsOfItsCurrentPathNode)
{
    TurretObject* turret = AddTurret(TurretObject::kEnemyTurret,
                                     [](TurretObject& t) { t.enemyTurretType = TurretObject::kBurstFire; });
    auto path = std::make_unique<Path>();
    // The middle node asks for no shots. Visited after the node with 4, it shows that the count is
    // replaced, not added to or left standing.
    for (int32_t shots : {4, 0, 7}) {
        auto* node = new GamePathNode;
        // The node count is read before the node is added, which places the nodes at x = 0, 10 and
        // 20.
        node->position = Vec3{float(path->GetSpline().GetNodeCount()) * 10.0f, 0.0f, 0.0f};
        node->GetGameFields().shotsToFire = shots;
        path->GetSpline().AddNode(node);
    }
    GameActor* player = world.Add(new GameActor("player", "Player", ""), Vec3{0.0f, 0.0f, 0.0f});
    // Off a path there is nothing to fire.
    turret->burstShots = 9;
    // The count was set to 9 beforehand, so a zero here proves that the call wrote it. A player
    // who follows no path clears the burst instead of leaving the old one.
    turret->OnHey(player, nullptr, nullptr, 0.0f);
    EXPECT_EQ(turret->burstShots, 0);
    player->FollowPath(path.get());
    ASSERT_NE(player->extras->pathFollower, nullptr);
    struct Case {
        int32_t node;
        int32_t shots;
    };
    for (const Case& c : {Case{0, 4}, Case{1, 0}, Case{2, 7}}) {
        // The follower is moved straight to the node without running frames, and the assertion
        // after it makes sure the player reports that node before the turret reads its shots.
        player->extras->pathFollower->GoToNode(c.node);
        ASSERT_EQ(player->GetPathCurrentNode(), c.node);
        turret->OnHey(player, nullptr, nullptr, 0.0f);
        EXPECT_EQ(turret->burstShots, c.shots) << c.node;
    }
    EXPECT_EQ(turret->GetUser(), nullptr) << "a player never mans it";
}

TEST_F(Turrets, ABurstTurretFiresItsCountAndNoMore)
{
    TurretObject* turret = AddTurret(TurretObject::kEnemyTurret,
                                     [](TurretObject& t) { t.enemyTurretType = TurretObject::kBurstFire; });
    // Even at the default frequency of 1 the top draw refuses a shot, so a fixed seed keeps the
    // number of shots the same on each run.
    SeedRandom(3);
    turret->ThinkFire();
    EXPECT_STREQ(turret->GetModeName(), "Idle") << "no shots in the burst";
    turret->burstShots = 2;
    int32_t fired = 0;
    // Five tries are made for a burst of two. Each starts from "Idle", since a turret already
    // firing would refuse, so the count goes from 2 to 1 to 0 and the remaining tries must neither
    // fire nor take it below zero.
    for (int i = 0; i < 5; ++i) {
        turret->SetMode(DeviceAI::kIdle, false);
        turret->ThinkFire();
        fired += turret->GetCurrentStateId() == TurretObject::kFire;
    }
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(turret->burstShots, 0);
}

TEST_F(Turrets, APlayerTurretAimedAtACreatureMakesItDuckUntilItTurnsAway)
{
    TurretObject* turret = AddTurret(TurretObject::kPlayerTurret);
    EnemyAI* creature = AITest::Creature<EnemyAI>(world, Vec3{0.0f, 0.0f, 10.0f}, [](EnemyAI& ai) {
        ai.SetKavanAIType(GameActor::kHostile);
        ai.m_duckFromTurrets = 1;
    });
    // This creature has the same type and the same duck setting as the first and is just as far
    // away. Only its direction, a quarter turn to the side, keeps it from being threatened.
    EnemyAI* sideways = AITest::Creature<EnemyAI>(world, Vec3{10.0f, 0.0f, 0.0f}, [](EnemyAI& ai) {
        ai.SetKavanAIType(GameActor::kHostile);
        ai.m_duckFromTurrets = 1;
    });
    // For a player turret the gather step tells the creatures it is aimed at, which record the
    // turret and start to duck.
    turret->ThinkGatherTargets();
    EXPECT_EQ(creature->m_threateningTurret.Get(), turret);
    EXPECT_EQ(creature->m_ducking, 1);
    EXPECT_EQ(sideways->m_threateningTurret.Get(), nullptr);
    // The player swings the turret away: the creature stops ducking.
    turret->yBoneYaw = kHalfPi;
    // The creature checks the turret it recorded by itself, so it can stop ducking without another
    // gather from the turret.
    creature->UpdateTurretThreat();
    EXPECT_EQ(creature->m_ducking, 0);
    EXPECT_FALSE(turret->AimedAt(creature));
    EXPECT_TRUE(turret->AimedAt(sideways));
}

TEST_F(Turrets, AimedAtMeasuresElevationFromTheYBoneWhichOfTwoBonesStaysLevel)
{
    Matrix identity;
    identity.SetIdentity();
    struct Case {
        float pitchDegrees;
        TurretObject::BoneRole yBone;
        bool aimed;
    };
    // The creature always stands exactly along the turret's pitch. A single bone carries that
    // pitch, so 20 degrees either way is on aim. With two bones the Y bone stays level and the
    // creature's whole elevation counts as error: 10 degrees is accepted and 20 is not.
    for (const Case& c : {Case{20.0f, TurretObject::kSingleBone, true}, Case{20.0f, TurretObject::kYawBone, false},
                          Case{10.0f, TurretObject::kYawBone, true}, Case{-20.0f, TurretObject::kYawBone, false},
                          Case{-20.0f, TurretObject::kSingleBone, true}}) {
        TurretObject* turret = AddTurret(TurretObject::kPlayerTurret);
        turret->pitch = c.pitchDegrees * 0.017453292f;
        Matrix turned;
        turned.SetRotationXYZ(Vec3{turret->pitch, 0.0f, 0.0f});
        Vec3 along;
        // The forward direction -Z is turned by the pitch and stretched to 20 units to give the
        // creature's position.
        turned.TransformVector(along, Vec3{0.0f, 0.0f, -20.0f});
        Probe* creature = AddProbe(along, 1);
        // With two bones the pitch bone is aimed first and the yaw bone after it, so in both
        // setups the Y bone is the last one evaluated.
        if (c.yBone == TurretObject::kYawBone)
            turret->AimBone(identity, identity, TurretObject::kPitchBone);
        turret->AimBone(identity, identity, c.yBone);
        EXPECT_EQ(turret->AimedAt(creature), c.aimed) << c.pitchDegrees << " " << c.yBone;
        // Both actors are destroyed at the end of each row, so that they do not pile up in the
        // world for the next one.
        turret->Destroy();
        creature->Destroy();
    }
}

TEST_F(Turrets, TheStatesAndTypes)
{
    auto* fresh = new TurretObject("t", "TurretObject", "");
    EXPECT_STREQ(fresh->GetModeName(), "Inactive");
    EXPECT_EQ(fresh->shotFrequency, 1.0f);
    EXPECT_EQ(fresh->fAng, 359.0f);
    world.Add(fresh, Vec3{0.0f, 0.0f, 0.0f});
    fresh->TurnOn();
    EXPECT_STREQ(fresh->GetModeName(), "Idle");
    EXPECT_EQ(fresh->GetLastStateId(), 5);
    // "Move" is accepted as a mode, and a target and a speed are set, enough to cover 1.5 units in
    // the half second. The position must stay at zero all the same.
    ASSERT_TRUE(fresh->SetModeByName("Move", false));
    fresh->SetMoveTarget(Vec3{5.0f, 0.0f, 0.0f});
    fresh->m_moveSpeed = 3.0f;
    world.Frame(0.5f);
    EXPECT_EQ(fresh->position.x, 0.0f) << "a turret does not move";
    fresh->TurnOff();
    EXPECT_STREQ(fresh->GetModeName(), "Inactive");

    // A user is set here so that the change of type below can be seen to drop it.
    fresh->SetUser(AddProbe(Vec3{1.0f, 0.0f, 0.0f}, 2));
    fresh->SetEnemyTurretType(1);
    EXPECT_EQ(fresh->enemyTurretType, 0) << "only an enemy turret takes it";
    fresh->SetTurretType(TurretObject::kEnemyTurret);
    EXPECT_EQ(fresh->GetUser(), nullptr);
    // The same call was ignored a moment ago and takes effect now, because the turret has since
    // become an enemy turret. The type must therefore be set before the enemy type.
    fresh->SetEnemyTurretType(1);
    EXPECT_EQ(fresh->enemyTurretType, 1);
    EXPECT_FALSE(fresh->IsPlayerTurret());
    fresh->SetTurretType(TurretObject::kPlayerTurret);
    EXPECT_TRUE(fresh->IsPlayerTurret());
}

TEST_F(Turrets, KeysAreReadInBothFormsWithAnglesInDegrees)
{
    using Tools::PropertyNode;
    for (WorldTest::Form form : {WorldTest::Form::Text, WorldTest::Form::Binary}) {
        // Each form reads into a new turret, so values read from text cannot make the binary pass
        // succeed. This one lives on the stack and never joins the world.
        TurretObject turret("t", "TurretObject", "");
        for (const PropertyNode& key :
             {PropertyNode::Int("TIgMX", 1), PropertyNode::Float("MaxYRotation", 90.0f),
              PropertyNode::Float("XRotationSpeed", 180.0f), PropertyNode::Int("TurretType", 2),
              PropertyNode::Int("EnemyTurretType", 1), PropertyNode::Int("XRotationBone", 3),
              PropertyNode::Int("YRotationBone", 3), PropertyNode::Float("TErr", 0.5f), PropertyNode::Float("SFre", 0.25f),
              PropertyNode::Float("FAng", 20.0f), PropertyNode::Float("AutoTurretRadius", 30.0f),
              PropertyNode::Int("PlayerMode", 1)}) {
            WorldTest::EntryReader entry(form, key);
            EXPECT_TRUE(turret.ReadProperty(entry.Reader())) << key.Key();
        }
        EXPECT_EQ(turret.ignoreMaxX, 1);
        // Angles and turning speeds are given in degrees and held in radians: 90 becomes half of
        // pi and 180 becomes pi.
        EXPECT_NEAR(turret.maxYRotation, kHalfPi, 1e-5f);
        EXPECT_NEAR(turret.xRotationSpeed, kPi, 1e-5f);
        EXPECT_EQ(turret.dataTurretType, 2);
        EXPECT_EQ(turret.enemyTurretType, 1);
        EXPECT_EQ(turret.xRotationBone, 3);
        EXPECT_EQ(turret.shotFrequency, 0.25f);
        EXPECT_EQ(turret.autoTurretRadius, 30.0f);
    }
}

} // namespace
