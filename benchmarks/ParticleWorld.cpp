// The level's particle service. Items are frames:
// - WorldFrame: 1,000 live particles (10 emitters of 99 plain particles)
//   in a level's WorldParticles: the frame's update and both passes.
// - CollidingFrame: 1,000 kinematic particles with a "Collided" link that
//   bounces them (0.5, 0.8) falling onto a floor actor: sweeps, responses
//   and settling; update and first pass.
// - GroupedShot: one shot effect (an emitter and two particles) spawned,
//   given a group actor or not, killed and reaped, among 100 live effects
//   of 30 particles, all of them given a group actor or none.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Engine/Core/Identity/NameHash.h"
#include "Engine/Core/Math/Random.h"
#include "Shared/Particle/Definitions/EffectDefinition.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleRenderList.h"
#include "Shared/Particle/Runtime/ParticleRenderer.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Events/Causes/CauseFactory.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Script/Link.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"

namespace {

// Takes the place of real drawing: it adds up the items handed over in each render call, so a
// frame's cost includes no graphics device.
class CountingRenderer : public ParticleRenderer {
public:
    void DrawQuads(ParticleRenderList& list, int32_t) override { items += list.ItemCount(); }
    int64_t items = 0;
};

// Answers a collision from inside a script link. It dereferences the world's current contact
// without a check, so it may be run only while a contact is being handled.
class BounceEvent : public Event {
public:
    void ExecuteAtPoint(Particle* context) override
    {
        context->ApplyCollision(*context->GetWorld()->currentContact, 0.5f, 0.8f);
    }
};

// A level with one camera and a particle service, plus helpers that must be used in order:
// register particles, build effects from them by name, spawn the effects, then step frames.
struct Scene {
    Scene()
    {
        // A fixed seed gives every run the same sequence of random numbers.
        SeedRandom(7);
        camera = new Camera("camera", "", "");
        camera->SetUp();
        camera->view.SetViewport(0, 0, 640, 480);
        camera->Place(Vec3{0.0f, 5.0f, -60.0f}, Vec3{0.0f, 0.0f, 0.0f});
        level.AddActor(camera, nullptr);
        level.AddCamera(camera);
        level.currentCamera = camera;
        service.SetRenderer(&renderer);
        // Room for all 1,000 under the per-priority budget.
        service.SetBudgets(4000, -1);
        service.Init();
    }
    // Runs before the members are destroyed, so the particles are killed while the service,
    // renderer and level still exist.
    ~Scene() { service.GetManager()->KillAll(); }

    // Registers the definition and hands back the pointer, so a caller can still change it before
    // spawning. Limited life is switched on here, and the benchmarks clear it again where
    // particles must last.
    ParticleDefinition* Particle(const char* name, float life)
    {
        auto* d = new ParticleDefinition;
        d->m_id = NameHash::Compute(name);
        d->m_lifetime = life;
        d->m_timeRate = 1.0f;
        d->m_flags |= PDF_LIMITED_LIFE;
        d->m_startScale = Vec3{1.0f, 1.0f, 1.0f};
        d->m_priority = 2;
        // Negative means no limit.
        d->m_maxSpeed = -1.0f;
        d->m_maxSpin = -1.0f;
        service.GetLibrary()->AddParticleDefinition(d);
        return d;
    }
    // Entry 0 is always "holder" and the rest are the named particle, so a count of 100 gives one
    // holder and 99 others. Both definitions must be registered first, because they are looked up
    // here.
    void Effect(const char* name, const char* particle, int32_t count)
    {
        ParticleLibrary& library = *service.GetLibrary();
        EffectDefinition effect;
        effect.m_id = NameHash::Compute(name);
        for (int32_t i = 0; i < count; ++i) {
            EffectEntry entry;
            entry.m_particle = library.FindParticleDefinition(NameHash::Compute(i == 0 ? "holder" : particle));
            entry.m_emitter = nullptr;
            entry.m_transform.SetIdentity();
            // Lays the entries out ten to a row, one unit apart: entry 37 lands at x = 7 - 5 = 2,
            // z = 3 - 5 = -2.
            entry.m_transform.m[3][0] = float(i % 10) - 5.0f;
            entry.m_transform.m[3][2] = float(i / 10) - 5.0f;
            effect.AddEntry(entry);
        }
        library.AddEffectDefinition(effect);
    }
    ::Particle* SpawnEffect(const char* name, const Vec3& at)
    {
        Matrix m;
        m.SetIdentity();
        // Row 3 of the matrix holds the translation.
        m.m[3][0] = at.x;
        m.m[3][1] = at.y;
        m.m[3][2] = at.z;
        // The lookup is used unchecked, so the effect must already be in the library. The spawn's
        // own result may be null, which GroupedShot tests for.
        return service.GetLibrary()->FindEffectDefinition(NameHash::Compute(name))
            ->Spawn(service.GetManager(), level.time, 1, &m, nullptr, 0, nullptr);
    }
    void Spawn(const char* name, const Vec3& at) { SpawnEffect(name, at); }
    // The service is not given the step; it holds the level's address, and the level's clock is
    // moved on before the update.
    void Frame(float dt, bool secondPass)
    {
        level.time += dt;
        service.Update();
        service.Render(1);
        if (secondPass)
            service.Render(2);
    }

