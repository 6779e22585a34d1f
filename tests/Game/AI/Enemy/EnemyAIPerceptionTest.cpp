// How a creature notices and chooses: hearing with its masking, sight by
// sphere and cone, the alert level that noises set, noises offered to a
// level, who may fight whom by AI type, the line-of-sight pass a candidate
// a frame, the nearest visible target, losing it, alarm boxes, allies, the
// attacker's memory and the step into and out of combat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Devices/AlarmBox.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/AI/Level/AITarget.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Events/Causes/GameCauseId.h"
#include "tools/StaticGeometryWriter.h"
#include "Shared/World/Core/MovementTestSupport.h"
#include "EnemyAITestSupport.h"

using AITest::Creature;
using AITest::Frames;
using AITest::Recorder;
using GameTest::World;

namespace {

constexpr uint32_t kSeen = 0x21;  // an AI the line of sight stops at

// A listener of the given hearing radius (no sight) at the origin.
EnemyAI* Listener(World& world, float radius)
{
    // Only the hearing radius is set here. A radius of 0 gives a deaf listener, which one of the
    // tests below relies on.
    return Creature<EnemyAI>(world, {0, 0, 0}, [radius](EnemyAI& ai) { ai.m_soundRadius = radius; });
}

// A creature of an AI type that sees in a sphere of 20 and collides.
template <class T = EnemyAI>
T* Typed(World& world, int32_t type, const Vec3& at)
{
    // The type decides whom the creature may take as a target, and the radius of 20 covers the
    // candidates' places in these tests, the farthest being 10 away. With it in range of
    // everything, a refusal comes from type, wall or health and not from distance.
    T* ai = Creature<T>(world, at, [type](T& a) {
        a.SetKavanAIType(type);
        a.m_sightRadius = 20.0f;
    });
    world.GiveSphere(ai, 0.5f, kSeen);
    ai->ForceBehaviour(EnemyAI::kLookAt);
    return ai;
}

// The think ring until the choice is made (gathering, one line of sight a
// candidate, then ChooseTarget).
void Choose(EnemyAI* ai)
{
    // SelectTarget returns 0 while work is left and 1 when the round is done. Two candidates give
    // 0, 0, 1, so three calls. The limit of 20 calls leaves room for the gathering call and 19
    // candidates, and keeps a ring that never finishes from hanging the test.
    for (int i = 0; i < 20 && ai->SelectTarget() == 0; ++i) {
    }
    // The ring only gathers and filters the candidates. The target itself changes here, so a test
    // that stops after SelectTarget still sees the old one.
    ai->ChooseTarget();
}

// An alarm box that records who set it off instead of reacting. Repeated alerts are kept in order,
// so comparing the whole list shows both who rang and that it happened once.
class CountingAlarm : public AlarmBox {
public:
    CountingAlarm() : AlarmBox("alarm", "AlarmBox", "") {}
    void OnAlert(EnemyAI* alerted) override { alerts.push_back(alerted); }
    std::vector<EnemyAI*> alerts;
};

} // namespace

TEST(EnemyAIPerception, HearingByLoudnessDistanceAlertAndMasking)
{
    // One row is a noise on the x axis and what must come of it: whether it is heard, and the
    // value left in m_heardLevel. The level is checked for unheard noises too, as 10 means too
    // faint while -1 means it was never written.
    struct Case {
        int32_t loudness;
        float distance;
        int32_t alert;
        std::vector<Vec3> generators;
        bool heard;
        float level;
    };
    // The result is a step and not the raw loudness: the rows end at 10, 30 or 100. With a radius
    // of 10, a 30 at distance 15 falls to 10 and is missed, but at alert 1 the radius is 20 and
    // the same noise counts as 30. In the last row the masking is 100/900*50, about 5.6, too
    // little to bring 100 down a step.
    const Case cases[] = {
        {100, 10.0f, 0, {}, true, 30.0f},           // 100 - 3 = 97 at the radius
        {100, 9.0f, 0, {}, true, 100.0f},
        {30, 5.0f, 0, {}, true, 30.0f},
        {30, 15.0f, 0, {}, false, 10.0f},
        {30, 15.0f, 1, {}, true, 30.0f},            // alert doubles the radius
        {10, 0.5f, 0, {}, false, -1.0f},            // 10 is never heard (level untouched)
        {0, 0.5f, 0, {}, false, 10.0f},
        {100, 0.0f, 0, {}, true, 100.0f},           // at the AI: h = L
        {100, 9.0f, 0, {{0, 0, 0}}, true, 30.0f},   // a generator on the AI masks 50
        {100, 9.0f, 0, {{30, 0, 0}}, true, 100.0f}, // far away it masks 100/900*50
    };
    for (const Case& c : cases) {
        // Each row gets its own world, so the sound generators of one row can't mask the noise of
        // the next.
        World world;
        for (const Vec3& at : c.generators)
            world.Add(new Actor("SoundGen", "", ""), at);
        EnemyAI* ai = Listener(world, 10.0f);
        // The field is written directly, so the row tests only the wider radius and none of the
        // causes that SetAlertLevel sends.
        ai->m_alertLevel = c.alert;
        // No heard step is negative, so a -1 still there afterwards proves that CanHear returned
        // before it wrote a level.
        ai->m_heardLevel = -1.0f;
        EXPECT_EQ(ai->CanHear(Vec3{c.distance, 0, 0}, c.loudness), c.heard) << c.loudness << " at " << c.distance;
        EXPECT_FLOAT_EQ(ai->m_heardLevel, c.level) << c.loudness << " at " << c.distance;
    }
}

