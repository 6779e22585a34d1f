// The game actor base: its property table (text and binary), the start
// values, the program-wide list and its searches, poison and fire, the
// stuck-mesh budget, markers, accessories, pace keeping and the chain fire.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/Attached/StickyMesh.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/AI/Level/AIMarker.h"
#include "Game/Weapons/Enemy/EnemyAccessory.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/ReadPath.h"
#include "tools/ActorTypeWriter.h"
#include "tools/PathDataWriter.h"
#include "../GameActorTestSupport.h"

using GameTest::World;
using WorldTest::EntryReader;
using WorldTest::Form;

namespace {

// The tests put actors into a World, drive them by hand with TakeDamage, Update or a direct call,
// and then read their public fields back. Property tests build a bare actor and feed it entries
// through ReadAll, once per data form. Behaviour over time is tested with small fixed steps, so a
// result can be tied to an exact frame. Tests that need a thinking actor get it from Living, whose
// order of calls matters because set-up reads the health. The list of game actors spans levels,
// and an actor that was added to a level is taken out of it before a test deletes it.
class GameActorProperties : public ::testing::TestWithParam<Form> {};

// The loop itself moves the reader on, so ReadProperty has to leave it on the entry it just read.
// A refused key is reported by its name and the remaining keys are still read, so one run shows
// each key that fails.
void ReadAll(GameActor& actor, EntryReader& entries)
{
    PropertyReader& reader = entries.Reader();
    while (!reader.AtEnd()) {
        EXPECT_TRUE(actor.ReadProperty(reader)) << reader.GetKey();
        reader.Next();
    }
}

// A game actor with health that thinks (an action state) and is on.
GameActor* Living(World& world, const Vec3& at, float health = 100.0f)
{
    auto* actor = new GameActor("living", "Thing", "");
    World::GiveHealth(actor, health);  // before the set-up, which takes the budget from it
    world.Add(actor, at);
    // Without an action state, or with on left at 0, the actor would skip its behaviour update, so
    // both are set here and not in the single tests.
    World::EnterActionState(actor);
    actor->on = 1;
    return actor;
}

} // namespace

// The expected numbers are the ones that GameActorKeys::Every writes, so a change there needs the
// same change here. Several differ on purpose from the start values checked in the next test, for
// example 0.8 against 0.5 for m_aiRadius, so a key that is accepted but not stored shows up.
TEST_P(GameActorProperties, EveryKeyIsReadIntoItsField)
{
    GameActor actor("reader", "Thing", "");
    EntryReader entries(GetParam(), Tools::GameActorKeys::Every().Nodes());
    ReadAll(actor, entries);
    EXPECT_EQ(actor.GetKavanAIType(), 2);
    EXPECT_FLOAT_EQ(actor.m_visionEyeHeight, 1.6f);
    EXPECT_FLOAT_EQ(actor.m_shallowWaterHeight, 0.75f);
    EXPECT_EQ(actor.m_mpsOnOff, 1);
    EXPECT_FLOAT_EQ(actor.m_mpsFar, 40.0f);
    EXPECT_FLOAT_EQ(actor.m_mpsMid, 20.0f);
    EXPECT_FLOAT_EQ(actor.m_mpsNea, 5.0f);
    EXPECT_FLOAT_EQ(actor.m_mpsSca, 1.5f);
    EXPECT_FLOAT_EQ(actor.m_aimAtHeight, 1.25f);
    EXPECT_FLOAT_EQ(actor.m_aiRadius, 0.8f);
    EXPECT_EQ(actor.m_lTarg, 2);
    // The six accessory strings all differ, so a name or point that lands in the wrong slot is
    // caught.
    EXPECT_STREQ(actor.m_accessories[0].name.CStr(), "$/Data/Actors/Helmet/Helmet.atr");
    EXPECT_STREQ(actor.m_accessories[1].name.CStr(), "$/Data/Actors/Pack/Pack.atr");
    EXPECT_STREQ(actor.m_accessories[2].name.CStr(), "$/Data/Actors/Lamp/Lamp.atr");
    EXPECT_STREQ(actor.m_accessories[0].point.CStr(), "Head");
    EXPECT_STREQ(actor.m_accessories[1].point.CStr(), "Back");
    EXPECT_STREQ(actor.m_accessories[2].point.CStr(), "Belt");
    EXPECT_EQ(actor.m_psmOnOff, 1);
    EXPECT_FLOAT_EQ(actor.m_psmPos, 3.0f);
    EXPECT_FLOAT_EQ(actor.m_psmAccel, 0.5f);
    EXPECT_FLOAT_EQ(actor.m_psmDecel, 0.25f);
    EXPECT_FLOAT_EQ(actor.GetPointValue(), 150.0f);
    EXPECT_FLOAT_EQ(actor.m_fdMult, 0.5f);
    EXPECT_EQ(actor.m_ignoreNav, 1);
}

