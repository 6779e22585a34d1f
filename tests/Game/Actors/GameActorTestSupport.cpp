/*
 * Builds a small world for actor tests and takes it down again. World's constructor installs its
 * Simulation in the global services and then pushes a level onto the game, so the level's lights
 * and path followers run on the real code while the rest stays with the fakes. TestGame turns type
 * keys into actors, Frame advances the level, and Probe logs the causes fired at it. Order matters
 * at both ends: the services come before the level, and the actors go before the geometry they
 * collide with.
 */
#include "GameActorTestSupport.h"

#include "Engine/Core/Data/Iff.h"
#include "tools/ActorTypeWriter.h"
#include "Game/Actors/Base/GamePlainActor.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Enemy/TestEnemyAI.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/AI/Level/AIMarker.h"
#include "Game/Shell/GameActorFactory.h"
#include "Game/Weapons/Enemy/EnemyAccessory.h"
#include "Game/Weapons/Pickups/KavanPickup.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionStaticGeometry.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Collision/StaticGeometry.h"
#include "Shared/World/Simulation/Lighting/LevelLighting.h"
#include "Shared/World/Simulation/Lighting/LightManager.h"
#include "Shared/World/Simulation/Paths/PathLinkServices.h"

namespace GameTest {

// ---- Simulation ----

void Simulation::AttachLevel(Level* level)
{
    FakeSimulation::AttachLevel(level);
    // A light manager that is already there is kept, so attaching twice neither leaks nor replaces
    // it.
    if (!level->lightManager)
        level->lightManager = new LightManager;
}

void Simulation::DetachLevel(Level* level)
{
    delete level->lightManager;
    // Cleared so that a later AttachLevel makes a new manager instead of keeping a dangling
    // pointer.
    level->lightManager = nullptr;
    FakeSimulation::DetachLevel(level);
}

void Simulation::AddLight(Level* level, Actor* actor)
{
    FakeSimulation::AddLight(level, actor);
    // Both are told: the fake keeps its own part of the work, and the real lighting gets the light
    // that SelectLights will look for.
    LevelLighting::AddLight(level, actor);
}

void Simulation::RemoveLight(Level* level, Actor* actor)
{
    FakeSimulation::RemoveLight(level, actor);
    LevelLighting::RemoveLight(level, actor);
}

int32_t Simulation::SelectLights(Level* level, int32_t mode, const Vec3& point, LightRecords positions,
                                 LightRecords colours, LightRecords speculars, Vec3* ambient)
{
    // Answered by the real lighting alone; the fake is not asked.
    return LevelLighting::SelectLights(level, mode, point, positions, colours, speculars, ambient);
}

ActorPathFollower* Simulation::CreatePathFollower()
{
    // Followers come from PathLinkServices, so they must go back through DeletePathFollower below
    // and not through a plain delete.
    return PathLinkServices::CreatePathFollower();
}

void Simulation::DeletePathFollower(ActorPathFollower* follower)
{
    PathLinkServices::DeletePathFollower(follower);
}

void Simulation::SetFollowerPath(ActorPathFollower* follower, Path* path)
{
    PathLinkServices::SetFollowerPath(follower, path);
}

void Simulation::AttachFollower(ActorPathFollower* follower, Actor* actor)
{
    PathLinkServices::AttachFollower(follower, actor);
}

void Simulation::UpdateFollower(ActorPathFollower* follower, Actor* actor, float dt, const Vec3* offset)
{
    PathLinkServices::UpdateFollower(follower, actor, dt, offset);
}

void Simulation::PauseFollower(ActorPathFollower* follower)
{
    PathLinkServices::PauseFollower(follower);
}

void Simulation::ResumeFollower(ActorPathFollower* follower)
{
    PathLinkServices::ResumeFollower(follower);
}

int32_t Simulation::GetFollowerNode(const ActorPathFollower* follower, FollowerNode which)
{
    return PathLinkServices::GetFollowerNode(follower, which);
}

bool Simulation::FollowerNeedsAttaching(const ActorPathFollower* follower)
{
    return PathLinkServices::FollowerNeedsAttaching(follower);
}

void Simulation::SetFollowerNeedsAttaching(ActorPathFollower* follower, bool needs)
{
    PathLinkServices::SetFollowerNeedsAttaching(follower, needs);
}

void Simulation::SetFollowerTargetNode(ActorPathFollower* follower, int32_t node)
{
    PathLinkServices::SetFollowerTargetNode(follower, node);
}

int32_t Simulation::GetFollowerFirstNode(const ActorPathFollower* follower)
{
    return PathLinkServices::GetFollowerFirstNode(follower);
}

// ---- Game ----

Actor* TestGame::CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile)
{
    // Logged before any class is chosen, so keys that end as a plain actor are in the list too. A
    // null key is logged as empty text, because a std::string cannot be made from null.
    made.push_back(typeKey ? typeKey : "");
    // Case is ignored, so "enemyai" makes an EnemyAI. A null key matches nothing here and falls
    // through to the engine's kinds.
    auto is = [typeKey](const char* key) { return typeKey && CompareNoCase(typeKey, key) == 0; };
    if (is("Actor"))
        return new GamePlainActor(name, typeKey, meshFile);
    if (is("EnemyAccessory"))
        return new EnemyAccessory(name, typeKey, meshFile);
    if (is("KavanPickup"))
        return new KavanPickup(name, typeKey, meshFile);
    if (is("HumanAI"))
        return new HumanAI(name, typeKey, meshFile);
    if (is("EnemyAI"))
        return new EnemyAI(name, typeKey, meshFile);
    if (is("TestEnemyAI"))
        return new TestEnemyAI(name, typeKey, meshFile);
    if (is("EnemyWeapon"))
        return new EnemyWeapon(name, typeKey, meshFile);
    if (is("AIMarker"))
        return new AIMarker(name, typeKey, meshFile);
    // The animals and the device base through the game's own rows.
    for (const char* key : {"AnimalAI", "IndigenousAI", "AquaticAI", "AquaticIndigenousAI", "FlyingIndigenousAI",
                            "GroupAnimalAI", "SwayingTreeAI", "StackManager", "Stackable", "PlesiosaurAI", "RiderAI",
                            "MountAI", "DeviceAI", "GeneratorObject"})
        if (is(key))
            return GameActorFactory::Find(key)->create(name, typeKey, meshFile);
    // Asked after the game's own keys, so a key known to both makes the game's class. Null means
    // that the engine has no such kind.
    if (Actor* actor = CreateEngineActor(level, name, typeKey, meshFile))
        return actor;
    return new GamePlainActor(name, typeKey, meshFile);
}