TEST(EnemyAIPerception, NoHearingWhenSwitchedOff)
{
    World world;
    EnemyAI* deaf = Listener(world, 0.0f);
    // A noise of 100 so close is heard by a listener with a radius of 10, as the table above
    // shows, so only the missing radius can explain the refusal.
    EXPECT_FALSE(deaf->CanHear(Vec3{0.1f, 0, 0}, 100)) << "no radius";
    EnemyAI* ignoring = Listener(world, 10.0f);
    // This flag shuts off hearing as well, although the radius stays at 10.
    ignoring->m_ignorePlayer = 1;
    EXPECT_FALSE(ignoring->CanHear(Vec3{0.1f, 0, 0}, 100));
}

TEST(EnemyAIPerception, AHeardThirtySetsOneFromAnyOtherLevelAndThreeFromOne)
{
    // Each pair is the level before and the level after. A 30 is no plain step up: it pulls 2 and
    // 3 down to 1, and only a creature already at 1 goes on to 3, without passing 2.
    const int32_t cases[][2] = {{0, 1}, {1, 3}, {2, 1}, {3, 1}};
    for (const auto& c : cases) {
        World world;
        EnemyAI* ai = Listener(world, 10.0f);
        // OnNoise is called directly, so the source needs no place in the world. It only has to be
        // someone other than the listener, since a creature ignores its own noise.
        Actor player("player", "", "");
        NoiseRecord step;
        step.loudness = 30;
        step.point = Vec3{2, 0, 0};
        ai->SetAlertLevel(c[0]);
        ai->OnNoise(&player, step);
        EXPECT_EQ(ai->GetAlertLevel(), c[1]) << "from " << c[0];
    }
}

TEST(EnemyAIPerception, AHeardThirtyDropsOrRaisesTheAlertAndAHundredRaisesIt)
{
    World world;
    // The Recorder keeps the causes it receives, which lets the test count the alert changes as
    // well as read the final level.
    Recorder* ai = Creature<Recorder>(world, {0, 0, 0}, [](Recorder& a) { a.m_soundRadius = 10.0f; });
    Actor player("player", "", "");
    NoiseRecord step;
    step.loudness = 30;
    step.point = Vec3{2, 0, 0};
    ai->SetAlertLevel(2);
    ai->OnNoise(&player, step);
    EXPECT_EQ(ai->GetAlertLevel(), 1) << "30 at alert 2 gives 1";
    EXPECT_EQ(ai->GetPreviousAlertLevel(), 2);
    ai->OnNoise(&player, step);
    EXPECT_EQ(ai->GetAlertLevel(), 3) << "again at 1 gives 3";
    // The point to investigate comes from the noise record. The player actor was never given a
    // position of its own.
    EXPECT_FLOAT_EQ(ai->m_investigatePoint.x, 2.0f);
    // The three changes are 0 to 2 by SetAlertLevel, 2 to 1 by the first noise and 1 to 3 by the
    // second.
    EXPECT_EQ(ai->Count(GameCauseId::AlertChange), 3);
    // Back to 0 first, because from there a heard 30 would give 1. A level still at 0 then shows
    // that the noise was dropped for its source.
    ai->SetAlertLevel(0);
    ai->OnNoise(ai, step);
    EXPECT_EQ(ai->GetAlertLevel(), 0) << "its own noise";
    // A heard 100 goes from 0 straight to 3, where a 30 would need two noises to get there.
    NoiseRecord shout;
    shout.loudness = 100;
    shout.point = Vec3{1, 0, 0};
    ai->OnNoise(&player, shout);
    EXPECT_EQ(ai->GetAlertLevel(), 3);
}