TEST_P(GameActorProperties, MissingKeysKeepTheStartValuesAndOthersGoToTheEngine)
{
    GameActor actor("reader", "Thing", "");
    // One key belongs to the engine's part of the actor and one to the game actor's own table.
    // ReadAll expects true for both, so a key the game actor doesn't know must be passed on and
    // its answer returned.
    EntryReader entries(GetParam(), {Tools::PropertyNode::Int("a_fl", 4), Tools::PropertyNode::Float("PSMPOS", 2.0f)});
    ReadAll(actor, entries);
    EXPECT_EQ(actor.a_fl, 4u) << "the engine's key";
    EXPECT_FLOAT_EQ(actor.m_psmPos, 2.0f);
    EXPECT_FLOAT_EQ(actor.m_aiRadius, 0.5f);
    EXPECT_FLOAT_EQ(actor.m_shallowWaterHeight, 1.0f);
    EXPECT_FLOAT_EQ(actor.m_fdMult, 1.0f);
    EXPECT_EQ(actor.GetKavanAIType(), 0);
    // The idle value can't be 0, because a timer of exactly 0 still means an armed chain that
    // fires on the next update.
    EXPECT_EQ(actor.m_chainTimer, GameActor::kNoChain);
    EXPECT_EQ(actor.m_onGround, 1);
    EXPECT_EQ(actor.m_navNode, -1);
    // The room is reserved up front. The check is for at least 30, since a container may reserve
    // more than it was asked for.
    EXPECT_GE(actor.m_stuckMeshes.Capacity(), 30u) << "room for 30 stuck meshes";
}

// The same tests run for both forms, which keeps the text and the binary reader in step. The
// lambda puts the form's name into the test name, so a failure tells which reader broke.
INSTANTIATE_TEST_SUITE_P(Forms, GameActorProperties, ::testing::Values(Form::Text, Form::Binary),
                         [](const ::testing::TestParamInfo<Form>& info) { return std::string(WorldTest::FormName(info.param)); });

// Three actors in two levels are linked into one list. From the head it reads c, b, a, although b
// lives in another level, and the search by level walks that same list.
TEST(GameActorBase, TheListHoldsEveryGameActorNewestFirst)
{
    World world;
    Level& other = world.AddLevel("other");
    auto* a = world.Add(new GameActor("a", "Thing", ""), Vec3{0, 0, 0});
    auto* b = world.AddTo(other, new GameActor("b", "Thing", ""), Vec3{0, 0, 0});
    auto* c = world.Add(new GameActor("c", "Thing", ""), Vec3{0, 0, 0});
    EXPECT_EQ(GameActor::GetFirst(), c);
    EXPECT_EQ(c->GetNext(), b);
    // What follows a is left unchecked, so the test doesn't depend on a being the last entry.
    EXPECT_EQ(b->GetNext(), a);
    EXPECT_EQ(GameActor::FindFirstInLevel(&world.level), c);
    EXPECT_EQ(GameActor::FindFirstInLevel(&other), b);
    EXPECT_EQ(GameActor::FindFirstInLevel(nullptr), c) << "the head";
    // Unlinking touches the list but not the level, so b still has to be removed from its level
    // before it is deleted.
    GameActor::UnlinkFromList(b);
    EXPECT_EQ(c->GetNext(), a);
    // A second unlink has to be harmless because the destructor unlinks too, and b is deleted
    // below after it has already left the list.
    GameActor::UnlinkFromList(b);  // not in the list: nothing
    EXPECT_EQ(GameActor::FindFirstInLevel(&other), nullptr);
    other.RemoveActor(b);
    delete b;
    world.level.RemoveActor(c);
    delete c;
    EXPECT_EQ(GameActor::GetFirst(), a) << "the destructor leaves the list";
}

// Candidates are tried from the newest to the oldest, and the first that is alive, of the wanted
// type, in the searcher's level and not the searcher itself is the answer.
TEST(GameActorBase, TheSearchForAnAITypeSkipsItselfTheDeadAndOtherLevels)
{
    World world;
    Level& other = world.AddLevel("other");
    auto* leader = world.Add(new GameActor("leader", "Thing", ""), Vec3{0, 0, 0});
    auto* follower = world.Add(new GameActor("follower", "Thing", ""), Vec3{0, 0, 0});
    auto* elsewhere = world.AddTo(other, new GameActor("elsewhere", "Thing", ""), Vec3{0, 0, 0});
    // Asking before anyone has the type makes sure that a first miss isn't remembered once leader
    // takes the type.
    EXPECT_EQ(follower->FindActorOfAIType(2), nullptr);
    leader->SetKavanAIType(2);
    elsewhere->SetKavanAIType(2);
    EXPECT_EQ(follower->FindActorOfAIType(2), leader) << "after the type changed";
    EXPECT_EQ(leader->FindActorOfAIType(2), nullptr) << "not itself, not another level's";
    auto* newer = world.Add(new GameActor("newer", "Thing", ""), Vec3{0, 0, 0});
    newer->SetKavanAIType(2);
    EXPECT_EQ(follower->FindActorOfAIType(2), newer) << "newest first";
    newer->alive = 0;
    EXPECT_EQ(follower->FindActorOfAIType(2), leader) << "the dead are skipped";
    // This actor is never added to a level, so the level test falls away. With newer dead,
    // elsewhere is the newest match and comes before leader, which was made earlier.
    GameActor loose("loose", "Thing", "");
    EXPECT_EQ(loose.FindActorOfAIType(2), elsewhere) << "without a level, any level";
}

