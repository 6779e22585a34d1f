// The sample world's force-field region: the Meadow's box over the stone's
// resting place, on from its data, halves the gravity of an actor inside
// it in the physics step; one outside falls at the full rate.
#include <gtest/gtest.h>

#include "Engine/Core/Identity/ClassInfo.h"
#include "GameFixture.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Regions/BoxRegion.h"

namespace {

class SampleWorldRegion : public GameFixture {};

TEST_F(SampleWorldRegion, TheMeadowsRegionHalvesTheGravityOfTheActorInside)
{
    Start();
    Frame(2);
    ASSERT_EQ(g_game->GetStackCount(), 1);
    Level* meadow = g_game->GetTopLevel();
    BoxRegion* region = KindCast<BoxRegion>(meadow->FindActorByName("low_gravity"));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->on, 1);
    EXPECT_EQ(region->GetData().GravityFactorY, 0.5f);
    EXPECT_FALSE(region->IsVisible());
    EXPECT_FALSE(region->IsCollidable());
    // Its scale became a box 4 x 8 x 4 around (1, 4, 6), over the stone.
    EXPECT_EQ(region->scale.y, 1.0f);
    EXPECT_TRUE(region->ContainsPoint({1, 7.5f, 6}));
    EXPECT_TRUE(region->ContainsPoint({2.9f, 0.5f, 7.9f}));
    EXPECT_FALSE(region->ContainsPoint({1, 8.5f, 6}));
    EXPECT_FALSE(region->ContainsPoint({4, 4, 6}));

    // Two falling actors, one inside and one beside it. The Meadow has no
    // static geometry, so the level's point query finds no volumes and the
    // actor is told its region as the volume tracking would tell it.
    meadow->worldSettings.gravity = Vec3{0.0f, -9.8f, 0.0f};
    Actor* inside = nullptr;
    Actor* outside = nullptr;
    for (Actor** made : {&inside, &outside}) {
        Actor* actor = new Actor(made == &inside ? "floater" : "faller", "", "");
        actor->SetPosition(made == &inside ? Vec3{1, 6, 6} : Vec3{6, 6, 6});
        Level::AddAndInitialiseActor(meadow, actor, nullptr);
        actor->GetPhysicsBody()->SetMass(1.0f);
        actor->physics->gravity = 1.0f;
        actor->SetCollidable(false);
        actor->category |= Actor::kCategoryWorld1;  // the categories the region affects ("r_at" 1)
        actor->stateFlags |= Actor::kStateTrackVolumes;
        *made = actor;
    }
    ASSERT_TRUE(region->ContainsPoint(inside->position));
    ASSERT_FALSE(region->ContainsPoint(outside->position));
    inside->GetRelations()->volumes.PushBack(ActorRef(region));
    const float dt = 1.0f / 60.0f;
    inside->Update(dt);
    outside->Update(dt);
    EXPECT_NEAR(inside->physics->velocity.y, -9.8f * 0.5f * dt, 1e-5f);
    EXPECT_NEAR(outside->physics->velocity.y, -9.8f * dt, 1e-5f);
    EXPECT_LT(outside->position.y, inside->position.y);
}

} // namespace