// ---- World ----

World::World(const Tools::StaticGeometryWriter* geometry)
    : level(*[this] {
          // Installed before the level is made, so that it has a light manager.
          GetWorldServices().simulation = &simulation;
          game.SetDataPath(dir.Path().c_str());
          // This runs while the members are being initialised: services, simulation, dir and game
          // are declared before level and are ready, but root and the geometry members are not and
          // must not be touched here.
          return game.PushLevel(new Level("game"), 0, 0);
      }())
{
    root = new Actor("[Level]", "", "");
    // The same bit that GiveSphere puts in an actor's collideMask, which is how the spheres meet
    // the floors and walls.
    root->category = 2;
    if (geometry) {
        // Held in a member, so the buffer outlives the local Iff that reads from it.
        m_bytes = geometry->BuildFile();
        Iff file;
        file.openMemory("level.geo", m_bytes.data(), m_bytes.size());
        file.seekForm("FILE");
        // COLL is sought after FILE, which leaves the reader at the place LoadNew is given.
        file.seekForm("COLL");
        m_geometry = StaticGeometry::LoadNew(file);
        root->collisionShapes = new CollisionShapeList();
        auto* primitive = new CollisionStaticGeometry(m_geometry);
        primitive->ComputeBoundingRadius();
        root->collisionShapes->Add(primitive);
        root->collideMask = 1;
        root->stateFlags |= Actor::kStateRideable | Actor::kStateCollides;
        // So heavy that a push shared out by mass hardly moves the floor.
        root->GetPhysicsBody()->SetMass(1e30f);
        // The level's queries of volumes need its geometry.
        level.staticGeometry = m_geometry;
    }
    level.AddActor(root, nullptr);
    // The root is added and named before the actors are initialised, so it is in place when their
    // set-up runs.
    level.rootActor = root;
    level.InitialiseAllActors();
}

World::~World()
{
    // Actors destroyed but not yet deleted go first: they are in the
    // directory as well.
    level.ProcessDeleteList();
    level.directory.DeleteAll();
    level.rootActor = nullptr;
    // The level belongs to the game, which is destroyed after this body, so it must not be left
    // pointing at the deleted root or geometry.
    level.staticGeometry = nullptr;
    // Last, because the root's collision primitive was built on it. Without geometry the pointer
    // is null and the delete does nothing.
    delete m_geometry;
}

Level& World::AddLevel(const char* name)
{
    return *game.PushLevel(new Level(name), 0, 0);
}

std::string World::WriteType(const std::string& relative, const std::string& code,
                             const std::vector<Tools::PropertyNode>& variables)
{
    Tools::ActorTypeDescription type;
    // The name is the path below the data directory: "Data/A.atr" is written there and returned as
    // "$/Data/A.atr", ready to spawn from.
    type.name = "$/" + relative;
    type.code = code;
    type.hasVariables = !variables.empty();
    type.variables = variables;
    dir.Write(relative, Tools::ActorTypeText({type}));
    return type.name;
}

void World::GiveSphere(Actor* actor, float radius, uint32_t category)
{
    // Bits are added, not assigned, so what the actor had before stays set.
    actor->category |= category;
    actor->collideMask |= 2;
    actor->SetBoundingRadius(radius, true);
    actor->stateFlags |= Actor::kStateCollides;
}

void World::GiveHealth(Actor* actor, float health)
{
    // The maximum goes first, so the health is not set above the limit in force.
    actor->SetMaxHealth(health);
    actor->SetHealth(health, false, false);
}

void World::EnterActionState(Actor* actor)
{
    // Static, so the rows outlive this call, as the actor may hold on to the one it entered. The
    // second row, zero and nulls, closes the table.
    static const ModeTableRow kRow[] = {{1, "Stand", nullptr, nullptr, nullptr, 0, 0, nullptr},
                                        {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr}};
    actor->EnterModeRow(&kRow[0]);
    // Set by hand to the id of the row just entered.
    actor->GetModeState()->modeId = 1;
}

void World::Frame(float dt)
{
    level.Update(dt);
    // Runs after the update, so actors destroyed during the frame are dealt with before the test
    // looks again.
    level.ProcessDeleteList();
}

// ---- Probe ----

void Probe::FireCause(int32_t id, Actor* other, const void* argument)
{
    // Only a state change is known to carry text, so any other argument is left unread and stored
    // as "". The entry is made before the base class reacts, so causes fired from inside that
    // reaction come later in the list.
    causes.emplace_back(id, id == kCauseStateChanged && argument ? static_cast<const char*>(argument) : "");
    GameActor::FireCause(id, other, argument);
}

int32_t Probe::Count(int32_t cause) const
{
    int32_t n = 0;
    // Each comparison adds 0 or 1: with ids 3, 5, 3 logged, Count(3) gives 2.
    for (const auto& c : causes)
        n += c.first == cause;
    return n;
}

} // namespace GameTest
