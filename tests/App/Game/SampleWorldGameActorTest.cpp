// The game actors in the running game: the Meadow's plain actors are the
// game's, the post by the gate is marked by its first hit and leaves with
// its death, a game actor walks its route round the gate, and a light
// follows it while it lives.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Attached/AttachedLight.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/Actors/Base/GamePlainActor.h"
#include "Shared/World/Core/ActorTypes/ModeTable.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Lighting/LightManager.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "GameFixture.h"

namespace {

// A walker of the tests: a "Walk" behaviour whose update tracks its node,
// follows its route and steers to the move target, and whose think ring
// plans the route. It may take every link and counts "StateChanged".
class RouteWalker : public GameActor {
public:
    RouteWalker() : GameActor("walker", "Walker", "") {}
    bool CanUseNavLink(NavLink*, int32_t) override { return true; }
    const BehaviourRow* GetBehaviourTable() override { return kWalk; }
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        if (id == kCauseStateChanged)
            ++stateChanges;
        GameActor::FireCause(id, other, argument);
    }
    int stateChanges = 0;
    std::vector<int32_t> nodes;

private:
    static void Walk(GameActor* actor, float dt)
    {
        auto* walker = static_cast<RouteWalker*>(actor);
        walker->UpdateNavNode();
        if (walker->nodes.empty() || walker->nodes.back() != walker->m_navNode)
            walker->nodes.push_back(walker->m_navNode);
        walker->FollowRoute();
        walker->MoveTowardPoint(walker->m_moveTarget, dt);
    }
    static constexpr ThinkStepFunction kThink[] = {GameActor::ThinkPlanRoute, nullptr};
    static constexpr BehaviourRow kWalk[] = {{1, "Walk", nullptr, Walk, nullptr, 0, 0, kThink},
                                             {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr}};
};

const ModeTableRow kStand[] = {{1, "Stand", nullptr, nullptr, nullptr, 0, 0, nullptr},
                               {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr}};

// Placed east of the gate, with gravity 0, walking.
RouteWalker* AddWalker(Level* meadow)
{
    auto* walker = new RouteWalker;
    walker->SetPosition(Vec3{6, 0, 8});
    walker->SetMaxHealth(10.0f);
    walker->SetHealth(10.0f, false, false);
    walker->m_moveSpeed = 3.0f;
    walker->m_yawTurnRate = 8.0f;
    walker->stateFlags |= Actor::kStateAlwaysUpdate;
    Level::AddAndInitialiseActor(meadow, walker, nullptr);
    walker->SetGravity(0.0f);
    walker->EnterModeRow(&kStand[0]);
    walker->on = 1;
    walker->SetBehaviour(1, false);
    return walker;
}

// The dynamic lights chosen at the point (the Meadow has none of its own).
int32_t DynamicLightsAt(Level* level, const Vec3& point)
{
    float positions[4][4], colours[4][4], speculars[4][4];
    Vec3 ambient{0.0f, 0.0f, 0.0f};
    return Simulation()->SelectLights(level, 1, point, positions, colours, speculars, &ambient);
}

// The clock read against the headless time-stamp counter, so that each
// frame is a sixtieth of a second of the game's time: the level's seconds
// these tests wait for then take a few hundred frames, not thousands.
void TimeFramesByTheClock()
{
    CalibrateTimeStampClock();
}

} // namespace

TEST_F(SampleWorld, ThePlainActorsAreGameActors)
{
    TimeFramesByTheClock();
    Start();
    Frame(2);
    Level* meadow = g_game->GetTopLevel();
    ASSERT_NE(meadow, nullptr);
    for (const char* name : {"flame", "wanderer", "keeper", "director", "beacon", "ground", "post"}) {
        Actor* actor = meadow->FindActorByName(name);
        ASSERT_NE(actor, nullptr) << name;
        EXPECT_EQ(actor->GetClassInfo(), &GamePlainActor::s_classInfo) << name;
    }
    Actor* post = meadow->FindActorByName("post");
    EXPECT_EQ(post->GetCategory() & GamePlainActor::kCategoryDestroyOnDeath, GamePlainActor::kCategoryDestroyOnDeath);
    EXPECT_EQ(post->a_fl & GamePlainActor::kHitMark, 0u);
    EXPECT_FALSE(post->ShouldUpdate()) << "far from the camera, not updated";
    // The director hits it at 3.5 s and kills it at 4 s of the level's time
    // (which its scripts slow down; it leaves the meadow at 9 s).
    for (int frame = 0; frame < 100000 && meadow->time < 3.75f; ++frame)
        Frame();
    post = meadow->FindActorByName("post");
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->GetHealth(), 10.0f);
    EXPECT_EQ(post->a_fl & GamePlainActor::kHitMark, GamePlainActor::kHitMark) << "marked by its first hit";
    EXPECT_TRUE(post->ShouldUpdate()) << "and updated from then on";
    for (int frame = 0; frame < 100000 && meadow->time < 4.25f; ++frame)
        Frame();
    EXPECT_EQ(meadow->FindActorByName("post"), nullptr) << "it left the level when it died";
}

