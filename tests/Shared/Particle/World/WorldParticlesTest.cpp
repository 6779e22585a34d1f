// The level's particle service: budgets, the shared swoosh library, effect
// keys from file names, spawning particle and effect files, the frame and
// the passes, and the game's service over every level.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../ParticleTestSupport.h"
#include "../Runtime/RuntimeTestSupport.h"
#include "Engine/Core/Identity/NameHash.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleRenderList.h"
#include "Shared/Particle/Swoosh/Swoosh.h"
#include "Shared/Particle/Swoosh/SwooshManager.h"
#include "Shared/Particle/World/WorldParticleServices.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "tools/ParticleFileWriter.h"
#include "tools/SwooshFileWriter.h"

using ParticleTest::DataRoot;
using Tools::ParticleFileWriter;

namespace {

// Runs a level's particle service against definition files written to a test data root. A file
// name becomes a key, the loader fills the library under that key, and the manager spawns
// particles from the definition; Update then takes its time from level.time and Render needs the
// level's current camera. Earlier tests build WorldParticles directly through Service(), later
// ones mostly go through WorldParticleServices, which makes and frees level.particles itself. The
// swoosh library, shimmer maker, manager registry and world services are shared beyond one test,
// so what a test sets there has to be undone before it ends.
class WorldParticlesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        camera = new Camera("camera", "", "");
        camera->SetUp();
        camera->view.SetViewport(0, 0, 640, 480);
        camera->Place(Vec3{0.0f, 0.0f, -20.0f}, Vec3{0.0f, 0.0f, 0.0f});
        level.AddActor(camera, nullptr);
        level.AddCamera(camera);
        // Render draws nothing without a current camera, so the fixture sets one for the tests
        // that count draws.
        level.currentCamera = camera;
        root.WriteTextures("spark", 1);
        root.Write("\\data\\particle\\spark.parx", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
        // The effect names the same particle twice: one spawn gives two live particles from one
        // definition.
        root.Write("\\data\\particle\\fx\\burst.eff", ParticleFileWriter::Effect({ { "spark", "" }, { "spark", "" } }));
    }
    void TearDown() override
    {
        // The service goes while the level, its resources and the data root still exist. After a
        // test that has already freed it the pointer is null, and deleting null does nothing.
        delete level.particles;
        level.particles = nullptr;
    }
    WorldParticles& Service()
    {
        // Built on first use, so tests that let WorldParticleServices make the level's particles
        // start with a null pointer.
        if (!level.particles) {
            level.particles = new WorldParticles(&level);
            level.particles->SetResources(&resources);
            level.particles->Init();
        }
        return *level.particles;
    }
    DataRoot root;
    ParticleTest::RecordingResources resources;
    Level level{"particles"};
    Camera* camera = nullptr;
};

TEST_F(WorldParticlesTest, BudgetsBelowTheMinimumGetTheMinimum)
{
    struct Case {
        // Budgets are raised to at least 1000 particles and 200 swoosh samples. The render list
        // gets a tenth more items than the pool: 1000 gives 1100 and 4000 gives 4400.
        int32_t particles, swooshes, pool, samples, listItems;
    } cases[] = {
        { -1, -1, 1000, 200, 1100 },
        { 500, 150, 1000, 200, 1100 },
        { 4000, 400, 4000, 400, 4400 },
    };
    for (const Case& c : cases) {
        WorldParticles service(&level);
        // The budgets have to be set before Init, which sizes the pool and the render list from
        // them.
        service.SetBudgets(c.particles, c.swooshes);
        service.Init();
        EXPECT_EQ(service.GetPoolSize(), c.pool);
        EXPECT_EQ(service.GetManager()->m_poolSize, c.pool);
        EXPECT_EQ(service.GetSwooshSampleBudget(), c.samples);
        EXPECT_EQ(service.GetRenderList()->FreeItems(), c.listItems);
        EXPECT_EQ(service.GetManager()->m_renderList, service.GetRenderList());
    }
}

TEST_F(WorldParticlesTest, TwoLevelsShareOneSwooshLibrary)
{
    // The library is static, so this also relies on earlier tests having deleted their services.
    EXPECT_EQ(WorldParticles::GetSharedSwooshLibrary(), nullptr);
    auto* first = new WorldParticles(&level);
    auto* second = new WorldParticles(&level);
    // Built but not initialised, it takes no share in the library. It is destroyed at the end of
    // the test, after the library has gone, and must not count down either.
    WorldParticles unbuilt(&level);
    first->Init();
    second->Init();
    // A second Init replaces the parts and counts the service once.
    second->Init();
    // Three Init calls by two services count as 2.
    EXPECT_EQ(WorldParticles::GetSharedSwooshLibraryCount(), 2);
    SwooshLibrary* shared = WorldParticles::GetSharedSwooshLibrary();
    ASSERT_NE(shared, nullptr);
    // The library stays at the same address while one user is left; the last one to go deletes it.
    delete first;
    EXPECT_EQ(WorldParticles::GetSharedSwooshLibrary(), shared);
    delete second;
    EXPECT_EQ(WorldParticles::GetSharedSwooshLibrary(), nullptr);
    EXPECT_EQ(WorldParticles::GetSharedSwooshLibraryCount(), 0);
}

