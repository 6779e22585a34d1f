// The tower boss against a real player: the charge while the player stands
// on the tower, the head blow on the world that knocks the player off, the
// head blow on the player (once in two seconds), backing off to the stuck
// markers, a close attack that is a hunt, and running at a tower placed as
// an actor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/AI/Bosses/Steracosaur.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "tools/ActorTypeWriter.h"
#include "../../Actors/Player/PlayerTestSupport.h"

using PlayerTest::PlayerWorld;

namespace {

// One frame at 30 a second. The cooldown test relies on the size: 61 of these make about 2.03 s,
// just past the two seconds it has to outlast.
constexpr float kDt = 1.0f / 30.0f;

// Adds a boss to the level and switches it on, without running a frame. Markers it is to know must
// be in the level before this call, because the tests read the boss's tower pointers as soon as it
// returns.
Steracosaur* Boss(PlayerWorld& world, const Vec3& at)
{
    auto* boss = new Steracosaur();
    // With both health values at 100, points of damage read as percent: the stun test's 30 damage
    // leaves 70, under the three-quarter mark.
    boss->SetHealth(100.0f, false, false);
    boss->SetMaxHealth(100.0f);
    boss->SetPosition(at);
    Level::AddAndInitialiseActor(world.level, boss, nullptr);
    boss->on = 1;
    boss->SetVisualAndBounds(nullptr);
    return boss;
}

// A plain actor that matters only by its name and place. The boss knows its stuck markers and
// tower markers by these names, so the spelling at the call has to match.
Actor* Marker(PlayerWorld& world, const char* name, const Vec3& at)
{
    auto* marker = new Actor(name, "Actor", "");
    marker->SetPosition(at);
    Level::AddAndInitialiseActor(world.level, marker, nullptr);
    return marker;
}

// Made from a type file, as level data places it, and added at the point.
Actor* FromType(PlayerWorld& world, const Tools::ActorTypeDescription& type, const Vec3& at)
{
    // Drops the leading "$/": "$/types/tower.atr" is written to "types/tower.atr" in the test
    // directory, while the level is asked for the full name. A type name without that prefix would
    // lose its first two letters.
    const std::string relative = type.name.substr(2);
    world.dir.Write(relative, Tools::ActorTypeText({type}));
    Actor* actor = Level::CreateActorFromTypeFile(world.level, "placed", type.name.c_str());
    // A type that cannot be made comes back as null, which the callers' assertions report together
    // with the case at hand.
    if (actor) {
        actor->SetPosition(at);
        Level::AddAndInitialiseActor(world.level, actor, nullptr);
    }
    return actor;
}

// Builds one collision part as the property list a type file holds: place, size and shape type.
// The key "c_n" is written only when a name is given, so an unnamed part carries no empty name.
std::vector<Tools::PropertyNode> Coll(const char* type, std::vector<float> at, std::vector<float> size,
                                      const char* name = nullptr)
{
    using N = Tools::PropertyNode;
    std::vector<N> part = {N::Vector("Pos", std::move(at)), N::Vector("Size", std::move(size)), N::Text("Type", type)};
    if (name)
        part.push_back(N::Text("c_n", name));
    return part;
}

} // namespace

// With no marker in the level, both calls have to cope alone: the close attack turns into a hunt,
// and backing off changes the mode but sets no goal.
TEST(BossCreatures, TheTowerBossWithoutItsMarkersHuntsAndBacksUpInPlace)
{
    PlayerWorld world;
    Steracosaur* boss = Boss(world, {10, 0, 10});
    // These two numbers pin the size of the boss's tables, so a state added at the end or a new
    // behaviour shows up here first.
    EXPECT_EQ(boss->GetLastStateId(), 68);
    EXPECT_EQ(boss->GetBehaviourCount(), 15);
    EXPECT_EQ(boss->FindBehaviourByName("AttackTower"), nullptr) << "the name ends in a tab";
    // The lookup compares the whole name, tab included, so whoever asks for this behaviour by name
    // has to write the tab as well.
    ASSERT_NE(boss->FindBehaviourByName("AttackTower\t"), nullptr);
    boss->AttackClose(kDt);
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "Hunt");
    // Called after the close attack on purpose: the behaviour is Hunt by then, and finding it
    // unchanged below shows that backing off without markers leaves the behaviour alone.
    boss->AvoidToNavNode();
    EXPECT_STREQ(boss->GetModeName(), "BackUp");
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "Hunt") << "no markers: sent nowhere";
    EXPECT_EQ(boss->GetGotoTarget(), nullptr);
}