// Poison runs in two stages: a delay of one second in which health stays put, then a loss per
// frame of 15 times dt until the poison time is used up. Health is recorded after each frame, so
// index n holds the state after n + 1 updates.
TEST(GameActorBase, PoisonStartsASecondAfterTheHitAndHurtsFifteenASecondForEightSeconds)
{
    World world;
    GameActor* actor = Living(world, Vec3{0, 0, 0}, 500.0f);
    actor->TakeDamage(DamageInfo(0.0f, GameActor::kPoisoningHit), true);
    EXPECT_TRUE(actor->IsPoisoned());
    std::vector<float> health;
    // An eighth of a second has an exact float value, so eight frames add up to exactly 1 s and a
    // tick is exactly 15 x 0.125 = 1.875. With a step such as 0.1, rounding could move the first
    // tick by a frame.
    const float dt = 0.125f;
    // The last tick falls in frame 69, so 110 frames leave 40 more in which a late or restarted
    // poison would show.
    for (int frame = 0; frame < 110; ++frame) {
        // If this hit restarted the delay there would be a gap in the ticks, and if it added time
        // there would be more than 63 of them.
        if (frame == 30)  // a second hit while poisoned changes nothing
            actor->TakeDamage(DamageInfo(0.0f, GameActor::kPoisoningHit), true);
        actor->Update(dt);
        health.push_back(actor->GetHealth());
    }
    EXPECT_EQ(health[6], 500.0f) << "nothing in the first second";
    // Index 7 is the eighth update, at 8 x 0.125 = 1 s. The delay reaches 0 in that frame and the
    // same frame already hurts.
    EXPECT_FLOAT_EQ(health[7], 500.0f - 1.875f) << "the first tick, when the delay runs out exactly";
    // Frames 7 to 15 make nine ticks, 16.875 in all, which leaves 483.125.
    EXPECT_FLOAT_EQ(health[15], 500.0f - 9 * 1.875f) << "15 a second";
    EXPECT_FLOAT_EQ(health[68], health[69] + 1.875f) << "the last tick";
    EXPECT_FLOAT_EQ(health[69], health[70]);
    // Frames 7 to 69 make 63 ticks, 118.125 in all, which leaves 381.875.
    EXPECT_FLOAT_EQ(health.back(), 500.0f - 63 * 1.875f) << "eight seconds of it";
    EXPECT_FALSE(actor->IsPoisoned()) << "over";
    EXPECT_EQ(actor->m_poisonTimeLeft, 0.0f);
}

// Poisoned anew while poison time is left (its flag cleared meanwhile, as a
// multiplayer player's hurt clears it): the new 8 s add to what is left.
TEST(GameActorBase, APoisoningWithPoisonTimeLeftAddsEightSecondsToIt)
{
    World world;
    GameActor* actor = Living(world, Vec3{0, 0, 0}, 500.0f);
    const float dt = 0.125f;
    actor->TakeDamage(DamageInfo(0.0f, GameActor::kPoisoningHit), true);
    // These 24 frames are 3 s. The first goes to the delay, so close to 6 s of poison time are
    // left, more than the next delay can use up.
    for (int frame = 0; frame < 24; ++frame)
        actor->Update(dt);
    const float left = actor->m_poisonTimeLeft;
    ASSERT_GT(left, 5.0f);
    // The flag has to be cleared first, since a poisoning hit on an actor that is still flagged as
    // poisoned changes nothing.
    actor->SetPoisoned(false);
    actor->TakeDamage(DamageInfo(0.0f, GameActor::kPoisoningHit), true);
    for (int frame = 0; frame < 8; ++frame)
        actor->Update(dt);
    // Eight frames cover the new delay of 1 s. The old poison time keeps running down meanwhile,
    // and at the end of the delay 8 s are added, so the result is left - 1 + 8.
    EXPECT_FLOAT_EQ(actor->m_poisonTimeLeft, left - 8 * dt + 8.0f) << "it ran through the delay, then 8 more";
    EXPECT_TRUE(actor->IsPoisoned());
}

