#pragma once
// A small level of real actors for the event kind tests, loaded from an
// actor type file and an instance file written as text or binary: "self"
// owns the links under test, "target" and "other" are plain actors and
// "player" is the level's first player. Their type ("thing") has the test
// mesh, the modes Idle and Walk with animations and the hot point "tip".
#include <string>
#include <vector>

#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Shared/World/Events/ScriptTestSupport.h"
#include "Shared/World/Core/Game/Level.h"
#include "Support/TempDir.h"
#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/LinkBlockWriter.h"

namespace EventKindsTest {

// The actors of the yard note the calls the base actor ignores.
class NotingActor : public Actor {
public:
    using Actor::Actor;
    void OnHey(Actor* source, Actor* other, const char* text, float value) override;
    int32_t OnImpulse(int32_t kind, float value) override;
    bool AllowsSound(int32_t sound) override { return !refusesSounds && Actor::AllowsSound(sound); }
    std::vector<std::string> notes;
    bool refusesSounds = false;
};

class YardGame : public WorldTest::TestGame {
public:
    Actor* CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile) override;
    // Actors whose type key holds this text are refused (none made).
    std::string refusedTypeKey;
};

// An event entry aimed at the actor of that name (selector 21).
Tools::LinkEntry At(const std::string& kind, const std::string& actorName, std::vector<Tools::LinkKey> keys = {});
// A link raised by "Died".
Tools::LinkBlock OnDied(std::vector<Tools::LinkEntry> events);

class Yard {
public:
    // A mesh file of the data folder: a double with an animation player.
    static constexpr const char* kMeshFile = "meshes\\hero.geo";

    explicit Yard(ScriptTest::Format format);
    Yard(const Yard&) = delete;
    Yard& operator=(const Yard&) = delete;

    // Writes the files, loads the instances and initialises them; the actors' positions are
    // self (0, 0, 0), target (10, 0, 0), other (0, 0, 10), player (0, 0, -10).
    // typeLinks go into the type's "Links" block, which every actor shares.
    // objects are further top-level entries of the instance file ("Path").
    void Load(std::vector<Tools::LinkBlock> selfLinks, std::vector<Tools::LinkBlock> typeLinks = {},
              std::vector<Tools::InstanceActor> extraActors = {}, std::vector<Tools::PropertyNode> objects = {});
    Actor* Get(const char* name) const;
    NotingActor* Noting(const char* name) const { return static_cast<NotingActor*>(Get(name)); }
    // Raises "Died" on the actor.
    void Fire(const char* name = "self", Actor* instigator = nullptr);
    // Gives the actor the test mesh (a double with an animation player).
    WorldTest::FakeAnimatedMesh* GiveMesh(Actor* actor);
    // Every actor's timed controllers run for one step.
    void Step(float dt);

    ScriptTest::Format format;
    // Hot points of the shared type, set before Load.
    std::vector<Tools::TypeHotPoint> hotPoints;
    TestSupport::TempDir dir;
    WorldTest::ServicesScope services;
    WorldTest::BehaviourScope behaviour;
    WorldTest::MeshScope meshes;
    YardGame game;
    Level* level;  // on the game's stack, owned by it
};

} // namespace EventKindsTest