TEST(EnemyAIPerception, ANoiseReachesTheLivingAIsOfItsLevelOnly)
{
    World world;
    Level& other = world.AddLevel("other");
    EnemyAI* near = Listener(world, 10.0f);
    EnemyAI* asleep = Listener(world, 10.0f);
    // It stands where the first listener stands and has the same radius, so being dead is the only
    // difference between them.
    asleep->alive = 0;
    // This one is not built by the Listener helper, so its hearing is switched on by hand below.
    // Without that it would stay at 0 for being deaf, and the test would say nothing about levels.
    auto* elsewhere = world.AddTo(other, new EnemyAI("elsewhere", "EnemyAI", ""), Vec3{0, 0, 0});
    elsewhere->m_canHear = 1;
    elsewhere->m_soundRadius = 10.0f;
    // The three numbers after the level are the point (1, 0, 0), followed by the loudness. The
    // null source is allowed: the noise then simply belongs to nobody.
    EnemyAI::BroadcastNoise(&world.level, 1, 0, 0, 100, nullptr);
    EXPECT_EQ(near->GetAlertLevel(), 3);
    EXPECT_EQ(asleep->GetAlertLevel(), 0);
    EXPECT_EQ(elsewhere->GetAlertLevel(), 0);
}

TEST(EnemyAIPerception, ANoiseGivenByItsPointAndSourceIsHeardWithinTheRadius)
{
    // The points lie 1, 9 and 30 away from a listener with a radius of 10, so the first two are
    // inside and the last is far out.
    const struct {
        Vec3 point;
        int32_t loudness;
        bool heard;
    } cases[] = {
        {{1, 0, 0}, 100, true},
        {{0, 0, -9}, 100, true},
        {{0, 0, -30}, 100, false},
    };
    for (const auto& c : cases) {
        for (bool withSource : {true, false}) {
            World world;
            EnemyAI* ai = Listener(world, 10.0f);
            // The source stands 50 away, outside the radius, so the two near points are heard only
            // if the distance is measured to the given point and not to the source.
            Actor* source = withSource ? world.Add(new Actor("source", "", ""), Vec3{50, 0, 0}) : nullptr;
            EnemyAI::BroadcastNoise(&world.level, c.point, c.loudness, source);
            EXPECT_EQ(ai->GetAlertLevel() != 0, c.heard) << c.point.x << " " << c.point.z << " " << withSource;
        }
    }
}

TEST(EnemyAIPerception, SightBySphereOrConeDoubledWhenAlert)
{
    World world;
    EnemyAI* ai = Creature<EnemyAI>(world, {0, 0, 0}, [](EnemyAI& a) { a.m_sightRadius = 10.0f; });
    // A creature that has not been turned looks along -z, so negative z is in front of it and
    // positive z behind.
    auto* ahead = world.Add(new Actor("ahead", "", ""), Vec3{0, 0, -8});
    auto* behind = world.Add(new Actor("behind", "", ""), Vec3{0, 0, 8});
    // At 15 it lies between the plain radius of 10 and the doubled one of 20, so the alert level
    // alone decides whether it is seen.
    auto* far = world.Add(new Actor("far", "", ""), Vec3{0, 0, -15});
    EXPECT_TRUE(ai->CanSee(ahead));
    EXPECT_TRUE(ai->CanSee(behind)) << "a sphere sees all round";
    EXPECT_FALSE(ai->CanSee(far));
    ai->m_alertLevel = 1;
    EXPECT_TRUE(ai->CanSee(far)) << "alert doubles the radius";
    ai->m_alertLevel = 0;
    // The cone narrows the sphere and does not replace the radius. The alert goes back to 0 first
    // so that the radius is 10 again.
    ai->m_coneVision = 1;
    ai->m_sightXZAngle = kHalfPi * 0.5f;  // 45 degrees each side
    EXPECT_TRUE(ai->CanSee(ahead));
    EXPECT_FALSE(ai->CanSee(behind));
    // The angle off the forward axis is atan(6/6.5), about 42.7 degrees, and the distance is about
    // 8.8, so it passes both tests.
    auto* aside = world.Add(new Actor("aside", "", ""), Vec3{6, 0, -6.5f});
    EXPECT_TRUE(ai->CanSee(aside)) << "within 45 degrees";
    // Only the angle rules this one out: atan(6/5) is about 50.2 degrees, while its distance of
    // about 7.8 is nearer than the actor just seen.
    auto* wide = world.Add(new Actor("wide", "", ""), Vec3{6, 0, -5});
    EXPECT_FALSE(ai->CanSee(wide)) << "beyond 45 degrees";
    // Sleep is tested on the actor that passed both the sphere and the cone, so nothing else can
    // explain the refusal.
    ai->m_asleep = 1;
    EXPECT_FALSE(ai->CanSee(ahead));
}