// Death stops the behaviour update and the poison, but the stuck meshes, the chain timer and the
// engine's own update must go on. The probe is given one of each before a single update after its
// death.
TEST(GameActorBase, ADeadActorNeitherThinksNorTakesPoisonButItsMeshesAndChainRun)
{
    World world;
    GameActor* actor = Living(world, Vec3{0, 0, 0}, 100.0f);
    // The counter is static because a lambda without captures, which the table's function pointer
    // needs, can't reach an ordinary local.
    static int thoughts;
    thoughts = 0;  // again for each run of the test in one program
    static const BehaviourRow table[] = {
        {1, "Think", nullptr, [](GameActor*, float) { ++thoughts; }, nullptr, 0, 0, nullptr},
        {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr}};
    GameTest::Probe* probe = world.Add(new GameTest::Probe, Vec3{0, 0, 0});
    World::GiveHealth(probe, 100.0f);
    World::EnterActionState(probe);
    probe->on = 1;
    probe->table = table;
    probe->SetBehaviour(1, false);
    // One update while alive proves that the probe does think. Without it, the unchanged count
    // after death would prove nothing.
    probe->Update(0.1f);
    EXPECT_EQ(thoughts, 1);
    // The poisoning has to come before the deadly hit, so that there is a running delay of 1 s
    // which death can be seen to freeze.
    probe->TakeDamage(DamageInfo(0.0f, GameActor::kPoisoningHit), true);
    probe->TakeDamage(DamageInfo(100.0f, 1), true);
    auto* mesh = new StickyMesh;
    mesh->m_host.Set(probe);
    mesh->m_active = 1;
    ASSERT_TRUE(probe->AddStuckMesh(mesh));
    probe->ArmChainFire(0.5f, 0, nullptr);
    // The update before death has already added to this time, so the check below works with the
    // difference.
    const float timeAlive = probe->timeAlive;
    probe->Update(0.1f);
    EXPECT_EQ(thoughts, 1) << "no behaviour update";
    EXPECT_EQ(probe->m_poisonStartDelay, 1.0f) << "no poison";
    EXPECT_FLOAT_EQ(mesh->m_age, 0.1f) << "its meshes are updated";
    EXPECT_FLOAT_EQ(probe->m_chainTimer, 0.4f) << "its chain timer runs";
    EXPECT_FLOAT_EQ(probe->timeAlive, timeAlive + 0.1f) << "the engine's update runs";
    (void)actor;
}

// Damage of type 7 is multiplied by m_fdMult before it reaches the health: 10 x 0 leaves 100, and
// 10 x 2 leaves 80. Type 1 ignores the factor, so even with 0 the full 10 are taken and 90 are
// left.
TEST(GameActorBase, FireDamageIsScaledByFDMultAndStillMarksTheHit)
{
    struct Case {
        float mult;
        int32_t type;
        float healthAfter;
    };
    for (const Case& c : {Case{0.0f, 7, 100.0f}, Case{2.0f, 7, 80.0f}, Case{0.0f, 1, 90.0f}}) {
        // A new world for each case starts the health at 100 and the hit mark unset.
        World world;
        GameActor* actor = Living(world, Vec3{0, 0, 0});
        actor->m_fdMult = c.mult;
        actor->TakeDamage(DamageInfo(10.0f, c.type), true);
        EXPECT_EQ(actor->GetHealth(), c.healthAfter) << c.mult << " " << c.type;
        // The mark is expected even where the factor is 0 and no health was lost, so the scaling
        // must not make TakeDamage return early.
        EXPECT_TRUE(actor->a_fl & GamePlainActor::kHitMark);
    }
}

// The budget starts at the health the actor had when it was set up and shrinks with the damage: 40
// - 25 = 15 keeps the three meshes, 15 - 15 = 0 clears them. Reaching 0 is enough, it need not
// fall below.
TEST(GameActorBase, DamageThatUsesUpTheBudgetRemovesEveryStuckMeshWithoutPickups)
{
    World world;
    GameActor* actor = Living(world, Vec3{0, 0, 0}, 40.0f);
    EXPECT_EQ(actor->GetStuckMeshBudget(), 40.0f) << "the health read from data";
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(actor->AddStuckMesh(new StickyMesh));
    actor->TakeDamage(DamageInfo(25.0f, 1), true);
    EXPECT_EQ(actor->GetStuckMeshCount(), 3);
    EXPECT_EQ(actor->GetStuckMeshBudget(), 15.0f);
    actor->TakeDamage(DamageInfo(15.0f, 1), true);
    EXPECT_EQ(actor->GetStuckMeshCount(), 0) << "a budget of exactly 0";
    // The actor itself was built with new and not by the game's factory, so a pickup would be the
    // entry that breaks this count.
    EXPECT_EQ(world.game.made.size(), 0u) << "no pickups";
}

// The first update takes the old mesh to 29.95 + 0.04 = 29.99, and both stay. The second takes it
// to 30.01, and that same update removes it.
TEST(GameActorBase, AStuckMeshGoesOnTheFirstUpdateAfterItIsThirtySecondsOld)
{
    World world;
    GameActor* actor = Living(world, Vec3{0, 0, 0});
    auto* young = new StickyMesh;
    auto* old = new StickyMesh;
    old->m_age = 29.95f;
    young->m_age = 10.0f;
    old->m_host.Set(actor);
    young->m_host.Set(actor);
    old->m_active = young->m_active = 1;
    actor->AddStuckMesh(old);
    actor->AddStuckMesh(young);
    actor->Update(0.04f);
    EXPECT_EQ(actor->GetStuckMeshCount(), 2);
    actor->Update(0.02f);
    ASSERT_EQ(actor->GetStuckMeshCount(), 1);
    // The old mesh was added first, so the young one has to move up to index 0 when it goes.
    EXPECT_EQ(actor->GetStuckMesh(0), young);
}

