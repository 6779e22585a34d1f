// The particle runtime. Items are particles (or emissions):
// - UpdateAndRender/<heap>: 10,000 live formula-driven particles (compiled
//   formulas, culling on) under 100 emitters, one update and one first
//   render pass per iteration.
// - SpawnAndReap/<heap>: effects spawned into the manager's block and reaped
//   when they die.
//   Both after a churn of spawns and deaths, the particles in the
//   allocator's block (heap 0) or each from new/delete (heap 1).
// - AllocatorTakeAndFree against NewAndDelete: the same objects from the
//   allocator's block and from new/delete, each after a churn.
// - EmitShape/<shape>/<N>: 1,000 emission points a frame on each of the 22 shapes,
//   placed at random (N = 0) and on a lattice of 40 points.
// - EmitEffects: 1,000 emissions a frame of a one-particle effect.
// - KinematicUpdate/Manager against KinematicUpdate/PlainArray: the update of
//   10,000 live kinematic particles (velocity, gravity, a speed limit; no
//   formulas, culling off) under 100 emitters, beside a loop over a plain
//   array doing the same arithmetic for each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Engine/Core/Identity/NameHash.h"
#include "Engine/Core/Math/Random.h"
#include "Shared/Particle/Definitions/EffectDefinition.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleRenderList.h"
#include "Shared/Particle/Runtime/ParticleRenderer.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

class CountingRenderer : public ParticleRenderer {
public:
    void DrawQuads(ParticleRenderList& list, int32_t) override { items += list.ItemCount(); }
    int64_t items = 0;
};

// A level with a camera, a library and a manager over a pool.
struct Scene {
    explicit Scene(int32_t pool)
    {
        SeedRandom(99);
        camera = new Camera("camera", "", "");
        camera->SetUp();
        camera->view.SetViewport(0, 0, 640, 480);
        camera->Place(Vec3{0.0f, 0.0f, -60.0f}, Vec3{0.0f, 0.0f, 0.0f});
        level.AddActor(camera, nullptr);
        level.currentCamera = camera;
        manager.Init(&library, nullptr, nullptr, &list, &level, pool);
        list.Init(&manager, int32_t(1.1 * pool));
        manager.SetRenderer(&renderer);
        camera->view.GetCameraToWorld(&view);
    }
    ~Scene() { manager.KillAll(); }

    ParticleDefinition* Particle(const char* name, float life)
    {
        auto* d = new ParticleDefinition;
        d->m_id = NameHash::Compute(name);
        d->m_lifetime = life;
        d->m_timeRate = 1.0f;
        d->m_flags |= PDF_LIMITED_LIFE;
        d->m_startScale = Vec3{1.0f, 1.0f, 1.0f};
        d->m_priority = 2;
        library.AddParticleDefinition(d);
        return d;
    }
    EmitterDefinition* Emitter(const char* name, const char* emits, float interval, int32_t total)
    {
        EmitterDefinition e;
        e.m_id = NameHash::Compute(name);
        e.m_emittedId = NameHash::Compute(emits);
        e.m_interval = interval;
        e.m_totalCount = total;
        e.m_emitChance = 0.0f;
        e.m_maxDistanceSq = -1.0f;
        e.m_flags = 0;
        library.AddEmitterDefinition(e);
        return library.FindEmitterDefinition(e.m_id);
    }
    void Effect(const char* name, const char* particle, const char* emitter)
    {
        EffectDefinition effect;
        effect.m_id = NameHash::Compute(name);
        EffectEntry entry;
        entry.m_particle = library.FindParticleDefinition(NameHash::Compute(particle));
        entry.m_emitter = emitter ? library.FindEmitterDefinition(NameHash::Compute(emitter)) : nullptr;
        entry.m_transform.SetIdentity();
        effect.AddEntry(entry);
        library.AddEffectDefinition(effect);
    }
    ::Particle* Spawn(const char* name, const Vec3& at)
    {
        Matrix m;
        m.SetIdentity();
        m.m[3][0] = at.x;
        m.m[3][1] = at.y;
        m.m[3][2] = at.z;
        return library.FindEffectDefinition(NameHash::Compute(name))
            ->Spawn(&manager, manager.m_currentTime, 1, &m, nullptr, 0, nullptr);
    }
    // Particles from the block or from new/delete; then spawns and deaths
    // of emitters and children of three lifetimes, interleaved with other
    // allocations of the heap, until every one of them has died.
    void Churn(bool heap)
    {
        manager.GetAllocator().UseHeap(heap);
        const char* kinds[3] = {"churn_a", "churn_b", "churn_c"};
        for (int32_t k = 0; k < 3; ++k) {
            char child[16];
            std::snprintf(child, sizeof child, "mote_%d", k);
            char emitter[16];
            std::snprintf(emitter, sizeof emitter, "burst_%d", k);
            char effect[24];
            std::snprintf(effect, sizeof effect, "%s_1Part_", child);
            ParticleDefinition* mote = Particle(child, 0.02f * float(k + 1));
            mote->m_priority = 0;
            ParticleDefinition* root = Particle(kinds[k], 0.03f * float(k + 1));
            root->m_flags |= PDF_NOT_DRAWN;
            root->m_priority = 0;
            Emitter(emitter, effect, 0.0f, 20 + 15 * k);
            Effect(effect, child, nullptr);
            Effect(kinds[k], kinds[k], emitter);
        }
        std::vector<std::unique_ptr<char[]>> other;
        // Within the pool: some 35 children to a root, alive for about four frames.
        const int32_t roots = manager.m_poolSize / 200;
        for (int32_t wave = 0; wave < 30; ++wave) {
            for (int32_t i = 0; i < roots; ++i) {
                Spawn(kinds[(wave + i) % 3], Vec3{0.0f, 0.0f, 0.0f});
                other.emplace_back(new char[size_t(64 + (wave * roots + i) * 37 % 700)]);
            }
            Frame(0.01f, false);
        }
        for (size_t i = 0; i < other.size(); i += 2)
            other[i].reset();
        while (manager.m_liveCount > 0)
            Frame(0.01f, false);
        m_other = std::move(other);
    }

