// The level's portal manager (its listed actors, hidden every frame; the
// calls a platform portal system would answer), and the plane-side
// records of a ride owner.
#include "Shared/World/Simulation/Portals/PortalManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Portals/PortalImplementation.h"
#include "Shared/World/Simulation/Portals/RideOwner.h"
#include "Shared/World/Simulation/Regions/RegionPortalServices.h"
#include "Shared/World/Simulation/SimulationTestSupport.h"

namespace {

class PortalManagers : public ::testing::Test {
protected:
    Actor* Make(const char* name)
    {
        auto* actor = new Actor(name, "", "");
        Level::AddAndInitialiseActor(&level, actor, nullptr);
        actor->SetVisible(true);
        return actor;
    }

    SimulationTest::TestHost host;
    WorldTest::LogLines log;
    Level level{"halls"};
};

TEST_F(PortalManagers, TheLevelMakesOneAndSaysItHasNoPlatformManager)
{
    ASSERT_NE(level.portalManager, nullptr);
    EXPECT_EQ(level.portalManager->GetLevel(), &level);
    EXPECT_EQ(log.Count("PORTAL: PRUX: NOT creating XBox Portal Manager\n"), 1);
}

TEST_F(PortalManagers, ListTwiceRemoveOnceAndHideTheListedEveryFrame)
{
    PortalManager& portals = *level.portalManager;
    Actor* door = Make("door");
    Actor* arch = Make("arch");
    Actor* wall = Make("wall");
    RegionPortalServices::AddListedPortalActor(&level, door);
    portals.AddListedActor(arch);
    portals.AddListedActor(door);
    ASSERT_EQ(portals.GetListedCount(), 3);
    RegionPortalServices::RemoveListedPortalActor(&level, door);
    ASSERT_EQ(portals.GetListedCount(), 2);
    EXPECT_EQ(portals.GetListedActor(0), arch);
    EXPECT_EQ(portals.GetListedActor(1), door);
    portals.RemoveListedActor(wall);  // not listed: nothing
    EXPECT_EQ(portals.GetListedCount(), 2);

    RegionPortalServices::DeactivatePortals(&level, nullptr);
    EXPECT_FALSE(door->IsVisible());
    EXPECT_FALSE(arch->IsVisible());
    EXPECT_TRUE(wall->IsVisible());
    // Nothing shows them again.
    EXPECT_EQ(portals.Update(nullptr), 0);
    EXPECT_FALSE(door->IsVisible());

    // A destroyed actor leaves the list before it would be hidden.
    arch->Destroy();
    level.ProcessDeleteList();
    EXPECT_EQ(portals.GetListedCount(), 1);
    portals.DeactivateAll(nullptr);

    // Loading finishes with an empty list.
    RegionPortalServices::FinishPortals(&level);
    EXPECT_EQ(portals.GetListedCount(), 0);
}

TEST_F(PortalManagers, WithoutAPlatformManagerTheOtherCallsGiveNothing)
{
    PortalManager& portals = *level.portalManager;
    Actor* door = Make("door");
    EXPECT_EQ(portals.Update(nullptr), 0);
    EXPECT_EQ(portals.AddActor(door), 0);
    EXPECT_EQ(portals.CreateActor("p", "Portal", ""), nullptr);
    // The engine factory asks the top level's manager for "Portal" only.
    host.game.levelStack.PushBack(&level);
    EXPECT_EQ(host.game.CreateEngineActor(&level, "p", "portal", ""), nullptr);
    host.game.levelStack.Erase(0, host.game.levelStack.Count());
}

// A platform portal system, as the manager would use one.
class SeeingPortals : public PortalImplementation {
public:
    explicit SeeingPortals(int32_t* deleted) : m_deleted(deleted) {}
    ~SeeingPortals() override { ++*m_deleted; }
    int32_t CheckVisibility(Camera*) override { return answer; }
    Actor* CreateActor(const char*, const char*, const char*) override { return nullptr; }
    bool AddActor(Actor* actor) override
    {
        for (Actor* a : own)
            if (a == actor)
                return false;
        own.push_back(actor);
        return true;
    }
    int32_t answer = 1;
    std::vector<Actor*> own;

private:
    int32_t* m_deleted;
};

TEST_F(PortalManagers, APlatformManagerWouldShowTheListedActors)
{
    int32_t deleted = 0;
    PortalManager& portals = *level.portalManager;
    auto* seeing = new SeeingPortals(&deleted);
    portals.SetImplementation(seeing);
    Actor* door = Make("door");
    portals.AddListedActor(door);
    portals.DeactivateAll(nullptr);
    EXPECT_FALSE(door->IsVisible());
    seeing->answer = 0;
    EXPECT_EQ(portals.Update(nullptr), 0);
    EXPECT_FALSE(door->IsVisible());
    seeing->answer = 1;
    EXPECT_EQ(portals.Update(nullptr), 1);
    EXPECT_TRUE(door->IsVisible());
    EXPECT_EQ(portals.AddActor(door), 1);
    EXPECT_EQ(portals.AddActor(door), 0);  // once
    portals.SetImplementation(nullptr);
    EXPECT_EQ(deleted, 1);
}

TEST_F(PortalManagers, PlaneSidesOfARideOwner)
{
    auto* owner = new RideOwner("ferry", "", "");
    owner->SetPosition({0, 0, 5});
    Level::AddAndInitialiseActor(&level, owner, nullptr);
    // The facing plane goes through the position (moved d along +z).
    EXPECT_EQ(owner->PlaneSide({0, 0, 5}, 0.0f), 0);  // on the plane
    EXPECT_EQ(owner->PlaneSide({0, 0, 6}, 0.0f), 1);
    EXPECT_EQ(owner->PlaneSide({3, 7, 4}, 0.0f), 0);
    EXPECT_EQ(owner->PlaneSide({0, 0, 6}, 2.0f), 0);
    owner->SetRotationEuler({0.0f, 3.14159265f, 0.0f});  // facing -z
    EXPECT_EQ(owner->PlaneSide({0, 0, 4}, 0.0f), 1);

    Actor* passenger = Make("passenger");
    passenger->SetPosition({0, 0, 3});
    EXPECT_EQ(owner->TrackPlaneSide(passenger, 0.0f), 1);
    EXPECT_EQ(owner->TrackPlaneSide(passenger, 5.0f), 0);  // a further entry
    EXPECT_EQ(owner->planeSides.Count(), 2);
    EXPECT_EQ(owner->planeSides.Find(passenger)->distance, 0.0f);
    EXPECT_EQ(owner->TrackPlaneSide(nullptr, 0.0f), 0);
    EXPECT_EQ(owner->planeSides.Count(), 2);
    EXPECT_EQ(owner->ForgetPlane(passenger), 1);
    EXPECT_EQ(owner->planeSides.Count(), 1);
    EXPECT_EQ(owner->planeSides.Find(passenger)->distance, 5.0f);

    // A destroyed key reads null; it is no longer found.
    passenger->Destroy();
    level.ProcessDeleteList();
    EXPECT_EQ(owner->ForgetPlane(passenger), 0);

    // Other actors are of no ride-owner kind: nothing is kept.
    Actor* plain = Make("plain");
    Actor* other = Make("other");
    EXPECT_EQ(plain->TrackPlaneSide(other, 0.0f), 0);
    EXPECT_EQ(plain->ForgetPlane(other), 0);
    EXPECT_TRUE(IsKindOf(&Actor::s_classInfo, &RideOwner::s_classInfo));
    EXPECT_EQ(RideOwner::s_classInfo.m_parent, &Actor::s_classInfo);
}

} // namespace