// The pick is random and the test sets no seed, so it accepts any of the four markers and checks
// only what holds for each of them: the Goto behaviour, the arrival radius and the state that
// follows.
TEST(BossCreatures, StuckTheTowerBossBacksOffToARandomStuckMarker)
{
    PlayerWorld world;
    Actor* markers[4];
    const char* names[4] = {"StuckMarker1", "StuckMarker2", "StuckMarker3", "StuckMarker4"};
    for (int32_t i = 0; i < 4; ++i)
        markers[i] = Marker(world, names[i], Vec3{float(i) * 5.0f, 0.0f, 20.0f});
    Steracosaur* boss = Boss(world, {10, 0, 10});
    boss->AvoidToNavNode();
    Actor* chosen = boss->GetGotoTarget();
    EXPECT_TRUE(chosen == markers[0] || chosen == markers[1] || chosen == markers[2] || chosen == markers[3]);
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "Goto");
    // The walk counts as arrived within 5 of the marker, and Patrol is the state named for the
    // arrival.
    EXPECT_FLOAT_EQ(boss->m_gotoArrivalRadius, 5.0f);
    EXPECT_STREQ(boss->GetGotoArrivedState().CStr(), "Patrol");
}

// Plays the tower fight by hand, without a single frame: the region flag is set directly, the
// combat review picks the behaviour from it, and the head blow then depends on that behaviour. The
// order of the steps matters, because each blow leaves a cooldown and perhaps a new behaviour
// behind.
TEST(BossCreatures, TheTowerBossChargesTheTowerAndItsHeadKnocksThePlayerOff)
{
    PlayerWorld world;
    Player* player = world.AddPlayer({0, 0, 0});
    ASSERT_NE(world.level->GetCameraCount(), 0);
    Actor* region = Marker(world, "TowerRegion", {0, 0, 0});
    Actor* tower = Marker(world, "TowerMarker", {0, 0, -2});
    Steracosaur* boss = Boss(world, {0, 0, 20});
    // Both pointers are set as soon as the boss has been added, which is why the two markers go
    // into the level first.
    EXPECT_EQ(boss->m_towerRegion.Get(), region);
    EXPECT_EQ(boss->m_towerMarker.Get(), tower);

    // The player on the tower: the review sends it charging; off it, back
    // to patrol.
    boss->m_playerInTowerRegion = 1;
    // The review goes by the flag: the player stays at the origin throughout, and only the flag's
    // change from 1 to 0 takes the boss out of its charge.
    boss->ReviewCombat();
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "AttackTower\t");
    boss->m_playerInTowerRegion = 0;
    boss->ReviewCombat();
    EXPECT_STRNE(boss->GetCurrentBehaviourName(), "AttackTower\t");

    // A world blow off the tower: only the cooldown restarts.
    boss->HeadToWorld();
    // The blow sets the full two seconds, and the behaviour check after it shows that hitting the
    // world does not stun a boss that is not charging the tower.
    EXPECT_FLOAT_EQ(boss->m_worldHitCooldown, 2.0f);
    EXPECT_STRNE(boss->GetCurrentBehaviourName(), "StunnedHitTower");

    // Charging a player on the tower: the blow stuns it and throws the
    // player away from the tower marker, 6 out and 5 up.
    boss->m_worldHitCooldown = -1.0f;
    boss->m_playerInTowerRegion = 1;
    // Brings the charge back before the second blow. Without it the boss would still be in the
    // behaviour it took off the tower, and the blow would only restart the cooldown as before.
    boss->ReviewCombat();
    // Cleared so that the velocity read after the blow is the throw alone.
    player->GetPhysicsBody()->velocity = Vec3{0, 0, 0};
    boss->HeadToWorld();
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "StunnedHitTower");
    EXPECT_STREQ(boss->GetModeName(), "StunFallDown");
    // From the marker at z = -2 to the player at z = 0 the direction is (0, 0, 1); times 6 that
    // gives z = 6, with 5 upwards added. The boss stands at z = 20, so a throw away from the boss
    // would have had a negative z instead.
    const Vec3 v = player->GetPhysicsBody()->velocity;
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.y, 5.0f, 1e-4f);
    EXPECT_NEAR(v.z, 6.0f, 1e-4f);
    // It does not turn while it is down.
    Vec3 before;
    boss->GetRotationEuler(before);
    // At 3 rad/s a frame of 1/30 s would allow a turn of 0.1 rad, so the exact equality below can
    // only come from turning being blocked.
    boss->m_yawTurnRate = 3.0f;
    boss->TurnYawBy(1.0f, kDt);
    Vec3 after;
    boss->GetRotationEuler(after);
    EXPECT_EQ(after.y, before.y);
}