// Damage dealt from inside the walk over the stuck meshes leads back into code that wants to empty
// that very list. The removal therefore has to be put off until the walk is over, or the list
// would change under the loop.
TEST(GameActorBase, TheMinesDamageDuringTheWalkRemovesTheMeshesWhenTheWalkEnds)
{
    World world;
    // The arrow's pickup is made from this type file, so the file has to exist before the arrow is
    // dropped.
    world.WriteType("Data/Actors/Weapons/Object/Arrow/ARROW/ARROW.atr", "KavanPickup");
    // The health equals the mine's damage, so the host dies and its budget reaches 0 in the same
    // hit.
    GameActor* host = Living(world, Vec3{0, 0, 0}, 150.0f);
    // With this flag the host also destroys itself when it dies, which gives a second reason to
    // drop the meshes during the same walk.
    host->category |= GamePlainActor::kCategoryDestroyOnDeath;
    auto* mine = new StickyMesh;
    mine->m_type = StickyMesh::kSpikedMine;
    mine->m_age = 2.5f;
    auto* arrow = new StickyMesh;
    arrow->m_type = StickyMesh::kArrow;
    // The mine goes in first, so the arrow is still waiting to be visited when the damage arrives.
    for (StickyMesh* mesh : {mine, arrow}) {
        mesh->m_host.Set(host);
        mesh->m_active = 1;
        host->AddStuckMesh(mesh);
    }
    // The mine's 150 kills the host, which destroys itself and drops its
    // meshes, and uses up the budget: both wait for the walk's end.
    host->Update(0.1f);
    EXPECT_TRUE(host->IsDead());
    EXPECT_TRUE(host->deletePending);
    EXPECT_EQ(host->GetStuckMeshCount(), 0);
    int pickups = 0;
    // Just the pickups are counted, since the game may have made other things as well. Two of them
    // would mean that both reasons dropped the arrow.
    for (const std::string& key : world.game.made)
        pickups += key == "KavanPickup";
    EXPECT_EQ(pickups, 1) << "the arrow falls out once, the mine leaves nothing";
}

// Unlike a used-up budget, which removes the meshes without a trace, destroying the actor turns
// the arrow into a pickup.
TEST(GameActorBase, ADestroyedActorDropsItsStuckMeshes)
{
    World world;
    world.WriteType("Data/Actors/Weapons/Object/Arrow/ARROW/ARROW.atr", "KavanPickup");
    GameActor* host = Living(world, Vec3{0, 0, 0});
    auto* arrow = new StickyMesh;
    arrow->m_host.Set(host);
    host->AddStuckMesh(arrow);
    host->Destroy();
    EXPECT_EQ(host->GetStuckMeshCount(), 0);
    EXPECT_EQ(world.game.made, (std::vector<std::string>{"KavanPickup"}));
}

// SetAIMarker filters what it is given: other has a marker type that isn't kFacing, and misnamed
// has that type but a different type key. Both are offered before the right one, so the null check
// shows that neither was taken.
TEST(GameActorBase, OnlyAFacingMarkerOfTheMarkerKeyBecomesTheFrontMarker)
{
    World world;
    GameActor* actor = Living(world, Vec3{0, 0, 0});
    auto* facing = world.Add(new AIMarker("facing", "AIMarker", ""), Vec3{0, 0, 0});
    facing->markerType = AIMarker::kFacing;
    auto* other = world.Add(new AIMarker("other", "aimarker", ""), Vec3{0, 0, 0});
    other->markerType = 2;
    auto* misnamed = world.Add(new AIMarker("misnamed", "Marker", ""), Vec3{0, 0, 0});
    misnamed->markerType = AIMarker::kFacing;
    actor->SetAIMarker(other);
    actor->SetAIMarker(misnamed);
    EXPECT_EQ(actor->GetFrontMarker(), nullptr);
    actor->SetAIMarker(facing);
    EXPECT_EQ(actor->GetFrontMarker(), facing);
    // Weak: a marker that goes reads null.
    world.level.RemoveActor(facing);
    delete facing;
    EXPECT_EQ(actor->GetFrontMarker(), nullptr);
    // Without a front marker the answer is false for whatever point is asked about.
    EXPECT_FALSE(actor->IsPointAlongMarkerFacing(Vec3{0, 0, -5}));
}