TEST(EnemyAIPerception, WhoFightsWhomByAIType)
{
    // Rows: the chooser's type; columns: the candidate's type 1 to 6.
    const bool table[6][6] = {
        {false, false, true, true, false, false}, {false, false, false, false, false, false},
        {true, false, false, true, false, false},  {true, false, true, false, true, false},
        {true, false, true, true, false, false},   {true, false, true, true, false, false},
    };
    // The table is not symmetric: 5 takes 1, but 1 does not take 5. No type takes its own kind,
    // nobody takes a 2 or a 6 here, and a 2 takes nobody. Types count from 1 and the table from 0,
    // hence the minus one in the lookup.
    for (int32_t chooser = 1; chooser <= 6; ++chooser) {
        for (int32_t candidate = 1; candidate <= 6; ++candidate) {
            // The world is given the address of the ground, so the ground is declared first and is
            // destroyed after it.
            const Tools::StaticGeometryWriter ground = AITest::Ground();
    World world(&ground);
            EnemyAI* ai = Typed(world, chooser, {0, 0, 0});
            EnemyAI* other = Typed(world, candidate, {0, 0, -3});
            other->m_ignorePlayer = 1;  // the candidate chooses nobody itself
            Choose(ai);
            EXPECT_EQ(ai->GetTarget() == other, table[chooser - 1][candidate - 1])
                << "chooser " << chooser << ", candidate " << candidate;
        }
    }
}

TEST(EnemyAIPerception, TypeSixTakesATypeFiveOnlyWhileItIsItsTarget)
{
    const Tools::StaticGeometryWriter ground = AITest::Ground();
    World world(&ground);
    EnemyAI* six = Typed(world, 6, {0, 0, 0});
    EnemyAI* five = Typed(world, 5, {0, 0, -3});
    Choose(six);
    EXPECT_EQ(six->GetTarget(), nullptr);
    // The target is set by hand, since no frames run here and the type 5 would not choose by
    // itself. Being its target is the one thing that changes between the two choices.
    five->SetTarget(six);
    Choose(six);
    EXPECT_EQ(six->GetTarget(), five);
}

TEST(EnemyAIPerception, AITargetsByType)
{
    const Tools::StaticGeometryWriter ground = AITest::Ground();
    World world(&ground);
    EnemyAI* hunter = Typed(world, 1, {0, 0, 0});
    auto* bait = world.Add(new AITarget("bait", "AITarget", ""), Vec3{0, 0, -4});
    World::GiveHealth(bait, 10.0f);
    world.GiveSphere(bait, 0.5f, 1);
    bait->SetKavanAIType(3);
    Choose(hunter);
    EXPECT_EQ(hunter->GetTarget(), bait) << "type 1 takes an AI target of type 3";
    // A type 4 may well take the hunter, which is a type 1, so the check is only that it did not
    // take the bait.
    EnemyAI* four = Typed(world, 4, {0, 0, 1});
    Choose(four);
    EXPECT_NE(four->GetTarget(), bait) << "type 4 takes no AI target";
}

