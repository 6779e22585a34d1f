// Riders and mounts: the mount spawns its rider by type and seats it on its
// hot point, carries it, never collides with it and lets it go on death; a
// raised alert sends a mount to investigate; a rider that is no soldier is
// spawned but not seated; the rider's poses fall through to the soldier's
// and the creature's states.
#include <gtest/gtest.h>

#include <string>

#include "Game/AI/Riders/MountAI.h"
#include "Game/AI/Riders/RiderAI.h"
#include "../../Actors/GameActorTestSupport.h"
#include "tools/ActorTypeWriter.h"

using GameTest::World;
using Tools::PropertyNode;

namespace {

constexpr float kDt = 1.0f / 30.0f;

// A mount type riding the rider type at its hot point "Saddle", 2 up.
MountAI* Mount(World& world, const std::string& riderType, const std::string& riderPoint, const Vec3& at)
{
    static int32_t made = 0;
    Tools::ActorTypeDescription type;
    const std::string relative = "types/mount" + std::to_string(++made) + ".atr";
    type.name = "$/" + relative;
    type.code = "MountAI";
    type.hasVariables = true;
    type.variables = {PropertyNode::Text("RiderName", riderType), PropertyNode::Text("RiderPoint", riderPoint)};
    type.hotPoints = {{"Saddle", 0, {0, 2, 0}}};
    world.dir.Write(relative, Tools::ActorTypeText({type}));
    auto* mount = KindCast<MountAI>(Level::CreateActorFromTypeFile(&world.level, "mount", type.name.c_str()));
    if (!mount)
        return nullptr;
    World::GiveHealth(mount, 100.0f);
    world.Add(mount, at);
    mount->on = 1;
    mount->SetVisualAndBounds(nullptr);
    return mount;
}

} // namespace

TEST(RidersAndMounts, TheMountSeatsCarriesAndReleasesItsRider)
{
    World world;
    const std::string rider = world.WriteType("types/rider.atr", "RiderAI");
    MountAI* mount = Mount(world, rider, "Saddle", {0, 0, 0});
    ASSERT_NE(mount, nullptr);
    RiderAI* seated = AsRiderAI(mount->GetRider());
    ASSERT_NE(seated, nullptr);
    EXPECT_EQ(mount->m_hasRider, 1);
    EXPECT_STREQ(seated->GetName(), "Rider");
    EXPECT_EQ(seated->GetMount(), mount);
    EXPECT_STREQ(seated->GetCurrentBehaviourName(), "Mounted");

    mount->SetPosition(Vec3{5, 0, 5});
    mount->Draw();
    EXPECT_NEAR(seated->position.x, 5.0f, 1e-4f) << "carried on its saddle";
    EXPECT_NEAR(seated->position.y, 2.0f, 1e-4f);

    // Asked in both directions, the mount refuses its rider only.
    EXPECT_FALSE(mount->CanCollideWithActor(seated));
    EXPECT_TRUE(mount->CanCollideWithActor(mount));
    EXPECT_NE(mount->behaviourFlags & Actor::kBehaviourFiltersCollisions, 0u);
    // Through the engine's test, whichever of the two asks first.
    auto* rock = world.Add(new Actor("rock", "Thing", ""), Vec3{5, 0, 6});
    for (Actor* actor : {static_cast<Actor*>(mount), static_cast<Actor*>(seated), rock}) {
        world.GiveSphere(actor, 0.5f, 0x2);
        actor->collideMask = 0x2;
        actor->touchMask = 0;
        actor->ignoreMask = 0;
        actor->stateFlags |= Actor::kStateCollides;
    }
    EXPECT_FALSE(mount->CanCollideWith(seated));
    EXPECT_FALSE(seated->CanCollideWith(mount));
    EXPECT_TRUE(mount->CanCollideWith(rock));
    EXPECT_TRUE(rock->CanCollideWith(mount));

    mount->EnterDeath();
    EXPECT_EQ(seated->GetMount(), nullptr);
    EXPECT_STREQ(seated->GetCurrentBehaviourName(), "Patrol");
    EXPECT_EQ(mount->m_hasRider, 1) << "kept after the rider has gone";
}