    void Frame(float dt, bool render)
    {
        time += dt;
        manager.SetLevelTime(time);
        manager.Update();
        if (render)
            manager.Render(view, 1);
    }

    Level level { "bench" };
    Camera* camera = nullptr;
    ParticleLibrary library;
    ParticleRenderList list;
    CountingRenderer renderer;
    ParticleManager manager;
    Matrix view;
    float time = 0.0f;
    // The churn's other allocations, half of them kept for the run.
    std::vector<std::unique_ptr<char[]>> m_other;
};

void UpdateAndRender(benchmark::State& state)
{
    Scene scene(12000);
    scene.Churn(state.range(0) != 0);
    // Priority Always: the budget's random refusals stay out of the count.
    ParticleDefinition* holder = scene.Particle("holder", 1.0e6f);
    holder->m_flags |= PDF_NOT_DRAWN;
    holder->m_priority = 0;
    ParticleDefinition* spark = scene.Particle("spark", 1.0e6f);
    spark->m_priority = 0;
    spark->SetFormula(1, "t*5*sin(eir*360)");
    spark->SetFormula(2, "10*sin(t*500)");
    spark->SetFormula(3, "t*5*cos(eir*360)");
    spark->SetFormula(kFormulaFade, "0.5+sin(t*60)/2");
    spark->m_colourCount = 2;
    spark->m_colours[1] = 0xFF00FF00u;
    spark->m_colourAnimation = 1;
    spark->Finish();
    scene.Emitter("burst", "spark_1Part_", 0.0f, 100);
    scene.Effect("spark_1Part_", "spark", nullptr);
    scene.Effect("fountain", "holder", "burst");
    for (int32_t i = 0; i < 100; ++i)
        scene.Spawn("fountain", Vec3{float(i % 10) * 6.0f - 27.0f, float(i / 10) * 6.0f - 27.0f, 0.0f});
    if (scene.manager.m_liveCount != 10100)
        state.SkipWithError("the scene did not fill");
    for (auto _ : state)
        scene.Frame(1.0f / 60.0f, true);
    state.SetItemsProcessed(state.iterations() * 10000);
    state.counters["drawn"] = double(scene.renderer.items) / double(state.iterations());
    state.counters["ns/particle"] = benchmark::Counter(double(state.iterations()) * 10000.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(UpdateAndRender)->ArgName("heap")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Effects of one emitter and one particle that die at once: each iteration
// spawns 1,000 and reaps the previous 1,000.
void SpawnAndReap(benchmark::State& state)
{
    Scene scene(4000);
    scene.Churn(state.range(0) != 0);
    scene.Particle("holder", 0.0001f)->m_flags |= PDF_NOT_DRAWN;
    scene.Effect("brief", "holder", nullptr);
    for (auto _ : state) {
        for (int32_t i = 0; i < 1000; ++i)
            scene.Spawn("brief", Vec3{0.0f, 0.0f, 0.0f});
        scene.Frame(0.01f, false);
        scene.Frame(0.01f, false);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(SpawnAndReap)->ArgName("heap")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The allocator alone: 1,000 emitter and 1,000 particle slots taken and
// given back, after a churn that left every other slot taken.
void AllocatorTakeAndFree(benchmark::State& state)
{
    ParticleAllocator allocator;
    const uint32_t size = ParticleAllocator::BlockSize(0, 4000);
    std::unique_ptr<uint64_t[]> block(new uint64_t[size / 8 + 1]);
    allocator.Init(block.get(), size, 0, 4000);
    std::vector<::Particle*> kept;
    for (int32_t i = 0; i < 2000; ++i) {
        ::Particle* p = allocator.AllocParticle(false);
        if (i % 2)
            kept.push_back(p);
        else
            allocator.FreeParticle(p);
    }
    std::vector<ParticleEmitter*> emitters;
    std::vector<::Particle*> particles;
    for (auto _ : state) {
        for (int32_t i = 0; i < 1000; ++i) {
            emitters.push_back(allocator.AllocEmitter());
            particles.push_back(allocator.AllocParticle(false));
        }
        for (ParticleEmitter* e : emitters)
            allocator.FreeEmitter(e);
        for (::Particle* p : particles)
            allocator.FreeParticle(p);
        emitters.clear();
        particles.clear();
    }
    for (::Particle* p : kept)
        allocator.FreeParticle(p);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(AllocatorTakeAndFree)->Unit(benchmark::kMicrosecond);

// The same objects from new/delete, after a churn that scatters the heap.
void NewAndDelete(benchmark::State& state)
{
    std::vector<std::unique_ptr<ParticleEmitter>> live;
    std::vector<std::unique_ptr<char[]>> churn;
    for (int32_t i = 0; i < 4000; ++i)
        churn.emplace_back(new char[size_t(64 + (i * 37) % 700)]);
    for (size_t i = 0; i < churn.size(); i += 2)
        churn[i].reset();
    std::vector<std::unique_ptr<::Particle>> plain;
    for (auto _ : state) {
        for (int32_t i = 0; i < 1000; ++i) {
            live.emplace_back(new ParticleEmitter());
            plain.emplace_back(new ::Particle());
        }
        benchmark::DoNotOptimize(live.data());
        live.clear();
        plain.clear();
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(NewAndDelete)->Unit(benchmark::kMicrosecond);

void EmitShape(benchmark::State& state)
{
    Scene scene(100);
    scene.Particle("holder", 1.0e6f)->m_flags |= PDF_NOT_DRAWN;
    EmitterDefinition* e = scene.Emitter("shape", "none", 1000.0f, 0);
    e->m_firstDelay = 1000.0f;
    e->m_shape = int32_t(state.range(0));
    e->m_pointCount = int32_t(state.range(1));
    e->m_shapeSize[0] = 4.0f;
    e->m_shapeSize[1] = 6.2831855f;
    e->m_shapeSize[2] = 3.0f;
    e->m_shapeSize[3] = 5.0f;
    scene.Effect("shape", "holder", "shape");
    auto* root = static_cast<ParticleEmitter*>(scene.Spawn("shape", Vec3{0.0f, 0.0f, 0.0f}));
    float sink = 0.0f;
    for (auto _ : state) {
        for (int32_t i = 0; i < 1000; ++i) {
            Matrix m;
            m.SetIdentity();
            root->PlaceByShape(m);
            ++root->m_emittedCount;
            sink += m.m[3][0];
        }
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(EmitShape)->ArgsProduct({ benchmark::CreateDenseRange(0, 21, 1), { 0, 40 } });

void EmitEffects(benchmark::State& state)
{
    Scene scene(3000);
    scene.Particle("holder", 1.0e6f)->m_flags |= PDF_NOT_DRAWN;
    scene.Particle("spark", 0.001f);
    scene.Effect("spark_1Part_", "spark", nullptr);
    EmitterDefinition* e = scene.Emitter("spray", "spark_1Part_", 0.01f / 1000.0f, 0);
    e->m_shape = 7;
    e->m_shapeSize[0] = 4.0f;
    e->m_shapeSize[1] = 6.2831855f;
    e->m_flags = EDF_NO_VISIBILITY_TEST;
    scene.Effect("spray", "holder", "spray");
    scene.Spawn("spray", Vec3{0.0f, 0.0f, 0.0f});
    for (auto _ : state)
        scene.Frame(0.01f, false);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(EmitEffects)->Unit(benchmark::kMicrosecond);

// Kinematic particles that fall slowly for ever, 100 to each of 100 emitters.
ParticleDefinition* KinematicScene(Scene& scene)
{
    ParticleDefinition* holder = scene.Particle("holder", 1.0e6f);
    holder->m_flags |= PDF_NOT_DRAWN;
    holder->m_priority = 0;
    ParticleDefinition* mote = scene.Particle("mote", 1.0e6f);
    mote->m_priority = 0;
    mote->m_flags |= PDF_KINEMATIC;
    mote->m_velocity = Vec3{0.0f, 2.0f, 0.0f};
    mote->m_velocityVariance = Vec3{1.0f, 1.0f, 1.0f};
    mote->m_gravityScale = 0.05f;
    mote->m_weight = 1.0f;
    mote->m_maxSpeed = 1000.0f;
    scene.Emitter("motes", "mote_1Part_", 0.0f, 100);
    scene.Effect("mote_1Part_", "mote", nullptr);
    scene.Effect("cloud", "holder", "motes");
    for (int32_t i = 0; i < 100; ++i)
        scene.Spawn("cloud", Vec3{float(i % 10) * 6.0f - 27.0f, float(i / 10) * 6.0f - 27.0f, 0.0f});
    scene.manager.m_culling = 0;
    // Past the first frame, which only sets the particles up.
    scene.Frame(1.0f / 60.0f, false);
    return mote;
}

void KinematicManager(benchmark::State& state)
{
    Scene scene(12000);
    KinematicScene(scene);
    if (scene.manager.m_liveCount != 10100)
        state.SkipWithError("the scene did not fill");
    for (auto _ : state)
        scene.Frame(1.0f / 60.0f, false);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(KinematicManager)->Name("KinematicUpdate/Manager")->Unit(benchmark::kMicrosecond);

// What a kinematic particle's update computes, on a plain array: its age and
// life, its formula time, the step under gravity with the speed limit, the
// move, and its transform on its emitter's.
struct PlainMote {
    Matrix transform;
    Vec3 position, velocity, acceleration, previousPosition;
    float spawnTime, lifeTime, timeRate, previousT, gravity;
    bool alive;
    // The emitter's transform, which the particle follows.
    const Matrix* parent;
};

void KinematicPlainArray(benchmark::State& state)
{
    Scene scene(12000);
    const ParticleDefinition* d = KinematicScene(scene);
    std::vector<PlainMote> motes;
    for (const ::Particle* root = scene.manager.GetFirstRoot(); root; root = root->m_nextSibling)
        for (const ::Particle* p = static_cast<const ParticleEmitter*>(root)->GetFirstChild(); p; p = p->m_nextSibling)
            motes.push_back(PlainMote{p->m_transform, p->m_position, p->m_velocity, p->m_acceleration,
                p->m_previousPosition, p->m_spawnTime, p->m_lifeTime, p->m_timeRate, p->m_previousT, p->m_gravity,
                true, &root->m_transform});
    if (motes.size() != 10000)
        state.SkipWithError("the scene did not fill");
    float time = scene.time;
    for (auto _ : state) {
        time += 1.0f / 60.0f;
        for (PlainMote& m : motes) {
            if (!m.alive)
                continue;
            float age = time - m.spawnTime;
            if (age < 0.0f)
                age = 0.0f;
            if (m.lifeTime < age) {
                m.alive = false;
                continue;
            }
            float t = age * m.timeRate;
            if (t < 0.0f)
                t = 0.0f;
            const float dt = t - m.previousT;
            const Vec3 a = m.acceleration + Vec3{0.0f, m.gravity, 0.0f};
            const Vec3 displacement = m.velocity * dt + a * (0.5f * dt * dt);
            m.velocity += a * dt;
            if (d->m_maxSpeed >= 0.0f && m.velocity.Length() > d->m_maxSpeed)
                m.velocity.SetLength(d->m_maxSpeed);
            m.position += displacement;
            // The local transform (no turn: the identity, then the
            // position) on the emitter's, an affine product.
            Matrix local;
            local.SetIdentity();
            local.m[3][0] = m.position.x;
            local.m[3][1] = m.position.y;
            local.m[3][2] = m.position.z;
            const Matrix& e = *m.parent;
            for (int row = 0; row < 4; ++row) {
                for (int col = 0; col < 3; ++col)
                    m.transform.m[row][col] = local.m[row][0] * e.m[0][col] + local.m[row][1] * e.m[1][col]
                        + local.m[row][2] * e.m[2][col] + (row == 3 ? e.m[3][col] : 0.0f);
                m.transform.m[row][3] = row == 3 ? 1.0f : 0.0f;
            }
            m.previousT = t;
            m.previousPosition = m.position;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(KinematicPlainArray)->Name("KinematicUpdate/PlainArray")->Unit(benchmark::kMicrosecond);

} // namespace
