// The swimming boss: diving by chance after its time at the surface, the
// attack of the strictly nearest hot point (none on a tie), one head hit an
// armed attack, damage ignored while it flinches or is hurt, the final
// stage's hurt, the sinking corpse, and a boss without a path.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Game/AI/Bosses/PlesiosaurAI.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathNode.h"
#include "Support/CapturingDevice.h"
#include "../../Actors/GameActorTestSupport.h"
#include "tools/ActorTypeWriter.h"

using GameTest::World;
using Tools::PropertyNode;

namespace {

// A type whose five attack hot points lie ahead, left, right and to both
// sides further back, its head ahead; every key given.
std::string WriteBossType(World& world, int32_t lastStage, float diveChance)
{
    // The counter gives each type its own file, such as types/plesiosaur1.atr, so two bosses with
    // different keys in one test do not share a description.
    static int32_t made = 0;
    Tools::ActorTypeDescription type;
    const std::string relative = "types/plesiosaur" + std::to_string(++made) + ".atr";
    type.name = "$/" + relative;
    type.code = "PlesiosaurAI";
    type.hasVariables = true;
    // LastStage and SUWC vary by test; the rest are fixed so that results can be traced. SUWD 2 is
    // the swimming depth, AHRD 12 is what a head hit takes from the player, and the zone keys of 3
    // give the radius of the drawn circles.
    type.variables = {PropertyNode::Int("LastStage", lastStage), PropertyNode::Int("ShowZones", 0),
                      PropertyNode::Float("SUWD", 2.0f),         PropertyNode::Float("SUWDDS", 1.0f),
                      PropertyNode::Float("SUWMDT", 1.0f),       PropertyNode::Float("SUWC", diveChance),
                      PropertyNode::Float("SAWMDT", 1.0f),       PropertyNode::Float("SAWC", 0.0f),
                      PropertyNode::Float("FIDMT", 1.0f),        PropertyNode::Float("FIDC", 0.0f),
                      PropertyNode::Float("SAWSS", 1.0f),        PropertyNode::Float("AHRR", 1.5f),
                      PropertyNode::Float("AHRD", 12.0f),        PropertyNode::Float("FZR", 3.0f),
                      PropertyNode::Float("LZR", 3.0f),          PropertyNode::Float("RZR", 3.0f),
                      PropertyNode::Float("SLZ", 3.0f),          PropertyNode::Float("SRZ", 3.0f),
                      PropertyNode::Float("ESZR", 3.0f),         PropertyNode::Float("Health", 100.0f)};
    // Ahead is -Z. HEAD lies on ATTACK_FORWARD, so a target that draws the forward attack is also
    // close to the head. The five ENDSEQ points stand 2 apart in a row at z -4, near enough for
    // their zones of 3 to overlap.
    type.hotPoints = {{"HEAD", 0, {0, 0, -4}},          {"ATTACK_FORWARD", 0, {0, 0, -4}},
                      {"ATTACK_LEFT", 0, {-4, 0, 0}},   {"ATTACK_RIGHT", 0, {4, 0, 0}},
                      {"ATTACK_SWEEP_LEFT", 0, {-4, 0, 4}}, {"ATTACK_SWEEP_RIGHT", 0, {4, 0, 4}},
                      {"ATTACK_ENDSEQ_CENTER", 0, {0, 0, -4}}, {"ATTACK_ENDSEQ_LEFTCENTER", 0, {-2, 0, -4}},
                      {"ATTACK_ENDSEQ_LEFT", 0, {-4, 0, -4}}, {"ATTACK_ENDSEQ_RIGHTCENTER", 0, {2, 0, -4}},
                      {"ATTACK_ENDSEQ_RIGHT", 0, {4, 0, -4}}};
    // The file is written under the relative path, while the returned name keeps its "$/" prefix
    // for the loader. It has to be written before an actor is created from it.
    world.dir.Write(relative, Tools::ActorTypeText({type}));
    return type.name;
}

// Writes a new type, creates the boss from it and puts it at the origin, where the hot points'
// offsets are also their world positions. Returns null if the type does not yield a PlesiosaurAI,
// which a test should assert before using the boss.
PlesiosaurAI* Boss(World& world, int32_t lastStage = 0, float diveChance = 0.0f)
{
    const std::string typeName = WriteBossType(world, lastStage, diveChance);
    Actor* actor = Level::CreateActorFromTypeFile(&world.level, "plesiosaur", typeName.c_str());
    auto* boss = KindCast<PlesiosaurAI>(actor);
    if (!boss)
        return nullptr;
    World::GiveHealth(boss, 100.0f);
    world.Add(boss, Vec3{0, 0, 0});
    boss->on = 1;
    return boss;
}

// An open path straight ahead along -Z, with nodes at 0, -50 and -100. Having no bends, it leaves
// depth and time along the path as the things that change.
std::unique_ptr<Path> Straight()
{
    auto path = std::make_unique<Path>();
    path->GetSpline().type = PathSpline::kOpen;
    for (int32_t i = 0; i < 3; ++i) {
        auto* node = new PathNode;
        node->position = Vec3{0.0f, 0.0f, -50.0f * float(i)};
        path->GetSpline().AddNode(node);
    }
    // Tangents and times are worked out from the nodes, so both calls come after the last node is
    // added.
    path->GetSpline().ComputeTangents();
    path->GetSpline().ComputeTimes();
    return path;
}

// A target with 100 health, so a hit shows as a drop from 100.
GameActor* Quarry(World& world, const Vec3& at)
{
    auto* quarry = new GameActor("quarry", "Actor", "");
    World::GiveHealth(quarry, 100.0f);
    quarry->SetKavanAIType(2);
    return world.Add(quarry, at);
}

} // namespace