TEST(EnemyAIPerception, AITargetsArePairedByTypeOneAndThreeOnly)
{
    struct Case {
        int32_t chooser;
        int32_t target;
        bool chosen;
    };
    // A type 4 takes creatures of type 1 and 3, as the table of creatures shows, yet it refuses an
    // AI target of either type. The pairing for AI targets is a rule of its own, and only the
    // unlike pairs 1 with 3 and 3 with 1 pass.
    for (const Case& c : {Case{1, 3, true}, Case{3, 1, true}, Case{1, 1, false}, Case{3, 3, false}, Case{4, 1, false},
                          Case{4, 3, false}, Case{2, 1, false}, Case{2, 3, false}}) {
        const Tools::StaticGeometryWriter ground = AITest::Ground();
        World world(&ground);
        EnemyAI* ai = Typed(world, c.chooser, {0, 0, 0});
        auto* bait = world.Add(new AITarget("bait", "AITarget", ""), Vec3{0, 0, -4});
        World::GiveHealth(bait, 10.0f);
        world.GiveSphere(bait, 0.5f, 1);
        bait->SetKavanAIType(c.target);
        Choose(ai);
        EXPECT_EQ(ai->GetTarget() == bait, c.chosen) << c.chooser << " " << c.target;
    }
}

TEST(EnemyAIPerception, PlayersByTypeAndBehindAWall)
{
    // The rows are written before any actor exists, so the expected target is named here and
    // turned into a pointer inside the loop.
    enum Chosen { kNobody, kThePlayer, kTheOther };
    struct Case {
        int32_t chooser;
        bool hasPlayerTarget;
        Vec3 player;
        bool other;  // a type 3 AI in sight, farther than the player
        Chosen chosen;
    };
    const Vec3 inSight{0, 0, -3};
    // The wall stands at x = 5, between the creature at 0 and the player at 8. The other creature
    // is 10 away in the open, so a choice by distance alone would take the player.
    const Vec3 behindTheWall{8, 0, 0};
    // A type 3 passes over a player in plain sight, and a type 2 passes over both. Behind the wall
    // a type 1 takes the other creature, unless m_hasPlayerTarget is set, which makes it take the
    // player in spite of the wall. A type 6 takes the nearer one, 8 against 10, without looking at
    // the wall.
    const Case cases[] = {
        {1, false, inSight, false, kThePlayer},
        {3, false, inSight, false, kNobody},
        {2, false, inSight, true, kNobody},
        {1, false, behindTheWall, true, kTheOther},
        {1, true, behindTheWall, true, kThePlayer},
        {6, false, behindTheWall, true, kThePlayer},  // no line-of-sight pass
    };
    for (const Case& c : cases) {
        Tools::StaticGeometryWriter geometry = AITest::Ground();
        MovementTest::AddWallX(geometry, 5.0f, true, 10.0f, 20.0f);
        World world(&geometry);
        EnemyAI* ai = Typed(world, c.chooser, {0, 0, 0});
        ai->m_hasPlayerTarget = c.hasPlayerTarget;
        auto* player = world.Add(new Player("player", "Player", nullptr), c.player);
        World::GiveHealth(player, 100.0f);
        world.GiveSphere(player, 0.5f, kSeen);
        EnemyAI* other = nullptr;
        if (c.other) {
            other = Typed(world, 3, {0, 0, -10});
            other->m_ignorePlayer = 1;
        }
        // With no line-of-sight pass the gathering call already returns 1, even with two
        // candidates about. Choose below then starts a new round, which does no harm because it
        // gathers the same ones.
        if (c.chooser == 6) {
            EXPECT_EQ(ai->SelectTarget(), 1) << "gathered and done at once";
        }
        Choose(ai);
        // The cast gives both sides of the conditional a common pointer type, as a Player pointer
        // and an EnemyAI pointer have none that the compiler would find.
        Actor* const expected = c.chosen == kThePlayer ? static_cast<Actor*>(player)
                                : c.chosen == kTheOther ? other
                                                        : nullptr;
        EXPECT_EQ(ai->GetTarget(), expected)
            << "chooser " << c.chooser << ", player target " << c.hasPlayerTarget << ", player at x "
            << c.player.x;
        player->Destroy();
        world.Frame(0.0f);
    }
}