// The marker gives just the direction, and the point is measured from the actor at (1, 0, 1). For
// (1, 0, 6) the offset is +5 in z against a facing of -z, so the answer is false, although the
// point lies in front of the marker at z = 10. An offset exactly sideways, as with (6, 0, 1),
// counts as along.
TEST(GameActorBase, APointIsAlongTheMarkersFacingOnItsFrontSide)
{
    World world;
    GameActor* actor = Living(world, Vec3{1, 0, 1});
    auto* marker = world.Add(new AIMarker("facing", "AIMarker", ""), Vec3{10, 0, 10});
    // Set directly, which goes past the checks of SetAIMarker, so the marker's type needn't be
    // filled in.
    actor->SetFrontMarker(marker);  // facing -z
    struct Case {
        Vec3 point;
        bool along;
    };
    for (const Case& c : {Case{{1, 5, -4}, true}, Case{{1, 0, 6}, false}, Case{{6, 0, 1}, true},
                          Case{{1, 3, 1}, true} /* on the actor: a zero direction counts as in front */}) {
        EXPECT_EQ(actor->IsPointAlongMarkerFacing(c.point), c.along) << c.point.x << " " << c.point.z;
    }
}

TEST(GameActorBase, AccessoriesAreSpawnedAtTheirHotPointsWhenSetUp)
{
    World world;
    const std::string helmet = world.WriteType("types/helmet.atr", "EnemyAccessory");
    const std::string stone = world.WriteType("types/stone.atr", "Thing");
    auto* actor = new GameActor("carrier", "Thing", "");
    // Names and points have to be in place before the actor is added, because set-up spawns the
    // accessories from them. The slots cover a good type, a type that isn't an accessory and a
    // file that doesn't exist.
    actor->m_accessories[0].name = helmet.c_str();
    actor->m_accessories[0].point = "Head";
    actor->m_accessories[1].name = stone.c_str();
    actor->m_accessories[2].name = "$/types/missing.atr";
    // Cleared before the set-up, since the accessory takes over the carrier's state when it is
    // spawned.
    actor->alive = 0;
    world.Add(actor, Vec3{2, 0, 3});
    // This one is an assert because the next checks read through the pointer.
    ASSERT_NE(actor->m_accessories[0].actor, nullptr);
    EXPECT_EQ(actor->m_accessories[0].attached, 1);
    EXPECT_EQ(actor->m_accessories[0].actor->position.x, 2.0f);
    EXPECT_STREQ(actor->m_accessories[0].actor->GetName(), "accessory");
    EXPECT_FALSE(actor->m_accessories[0].actor->IsAlive()) << "not alive with a dead carrier";
    EXPECT_EQ(actor->m_accessories[1].actor, nullptr) << "not an accessory";
    EXPECT_EQ(actor->m_accessories[2].actor, nullptr) << "no such file";
    EXPECT_EQ(actor->m_accessoriesPresent, 1);
    // The number of things made so far is the measure: a second Setup that spawned the accessories
    // again would raise it.
    const size_t made = world.game.made.size();
    actor->Setup();  // set up once
    EXPECT_EQ(world.game.made.size(), made);
    actor->DetachAccessory(actor->m_accessories[0].actor);
    EXPECT_EQ(actor->m_accessories[0].attached, 0);
    EXPECT_EQ(actor->m_accessories[0].actor, nullptr);
}

// The type file names itself as its own accessory, so each one that is set up asks for another and
// without a limit this would never end.
TEST(GameActorBase, AccessoriesThatCarryThemselvesStopNestingAfterFour)
{
    World world;
    // The log has to be collecting before the actor is added, since the nesting happens inside
    // that call.
    WorldTest::LogLines log;
    const std::string ring =
        world.WriteType("types/ring.atr", "EnemyAI", {Tools::PropertyNode::Text("AccessoryName1", "$/types/ring.atr")});
    auto* actor = new GameActor("carrier", "Thing", "");
    actor->m_accessories[0].name = ring.c_str();
    world.Add(actor, Vec3{0, 0, 0});
    int nested = 0;
    for (const std::string& key : world.game.made)
        nested += key == "EnemyAI";
    // The carrier is built with new and isn't in this count, so it covers the nested accessories
    // alone. The refusal is logged once, at the deepest one.
    EXPECT_EQ(nested, GameActor::kMaxAccessoryNesting);
    EXPECT_EQ(log.Count("nested too deep"), 1);
}