TEST(SwimmingBoss, DivesByChanceOnlyOnceItsTimeAtTheSurfaceHasPassed)
{
    World world;
    auto path = Straight();
    // Chances of 0 and 1 make the random choice certain, so the test does not depend on the
    // numbers drawn.
    for (float chance : {0.0f, 1.0f}) {
        PlesiosaurAI* boss = Boss(world, 0, chance);
        ASSERT_NE(boss, nullptr);
        boss->FollowPath(path.get());
        EXPECT_STREQ(boss->GetModeName(), "SwimAbove");
        // Four steps of 0.25 make exactly 1 s, which is not yet past the limit; the fifth brings
        // 1.25 s and the first chance to dive.
        for (int32_t i = 0; i < 4; ++i)
            boss->UpdateSwimAbove(0.25f);
        EXPECT_STRNE(boss->GetModeName(), "DiveSwim") << "not before 1 s at the surface";
        boss->UpdateSwimAbove(0.25f);
        EXPECT_EQ(std::string(boss->GetModeName()) == "DiveSwim", chance == 1.0f) << "chance " << chance;
        for (int32_t i = 0; i < 8 && chance == 0.0f; ++i) {
            boss->UpdateSwimAbove(0.25f);
            EXPECT_STRNE(boss->GetModeName(), "DiveSwim") << "never with no chance";
        }
    }
    PlesiosaurAI* boss = Boss(world);
    EXPECT_EQ(boss->FindModeId("FastSwimAttack"), PlesiosaurAI::kFastSwimAttack) << "the second row is found by id only";
}

TEST(SwimmingBoss, TheStrictlyNearestHotPointPicksTheAttackAndTheHeadHitsOnce)
{
    World world;
    PlesiosaurAI* boss = Boss(world);
    ASSERT_NE(boss, nullptr);
    // About 0.7 from the left point, 3.5 from the left sweep and 5.7 from the forward one, so left
    // is the clear choice.
    GameActor* player = Quarry(world, {-3.5f, 0, 0.5f});
    boss->m_player.Set(player);
    EXPECT_TRUE(boss->ChooseAttack());
    EXPECT_STREQ(boss->GetModeName(), "AttackLeft");

    // As far from the left and the left sweep: no attack.
    player->SetPosition(Vec3{-4, 0, 2});
    // The attack chosen above is still the current state, so the boss is put back to swimming. The
    // player is now 2 from both left points, inside both zones of 3, and the tie must leave this
    // state alone.
    boss->EnterState(PlesiosaurAI::kSwimAbove);
    EXPECT_FALSE(boss->ChooseAttack());
    EXPECT_STREQ(boss->GetModeName(), "SwimAbove");

    // Ahead: the forward snap, and its head hits once.
    player->SetPosition(Vec3{0, 0, -3.5f});
    EXPECT_TRUE(boss->ChooseAttack());
    EXPECT_STREQ(boss->GetModeName(), "FastSwimAttack");
    // The player is 0.5 from the head point. Two updates in the same attack take 12 once, from 100
    // to 88, not twice to 76.
    boss->UpdateAttack(0.1f);
    boss->UpdateAttack(0.1f);
    EXPECT_FLOAT_EQ(player->GetHealth(), 88.0f);
    // Set by hand in place of a finished animation; the next update reads it and ends the attack.
    boss->animationEnded = 1;
    boss->UpdateAttack(0.1f);
    EXPECT_STREQ(boss->GetModeName(), "SwimAbove") << "back to its swim";
}