TEST(EnemyAIPerception, TheLineOfSightPassTakesOneCandidateAFrameAndAWallHides)
{
    Tools::StaticGeometryWriter geometry = AITest::Ground();
    MovementTest::AddWallX(geometry, 5.0f, true, 10.0f, 20.0f);
    World world(&geometry);
    EnemyAI* ai = Typed(world, 1, {0, 0, 0});
    // The hidden one is 8 away and the seen one 10, both within the sight radius of 20, so without
    // the wall the hidden one would win.
    EnemyAI* hidden = Typed(world, 3, {8, 0, 0});
    EnemyAI* seen = Typed(world, 3, {0, 0, -10});
    hidden->m_ignorePlayer = seen->m_ignorePlayer = 1;
    // The round takes one call more than there are candidates: one to gather, then one for each
    // line. That spreads the costly line tests over the frames.
    EXPECT_EQ(ai->SelectTarget(), 0) << "gathered: the pass follows";
    // The one behind the wall is still counted, because gathering does not look at walls. It drops
    // out only when its own line is tested.
    EXPECT_EQ(ai->m_targetCandidates.size(), 2u);
    EXPECT_EQ(ai->SelectTarget(), 0) << "the first candidate's line";
    EXPECT_EQ(ai->SelectTarget(), 1) << "the second's, and done";
    ai->ChooseTarget();
    EXPECT_EQ(ai->GetTarget(), seen) << "the nearer one is behind the wall";
    // Taking a target also raises the alert, with no noise involved.
    EXPECT_EQ(ai->GetAlertLevel(), 3);
}

TEST(EnemyAIPerception, ADeadTargetGoesAndAnUnseenOneAfterTheLostContactTime)
{
    const Tools::StaticGeometryWriter ground = AITest::Ground();
    World world(&ground);
    EnemyAI* ai = Typed(world, 1, {0, 0, 0});
    EnemyAI* prey = Typed(world, 3, {0, 0, -3});
    prey->m_ignorePlayer = 1;
    Choose(ai);
    ASSERT_EQ(ai->GetTarget(), prey);
    // ChooseTarget looks at the health of the present target itself, so a dead one goes at once,
    // without another round of SelectTarget and without waiting for the lost-contact time.
    prey->SetHealth(0.0f, false, false);
    ai->ChooseTarget();
    EXPECT_EQ(ai->GetTarget(), nullptr);

    // With health again it is a valid candidate, so the second half starts from a living target
    // that was really chosen.
    prey->SetHealth(50.0f, false, false);
    Choose(ai);
    ASSERT_EQ(ai->GetTarget(), prey);
    ai->m_lostContactResetTime = 2.0f;
    // An empty list stands for a round in which nothing was seen. The timer is then set by hand on
    // either side of the limit of 2.0, first 1.5, which keeps the target, then 2.5, which drops
    // it.
    ai->m_targetCandidates.clear();
    ai->m_lostContactTimer = 1.5f;
    ai->ChooseTarget();
    EXPECT_EQ(ai->GetTarget(), prey) << "not yet";
    ai->m_lostContactTimer = 2.5f;
    ai->ChooseTarget();
    EXPECT_EQ(ai->GetTarget(), nullptr);
}

TEST(EnemyAIPerception, TakingCoverKeepsATargetOutOfSightPastTheLostContactTime)
{
    const Tools::StaticGeometryWriter ground = AITest::Ground();
    World world(&ground);
    HumanAI* soldier = Typed<HumanAI>(world, 1, {0, 0, 0});
    EnemyAI* prey = Typed(world, 3, {0, 0, -3});
    prey->m_ignorePlayer = 1;
    Choose(soldier);
    ASSERT_EQ(soldier->GetTarget(), prey);
    soldier->ForceBehaviour(HumanAI::kTakeCover);
    // If the behaviour had not been entered, the rest would test an ordinary creature, so the test
    // stops here.
    ASSERT_STREQ(soldier->GetCurrentBehaviourName(), "TakeCover");
    soldier->m_lostContactResetTime = 2.0f;
    soldier->m_targetCandidates.clear();
    // The same numbers, 2.5 past a limit of 2.0, lose the target in the test before. Only the
    // cover behaviour makes the difference here.
    soldier->m_lostContactTimer = 2.5f;
    soldier->ChooseTarget();
    EXPECT_EQ(soldier->GetTarget(), prey);
}

TEST(EnemyAIPerception, AHostileTypeOneSoundsTheAlarmBoxesOfItsLevel)
{
    World world;
    auto* alarm = world.Add(new CountingAlarm, Vec3{0, 0, 0});
    auto* second = world.Add(new CountingAlarm, Vec3{50, 0, 0});
    // The dead box and the one on the other level both stand at the guard's own position, so
    // distance can't be what keeps them silent.
    auto* dead = world.Add(new CountingAlarm, Vec3{0, 0, 0});
    dead->alive = 0;
    auto* elsewhere = world.AddTo(world.AddLevel("other"), new CountingAlarm, Vec3{0, 0, 0});
    EnemyAI* guard = Typed(world, 1, {0, 0, 0});
    EnemyAI* beast = Typed(world, 3, {0, 0, 0});
    // Neither half of the condition is enough alone: the guard has the right type but only level
    // 2, and the beast has level 3 but the wrong type.
    guard->SetAlertLevel(2);
    beast->SetAlertLevel(3);
    EXPECT_TRUE(alarm->alerts.empty());
    guard->SetAlertLevel(3);
    EXPECT_EQ(alarm->alerts, (std::vector<EnemyAI*>{guard}));
    EXPECT_EQ(second->alerts, (std::vector<EnemyAI*>{guard})) << "every box of the level, however far";
    EXPECT_TRUE(dead->alerts.empty());
    EXPECT_TRUE(elsewhere->alerts.empty());
    guard->m_ignoreAlarmBox = 1;
    guard->SetAlertLevel(3);
    EXPECT_EQ(alarm->alerts.size(), 1u);
}