// The rider compares how far it is ahead of the leader, along the leader's facing, with the wanted
// lead m_psmPos, and moves its path follower's time to close the gap. With a facing of -z, a rider
// at z = -4 is 4 ahead.
TEST(GameActorBase, PaceKeepingStepsThePathFollowerTowardTheLeadDistance)
{
    World world;
    auto* leader = world.Add(new GameActor("leader", "Thing", ""), Vec3{0, 0, 0});
    leader->SetKavanAIType(GameActor::kPaceLeader);  // facing -z
    auto* rider = world.Add(new GameActor("rider", "Thing", ""), Vec3{0, 0, 0});
    ActorPathFollower* follower = world.simulation.CreatePathFollower();
    rider->GetExtras()->pathFollower = follower;
    Tools::PathDescription line;
    line.name = "line";
    line.type = "Open";
    for (int i = 0; i < 4; ++i) {
        Tools::PathNodeDescription node;
        node.position = {10.0f * float(i), 0.0f, 0.0f};
        node.time = i == 0 ? 0.0f : 1.0f;
        line.nodes.push_back(node);
    }
    EntryReader entry(Form::Text, Tools::PathObject(line));
    // The test owns the path and hands the follower a plain pointer, so the path has to stay alive
    // while the cases run.
    std::unique_ptr<Path> path(ReadPath(entry.Reader()));
    follower->SetPath(path.get());
    rider->m_psmOnOff = 1;
    rider->m_psmPos = 5.0f;
    // The two rates differ so that a mix-up shows: with them swapped, the second case would step
    // by -0.6 and not by -0.3.
    rider->m_psmAccel = 2.0f;
    rider->m_psmDecel = 1.0f;
    struct Case {
        float z;
        float time;
        float step;
        float timeAfter;
    };
    // Ahead by 4: within 1 of the lead, nothing. Ahead by 2: short of the
    // lead, a step of -(dt x PSMDECEL x 3). Ahead by 9: past it, a step of
    // -(dt x PSMACCEL x -4). A step that would take the time to 0 or below
    // is not made.
    const Case cases[] = {{-4.0f, 1.0f, 0.0f, 1.0f},
                          {-2.0f, 1.0f, -0.3f, 0.7f},
                          {-9.0f, 1.0f, 0.8f, 1.8f},
                          {0.0f, 0.5f, -0.5f, 0.5f}};
    // In the last case the rider is level with the leader, so the step is -(0.1 x 1 x 5) = -0.5.
    // It would take the time from 0.5 to 0, so the time stays, yet m_paceStep still holds the
    // -0.5.
    for (const Case& c : cases) {
        rider->SetPosition(Vec3{0, 0, c.z});
        follower->time = c.time;
        // Reset so that the first case, which makes no step, can't pass or fail on an old value.
        rider->m_paceStep = 0.0f;
        rider->UpdatePaceKeeping(0.1f);
        EXPECT_NEAR(rider->m_paceStep, c.step, 1e-5f) << c.z;
        EXPECT_NEAR(follower->time, c.timeAfter, 1e-5f) << c.z;
    }
}

// The unfit candidates at distance 1 are nearer than the real nearest at 3, so a filter that let
// one of them through would change the first answer. The one at 21 would fill the third place.
TEST(GameActorBase, TheNearestTargetsAreHostileLivingAndWithinRange)
{
    World world;
    Level& other = world.AddLevel("other");
    GameActor* self = Living(world, Vec3{0, 0, 0});
    auto target = [&](Level& in, const Vec3& at, int32_t type = GameActor::kHostile) {
        GameActor* t = Living(world, at);
        // Living puts its actor into the world's main level, so for another level it has to be
        // taken out and added again.
        if (&in != &world.level) {
            world.level.RemoveActor(t);
            world.AddTo(in, t, at);
        }
        t->SetKavanAIType(type);
        return t;
    };
    GameActor* far = target(world.level, {20, 0, 0});  // exactly at the range: counts
    GameActor* near = target(world.level, {0, 3, 0});
    target(world.level, {1, 0, 0}, 3);                 // not hostile
    target(world.level, {1, 0, 0})->SetHealth(0.0f, false, false);
    // An actor whose chain fire is already active is passed over.
    target(world.level, {1, 0, 0})->m_chainActive = 1;
    target(world.level, {21, 0, 0});                   // out of range
    target(other, {1, 0, 0});                          // another level
    // The third pointer starts as a made-up value that is never read through, so the null check
    // proves that the search writes the empty places too.
    GameActor *first = nullptr, *second = nullptr, *third = reinterpret_cast<GameActor*>(1);
    self->FindNearestTargets(20.0f, nullptr, &first, &second, &third);
    EXPECT_EQ(first, near);
    EXPECT_EQ(second, far);
    EXPECT_EQ(third, nullptr) << "two candidates leave the third empty";
    self->FindNearestTargets(20.0f, near, &first, &second, &third);
    EXPECT_EQ(first, far) << "the excluded one is passed over";
}

