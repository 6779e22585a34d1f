// Particle, emitter and effect records from any bytes, loaded as the
// particle-file target loads them, then every loaded effect spawned a few
// times and run 120 frames under a camera with both render passes, their
// particles sweeping against collidable actors and drawing trails beside
// trails of their own (the swoosh file a pack holds, else the input read as
// one) that follow moving points: nothing
// reads or writes outside its memory, integer conversions stay defined, the
// live count never passes the pool and always equals the particles in the
// priority lists, trails take samples only as their budget (counted as each
// update starts) allows, their render list stays in its size, and killing everything
// leaves every list empty.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Engine/Core/Files/NormalizePath.h"
#include "Engine/Core/Files/TreeFile.h"
#include "Engine/Core/Identity/NameHash.h"
#include "Engine/Core/Math/Random.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleRenderList.h"
#include "Shared/Particle/Runtime/ParticleRenderer.h"
#include "Shared/Particle/Runtime/SubParticleEmitter.h"
#include "Shared/Particle/Swoosh/SwooshDefinition.h"
#include "Shared/Particle/Swoosh/SwooshLibrary.h"
#include "Shared/Particle/Swoosh/SwooshManager.h"
#include "Shared/Particle/Swoosh/SwooshRenderList.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "fuzz/FuzzParticleSupport.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Walks every chain and every sub-particle batch as the renderer would.
class WalkingRenderer : public ParticleRenderer {
public:
    void DrawQuads(ParticleRenderList& list, int32_t) override
    {
        for (int32_t k = list.LowestChain(); k <= list.HighestChain(); ++k) {
            for (const ParticleRenderItem* item = list.GetChain(k).first; item; item = item->m_next) {
                ++items;
                if (item->m_flags & kRenderItemSubParticles)
                    static_cast<SubParticleEmitter*>(item->m_particle)->Render([&](const auto&) { ++squares; });
            }
        }
    }
    void DrawSwooshes(const SwooshRenderList& list) override
    {
        for (int32_t i = 0; i < list.Count(); ++i) {
            const SwooshRenderItem& item = list.Item(i);
            if (item.edgeCount < 0 || item.edgeCount > SwooshRenderItem::kMaxEdges || !item.trail)
                std::abort();
            edges += item.edgeCount;
        }
    }
    int64_t items = 0;
    int64_t squares = 0;
    int64_t edges = 0;
};

// The swooshes a pack holds, else the whole input as a swoosh file.
void ParseSwooshes(SwooshLibrary& swooshes, const uint8_t* data, size_t size)
{
    TreeFile pack;
    if (pack.FromMemory(data, size)) {
        char name[kNormalizedNameCapacity];
        if (NormalizePath("\\data\\swooshes\\swooshes.swh", name, sizeof name)) {
            const int32_t index = pack.Find(name);
            const void* member = index >= 0 ? pack.MemberData(index) : nullptr;
            if (member)
                swooshes.Parse(member, int32_t(pack.Entry(index).size));
        }
        return;
    }
    swooshes.Parse(data, int32_t(size > INT32_MAX ? INT32_MAX : size));
}

int32_t CountPriorityLists(ParticleManager& manager)
{
    int32_t n = 0;
    for (int32_t k = 0; k < ParticleManager::kPriorities; ++k) {
        for (bool emitters : { true, false }) {
            Particle* tail = manager.PriorityTail(k, emitters);
            for (Particle* p = manager.PriorityHead(k, emitters)->m_priorityNext; p != tail; p = p->m_priorityNext)
                ++n;
        }
    }
    return n;
}