// Strikes three times: the first blow hurts, the second falls within the cooldown, and the third
// comes after it has run out. Each blow that counts takes 7 health, so the player ends 14 down and
// not 21.
TEST(BossCreatures, TwoHeadBlowsOnThePlayerWithinTwoSecondsHurtOnce)
{
    PlayerWorld world;
    Player* player = world.AddPlayer({0, 0, 0});
    Steracosaur* boss = Boss(world, {0, 0, 3});
    const float before = player->GetHealth();
    player->GetPhysicsBody()->velocity = Vec3{0, 0, 0};
    boss->HeadToPlayer(player);
    EXPECT_FLOAT_EQ(player->GetHealth(), before - 7.0f);
    EXPECT_STREQ(boss->GetModeName(), "BackUp");
    const Vec3 v = player->GetPhysicsBody()->velocity;
    // The boss stands at z = 3 and the player at the origin, so away from the boss is -z: 17 along
    // it and 12 up.
    EXPECT_NEAR(v.z, -17.0f, 1e-3f) << "thrown away from the creature";
    EXPECT_NEAR(v.y, 12.0f, 1e-3f);
    boss->HeadToPlayer(player);
    EXPECT_FLOAT_EQ(player->GetHealth(), before - 7.0f) << "within the cooldown";
    // Sixty steps of 1/30 s add up to 2 s only within rounding, so one more makes sure that the
    // cooldown is over. Only the boss is updated, so nothing else in the world moves meanwhile.
    for (int32_t i = 0; i < 61; ++i)
        boss->Update(kDt);
    boss->HeadToPlayer(player);
    EXPECT_FLOAT_EQ(player->GetHealth(), before - 14.0f);
}

// Measures one call of the turn in each state. Unhindered it gives 3 rad/s times 0.1 s = 0.3 rad,
// well below the 1 rad asked for, so the rate and not the delta sets the result.
TEST(BossCreatures, TheTowerBossHardlyTurnsWhileMovingAtACloseTargetAndNotAtAllWhileStunned)
{
    PlayerWorld world;
    struct Case {
        const char* what;
        int32_t state;
        float targetDistance;  // 0: no target
        float turn;            // of a 1 rad delta at 3 rad/s for 0.1 s
    };
    // The slow turn, a tenth of the full one, needs both the walk and a close target: idling or
    // backing up at the same distance turns in full, and so does walking with the target at 40.
    // The limit lies somewhere between 10 and 40; the table does not pin it. The two stun states
    // do not turn at all, target or not.
    const Case cases[] = {
        {"walking at a close target", EnemyAI::kWalk, 10.0f, 0.03f},
        {"walking at a far target", EnemyAI::kWalk, 40.0f, 0.3f},
        {"walking without a target", EnemyAI::kWalk, 0.0f, 0.3f},
        {"standing by a close target", EnemyAI::kIdle, 10.0f, 0.3f},
        {"falling down", Steracosaur::kStunFallDown, 0.0f, 0.0f},
        {"getting up", Steracosaur::kStunGetUp, 10.0f, 0.0f},
        {"backing up at a close target", Steracosaur::kBackUp, 10.0f, 0.3f},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // All the bosses stay in one world, so each case moves 100 further along x, away from the
        // bosses and targets of the cases before it.
        x += 100.0f;
        Steracosaur* boss = Boss(world, {x, 0, 0});
        // A distance of 0 means that no target is made, not a target standing on the boss.
        if (c.targetDistance > 0.0f) {
            auto* target = new Actor("target", "Actor", "");
            target->SetPosition(Vec3{x, 0.0f, c.targetDistance});
            Level::AddAndInitialiseActor(world.level, target, nullptr);
            boss->SetTarget(target);
        }
        boss->SetMode0(c.state);
        // Stops the test if the boss refused the state, since the turn would then be measured in
        // another one.
        ASSERT_EQ(boss->GetStateId(), c.state) << c.what;
        boss->m_yawTurnRate = 3.0f;
        Vec3 before;
        boss->GetRotationEuler(before);
        boss->TurnYawBy(1.0f, 0.1f);
        Vec3 after;
        boss->GetRotationEuler(after);
        EXPECT_NEAR(after.y - before.y, c.turn, 1e-5f) << c.what;
    }
}