// The timer counts down from 0.5 in steps of 0.125 and reaches exactly 0 after four updates
// without firing. The fifth finds it at 0, spawns the effects and returns it to kNoChain, which
// lets the same actor be armed again for the next level.
TEST(GameActorBase, TheChainJumpsToTheNearestTargetsAfterItsDelay)
{
    World world;
    GameActor* struck = Living(world, Vec3{0, 0, 0});
    GameActor* source = Living(world, Vec3{50, 0, 0});
    // The nearest north, the second west, the third east.
    for (const Vec3& at : {Vec3{0, 0, 1}, Vec3{-2, 0, 0}, Vec3{3, 0, 0}})
        Living(world, at)->SetKavanAIType(GameActor::kHostile);
    struct Case {
        int32_t level;
        const char* effect;
    };
    for (const Case& c : {Case{0, "Chain_Fire_second.eff"}, Case{1, "Chain_Fire_third.eff"}, Case{2, nullptr}}) {
        auto& spawned = world.behaviour.particles.spawned;
        spawned.clear();
        struck->ArmChainFire(0.5f, c.level, source);
        for (int i = 0; i < 4; ++i)
            struck->UpdateChainFire(0.125f);
        EXPECT_TRUE(spawned.empty()) << "still waiting";
        EXPECT_EQ(struck->m_chainTimer, 0.0f);
        struck->UpdateChainFire(0.125f);
        EXPECT_EQ(struck->m_chainTimer, GameActor::kNoChain);
        if (!c.effect) {
            EXPECT_TRUE(spawned.empty()) << "no effect for other levels";
            continue;
        }
        // An assert, because the loop below indexes three entries.
        ASSERT_EQ(spawned.size(), 3u);
        // The third, the nearest, then the second, each half a unit toward it.
        const Vec3 at[] = {{0.5f, 0, 0}, {0, 0, 0.5f}, {-0.5f, 0, 0}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NE(spawned[i]->name.find(c.effect), std::string::npos) << spawned[i]->name;
            EXPECT_NEAR(spawned[i]->request.position.x, at[i].x, 1e-5f) << i;
            EXPECT_NEAR(spawned[i]->request.position.z, at[i].z, 1e-5f) << i;
            EXPECT_FALSE(spawned[i]->request.attached);
            EXPECT_EQ(spawned[i]->request.other, source) << "the chain's source is credited";
        }
    }
}

// The links form a loop from a to b and back to a, while c is reached through b alone. An actor
// must count as stopped before its links are followed, or the walk would go round for ever.
TEST(GameActorBase, StoppingAChainEndsEvenWhenTwoActorsLinkEachOther)
{
    World world;
    GameActor* a = Living(world, Vec3{0, 0, 0});
    GameActor* b = Living(world, Vec3{1, 0, 0});
    GameActor* c = Living(world, Vec3{2, 0, 0});
    a->StartChainFire(nullptr, 15.0f, 20.0f, 0.5f);
    b->StartChainFire(nullptr, 15.0f, 20.0f, 0.5f);
    c->StartChainFire(nullptr, 15.0f, 20.0f, 0.5f);
    // The values are stored in another order than they are passed: the last argument lands in slot
    // 0, and the 20 in slot 1.
    EXPECT_EQ(a->m_chainValues[0], 0.5f);
    EXPECT_EQ(a->m_chainValues[1], 20.0f);
    a->SetChainLink(0, b);
    b->SetChainLink(0, a);
    b->SetChainLink(1, c);
    a->StopChainFire();
    for (GameActor* actor : {a, b, c}) {
        EXPECT_EQ(actor->m_chainActive, 0);
        EXPECT_EQ(actor->GetChainLink(0), nullptr);
        EXPECT_EQ(actor->GetChainLink(1), nullptr);
    }
}

// Links and source are weak, so an actor may be deleted without telling those that point at it.
// Neither b nor source was added to a level, which is why they can be deleted directly.
TEST(GameActorBase, ChainLinksAndTheChainSourceReadNullOnceTheirActorIsGone)
{
    World world;
    GameActor* a = Living(world, Vec3{0, 0, 0});
    auto* b = new GameActor("b", "Thing", "");
    auto* source = new GameActor("source", "Thing", "");
    a->SetChainLink(1, b);
    a->StartChainFire(source, 0, 0, 0);
    delete b;
    delete source;
    EXPECT_EQ(a->GetChainLink(1), nullptr);
    EXPECT_EQ(a->GetChainSource(), nullptr);
    // Stopping has to cope with links that were set once and now read null.
    a->StopChainFire();  // nothing left to visit
}

// Respawn resets the running state but keeps the lead distance and the accessory names from the
// data. m_fdMult is the one to watch: it has a data key as well, yet it returns to 1.
TEST(GameActorBase, RespawnReturnsToTheStartValues)
{
    World world;
    GameActor* actor = Living(world, Vec3{0, 0, 0});
    actor->SetPoisoned(true);
    actor->m_fdMult = 3.0f;
    actor->m_psmPos = 7.0f;
    actor->m_navNode = 4;
    actor->m_accessories[0].name = "kept.atr";
    actor->ArmChainFire(0.5f, 1, nullptr);
    actor->Respawn();
    EXPECT_FALSE(actor->IsPoisoned());
    EXPECT_EQ(actor->m_fdMult, 1.0f);
    EXPECT_EQ(actor->m_psmPos, 7.0f) << "read from data";
    EXPECT_EQ(actor->m_navNode, -1);
    EXPECT_EQ(actor->m_chainTimer, GameActor::kNoChain);
    EXPECT_STREQ(actor->m_accessories[0].name.CStr(), "kept.atr");
}