TEST(EnemyAIPerception, EngagingHuntsAndLeavingCombatPatrolsCalm)
{
    World world;
    Recorder* ai = Creature<Recorder>(world, {0, 0, 0});
    auto* prey = world.Add(new Actor("prey", "", ""), Vec3{0, 0, -5});
    // Setting a target does not change the behaviour. ReviewCombat compares the target with the
    // behaviour and makes the step, so it has to be called after each change.
    ai->SetTarget(prey);
    ai->ReviewCombat();
    EXPECT_STREQ(ai->GetCurrentBehaviourName(), "Hunt");
    EXPECT_EQ(ai->Count(GameCauseId::TargetAcquired), 1);
    // Engaging also sorts the distance to the target into a range band, which is unset outside
    // combat.
    EXPECT_NE(ai->m_rangeBand, EnemyAI::kNoBand);
    // Raised first, so that the 0 found after leaving combat is a real calming down and not just
    // the starting value.
    ai->SetAlertLevel(3);
    ai->DropTarget();
    ai->ReviewCombat();
    EXPECT_STREQ(ai->GetCurrentBehaviourName(), "Patrol");
    EXPECT_EQ(ai->GetAlertLevel(), 0);

    ai->ForceBehaviour(EnemyAI::kInvestigate);
    ai->m_behaviour.time = 21.0f;
    ai->SetAlertLevel(1);
    ai->ReviewCombat();
    EXPECT_STREQ(ai->GetCurrentBehaviourName(), "Patrol") << "an investigation ends after 20 s";
    EXPECT_EQ(ai->GetAlertLevel(), 0);

    // The same prey drew the creature into Hunt at the start of this test, so here it is the Flee
    // behaviour that holds it back.
    ai->ForceBehaviour(EnemyAI::kFlee);
    ai->SetTarget(prey);
    ai->ReviewCombat();
    EXPECT_STREQ(ai->GetCurrentBehaviourName(), "Flee") << "a busy behaviour is not left";
}

// Only more than 20 s of investigating sends it back to Patrol, calm.
TEST(EnemyAIPerception, AnInvestigationIsGivenUpOnlyAfterTwentySeconds)
{
    World world;
    // The limit itself still counts as investigating: 20.0 stays and 20.1 gives up, so the
    // comparison is strictly greater.
    const std::pair<float, bool> cases[] = {{19.9f, false}, {20.0f, false}, {20.1f, true}};
    for (const auto& [time, givenUp] : cases) {
        EnemyAI* ai = Creature(world, {0, 0, 0});
        ai->ForceBehaviour(EnemyAI::kInvestigate);
        ai->SetAlertLevel(1);
        // The time is written after the behaviour is entered, so that ReviewCombat reads this
        // value and no frames need to run.
        ai->m_behaviour.time = time;
        ai->ReviewCombat();
        EXPECT_STREQ(ai->GetCurrentBehaviourName(), givenUp ? "Patrol" : "Investigate") << time;
        EXPECT_EQ(ai->GetAlertLevel(), givenUp ? 0 : 1) << time;
    }
}

