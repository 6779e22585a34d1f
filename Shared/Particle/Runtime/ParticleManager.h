#pragma once
// Runs every live particle of one level: decides whether a requested
// particle may exist (live limit, spawn depth, skip chance, a per-priority
// budget over a fixed pool), creates it in a slot of its allocator, evicts
// less important emitters when the pool is full, keeps every particle in
// its intrusive lists (roots, priorities, draw orders), updates the roots
// once a frame and draws the draw-order lists in two render passes.
//
// Refused spawns answer null and leave no trace; only a spawn below the
// depth limit is logged.
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Plane.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleAllocator.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class Actor;
class EffectHandle;
class EmitterDefinition;
class Level;
class ParticleLibrary;
class ParticleLoader;
class ParticleRenderList;
class ParticleRenderer;
class SwooshManager;
struct ParticleSpawnRecord;

class ParticleManager {
public:
    static constexpr int32_t kPriorities = 5;
    static constexpr int32_t kDrawOrders = 5;
    static constexpr int32_t kSortedDrawOrder = 2;
    static constexpr int32_t kSecondPassDrawOrder = 4;
    static constexpr uint32_t kDefaultDepthLimit = 50;
    static constexpr float kDefaultGravity = -9.8f;
    // The budget's steps: frame times above each bound give its fade cut
    // and scale; at or below the last, the unloaded fade cut 0 and scale 1.
    struct BudgetStep {
        float frameTime;
        float fadeCut;
        float scale;
    };
    static constexpr BudgetStep kBudgetSteps[4] = {
        { 0.2f, 0.2f, 0.2f },
        { 0.1f, 0.15f, 0.4f },
        { 0.075f, 0.1f, 0.6f },
        { 0.05f, 0.05f, 0.8f },
    };

    ParticleManager();
    virtual ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    void Init(ParticleLibrary* library, SwooshManager* swooshManager, ParticleLoader* loader,
        ParticleRenderList* renderList, Level* world, int32_t poolSize);
    Particle* Spawn(const ParticleSpawnRecord& record);
    virtual void Update();
    void Render(const Matrix& cameraToWorld, int32_t pass);
    void KillAll();

    // The renderer each filled list goes to (null: nothing drawn).
    void SetRenderer(ParticleRenderer* renderer) { m_renderer = renderer; }
    // The level time, stored by the level service before Update.
    void SetLevelTime(float levelTime);

    void Unlink(Particle* particle);
    void Link(Particle* particle);
    void LinkPriority(Particle* particle);
    void LinkDrawOrder(Particle* particle);
    // Takes a particle out of its draw-order list only.
    void UnlinkDrawOrder(Particle* particle);
    bool CheckBudget(int32_t priority, int32_t slots);
    void UpdateBudget();
    void ComputeThresholds(float scale);
    int32_t Evict(int32_t priority, int32_t maxCount);
    void ReapDead();
    // A particle has died: the next ReapDead has work.
    void NoteDeath() { m_deathsToReap = true; }
    void BuildCullPlanes();
    bool SphereOutsideFrustum(const Vec3& centre, float radius) const;

    // Bridges the particles call.
    void AttachToActor(Actor* actor, Particle* particle);
    void DetachFromActor(Actor* actor, Particle* particle);
    Vec3 GetActorVelocity(Actor* actor) const;
    bool GetAttachTransform(const EffectHandle& handle, Vec3* position, Matrix* matrix) const;
    // The group actor of an effect (the actor it was spawned for, normally
    // the one that fired it), kept by its root: both ends weakly, so either
    // may go first. Null for none, or once the actor is gone.
    void SetGroupActor(Particle* root, Actor* actor);
    Actor* GetGroupActor(Particle* root) const;

    Vec3 GetCameraPosition() const { return Vec3{m_view.m[3][0], m_view.m[3][1], m_view.m[3][2]}; }
    Particle* GetFirstRoot() const { return m_rootList; }
    Particle* PriorityHead(int32_t priority, bool emitters) { return &m_priorityHeads[emitters ? 0 : 1][priority]; }
    Particle* PriorityTail(int32_t priority, bool emitters) { return &m_priorityTails[emitters ? 0 : 1][priority]; }
    Particle* DrawHead(int32_t order) { return &m_drawHeads[order]; }
    Particle* DrawTail(int32_t order) { return &m_drawTails[order]; }
    ParticleAllocator& GetAllocator() { return m_allocator; }

    ParticleLibrary* m_library = nullptr;
    float m_currentTime = 0.0f;
    float m_levelTime = 0.0f;
    float m_previousLevelTime = 0.0f;
    int32_t m_poolSize = 0;
    int32_t m_liveCount = 0;
    float m_timeScale = 1.0f;
    uint32_t m_depthLimit = kDefaultDepthLimit;
    float m_gravity = kDefaultGravity;
    int32_t m_culling = 1;
    int32_t m_emitterVisibility = 1;
    float m_fadeCut = 0.0f;
    float m_budgetScale = 1.0f;
    SwooshManager* m_swooshManager = nullptr;
    ParticleLoader* m_loader = nullptr;
    ParticleRenderList* m_renderList = nullptr;
    Level* m_world = nullptr;
    Matrix m_view;
    int32_t m_thresholds[kPriorities] = {};
    int32_t m_windows[kPriorities] = {};
    Vec3 m_collisionNormal { 0.0f, 0.0f, 0.0f };
    Actor* m_collisionActor = nullptr;
    // Statistics: nothing decides on them.
    int32_t m_updatedCount = 0;
    int32_t m_overflowCount = 0;
    int32_t m_evictedCount = 0;
    int32_t m_renderItemCount = 0;
    int32_t m_copyItemCount = 0;
    int32_t m_subParticleItemCount = 0;
    int32_t m_liveSubParticles = 0;
    Particle* m_rootList = nullptr;
    Plane m_planes[6] = {};
    int32_t m_planeCount = 0;
    // Set while copies are drawn: their frames end nothing.
    bool m_copyPass = false;

private:
    void LinkSentinels();

    ParticleAllocator m_allocator;
    ParticleRenderer* m_renderer = nullptr;
    bool m_deathsToReap = false;
    // Emitter definitions whose missing effect was logged.
    Vector<const EmitterDefinition*> m_unresolved;
    struct Group {
        ParticleRef root;
        ActorRef actor;
    };
    std::vector<std::unique_ptr<Group>> m_groups;
    // [0] emitters, [1] plain particles.
    Particle m_priorityHeads[2][kPriorities];
    Particle m_priorityTails[2][kPriorities];
    Particle m_drawHeads[kDrawOrders];
    Particle m_drawTails[kDrawOrders];
};