// Follows the stun from the damage to the end. The damage only marks the stun as pending, the next
// update enters it, and each end of an animation moves on by one state: StunFallDown, StunGetUp,
// BackUp, Idle.
TEST(BossCreatures, AStunFallsDownGetsUpAndBacksUpOnPatrolAndTheStunnedBehaviourEndsAfterEightSeconds)
{
    PlayerWorld world;
    Steracosaur* boss = Boss(world, {0, 0, 0});
    boss->TakeDamage(DamageInfo(30.0f, 0), true);
    EXPECT_EQ(boss->m_stunPending, 1) << "below three quarters of its health";
    EXPECT_EQ(boss->m_stunnedAt75, 1);
    boss->Update(kDt);
    EXPECT_STREQ(boss->GetModeName(), "StunFallDown");
    EXPECT_EQ(boss->m_stunPending, 0) << "cleared on entering";
    // The animation ends are reported by hand, so the chain advances exactly when the test says
    // and not after some number of frames.
    boss->OnAnimationEnd();
    EXPECT_STREQ(boss->GetModeName(), "StunGetUp");
    boss->OnAnimationEnd();
    EXPECT_STREQ(boss->GetModeName(), "BackUp");
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "Patrol");
    boss->OnAnimationEnd();
    EXPECT_STREQ(boss->GetModeName(), "Idle");

    // Forcing the behaviour starts the fall at once, with no damage and no update in between.
    boss->ForceBehaviour(Steracosaur::kStunnedHitTower);
    EXPECT_STREQ(boss->GetModeName(), "StunFallDown");
    boss->m_behaviour.time = 8.0f;
    // A step of 0 leaves the time as set by hand, so the check sees exactly 8.0 and then 8.01. The
    // comparison is strict: at 8 s the boss is still stunned.
    boss->UpdateStunnedHitTower(0.0f);
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "StunnedHitTower") << "not at 8 s";
    boss->m_behaviour.time = 8.01f;
    boss->UpdateStunnedHitTower(0.0f);
    EXPECT_STREQ(boss->GetCurrentBehaviourName(), "Patrol");
}