// Init again with particles alive: they go before the definitions they
// point into, and the new parts spawn from the files again.
TEST_F(WorldParticlesTest, SecondInitKillsTheOldParticlesFirst)
{
    WorldParticles& service = Service();
    // Three bursts leave six live particles pointing into the definitions that the second Init
    // replaces.
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(service.SpawnEffect("\\data\\particle\\fx\\burst.eff", 0, nullptr, nullptr), nullptr);
    level.time = 0.1f;
    service.Update();
    service.Init();
    // No particle is carried over, and the empty library shows that the definitions went too. The
    // share in the swoosh library is still counted once.
    EXPECT_EQ(service.GetManager()->m_liveCount, 0);
    EXPECT_EQ(service.GetLibrary()->EffectCount(), 0u);
    EXPECT_EQ(WorldParticles::GetSharedSwooshLibraryCount(), 1);
    // With the library empty, this spawn has to read the effect and its particle from the files
    // again.
    ASSERT_NE(service.SpawnEffect("\\data\\particle\\fx\\burst.eff", 0, nullptr, nullptr), nullptr);
    service.Update();
}

TEST_F(WorldParticlesTest, EffectKeysFromFileNames)
{
    struct Case {
        const char* path;
        // The key is the path below the particle folder without its extension. A path outside that
        // folder keeps its full length and loses the extension alone. In these cases .pa, .par and
        // .parx mark a particle file.
        const char* key;
        bool particle;
    } cases[] = {
        { "c:\\game\\data\\particle\\fx\\spark.parx", "fx\\spark", true },
        { "c:\\game\\data\\particle\\spark.par", "spark", true },
        { "c:\\game\\data\\particle\\burst.eff", "burst", false },
        { "c:\\game\\data\\particle\\burst.fx", "burst", false },
        { "c:\\game\\data\\particle\\burst", "burst", false },
        { "c:\\game\\data\\particle\\.parx", ".parx", false },  // a dot at the start is no extension
        { "c:\\other\\thing.pa", "c:\\other\\thing", true },
    };
    for (const Case& c : cases) {
        char key[64];
        bool particle = false;
        ASSERT_TRUE(WorldParticles::MakeEffectKey(c.path, key, sizeof key, &particle)) << c.path;
        EXPECT_STREQ(key, c.key) << c.path;
        EXPECT_EQ(particle, c.particle) << c.path;
    }
    // The key "longname" needs nine bytes with its terminator. A buffer too small makes the call
    // fail and not cut the key, since a shortened key could match another effect.
    char tiny[4];
    bool particle = false;
    EXPECT_FALSE(WorldParticles::MakeEffectKey("c:\\data\\particle\\longname.eff", tiny, sizeof tiny, &particle));
}

// Every form of one particle file's name spawns the same one-particle
// effect; the file is read once.
TEST_F(WorldParticlesTest, ParticleFilesSpawnTheirOneParticleEffect)
{
    WorldParticles& service = Service();
    // The names differ in the leading $, the slashes, the case and .par against .parx, and all
    // three lead to the key "spark".
    const char* names[] = { "$\\Data\\Particle\\spark.par", "/data/particle/spark.parx", "\\data\\particle\\SPARK.parx" };
    for (const char* name : names) {
        Particle* p = service.SpawnEffect(name, 0, nullptr, nullptr);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->GetDefinition()->m_id, NameHash::Compute("spark")) << name;
    }
    EXPECT_EQ(service.GetLibrary()->ParticleCount(), 1u);
    // The spawner works on effects, so a lone particle file gets an effect of one particle, stored
    // under its key with "_1Part_" added to keep it apart from an effect file of the same name.
    EXPECT_NE(service.GetLibrary()->FindEffectDefinition(NameHash::Compute("spark_1Part_")), nullptr);
    EXPECT_EQ(service.GetManager()->m_liveCount, 3);
}