// A collidable actor: a box of the size, or a ball of the radius.
void AddCollider(Level& level, const Vec3& at, const Vec3& size, float radius)
{
    Actor* actor = new Actor("collider", "", "");
    actor->category = 1;
    actor->collideMask = 1;
    actor->SetPosition(at);
    Level::AddAndInitialiseActor(&level, actor, nullptr);
    actor->SetBoundingRadius(radius, radius > 0.0f);
    if (radius == 0.0f) {
        actor->collisionShapes->AddBox(size);
        actor->UpdateBoundingRadius();
        actor->RefreshSpatialHandle();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::InstallParticleInput(data, size);
    Fuzz::FuzzParticleResources resources;
    SwooshLibrary swooshes;
    ParseSwooshes(swooshes, data, size);
    {
        ParticleLibrary library;
        ParticleLoader loader(&resources);
        loader.SetSwooshLibrary(&swooshes);
        Fuzz::LoadParticleInput(library, loader, data, size);
        // Single particle files are spawned as one-particle effects, with
        // the emitter read (when there is one) and without.
        EmitterDefinition* emitter = library.FindEmitterDefinition(NameHash::Compute("b"));
        for (const char* name : { "a", "b", "c" }) {
            if (ParticleDefinition* particle = library.FindParticleDefinition(NameHash::Compute(name))) {
                String simple(name);
                simple.Append("_1Part_");
                library.AddSimpleEffect(simple, particle, emitter);
                String plain(name);
                plain.Append("_plain");
                library.AddSimpleEffect(plain, particle, nullptr);
            }
        }

        Level level("fuzz");
        Camera* camera = new Camera("camera", "", "");
        camera->SetUp();
        camera->view.SetViewport(0, 0, 640, 480);
        camera->Place(Vec3{0.0f, 2.0f, -30.0f}, Vec3{0.0f, 0.0f, 0.0f});
        level.AddActor(camera, nullptr);
        level.currentCamera = camera;
        // Actors the particles with "Collided" links sweep against: a floor
        // under the effects and a ball in their way.
        level.actorGrid->Build(Vec3{-200.0f, -200.0f, -200.0f}, Vec3{200.0f, 200.0f, 200.0f});
        AddCollider(level, Vec3{0.0f, -2.0f, 0.0f}, Vec3{100.0f, 2.0f, 100.0f}, 0.0f);
        AddCollider(level, Vec3{0.0f, 1.0f, 2.0f}, Vec3{0.0f, 0.0f, 0.0f}, 1.0f);
        {
            constexpr int32_t kPool = 200;
            constexpr int32_t kSamples = 200;
            // Points the manual trails follow; they outlive the trails.
            Vec3 points[4] = {};
            ParticleRenderList list;
            WalkingRenderer renderer;
            SwooshRenderList trailList;
            trailList.Init(kSamples);
            SwooshManager trails(kSamples, &swooshes, &loader);
            trails.SetRenderList(&trailList);
            trails.SetRenderer(&renderer);
            ParticleManager manager;
            manager.Init(&library, &trails, &loader, &list, &level, kPool);
            list.Init(&manager, int32_t(1.1 * kPool));
            manager.SetRenderer(&renderer);
            SeedRandom(1);
            Matrix view;
            camera->view.GetCameraToWorld(&view);
            const char* effects[] = { "a", "b", "c", "a_1Part_", "b_1Part_", "c_1Part_", "a_plain", "b_plain", "c_plain" };
            float time = 0.0f;
            for (int32_t frame = 0; frame < 120; ++frame) {
                if (frame % 40 == 0) {
                    for (const char* name : effects)
                        library.SpawnEffect(name, &manager, manager.m_currentTime, 0, nullptr, nullptr, 0, nullptr);
                    for (int32_t k = 0; k < 4 && k < swooshes.Count(); ++k)
                        trails.CreateSwoosh(swooshes.Get(k)->name.CStr(), &points[k], nullptr, nullptr, time, nullptr);
                }
                time += frame % 7 == 0 ? 0.25f : 1.0f / 30.0f;
                for (int32_t k = 0; k < 4; ++k)
                    points[k] = Vec3{float(k) + std::sin(time * 3.0f), std::cos(time * 2.0f), float(frame % 11)};
                manager.SetLevelTime(time);
                manager.Update();
                const int64_t trailsBefore = trails.CountTrails();
                const int64_t samplesBefore = trails.CountSamples();
                trails.Update(time);
                trails.Render(view);
                manager.Render(view, 1);
                manager.Render(view, 2);
                if (manager.m_liveCount > kPool || manager.m_liveCount != CountPriorityLists(manager))
                    std::abort();
                // The budget is counted as the update starts: below it each
                // trail may take up to the budget at once, at or above it only
                // an empty trail takes its first sample.
                const int64_t mostSamples = samplesBefore < kSamples ? samplesBefore + trailsBefore * kSamples
                                                                     : samplesBefore + trailsBefore;
                if (trails.CountSamples() > mostSamples || trailList.Count() > trailList.Size())
                    std::abort();
            }
            manager.KillAll();
            trails.Clear();
            if (manager.m_liveCount != 0 || CountPriorityLists(manager) != 0 || manager.m_liveSubParticles != 0)
                std::abort();
        }
    }
    if (resources.loaded != 0)
        std::abort();
    Fuzz::RemoveMemoryDisk();
    return 0;
}