TEST(SwimmingBoss, DamageIsIgnoredWhileItFlinchesAndTheFinalStageIsHurtInstead)
{
    World world;
    PlesiosaurAI* boss = Boss(world);
    boss->TakeDamage(DamageInfo(10.0f, 0), true);
    EXPECT_STREQ(boss->GetModeName(), "Flinch");
    boss->TakeDamage(DamageInfo(10.0f, 0), true);
    EXPECT_FLOAT_EQ(boss->GetHealth(), 90.0f) << "ignored while it flinches";

    // A last stage of 1 starts the boss in the end sequence, where a hit leads to EndSeqHurt
    // instead of Flinch.
    PlesiosaurAI* last = Boss(world, 1);
    EXPECT_STREQ(last->GetModeName(), "EndSeqBurstUp");
    last->TakeDamage(DamageInfo(10.0f, 0), true);
    EXPECT_STREQ(last->GetModeName(), "EndSeqHurt");
    last->TakeDamage(DamageInfo(10.0f, 0), true);
    EXPECT_FLOAT_EQ(last->GetHealth(), 90.0f);
    // The hurt state has to end first; the next step needs the boss idle to pick an attack.
    last->animationEnded = 1;
    last->UpdateHurt(0.1f);
    EXPECT_STREQ(last->GetModeName(), "EndSeqIdle");
    // 0.5 from ATTACK_ENDSEQ_LEFT and about 2.1 from the left centre point. Both are within 3, so
    // the nearest must win, not just one in range. No m_player is set here: the boss finds the
    // player during the update.
    GameActor* player = Quarry(world, {-4, 0, -3.5f});
    last->UpdateEndStage(0.1f);
    EXPECT_STREQ(last->GetModeName(), "EndSeqAttackLeft");
    EXPECT_EQ(last->GetPlayer(), player);
}

TEST(SwimmingBoss, KilledItSinksAfterThreeSecondsAndGoesAfterSevenAndAHalf)
{
    World world;
    PlesiosaurAI* boss = Boss(world);
    boss->TakeDamage(DamageInfo(500.0f, 0), true);
    EXPECT_STREQ(boss->GetModeName(), "Die");
    // A full second before the animation has ended must not count towards sinking.
    boss->UpdateDie(1.0f);
    EXPECT_FLOAT_EQ(boss->m_deathTime, 0.0f) << "the death animation plays first";
    boss->animationEnded = 1;
    const float y = boss->position.y;
    // At exactly 3 s the corpse has not moved. The fourth second lowers it by 0.3, and by then it
    // no longer collides.
    for (int32_t i = 0; i < 3; ++i)
        boss->UpdateDie(1.0f);
    EXPECT_FLOAT_EQ(boss->position.y, y) << "3 s";
    boss->UpdateDie(1.0f);
    EXPECT_NEAR(boss->position.y, y - 0.3f, 1e-5f);
    EXPECT_EQ(boss->collideMask, 0u);
    EXPECT_FALSE(boss->deletePending);
    // Four more seconds bring the death time to 8, past the 7.5 at which it goes; at 4 s it was
    // still kept.
    for (int32_t i = 0; i < 4; ++i)
        boss->UpdateDie(1.0f);
    EXPECT_TRUE(boss->deletePending);
}