// Runs the boss at the box once for each set of masks. It is either held at the near face by its
// head or passes through and comes out beyond the far one.
TEST(BossCreatures, TheTowerBossMeetsAPlacedBoxOnlyWhenItsMasksReachBeyondPlayersAndTheLevelRoot)
{
    using N = Tools::PropertyNode;
    // Masks of exactly 2, 8 or 10 gather the players and the level's root
    // alone, never the actor grid where placed actors are found.
    struct Case {
        const char* what;
        int32_t collides;
        int32_t stateOn;  // "a_son"
        int32_t boxCategory;
        bool meets;
    };
    // The first row's box shares the bit 2 with the boss's mask 0xA and is still not met, so a
    // common bit alone is not enough. Adding the bit 1 to the mask opens the search, as the fourth
    // row shows with the same box, and so does 0x20 in "a_son" with the mask left at 0xA.
    const Case cases[] = {
        {"players and the world (the sample's)", 0xA, 0, 2, false},
        {"the world alone", 0x2, 0, 2, false},
        {"world pieces too", 0xB, 0, 3, true},
        {"world pieces too, a box of the world alone", 0xB, 0, 2, true},
        {"tracking volumes", 0xA, 0x20, 2, true},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that no tower or boss of an earlier case stands in the
        // way.
        PlayerWorld world;
        // The tower: 4 x 0.8 x 4 on the floor, x and z from -2 to 2.
        Tools::ActorTypeDescription tower;
        tower.name = "$/types/tower.atr";
        tower.code = "Object";
        tower.hasVariables = true;
        tower.variables = {N::Int("Type", c.boxCategory), N::Int("a_son", 0x80)};
        tower.collisionParts = {Coll("B", {0.0f, 0.4f, 0.0f}, {4.0f, 0.8f, 4.0f})};
        ASSERT_NE(FromType(world, tower, {0, 0, 0}), nullptr) << c.what;
        // The sample's boss: its body on the floor and the low head part
        // that meets the world, 1.8 ahead with a radius of 0.3 at scale 1.6.
        Tools::ActorTypeDescription type;
        type.name = "$/types/boss.atr";
        type.code = "Steracosaur";
        type.scale = {1.6f, 1.6f, 1.6f};
        type.hasVariables = true;
        type.variables = {N::Int("Type", 0x21), N::Int("Collides", c.collides), N::Float("Mass", 128.0f),
                          N::Float("Gravity", 1.0f)};
        if (c.stateOn)
            type.variables.push_back(N::Int("a_son", c.stateOn));
        // The scale applies to places and sizes. The body's radius is 0.8 * 1.6 = 1.28 and its
        // centre is just as high, so it touches the floor. The head's centre is 0.28 * 1.6 = 0.45
        // high and its top about 0.75, under the tower's 0.8, and it reaches 2.1 ahead, further
        // than the body.
        type.collisionParts = {Coll("S", {0.0f, 0.8f, 0.0f}, {1.6f, 1.6f, 1.6f}),
                               Coll("S", {0.0f, 0.28f, -1.125f}, {0.375f, 0.375f, 0.375f}, "HeadToWorld")};
        auto* boss = KindCast<Steracosaur>(FromType(world, type, {0, 0, 7}));
        ASSERT_NE(boss, nullptr) << c.what;
        boss->SetHealth(100.0f, false, false);
        boss->on = 1;
        boss->SetVisualAndBounds(nullptr);

        // Running at it along -z, 8 a second for 2 s.
        for (int32_t frame = 0; frame < 60; ++frame) {
            // Set anew each frame because a contact may take the speed away. The vertical part is
            // kept, so that gravity goes on acting on the boss.
            boss->SetVelocity(Vec3{0.0f, boss->GetPhysicsBody()->velocity.y, -8.0f});
            world.Step(kDt);
        }
        // Checked for both outcomes: a boss that climbed the tower or sank through the floor could
        // otherwise pass the z checks for the wrong reason.
        EXPECT_NEAR(boss->position.y, 0.0f, 0.02f) << c.what << ": on the floor";
        if (c.meets) {
            // The near face is at z = 2; the head's centre is 1.8 ahead of the boss and its radius
            // 0.3, so the boss stops at 2 + 1.8 + 0.3 = 4.1.
            EXPECT_NEAR(boss->position.z, 4.1f, 0.02f) << c.what << ": held by the head at the face";
            EXPECT_GT(boss->m_worldHitCooldown, 0.0f) << c.what << ": the head's blow on the world";
        } else {
            // Unhindered it covers 8 * 2 = 16, from z = 7 to about -9, which is well past the far
            // face at -2.
            EXPECT_LT(boss->position.z, -2.0f) << c.what << ": through the box";
            EXPECT_LE(boss->m_worldHitCooldown, 0.0f) << c.what;
        }
    }
}