TEST(RidersAndMounts, RidersThatCannotSitAndMountsWithoutRiders)
{
    World world;
    // No rider: a creature that investigates a raised alert.
    MountAI* bare = Mount(world, "", "Saddle", {0, 0, 0});
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetRider(), nullptr);
    EXPECT_EQ(bare->m_hasRider, 0);
    const std::string before = bare->GetCurrentBehaviourName();
    EXPECT_EQ(bare->OnMessage(nullptr, EnemyAI::kMessageAlertChanged, nullptr, 0), EnemyAI::kMessageHandled);
    EXPECT_EQ(std::string(bare->GetCurrentBehaviourName()), before) << "alert 0";
    bare->m_alertLevel = 2;
    bare->OnMessage(nullptr, EnemyAI::kMessageAlertChanged, nullptr, 0);
    EXPECT_STREQ(bare->GetCurrentBehaviourName(), "Investigate");

    // A rider that is no soldier is spawned but neither seated nor carried.
    const std::string creature = world.WriteType("types/creature.atr", "EnemyAI");
    MountAI* odd = Mount(world, creature, "Saddle", {20, 0, 0});
    ASSERT_NE(odd->GetRider(), nullptr);
    EXPECT_EQ(AsHumanAI(odd->GetRider()), nullptr);
    const Vec3 at = odd->GetRider()->position;
    odd->SetPosition(Vec3{30, 0, 0});
    odd->Draw();
    odd->EnterDeath();
    EXPECT_EQ(odd->GetRider()->position.x, at.x);

    // A hot point the mount lacks: seated, but never placed.
    const std::string rider = world.WriteType("types/rider2.atr", "RiderAI");
    MountAI* pointless = Mount(world, rider, "Howdah", {40, 0, 0});
    HumanAI* sitter = AsHumanAI(pointless->GetRider());
    ASSERT_NE(sitter, nullptr);
    EXPECT_EQ(sitter->GetMount(), pointless);
    sitter->SetPosition(Vec3{1, 1, 1});
    pointless->Draw();
    EXPECT_EQ(sitter->position.x, 1.0f);
}

TEST(RidersAndMounts, TheThirteenPosesAreLowPriority200RowsAfterTheSoldiers)
{
    RiderAI rider;
    EXPECT_EQ(rider.GetClassInfo()->m_parent, &HumanAI::s_classInfo);
    const char* names[] = {"RiderSetup",      "RiderIdle",        "RiderFlyUp",     "RiderFlyUpMed",  "RiderFlyUpFull",
                           "RiderFlyDown",    "RiderFlyDownMed",  "RiderFlyDownFull", "RiderFlyLeft", "RiderFlyRight",
                           "RiderEdgeLeft",   "RiderEdgeRight",   "RiderCollision"};
    int32_t own = 0;
    for (const ModeTableRow* row = rider.GetModeTable(); row->name; ++row)
        ++own;
    EXPECT_EQ(own, 13);
    for (int32_t i = 0; i < 13; ++i) {
        const ModeTableRow* row = rider.FindMode(names[i]);
        ASSERT_NE(row, nullptr) << names[i];
        EXPECT_EQ(row->id, 125 + i) << names[i];
        EXPECT_EQ(row->priority, 200) << names[i];
        EXPECT_EQ(row->flags, 0x10000000u) << names[i];
        EXPECT_EQ(row->steps, nullptr) << names[i];
    }
    EXPECT_EQ(rider.GetBehaviourTable()[0].name, nullptr) << "no behaviours of its own";
}

TEST(RidersAndMounts, TheRidersPosesFallThroughToTheSoldiersStates)
{
    World world;
    auto* rider = world.Add(new RiderAI(), Vec3{0, 0, 0});
    World::GiveHealth(rider, 100.0f);
    rider->on = 1;
    rider->SetVisualAndBounds(nullptr);
    EXPECT_EQ(rider->GetLastStateId(), 137);
    EXPECT_TRUE(rider->SetModeByName("RiderFlyLeft", false));
    EXPECT_STREQ(rider->GetModeName(), "RiderFlyLeft");
    EXPECT_TRUE(rider->SetModeByName("Idle", false)) << "the creature's state";
    EXPECT_STREQ(rider->GetModeName(), "Idle");
    EXPECT_FALSE(rider->SetModeByName("RiderSomersault", false));
    EXPECT_STREQ(rider->GetModeName(), "Idle") << "an unknown pose changes nothing";
    EXPECT_NE(rider->FindBehaviourByName("Patrol"), nullptr);
    EXPECT_NE(rider->FindBehaviourByName("Mounted"), nullptr);
    rider->Update(kDt);
}