TEST(SwimmingBoss, ItsZonesAreDrawnAsTwelveSidedCirclesRoundTheFiveAttackPoints)
{
    Platform::UseHeadless();
    auto* device = new TestSupport::CapturingDevice;
    Win32DX8_Draw draw(nullptr);
    draw.RefreshDevice(device);
    World world;
    PlesiosaurAI* boss = Boss(world);
    // Called directly, as the type has ShowZones at 0.
    boss->DrawZones(&draw);
    // The same offsets as the type's five attack points, in drawing order: forward, left, right,
    // sweep left, sweep right.
    const Vec3 centres[5] = {{0, 0, -4}, {-4, 0, 0}, {4, 0, 0}, {-4, 0, 4}, {4, 0, 4}};
    ASSERT_EQ(device->draws.size(), 5u) << "one circle a batch";
    for (size_t c = 0; c < 5; ++c) {
        const TestSupport::CapturedDraw& d = device->draws[c];
        EXPECT_EQ(d.primitives, 12u) << c;
        // Twelve lines of two vertices each make 24 points, and each has to lie 3 from the centre.
        // The offsets 0, 4 and 8 are the bytes of x, y and z within a vertex.
        for (size_t v = 0; v < 2 * d.primitives; ++v) {
            const Vec3 p{d.At<float>(v, 0), d.At<float>(v, 4), d.At<float>(v, 8)};
            EXPECT_NEAR((p - centres[c]).Length(), 3.0f, 1e-3f) << c << " " << v;
            EXPECT_NEAR(p.y, centres[c].y, 1e-5f) << "level with its point";
        }
    }
    // The drawing object lets go of the device before the test gives up its own reference.
    draw.ReleaseDevice();
    device->Release();
}

TEST(SwimmingBoss, WithoutAPathItKeepsItsStateAndPlace)
{
    World world;
    // With a chance of 1 and 2.5 s of updates, a boss on a path would have dived by the fifth
    // step, so staying put here is due to the missing path.
    PlesiosaurAI* boss = Boss(world, 0, 1.0f);
    const Vec3 at = boss->position;
    for (int32_t i = 0; i < 10; ++i) {
        boss->UpdateSwimAbove(0.25f);
        boss->UpdateDive(0.25f);
        boss->UpdateLook(0.25f);
    }
    EXPECT_STREQ(boss->GetModeName(), "SwimAbove");
    EXPECT_EQ(boss->position.z, at.z);
    // Still 1 after thirty updates without a path.
    EXPECT_EQ(boss->m_missingPathLogged, 1);
}

TEST(SwimmingBoss, TheTurnFollowsTheSidewaysSwingOfThePathPointSeenFromTheOrigin)
{
    World world;
    PlesiosaurAI* boss = Boss(world);
    ASSERT_NE(boss, nullptr);
    // The path point now straight ahead of the origin, the one before swung
    // sideways so that s, the X part of (before - now) as unit vectors, is
    // the given value; one second, so the bands are 4, 20 and 50 degrees.
    struct Case {
        // Positive values give left turns, negative ones right turns.
        float s;
        int32_t swimMode;
        int32_t state;
    };
    // The sideways swing is asin(s): about 2.9 degrees for 0.05, 11.5 for 0.2, 30 for 0.5 and 72
    // for 0.95. That puts one value in each band: no turn, slight, medium and extreme. Below 4
    // degrees the boss takes the state held in its swim mode, above or under.
    const Case cases[] = {
        {0.05f, PlesiosaurAI::kSwimAbove, PlesiosaurAI::kSwimAbove},
        {-0.05f, PlesiosaurAI::kSwimUnder, PlesiosaurAI::kSwimUnder},
        {0.2f, PlesiosaurAI::kSwimAbove, PlesiosaurAI::kSwimTurnLeftSlight},
        {0.5f, PlesiosaurAI::kSwimAbove, PlesiosaurAI::kSwimTurnLeftMedium},
        {0.95f, PlesiosaurAI::kSwimUnder, PlesiosaurAI::kSwimTurnLeftExtreme},
        {-0.2f, PlesiosaurAI::kSwimAbove, PlesiosaurAI::kSwimTurnRightSlight},
        {-0.5f, PlesiosaurAI::kSwimAbove, PlesiosaurAI::kSwimTurnRightMedium},
        {-0.95f, PlesiosaurAI::kSwimUnder, PlesiosaurAI::kSwimTurnRightExtreme},
    };
    for (const Case& c : cases) {
        // No case expects Flinch, so a ChooseTurn that left the state alone would fail even in the
        // rows without a turn.
        boss->EnterState(PlesiosaurAI::kFlinch);
        boss->m_swimMode = c.swimMode;
        boss->m_pathPoint = Vec3{0.0f, 0.0f, -10.0f};
        // The square root makes the vector one unit long before it is scaled to 20. The current
        // point is only 10 away, so the lengths differ and the directions alone must decide.
        boss->m_prevPathPoint = Vec3{c.s, 0.0f, -std::sqrt(1.0f - c.s * c.s)} * 20.0f;
        boss->ChooseTurn(1.0f);
        EXPECT_EQ(boss->modeState->modeId, c.state) << "s " << c.s;
    }
}