TEST(EnemyAIPerception, AlertsReachTheAlliesAroundAndNothingWithoutAPoint)
{
    World world;
    EnemyAI* caller = Creature(world, {0, 0, 0});
    EnemyAI* near = Creature(world, {6, 0, 0});
    EnemyAI* far = Creature(world, {20, 0, 0});
    caller->AlertNearbyAllies();
    EXPECT_EQ(near->GetAlertLevel(), 0) << "no target, nothing to point at";
    // A null point is accepted and changes nothing, so a caller without a target need not check
    // first.
    caller->AlertToPoint(nullptr);
    EXPECT_EQ(caller->GetAlertLevel(), 0);
    auto* intruder = world.Add(new Actor("intruder", "", ""), Vec3{3, 0, 3});
    caller->SetTarget(intruder);
    caller->AlertNearbyAllies();
    // The ally 6 away is reached and the one 20 away is not, so the reach lies somewhere between.
    EXPECT_EQ(near->GetAlertLevel(), 3);
    EXPECT_STREQ(near->GetCurrentBehaviourName(), "Investigate");
    // The point passed on is the intruder's place at z = 3. The caller stands at z = 0, so sending
    // the allies to the caller would fail here.
    EXPECT_FLOAT_EQ(near->m_investigatePoint.z, 3.0f);
    EXPECT_EQ(far->GetAlertLevel(), 0);
    EXPECT_EQ(caller->GetAlertLevel(), 3) << "the caller itself is among them";
}

TEST(EnemyAIPerception, AnAlarmSendsToInvestigateUnlessBusyOrFightingAndRestartsTheTime)
{
    struct Case {
        int32_t behaviour;
        uint8_t interruptible;
        int32_t after;
        bool restarted;
    };
    // The interruptible flag settles the matter for Goto only: a Goto with 0 is kept and with 1 is
    // left. Flee stays even with the flag at 1, and Hunt stays because the creature is already
    // fighting.
    const Case cases[] = {
        {EnemyAI::kPatrol, 0, EnemyAI::kInvestigate, true},
        {EnemyAI::kInvestigate, 0, EnemyAI::kInvestigate, true},  // a new alarm: the full 20 s again
        {EnemyAI::kHunt, 0, EnemyAI::kHunt, false},
        {EnemyAI::kFlee, 1, EnemyAI::kFlee, false},
        {EnemyAI::kGoto, 0, EnemyAI::kGoto, false},
        {EnemyAI::kGoto, 1, EnemyAI::kInvestigate, true},
        {EnemyAI::kShoot, 1, EnemyAI::kInvestigate, true},
    };
    World world;
    auto* intruder = world.Add(new Actor("intruder", "", ""), Vec3{4, 0, -4});
    for (const Case& c : cases) {
        Recorder* ai = Creature<Recorder>(world, {0, 0, 0});
        ai->ForceBehaviour(c.behaviour);
        ai->m_gotoInterruptible = c.interruptible;
        // The 15 serves as a mark: it survives if the behaviour was left alone and becomes 0 if it
        // was entered anew, which also shows Investigate restarting into itself.
        ai->m_behaviour.time = 15.0f;
        // Cleared after the behaviour was forced, so that the count below holds only what
        // AlertToPoint itself brought about.
        ai->causes.clear();
        ai->AlertToPoint(intruder);
        // The alert and the point are set in every row, also where the behaviour is kept. A busy
        // creature is thus alerted without being sent anywhere.
        EXPECT_EQ(ai->GetAlertLevel(), 3);
        EXPECT_FLOAT_EQ(ai->m_investigatePoint.x, 4.0f);
        EXPECT_EQ(ai->m_behaviour.currentId, c.after) << c.behaviour;
        EXPECT_FLOAT_EQ(ai->m_behaviour.time, c.restarted ? 0.0f : 15.0f) << c.behaviour;
        EXPECT_EQ(ai->Count(GameActor::kCauseStateChanged), c.restarted ? 1 : 0) << c.behaviour;
    }
}

TEST(EnemyAIPerception, TheAttackerIsForgottenAfterTenSecondsUnlessItIsTheTarget)
{
    World world;
    EnemyAI* ai = Creature(world, {0, 0, 0});
    auto* a = world.Add(new Actor("a", "", ""), Vec3{0, 0, -5});
    ai->SetAttacker(a);
    // The argument is the time passed since the last call, and it adds up: 9.0 is still short of
    // ten seconds, and 1.5 more makes 10.5.
    ai->UpdateAttacker(9.0f);
    EXPECT_EQ(ai->GetAttacker(), a);
    ai->UpdateAttacker(1.5f);
    EXPECT_EQ(ai->GetAttacker(), nullptr);
    ai->SetAttacker(a);
    ai->SetTarget(a);
    // A single step of 11 seconds is past the limit, so only being the target as well keeps the
    // attacker remembered.
    ai->UpdateAttacker(11.0f);
    EXPECT_EQ(ai->GetAttacker(), a);
}