    Level level { "bench" };
    Camera* camera = nullptr;
    CountingRenderer renderer;
    // Declared last because it takes the level's address; it is also destroyed first, before the
    // renderer it points to.
    WorldParticles service { &level };
};

void WorldFrame(benchmark::State& state)
{
    Scene scene;
    scene.Particle("holder", 1.0e6f)->m_flags &= ~PDF_LIMITED_LIFE;
    scene.Particle("dot", 1.0e6f)->m_flags &= ~PDF_LIMITED_LIFE;
    scene.Effect("cloud", "dot", 100);
    // Ten effects of 100 entries make the 1,000 particles, with centres from x = -15 to x = 12.
    for (int32_t i = 0; i < 10; ++i)
        scene.Spawn("cloud", Vec3{float(i) * 3.0f - 15.0f, 0.0f, 0.0f});
    // One frame outside the timing, so that first-frame work on new particles is not measured.
    scene.Frame(1.0f / 60.0f, true);
    for (auto _ : state)
        scene.Frame(1.0f / 60.0f, true);
    state.counters["particles"] = double(scene.service.GetManager()->m_liveCount);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(WorldFrame)->Unit(benchmark::kMicrosecond);

void CollidingFrame(benchmark::State& state)
{
    Scene scene;
    scene.level.actorGrid->Build(Vec3{-200.0f, -200.0f, -200.0f}, Vec3{200.0f, 200.0f, 200.0f});
    auto* floor = new Actor("floor", "", "");
    floor->category = 1;
    floor->collideMask = 1;
    floor->SetPosition(Vec3{0.0f, -1.0f, 0.0f});
    Level::AddAndInitialiseActor(&scene.level, floor, nullptr);
    // The floor joined the level before it had a shape. The box is added first, then the radius is
    // worked out again, and last the spatial handle is refreshed to match.
    floor->SetBoundingRadius(0.0f, false);
    floor->collisionShapes->AddBox(Vec3{200.0f, 2.0f, 200.0f});
    floor->UpdateBoundingRadius();
    floor->RefreshSpatialHandle();

    scene.Particle("holder", 1.0e6f)->m_flags &= ~PDF_LIMITED_LIFE;
    ParticleDefinition* ball = scene.Particle("ball", 1.0e6f);
    ball->m_flags &= ~PDF_LIMITED_LIFE;
    // The collision flag is set by hand, alongside the link put straight into m_links below; the
    // two have to be kept in step.
    ball->m_flags |= PDF_KINEMATIC | PDF_HAS_COLLISION_LINKS;
    ball->m_velocity = Vec3{1.0f, 3.0f, 0.5f};
    ball->m_gravityScale = 1.0f;
    ball->m_radius = 0.1f;
    auto* link = new Link();
    link->SetCause(CreateEngineCause("Collided"));
    // The link pairs the "Collided" cause with the bounce, so every ball of this definition shares
    // one event object.
    link->GetEvents().Append(new BounceEvent());
    ball->m_links.Insert(link);
    scene.Effect("rain", "ball", 100);
    for (int32_t i = 0; i < 10; ++i)
        scene.Spawn("rain", Vec3{float(i) * 3.0f - 15.0f, 2.0f, 0.0f});
    int64_t frames = 0;
    for (auto _ : state) {
        scene.Frame(1.0f / 60.0f, false);
        // Thrown again every 3 seconds so that they keep bouncing.
        if (++frames % 180 == 0) {
            // Killing and spawning 1,000 particles is kept out of the measured time. The old ones
            // go first, so the population does not double.
            state.PauseTiming();
            scene.service.GetManager()->KillAll();
            for (int32_t i = 0; i < 10; ++i)
                scene.Spawn("rain", Vec3{float(i) * 3.0f - 15.0f, 2.0f, 0.0f});
            state.ResumeTiming();
        }
    }
    state.counters["particles"] = double(scene.service.GetManager()->m_liveCount);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(CollidingFrame)->Unit(benchmark::kMicrosecond);

void GroupedShot(benchmark::State& state)
{
    const bool grouped = state.range(0) != 0;
    Scene scene;
    scene.Particle("holder", 1.0e6f)->m_flags &= ~PDF_LIMITED_LIFE;
    scene.Particle("dot", 1.0e6f)->m_flags &= ~PDF_LIMITED_LIFE;
    // 100 of these make 3,000 background particles, which fits the budget of 4,000 with room for
    // the shot.
    scene.Effect("smoke", "dot", 30);
    scene.Effect("shot", "dot", 3);
    // Added to the level in both variants, so that they differ only in the SetGroupActor calls.
    auto* shooter = new Actor("shooter", "", "");
    scene.level.AddActor(shooter, nullptr);
    int32_t effects = 0;
    for (int32_t i = 0; i < 100; ++i) {
        ::Particle* smoke = scene.SpawnEffect("smoke", Vec3{float(i % 20) * 3.0f - 30.0f, 0.0f, float(i / 20)});
        effects += smoke ? 1 : 0;
        if (smoke && grouped)
            smoke->SetGroupActor(shooter);
    }
    ParticleManager* manager = scene.service.GetManager();
    // No frame is stepped here, so the background effects are never updated or drawn; they matter
    // only by being present in the manager.
    for (auto _ : state) {
        ::Particle* shot = scene.SpawnEffect("shot", Vec3{0.0f, 1.0f, 0.0f});
        if (shot && grouped)
            shot->SetGroupActor(shooter);
        // Keeps the compiler from dropping the group lookup, whose result is otherwise unused.
        benchmark::DoNotOptimize(shot ? shot->GetGroupActor() : nullptr);
        if (shot)
            shot->Kill();
        // Reaping in every iteration keeps killed shots from piling up and changing the cost of
        // later ones.
        manager->ReapDead();
    }
    state.counters["effects"] = double(effects);
    state.counters["particles"] = double(manager->m_liveCount);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(GroupedShot)->ArgName("grouped")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

} // namespace
