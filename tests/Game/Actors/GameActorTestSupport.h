#pragma once
// A level for the game actor tests: the world core's test doubles with the
// real light manager and path followers, a game whose factory makes the
// game's classes by key, and optionally static geometry (floors and walls
// from the geometry writer) on the level's root.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Math/Vec3.h"
#include "Game/Actors/Base/GameActor.h"
#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Support/TempDir.h"
#include "tools/PropertyNode.h"
#include "tools/StaticGeometryWriter.h"

class StaticGeometry;

namespace GameTest {

// The simulation double with the real lights and path followers.
class Simulation : public WorldTest::FakeSimulation {
public:
    void AttachLevel(Level* level) override;
    void DetachLevel(Level* level) override;
    void AddLight(Level* level, Actor* actor) override;
    void RemoveLight(Level* level, Actor* actor) override;
    int32_t SelectLights(Level* level, int32_t mode, const Vec3& point, LightRecords positions, LightRecords colours,
                         LightRecords speculars, Vec3* ambient) override;
    ActorPathFollower* CreatePathFollower() override;
    void DeletePathFollower(ActorPathFollower* follower) override;
    void SetFollowerPath(ActorPathFollower* follower, Path* path) override;
    void AttachFollower(ActorPathFollower* follower, Actor* actor) override;
    void UpdateFollower(ActorPathFollower* follower, Actor* actor, float dt, const Vec3* offset) override;
    // The rest of the follower's questions, answered by the real follower.
    void PauseFollower(ActorPathFollower* follower) override;
    void ResumeFollower(ActorPathFollower* follower) override;
    int32_t GetFollowerNode(const ActorPathFollower* follower, FollowerNode which) override;
    bool FollowerNeedsAttaching(const ActorPathFollower* follower) override;
    void SetFollowerNeedsAttaching(ActorPathFollower* follower, bool needs) override;
    void SetFollowerTargetNode(ActorPathFollower* follower, int32_t node) override;
    int32_t GetFollowerFirstNode(const ActorPathFollower* follower) override;
};

// The game's classes by type key ("Actor", "EnemyAccessory", "KavanPickup",
// "HumanAI", "EnemyAI", "TestEnemyAI", "EnemyWeapon", "AIMarker"), then the
// engine's kinds, else a plain game actor. The keys it made are logged.
class TestGame : public WorldTest::TestGame {
public:
    Actor* CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile) override;
    std::vector<std::string> made;
};

class World {
public:
    // With geometry, its faces are the level root's shape (category 2).
    explicit World(const Tools::StaticGeometryWriter* geometry = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Placed, added, initialised and set up.
    template <class T>
    T* Add(T* actor, const Vec3& at)
    {
        actor->SetPosition(at);
        Level::AddAndInitialiseActor(&level, actor, nullptr);
        return actor;
    }
    template <class T>
    T* AddTo(Level& into, T* actor, const Vec3& at)
    {
        actor->SetPosition(at);
        Level::AddAndInitialiseActor(&into, actor, nullptr);
        return actor;
    }
    // A second level on the game's stack (one game a test: the game object
    // is global), now the top level.
    Level& AddLevel(const char* name);
    // A sphere shape of the radius that collides (category given).
    void GiveSphere(Actor* actor, float radius, uint32_t category);
    // A health record with the health (and the same MaxHealth).
    static void GiveHealth(Actor* actor, float health);
    // A one-row mode table entered, so the behaviour update runs.
    static void EnterActionState(Actor* actor);
    // The level's update and its delete list.
    void Frame(float dt);

    // Type files for the actors spawned by name ("$/..." under it).
    std::string WriteType(const std::string& relative, const std::string& code,
                          const std::vector<Tools::PropertyNode>& variables = {});

    WorldTest::ServicesScope services;
    Simulation simulation;
    WorldTest::BehaviourScope behaviour;
    TestSupport::TempDir dir;
    TestGame game;
    // The game's top level (it owns it).
    Level& level;
    Actor* root = nullptr;

private:
    std::vector<uint8_t> m_bytes;
    StaticGeometry* m_geometry = nullptr;
};

// A game actor whose causes are counted and whose behaviour table is
// given by the test.
class Probe : public GameActor {
public:
    Probe() : GameActor("probe", "Probe", "") {}
    const BehaviourRow* GetBehaviourTable() override { return table; }
    const BehaviourChain* GetBehaviourChain() override { return chain; }
    void FireCause(int32_t id, Actor* other, const void* argument) override;
    int32_t Count(int32_t cause) const;

    const BehaviourRow* table = nullptr;
    const BehaviourChain* chain = nullptr;
    std::vector<std::pair<int32_t, std::string>> causes;  // id, the argument as text for "StateChanged"
};

} // namespace GameTest