TEST(SwimmingBoss, EachSwimUpdateMovesItsDepthOrItsTimeAlongThePathByItsOwnRate)
{
    World world;
    auto path = Straight();
    // Depth 2 ("SUWD"), sinking and rising at 1 a second; no surfacing, no
    // look and nobody to attack.
    struct Case {
        const char* what;
        int32_t update;  // 0 under, 1 above, 2 dive, 3 look
        float startOffset;
        float startDiveTime;
        float offset;
        float time;
    };
    const float dt = 0.5f;
    // With dt 0.5, depth changes by 0.5 and time by 0.25, or by 0.375 when looking: 10 becomes
    // 9.625. A dive time of 1.2 reaches 1.7 in this step, past 1.5, so that boss sinks, while one
    // starting at 0 does not. From -1.5 the step ends exactly at -2, yet the time stays at 10
    // because the boss was still going under.
    const Case cases[] = {
        {"under water at depth: faster along the path", 0, -2.0f, 0.0f, -2.0f, 10.0f + 0.5f * dt},
        {"going under: it sinks and nothing else", 0, 0.0f, 0.0f, -dt, 10.0f},
        {"surfacing: it rises and nothing else", 1, -1.0f, 0.0f, -1.0f + dt, 10.0f},
        {"diving, the first 1.5 s: held back, no sinking", 2, 0.0f, 0.0f, 0.0f, 10.0f - 0.5f * dt},
        {"diving after 1.5 s: it sinks", 2, 0.0f, 1.2f, -dt, 10.0f - 0.5f * dt},
        {"going under above its depth: it sinks on", 0, -1.5f, 0.0f, -2.0f, 10.0f},
        {"diving at its depth: no deeper", 2, -2.0f, 1.6f, -2.0f, 10.0f - 0.5f * dt},
        {"looking above the water: held back", 3, 0.0f, 0.0f, 0.0f, 10.0f - 0.75f * dt},
    };
    for (const Case& c : cases) {
        PlesiosaurAI* boss = Boss(world);
        ASSERT_NE(boss, nullptr);
        boss->FollowPath(path.get());
        // FollowPath comes first, because the updates move the time and offset of the follower it
        // sets up.
        ActorPathFollower* follower = boss->extras->pathFollower;
        ASSERT_NE(follower, nullptr);
        follower->time = 10.0f;
        // The offset is measured from the path, with negative values under the water.
        follower->offset.y = c.startOffset;
        boss->m_diveTime = c.startDiveTime;
        switch (c.update) {
        case 0:
            boss->UpdateSwimUnder(dt);
            break;
        case 1:
            boss->UpdateSwimAbove(dt);
            break;
        case 2:
            boss->UpdateDive(dt);
            break;
        default:
            boss->UpdateLook(dt);
            break;
        }
        EXPECT_FLOAT_EQ(follower->offset.y, c.offset) << c.what;
        EXPECT_FLOAT_EQ(follower->time, c.time) << c.what;
        // A dive already counts as swimming under and a look as swimming above, so a later turn
        // goes back to the right one of the two.
        const bool under = c.update == 0 || c.update == 2;
        EXPECT_EQ(boss->m_swimMode, under ? PlesiosaurAI::kSwimUnder : PlesiosaurAI::kSwimAbove) << c.what;
    }
}