TEST_F(SampleWorld, AGameActorWalksItsRouteRoundTheGate)
{
    TimeFramesByTheClock();
    Start();
    Frame(2);
    Level* meadow = g_game->GetTopLevel();
    ASSERT_NE(meadow, nullptr);
    NavData* graph = meadow->GetNavData();
    ASSERT_NE(graph, nullptr);
    RouteWalker* walker = AddWalker(meadow);
    const Vec3 goal{-4, 0, 8};
    walker->SetMoveGoal(goal);
    const int32_t goalNode = graph->FindNearestNode(goal);
    EXPECT_EQ(walker->m_goalNavNode, goalNode);
    const float tolerance = graph->GetNode(goalNode)->tolerance;
    // The director leaves the meadow at 9 s of the level's time.
    for (int frame = 0; frame < 100000 && meadow->time < 8.5f; ++frame) {
        Frame();
        const Vec3 d = walker->position - graph->GetNode(goalNode)->position;
        if (walker->m_navNode == goalNode && d.x * d.x + d.z * d.z < tolerance * tolerance)
            break;
    }
    const Vec3 d = walker->position - graph->GetNode(goalNode)->position;
    EXPECT_LT(d.x * d.x + d.z * d.z, tolerance * tolerance) << "within the goal node's tolerance";
    EXPECT_EQ(walker->nodes, (std::vector<int32_t>{graph->FindNearestNode(Vec3{4, 0, 8}), goalNode}))
        << "by the short cut west, as the graph's own search goes";
    EXPECT_EQ(walker->m_routeComplete, 1);
    EXPECT_EQ(walker->stateChanges, 1) << "\"StateChanged\" once, when it set out";
}

TEST_F(SampleWorld, ALightFollowsTheWalker)
{
    TimeFramesByTheClock();
    Start();
    Frame(2);
    Level* meadow = g_game->GetTopLevel();
    ASSERT_NE(meadow, nullptr);
    RouteWalker* walker = AddWalker(meadow);
    walker->SetMoveGoal(Vec3{-4, 0, 8});
    const int32_t lights = meadow->lightManager->GetLightCount();
    auto* light = new AttachedLight;
    light->SetLightColor(0x00FFE0C0);
    light->SetIntensity(1.0f);
    light->SetRadius(4.0f);
    light->lifetime = 3.0f;
    light->blinkCount = 3;
    light->blinkInterval = 0.5f;
    light->attached = 1;
    light->SetOn(true);
    light->AttachToActor(walker);
    light->SetPosition(walker->position);
    Level::AddAndInitialiseActor(meadow, light, nullptr);
    EXPECT_EQ(meadow->lightManager->GetLightCount(), lights + 1);
    const float start = meadow->time;
    int chosen = 0, dark = 0;
    for (int frame = 0; frame < 100000 && meadow->time - start < 5.0f; ++frame) {
        Frame();
        // Listed while it lives; once it is not, it is deleted.
        if (meadow->lightManager->GetLightCount() == lights)
            break;
        // The light may update before the walker: a frame behind at most.
        EXPECT_NEAR(light->position.x, walker->position.x, 0.05f);
        // Destroyed lights wait in the delete list, still listed, unchosen.
        const bool on = light->IsAlive() && light->scale.x > 0.0f;
        EXPECT_EQ(DynamicLightsAt(meadow, walker->position), on ? 1 : 0);
        (on ? chosen : dark)++;
    }
    EXPECT_GT(chosen, 60);
    EXPECT_GT(dark, 0) << "it blinked";
    EXPECT_EQ(meadow->lightManager->GetLightCount(), lights) << "gone from the light manager";
    EXPECT_NEAR(meadow->time - start, 3.0f, 0.1f) << "after its 3 s";
    EXPECT_EQ(DynamicLightsAt(meadow, walker->position), 0);
}