TEST_F(WorldParticlesTest, EffectFilesAndFailures)
{
    WorldParticles& service = Service();
    Particle* root = service.SpawnEffect("$\\data\\particle\\fx\\burst.eff", 0, nullptr, nullptr);
    ASSERT_NE(root, nullptr);
    // The key keeps the folder below the particle root, so files of the same name in different
    // folders stay apart.
    EXPECT_NE(service.GetLibrary()->FindEffectDefinition(NameHash::Compute("fx\\burst")), nullptr);
    // An empty name, a null name and missing files of both kinds give null, so a caller has to
    // check the result.
    EXPECT_EQ(service.SpawnEffect("", 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(service.SpawnEffect(nullptr, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(service.SpawnEffect("\\data\\particle\\missing.parx", 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(service.SpawnEffect("\\data\\particle\\missing.eff", 0, nullptr, nullptr), nullptr);
    // The loaded definitions stay.
    EXPECT_EQ(service.GetLibrary()->ParticleCount(), 1u);

    // A second-system particle has no system to run in without a shimmer effect.
    service.GetLibrary()->FindParticleDefinition(NameHash::Compute("spark"))->m_flags |= PDF_SECOND_SYSTEM;
    // The flag was set on the definition held by the library, so this spawn sees it without
    // reading the file again. No shimmer maker is set in this test, hence the null.
    EXPECT_EQ(service.SpawnEffect("\\data\\particle\\spark.parx", 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(service.GetShimmerEffect(), nullptr);
}

// The game's shimmer effect as the effects library makes it: a manager over
// a particle manager of its own on the level's parts.
class TestShimmer : public NamedManager {
public:
    explicit TestShimmer(Level* level) : NamedManager("ShimmerEffect")
    {
        // Reads level->particles, so the service must already be stored in the level and have its
        // parts when the maker is called.
        WorldParticles* service = level->particles;
        particles.Init(service->GetLibrary(), service->GetSwooshManager(), service->GetLoader(),
                       service->GetRenderList(), level, 64);
        // Both particle managers share the render list; this leaves the level's own manager as the
        // one the list is tied to.
        service->GetRenderList()->SetManager(service->GetManager());
        ++made;
    }
    ~TestShimmer() override
    {
        // The particles use the service's library and render list, so the service has to delete
        // this effect before it frees those parts.
        particles.KillAll();
        ++deleted;
    }
    // The maker the service calls. It returns the effect, which the service later deletes, and
    // passes out the inner particle manager that second-system particles are spawned in.
    static NamedManager* Make(Level* level, ParticleManager** out)
    {
        auto* effect = new TestShimmer(level);
        *out = &effect->particles;
        return effect;
    }
    // Held by value, so it lives exactly as long as the effect, while the parts it was initialised
    // with belong to the service.
    ParticleManager particles;
    // Static counters, because the service makes and deletes the effects out of the test's sight.
    // ShimmerScope sets them back to 0.
    static int made;
    static int deleted;
};
int TestShimmer::made = 0;
int TestShimmer::deleted = 0;

// The registry and the maker for one test, gone however it ends.
struct ShimmerScope {
    ShimmerScope()
    {
        // The registry comes first, because the service registers the effect as soon as it has
        // been made.
        CreateManagerRegistry();
        WorldParticles::SetShimmerMaker(TestShimmer::Make);
        TestShimmer::made = TestShimmer::deleted = 0;
    }
    ~ShimmerScope()
    {
        // The maker is taken away before the registry, so no effect can be made that has nowhere
        // to register.
        WorldParticles::SetShimmerMaker(nullptr);
        DestroyManagerRegistry();
    }
};

// Second-system particles go to the shimmer effect's manager, made on the
// first demand and registered on; the service's end removes and deletes it.
TEST_F(WorldParticlesTest, SecondSystemParticlesRunInTheShimmerEffect)
{
    // Stands before Service(), so that the maker and the registry are there for whatever the
    // service does.
    ShimmerScope scope;
    WorldParticles& service = Service();
    ASSERT_NE(service.SpawnEffect("\\data\\particle\\spark.parx", 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(TestShimmer::made, 0) << "only second-system particles want it";
    // The flag goes on the loaded definition, so the same file name now leads to the other system.
    // The particle spawned before stays where it is.
    service.GetLibrary()->FindParticleDefinition(NameHash::Compute("spark"))->m_flags |= PDF_SECOND_SYSTEM;
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(service.SpawnEffect("\\data\\particle\\spark.parx", 0, nullptr, nullptr), nullptr);
    // Two spawns share one effect: it is made for the first and found again for the second.
    EXPECT_EQ(TestShimmer::made, 1);
    NamedManager* shimmer = service.GetShimmerEffect();
    ASSERT_NE(shimmer, nullptr);
    EXPECT_EQ(shimmer->GetState(), 1);
    // Two flagged particles in the shimmer effect's manager and the one from before the flag in
    // the level's own.
    EXPECT_EQ(service.GetShimmerParticles()->m_liveCount, 2);
    EXPECT_EQ(service.GetManager()->m_liveCount, 1);
    EXPECT_EQ(GetManagerRegistry()->FindManager("ShimmerEffect", -1), shimmer);

    // Init again replaces the parts its particles point into: it goes too.
    service.Init();
    EXPECT_EQ(TestShimmer::deleted, 1);
    // The replacement is there without another spawn.
    EXPECT_NE(service.GetShimmerEffect(), nullptr);
    EXPECT_EQ(TestShimmer::made, 2);
    // Deleted here and not left to TearDown, which runs after the scope has destroyed the registry
    // that the service removes its effect from.
    delete level.particles;
    level.particles = nullptr;
    EXPECT_EQ(TestShimmer::deleted, 2);
    EXPECT_EQ(GetManagerRegistry()->FindManager("ShimmerEffect", -1), nullptr);
}

TEST_F(WorldParticlesTest, SpawnAtAPlaceWithItsOwner)
{
    WorldParticles& service = Service();
    auto* owner = new Actor("owner", "", "");
    level.AddActor(owner, nullptr);
    // The owner is recorded for events, but the particle is not attached to it: it stays at the
    // given place and would not move with the actor.
    Particle* p = service.SpawnEffectAt(owner, "\\data\\particle\\spark.parx", Vec3{1.0f, 2.0f, 3.0f});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetRootOwner(), owner);
    EXPECT_EQ(p->GetAttachedObject(), nullptr);
    level.time = 0.1f;
    service.Update();
    // After an update the particle is still at the place it was given, so the frame did not pull
    // it to its owner.
    EXPECT_NEAR(p->GetPosition().x, 1.0f, 1e-4f);
    EXPECT_NEAR(p->GetPosition().z, 3.0f, 1e-4f);
}

// The frame carries the level's time to the manager; the passes draw only
// with a camera and live particles, and nothing happens before Init.
TEST_F(WorldParticlesTest, FrameAndPasses)
{
    // Without Init the service has no manager or render list; Update and Render must return
    // without touching them.
    WorldParticles unbuilt(&level);
    unbuilt.Update();
    unbuilt.Render(1);

    RuntimeTest::RecordingRenderer renderer;
    WorldParticles& service = Service();
    service.SetRenderer(&renderer);
    service.Render(1);
    EXPECT_TRUE(renderer.lists.empty());  // no live particle
    ASSERT_NE(service.SpawnEffect("\\data\\particle\\spark.parx", 0, nullptr, nullptr), nullptr);
    level.time = 0.5f;
    service.Update();
    // The manager takes both its clocks from level.time, so a test moves time by setting the
    // level's field before Update.
    EXPECT_EQ(service.GetManager()->m_levelTime, 0.5f);
    EXPECT_EQ(service.GetManager()->m_currentTime, 0.5f);
    service.Render(1);
    EXPECT_FALSE(renderer.lists.empty());
    // The recorder keeps adding up, so the pass without a camera is checked by the count staying
    // the same.
    const size_t drawn = renderer.lists.size();
    level.currentCamera = nullptr;
    service.Render(1);
    EXPECT_EQ(renderer.lists.size(), drawn);
    level.currentCamera = camera;
}

// The second pass draws only list 4, but with live particles anywhere it
// still sets up the culling planes and the budget from the frame time.
TEST_F(WorldParticlesTest, ASecondPassWithoutItsParticlesStillBuildsPlanesAndBudget)
{
    RuntimeTest::RecordingRenderer renderer;
    WorldParticles& service = Service();
    service.SetRenderer(&renderer);
    Particle* p = service.SpawnEffect("\\data\\particle\\spark.parx", 0, nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    // The second pass draws only list 4, so with this particle it has nothing to draw. That shows
    // the planes and budget do not depend on drawing.
    ASSERT_NE(p->GetDefinition()->m_drawOrder, 4);
    ParticleManager* manager = service.GetManager();
    // Still 0 after spawning: it is the pass that builds the planes, not Init.
    ASSERT_EQ(manager->m_planeCount, 0);
    // The expected scale, cut and threshold below belong to a frame of 0.25 s; another time here
    // would need other numbers.
    level.time = 0.25f;
    service.Update();
    service.Render(2);
    EXPECT_EQ(manager->m_planeCount, 5);
    EXPECT_FLOAT_EQ(manager->m_budgetScale, 0.2f);
    EXPECT_FLOAT_EQ(manager->m_fadeCut, 0.2f);
    EXPECT_EQ(manager->m_thresholds[1], 139);
    for (int32_t list : renderer.lists)
        EXPECT_EQ(list, 4);
}

// The game's service: a level's particles are made on first need, spawns
// carry the actor and owner, and the level's end frees everything, also
// with effects still on live actors.
TEST_F(WorldParticlesTest, GameServiceOverALevel)
{
    WorldParticleServices services;
    // Set before InitLevel, because the level's particles are made with whatever resources the
    // service has by then.
    services.SetResources(&resources);
    auto* actor = new Actor("actor", "", "");
    auto* owner = new Actor("owner", "", "");
    level.AddActor(actor, nullptr);
    level.AddActor(owner, nullptr);
    EffectSpawnRequest request;
    request.position = Vec3{0.0f, 1.0f, 0.0f};
    request.matrix.SetIdentity();
    // Row 3 of the matrix holds the translation, so this is the same height of 1 as in
    // request.position.
    request.matrix.m[3][1] = 1.0f;
    request.attached = true;
    // The spawner is what the effect hangs on; the owner is who it belongs to. They differ here so
    // that a mix-up would show.
    request.spawner = actor;
    request.owner = owner;
    services.InitLevel(&level);
    ASSERT_NE(level.particles, nullptr);
    Particle* p = services.SpawnEffect(&level, "\\data\\particle\\spark.parx", request);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetAttachedObject(), actor);
    EXPECT_EQ(services.GetOwner(p), owner);
    EXPECT_EQ(services.GetLevel(p), &level);
    EXPECT_NEAR(services.GetPosition(p).y, 1.0f, 1e-5f);
    EXPECT_TRUE(services.GetFlags(p) & kParticleHiddenWithActor);  // a root emitter
    services.SetHidden(p, true);
    EXPECT_TRUE(p->HasFlag(PF_HIDDEN));
    // The actor lists the effects attached to it, so that its own end can reach them.
    ASSERT_EQ(actor->attachedEffects.Count(), 1u);
    // Lets go of the actor without ending the effect, which lives on where it is.
    services.Release(p, false);
    EXPECT_EQ(p->GetAttachedObject(), nullptr);
    EXPECT_TRUE(p->IsAlive());
    // Let go, it leaves the actor's list: its death would no longer reach it.
    EXPECT_TRUE(actor->attachedEffects.IsEmpty());
    Particle* q = services.SpawnEffect(&level, "\\data\\particle\\spark.parx", request);
    services.Kill(q);
    EXPECT_FALSE(q->IsAlive());
    Particle* r = services.SpawnEffect(&level, "\\data\\particle\\spark.parx", request);
    ASSERT_NE(r, nullptr);
    // Finish, like Kill, leaves this single particle dead at once, without waiting for an update.
    services.Finish(r);
    EXPECT_FALSE(r->IsAlive());
    // Left attached and alive on purpose, so that ResetLevel below has an effect on a live actor
    // to clean up.
    ASSERT_NE(services.SpawnEffect(&level, "\\data\\particle\\spark.parx", request), nullptr);
    level.time = 0.1f;
    services.UpdateLevel(&level);
    services.RenderLevel(&level, 1);
    services.RenderLevel(&level, 2);
    services.ResetLevel(&level);
    // ResetLevel deletes the service and clears the pointer, which leaves TearDown nothing to
    // delete.
    EXPECT_EQ(level.particles, nullptr);
    EXPECT_EQ(services.SpawnEffect(nullptr, "\\data\\particle\\spark.parx", request), nullptr);
}

// An actor's effect belongs to its owner record (what the particles' events
// pass on), else to the actor; an attached one follows the actor's whole
// transform, so its offset turns with the actor.
TEST_F(WorldParticlesTest, AnActorsEffectBelongsToItsOwnerRecordAndTurnsWithIt)
{
    WorldParticleServices services;
    services.SetResources(&resources);
    services.InitLevel(&level);
    auto* actor = new Actor("actor", "", "");
    auto* record = new Actor("record", "", "");
    level.AddActor(actor, nullptr);
    level.AddActor(record, nullptr);
    actor->SetPosition(Vec3 { 1.0f, 0.0f, 1.0f });
    // A quarter turn about y. It swings the offset from the z axis onto the x axis, so an effect
    // that followed the position alone would end at z = 1 - 2 = -1 and not near 1.
    actor->SetRotationEuler(0.0f, 1.5707964f, 0.0f);
    const Vec3 offset { 0.0f, 0.0f, -2.0f };
    struct Case {
        Actor* owner;
        bool attached;
        // The expected owner: the record if there is one, attached or not, and the spawning actor
        // if there is none.
        Actor* rootOwner;
    };
    for (const Case& c :
        { Case { record, true, record }, Case { nullptr, true, actor }, Case { record, false, record } }) {
        EffectSpawnRequest request;
        request.matrix.SetIdentity();
        request.matrix.m[3][2] = offset.z;
        request.attached = c.attached;
        request.spawner = actor;
        request.owner = c.owner;
        Particle* p = services.SpawnEffect(&level, "\\data\\particle\\spark.parx", request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetRootOwner(), c.rootOwner);
        EXPECT_EQ(services.GetOwner(p), c.owner ? c.owner : actor);
        // An unattached effect does not follow the actor, so the turned offset is checked for
        // attached ones alone.
        if (!c.attached)
            continue;
        // Added to and not set, because the cases share one level and its time has to keep rising.
        level.time += 0.1f;
        services.UpdateLevel(&level);
        Vec3 turned;
        // The actor's own transform gives the expected offset, so the test does not depend on
        // which way a positive angle turns.
        actor->LocalToWorldDirection(turned, offset);
        EXPECT_NEAR(p->GetPosition().x, actor->position.x + turned.x, 1e-4f);
        EXPECT_NEAR(p->GetPosition().z, actor->position.z + turned.z, 1e-4f);
    }
    services.ResetLevel(&level);
}

TEST_F(WorldParticlesTest, WatchesReadNullOnceTheirParticleIsFreed)
{
    WorldParticleServices services;
    services.SetResources(&resources);
    services.InitLevel(&level);
    EffectSpawnRequest request;
    request.matrix.SetIdentity();
    Particle* ended = services.SpawnEffect(&level, "\\data\\particle\\spark.parx", request);
    Particle* living = services.SpawnEffect(&level, "\\data\\particle\\spark.parx", request);
    ASSERT_NE(ended, nullptr);
    ASSERT_NE(living, nullptr);
    std::unique_ptr<ParticleWatch> endedWatch = services.Watch(ended);
    std::unique_ptr<ParticleWatch> livingWatch = services.Watch(living);
    EXPECT_EQ(endedWatch->Get(), ended);
    // This only marks the particle dead; its slot is freed by the next update, and that is when
    // the watch turns null.
    ended->SetAlive(false);
    level.time = 0.02f;
    services.UpdateLevel(&level);
    EXPECT_EQ(endedWatch->Get(), nullptr) << "its slot was freed";
    EXPECT_EQ(livingWatch->Get(), living);
    services.ResetLevel(&level);
    // The watch outlives the particles it looks at, so the level's end has to clear it as well as
    // a single particle's death.
    EXPECT_EQ(livingWatch->Get(), nullptr) << "gone with the level's particles";
}

// The particle log: one line for each second of level time, with what runs.
TEST_F(WorldParticlesTest, ParticleLogWritesALineASecond)
{
    WorldParticleServices services;
    services.SetResources(&resources);
    services.SetLogOn(true);
    EffectSpawnRequest request;
    request.matrix.SetIdentity();
    // InitLevel was not called: the first spawn makes the level's particles.
    ASSERT_NE(services.SpawnEffect(&level, "\\data\\particle\\fx\\burst.eff", request), nullptr);
    RuntimeTest::LogCapture log;
    // 0.1 and 0.5 fall in second 0, 1.2 and 1.3 in second 1, and 2.0 in second 2, so five updates
    // write three lines.
    for (float t : { 0.1f, 0.5f, 1.2f, 1.3f, 2.0f }) {
        level.time = t;
        services.UpdateLevel(&level);
    }
    ASSERT_EQ(log.Count("Particles: level particles time "), 3);
    // The line from 1.2 s shows the whole second and the two particles that one burst leaves with
    // one emitter and one definition.
    EXPECT_EQ(log.Count("Particles: level particles time 1 particles 2 emitters 1 definitions 1"), 1);
    services.ResetLevel(&level);
}

// A "Collided" link read from the particle's file bounces it off an actor
// through the game's service ("ParticleB" with its normal and tangent
// factors).
TEST_F(WorldParticlesTest, CollidedLinksFromFilesBounce)
{
    Tools::LinkBlock link;
    link.cause = "Collided";
    // NormM scales the speed along the surface normal and TangM the speed along the surface: half
    // is kept of the first and four fifths of the second.
    link.events.push_back({"ParticleB", { Tools::LinkKey::Float("NormM", 0.5f), Tools::LinkKey::Float("TangM", 0.8f) }});
    root.Write("\\data\\particle\\ball.parx",
        ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues(), { link }));
    root.WriteTextures("spark", 1);
    // The grid is built before the floor is added, with bounds wide enough to hold it, since
    // collisions find actors through it.
    level.actorGrid->Build(Vec3{-100.0f, -100.0f, -100.0f}, Vec3{100.0f, 100.0f, 100.0f});
    auto* floor = new Actor("floor", "", "");
    floor->category = 1;
    floor->collideMask = 1;
    // The box is 2 high around y = -1, so its top lies at y = 0.
    floor->SetPosition(Vec3{0.0f, -1.0f, 0.0f});
    Level::AddAndInitialiseActor(&level, floor, nullptr);
    floor->SetBoundingRadius(0.0f, false);
    floor->collisionShapes->AddBox(Vec3{100.0f, 2.0f, 100.0f});
    // The radius was 0 until the box was added. It has to be worked out from the shapes first and
    // the grid entry refreshed after, or the grid would hold the floor at its old size.
    floor->UpdateBoundingRadius();
    floor->RefreshSpatialHandle();

    WorldParticleServices services;
    services.SetResources(&resources);
    // Set for the whole test because the collision reaches the particles through the world
    // services. The object is local, so the pointer is cleared again before it goes.
    GetWorldServices().particles = &services;
    // Loaded ahead of the spawn so that the definition can be changed first; the spawn then finds
    // it under the key "ball".
    ASSERT_EQ(services.LoadDefinitionFile(&level, 3, root.Resolve("\\data\\particle\\ball.parx").c_str(), "ball"), 1);
    ParticleDefinition* d = level.particles->GetLibrary()->FindParticleDefinition(NameHash::Compute("ball"));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->HasFlag(PDF_HAS_COLLISION_LINKS));
    // From here the motion is stripped of variance, gravity, drag and acceleration, so the
    // particle reaches the floor with exactly (3, -6) and the bounce can be worked out by hand.
    d->m_flags |= PDF_KINEMATIC;
    // Without a limited life the particle cannot die before it has bounced.
    d->m_flags &= ~PDF_LIMITED_LIFE;
    d->m_velocity = Vec3{3.0f, -6.0f, 0.0f};
    d->m_velocityVariance = Vec3{0.0f, 0.0f, 0.0f};
    d->m_gravityScale = 0.0f;
    d->m_gravityScaleVariance = 0.0f;
    d->m_radius = 0.1f;
    d->m_acceleration = Vec3{0.0f, 0.0f, 0.0f};
    d->m_drag = 0.0f;
    d->m_maxSpeed = -1.0f;
    // With radius 0.1 the particle touches the floor when its centre is at y = 0.1. From y = 1 at
    // 6 units a second that takes 0.15 s, about nine of the thirty frames.
    Particle* p = level.particles->SpawnEffectAt(nullptr, "\\data\\particle\\ball.parx", Vec3{0.0f, 1.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    float lowest = 1.0f;
    float rebound = 0.0f;
    float slide = 0.0f;
    for (int frame = 1; frame <= 30; ++frame) {
        level.time = frame / 60.0f;
        // Read before the update, so that the change of sign within one frame can be seen.
        const float before = p->m_velocity.y;
        services.UpdateLevel(&level);
        services.RenderLevel(&level, 1);  // the pass gives the update its view
        lowest = std::min(lowest, p->GetPosition().y);
        // Catches the first change from falling to rising; the test on rebound keeps later frames
        // from overwriting it.
        if (before < 0.0f && p->m_velocity.y > 0.0f && rebound == 0.0f) {
            rebound = p->m_velocity.y;
            slide = p->m_velocity.x;
        }
    }
    // 6 * 0.5 = 3 upwards and 3 * 0.8 = 2.4 along the floor.
    EXPECT_NEAR(rebound, 3.0f, 1e-3f);
    EXPECT_NEAR(slide, 2.4f, 1e-3f);
    // The radius of 0.1 less a small tolerance: the particle must not sink into the floor before
    // it turns.
    EXPECT_GE(lowest, 0.09f);
    GetWorldServices().particles = nullptr;
    services.ResetLevel(&level);
}

// A level unloaded while its actors still carry effects: the service goes
// first (as the level's end does), the actors' rings are emptied, nothing
// dangles.
TEST_F(WorldParticlesTest, LevelUnloadedWithEffectsOnLiveActors)
{
    WorldParticleServices services;
    services.SetResources(&resources);
    // Actor::SpawnEffect takes no service, so the actor finds it through the world services.
    GetWorldServices().particles = &services;
    {
        // A level of its own in an inner block: it and its actors are destroyed while the service
        // and the global pointer still stand.
        Level doomed("doomed");
        auto* view = new Camera("view", "", "");
        view->SetUp();
        view->view.SetViewport(0, 0, 640, 480);
        view->Place(Vec3{0.0f, 0.0f, -20.0f}, Vec3{0.0f, 0.0f, 0.0f});
        doomed.AddActor(view, nullptr);
        doomed.AddCamera(view);
        doomed.currentCamera = view;
        auto* carrier = new Actor("carrier", "", "");
        doomed.AddActor(carrier, nullptr);
        services.InitLevel(&doomed);
        for (int32_t mode : { 0, 2 })
            ASSERT_NE(carrier->SpawnEffect("\\data\\particle\\fx\\burst.eff", mode, true, false, false, false,
                          Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f}, -1, nullptr),
                nullptr);
        // Two effects give two entries, although a burst has two particles: an effect is listed
        // once and not once for each particle.
        EXPECT_EQ(carrier->attachedEffects.Count(), 2u);
        for (int frame = 1; frame <= 5; ++frame) {
            doomed.time = frame / 60.0f;
            services.UpdateLevel(&doomed);
            services.RenderLevel(&doomed, 1);
        }
        // Comes before the level's destructor, so the actors are destroyed with empty lists and do
        // not reach for freed particles.
        services.ResetLevel(&doomed);
        EXPECT_EQ(doomed.particles, nullptr);
        EXPECT_EQ(carrier->attachedEffects.Count(), 0u);
    }
    GetWorldServices().particles = nullptr;
}

TEST_F(WorldParticlesTest, PrecacheCallsReachTheLevelsLoader)
{
    WorldParticleServices services;
    services.SetResources(&resources);
    // Type 3 loads a particle file and type 5 an effect file. The result is 1 on success and 0 for
    // a missing file or an unknown type such as 9.
    EXPECT_EQ(services.LoadDefinitionFile(&level, 3, root.Resolve("\\data\\particle\\spark.parx").c_str(), "spark"), 1);
    EXPECT_EQ(services.LoadDefinitionFile(&level, 5, root.Resolve("\\data\\particle\\nothing.eff").c_str(), "nothing"), 0);
    EXPECT_EQ(services.LoadDefinitionFile(&level, 9, "x", "x"), 0);
    const std::string text = ParticleFileWriter::Effect({ { "spark", "" } });
    // Reads a definition from memory, with the name as its key. The text has no terminator to rely
    // on, so its length is passed along.
    EXPECT_EQ(services.ReadDefinition(&level, 5, text.data(), int32_t(text.size()), "one"), 1);
    // Text that does not parse gives 0, like a missing file, so precaching can go on with the next
    // definition.
    EXPECT_EQ(services.ReadDefinition(&level, 5, "garbage", 7, "bad"), 0);
    ASSERT_NE(level.particles, nullptr);
    EXPECT_NE(level.particles->GetLibrary()->FindEffectDefinition(NameHash::Compute("one")), nullptr);
    // Found under its key without a file.
    EXPECT_NE(level.particles->SpawnEffect("\\data\\particle\\one.eff", 0, nullptr, nullptr), nullptr);
    services.SetCurrentPack(&level, nullptr);
    EXPECT_EQ(level.particles->GetLoader()->GetPack(), nullptr);
}

} // namespace

namespace {

// A particle that names a swoosh leaves a trail from its first update; the
// trail outlives it until its segments age out, and the lightning's calls
// on a trail the manager has deleted since are ignored.
TEST_F(WorldParticlesTest, ParticlesLeaveTrailsThatOutliveThem)
{
    Tools::SwooshFileWriter swooshes;
    // Type 2 needs no textures, and segments live for half a second, which sets how long the trail
    // lasts after its particle.
    swooshes.Swoosh("streak").Int("TEXTYPE", 2).Float("TIME_END_SEG", 0.5f);
    // Written before Service() is called, so the file is there when Init builds the swoosh
    // library.
    root.Write("\\data\\swooshes\\swooshes.swh", swooshes.Text());
    std::vector<std::string> values = ParticleFileWriter::PartDefValues();
    // This value names the swoosh. The inner quotes belong to the file's text, where a string is
    // written in quotes.
    values[107] = "\"streak\"";
    root.Write("\\data\\particle\\streaker.parx", ParticleFileWriter::PartDef(values));

    WorldParticleServices services;
    WorldParticles& service = Service();
    SwooshManager* trails = service.GetSwooshManager();
    ASSERT_NE(trails, nullptr);
    Particle* particle = service.SpawnEffect("\\data\\particle\\streaker.par", 0, nullptr, nullptr);
    ASSERT_NE(particle, nullptr);
    // The reference is what a holder keeps. The raw pointer taken from it below is used only while
    // the trail is known to exist.
    SwooshRef ref = services.GetSwoosh(particle);
    Swoosh* trail = ref.Get();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trails->CountTrails(), 1);
    for (int frame = 1; frame <= 6; ++frame) {
        level.time = float(frame) * 0.05f;
        service.Update();
        service.Render(1);
    }
    // Six frames of 0.05 s give about one sample each; the bound leaves room for rounding at the
    // step boundary. At 0.3 s no segment has reached its life of 0.5 s.
    EXPECT_GE(trail->SampleCount(), 5);
    EXPECT_FALSE(trail->IsDetached());

    services.Kill(particle);
    // Killing the particle cuts the trail loose from its source and does not delete it.
    EXPECT_TRUE(trail->IsDetached());
    const int32_t samples = trail->SampleCount();
    level.time += 0.1f;
    service.Update();
    EXPECT_EQ(trails->CountTrails(), 1);
    // A detached trail takes no new samples, so the count can stay or fall but not rise.
    EXPECT_LE(trail->SampleCount(), samples);
    // Twenty frames are one second, twice the segment life, so the loop ends even if the trail
    // fails to expire.
    for (int frame = 0; frame < 20 && trails->CountTrails() > 0; ++frame) {
        level.time += 0.05f;
        service.Update();
    }
    EXPECT_EQ(trails->CountTrails(), 0);
    // The holder's reference reads null: the calls leave the trail alone.
    EXPECT_FALSE(ref.IsLive());
    // The three calls take the reference and not a pointer, so they can see that the trail is gone
    // and return without touching it.
    services.SetSwooshDrivenBySamples(ref);
    services.AddSwooshSample(ref, level.time, Vec3{0.0f, 0.0f, 0.0f}, Vec3{1.0f, 1.0f, 1.0f});
    services.FinishSwoosh(ref);

    // A level unloaded with a live trail frees it with the particles.
    ASSERT_NE(service.SpawnEffect("\\data\\particle\\streaker.par", 0, nullptr, nullptr), nullptr);
    // This trail is left alive for TearDown, which deletes the service together with its trails.
    EXPECT_EQ(trails->CountTrails(), 1);
}

} // namespace
