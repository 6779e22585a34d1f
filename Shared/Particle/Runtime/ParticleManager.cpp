/*
 * Decides whether a particle may exist, spawns it, keeps it in lists, updates it, hands it to the
 * renderer and kills it. Spawn applies the limits, takes memory from m_allocator and then runs
 * Init, Link and an optional first Update. A linked particle sits in a priority list that Evict
 * can search, usually in a draw-order list that Render walks, and, if it has no parent, in
 * m_rootList, from which updates, reaping and killing descend. The manager's Init has to provide
 * the block before anything can spawn. Render refreshes the budget and the cull planes that later
 * emissions are tested against.
 */
#include "Shared/Particle/Runtime/ParticleManager.h"

#include <cmath>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Shared/Particle/Definitions/EffectDefinition.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Runtime/ParticleEmitter.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/Particle/Runtime/ParticleRenderList.h"
#include "Shared/Particle/Runtime/ParticleRenderer.h"
#include "Shared/Particle/Runtime/ParticleSpawnRecord.h"
#include "Shared/Particle/Runtime/SubParticle.h"
#include "Shared/Particle/Runtime/SubParticleEmitter.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

// Entry 0 goes unread: ComputeThresholds starts at 1, and Init sets the threshold of priority 0 to
// the whole pool.
constexpr float kBudgetFactors[ParticleManager::kPriorities] = { 0.0f, 0.7f, 0.6f, 0.5f, 0.4f };

void LinkAfter(Particle* at, Particle* p)
{
    p->m_drawPrevious = at;
    p->m_drawNext = at->m_drawNext;
    at->m_drawNext->m_drawPrevious = p;
    at->m_drawNext = p;
}

} // namespace

ParticleManager::ParticleManager()
{
    m_view.SetIdentity();
    Particle::InstallFormulaAccess();
    LinkSentinels();
}

ParticleManager::~ParticleManager()
{
    // Live effects sit inside the block, so they are killed before it goes back.
    if (m_library)
        KillAll();
    ParticleRef::ForgetManager(this);
    if (void* block = m_allocator.GetBlock()) {
        m_allocator.Release();
        EngineFree(block);
    }
}

void ParticleManager::SetGroupActor(Particle* root, Actor* actor)
{
    // Entries whose effect or actor is gone are dropped on the way.
    for (size_t i = m_groups.size(); i-- > 0;) {
        Group& group = *m_groups[i];
        if (group.root.Get() == root || !group.root.Get() || !group.actor.Get()) {
            // The last entry fills the gap. The walk runs from the back, so that entry has already
            // been checked.
            m_groups[i] = std::move(m_groups.back());
            m_groups.pop_back();
        }
    }
    if (!root || !actor)
        return;
    auto group = std::make_unique<Group>();
    group->root.Set(root);
    group->actor.Set(actor);
    m_groups.push_back(std::move(group));
}

Actor* ParticleManager::GetGroupActor(Particle* root) const
{
    for (const std::unique_ptr<Group>& group : m_groups)
        if (group->root.Get() == root)
            return group->actor.Get();
    return nullptr;
}

void ParticleManager::LinkSentinels()
{
    for (int32_t kind = 0; kind < 2; ++kind) {
        for (int32_t k = 0; k < kPriorities; ++k) {
            // The outer ends stay null. A particle between sentinels has links on both sides, so
            // the unlink methods can read a null previous link as not in a list.
            Particle& head = m_priorityHeads[kind][k];
            Particle& tail = m_priorityTails[kind][k];
            head.m_priorityNext = &tail;
            head.m_priorityPrevious = nullptr;
            tail.m_priorityPrevious = &head;
            tail.m_priorityNext = nullptr;
        }
    }
    for (int32_t k = 0; k < kDrawOrders; ++k) {
        m_drawHeads[k].m_drawNext = &m_drawTails[k];
        m_drawHeads[k].m_drawPrevious = nullptr;
        m_drawTails[k].m_drawPrevious = &m_drawHeads[k];
        m_drawTails[k].m_drawNext = nullptr;
    }
}

void ParticleManager::Init(ParticleLibrary* library, SwooshManager* swooshManager, ParticleLoader* loader,
    ParticleRenderList* renderList, Level* world, int32_t poolSize)
{
    m_library = library;
    m_swooshManager = swooshManager;
    m_loader = loader;
    m_renderList = renderList;
    m_world = world;
    if (renderList)
        renderList->SetManager(this);
    m_liveCount = 0;
    m_timeScale = 1.0f;
    m_depthLimit = kDefaultDepthLimit;
    m_gravity = kDefaultGravity;
    LinkSentinels();
    if (void* block = m_allocator.GetBlock()) {
        ParticleRef::ForgetManager(this);
        m_allocator.Release();
        EngineFree(block);
    }
    // A pool of 0 or less gets no block, and neither does a size that BlockSize answers with 0 or
    // an allocation that fails; Spawn then answers null.
    m_poolSize = poolSize < 0 ? 0 : poolSize;
    if (m_poolSize > 0) {
        const uint32_t size = ParticleAllocator::BlockSize(0, uint32_t(m_poolSize));
        if (void* block = size ? EngineAlloc(size) : nullptr)
            m_allocator.Init(block, size, 0, uint32_t(m_poolSize));
    }
    m_rootList = nullptr;
    m_collisionNormal = Vec3{0.0f, 0.0f, 0.0f};
    m_collisionActor = nullptr;
    m_planeCount = 0;
    m_fadeCut = 0.0f;
    m_budgetScale = 1.0f;
    m_liveSubParticles = 0;
    // Equal to the pool size, this makes CheckBudget admit priority 0 without looking at the live
    // count.
    m_thresholds[0] = m_poolSize;
    m_windows[0] = 0;
    ComputeThresholds(1.0f);
}

void ParticleManager::SetLevelTime(float levelTime)
{
    // The budget reads the unscaled level times, while effects run on m_currentTime: at a time
    // scale of 0.5, level time 10 is 5 for them.
    m_previousLevelTime = m_levelTime;
    m_levelTime = levelTime;
    m_currentTime = levelTime * m_timeScale;
}

// Above its threshold a priority is admitted by chance, over a window that ends just under 95% of
// the pool at full scale. A pool of 1000 at scale 1 gives priority 3 a threshold of 500 and a
// window of 949 - 500 = 449, as 0.95f lies slightly below 0.95 and the product is truncated. At
// scale 0.5 they are 250 and 712 - 250 = 462.
void ParticleManager::ComputeThresholds(float scale)
{
    for (int32_t k = 1; k < kPriorities; ++k) {
        m_thresholds[k] = int32_t(std::trunc(double(scale) * double(kBudgetFactors[k]) * double(m_poolSize)));
        m_windows[k] = int32_t(std::trunc(double(0.95f) * double(m_poolSize) * (1.0 + double(scale)) / 2.0)) - m_thresholds[k];
    }
}

// The chance of refusal grows with the overshoot. With threshold 500, window 449, 599 live and 1
// slot asked for, over is 100: an r of 100 or less refuses, 101 or more admits. From an over of
// 448 on, no r can admit.
bool ParticleManager::CheckBudget(int32_t priority, int32_t slots)
{
    if (m_thresholds[priority] >= m_poolSize)
        return true;
    const int64_t over = int64_t(m_liveCount) + slots - m_thresholds[priority];
    if (over <= 0)
        return true;
    if (m_windows[priority] == 0)
        return false;
    const int32_t r = Random() % m_windows[priority];
    return !(r <= over);
}

void ParticleManager::UpdateBudget()
{
    const float dt = m_levelTime - m_previousLevelTime;
    m_fadeCut = 0.0f;
    m_budgetScale = 1.0f;
    // The first step that dt exceeds wins, so the table's order decides when several match.
    for (const BudgetStep& step : kBudgetSteps) {
        if (dt > step.frameTime) {
            m_fadeCut = step.fadeCut;
            m_budgetScale = step.scale;
            break;
        }
    }
    ComputeThresholds(m_budgetScale);
}

// Takes at most one emitter per priority, from the last priority up to the one just after the
// caller's: with five priorities, a caller at 1 tries 4, 3 and 2. The lists are filled at the
// tail, so older emitters go first. Roots stay, and so do emitters in the middle of an update,
// whose code is still running further up the stack.
int32_t ParticleManager::Evict(int32_t priority, int32_t maxCount)
{
    int32_t killed = 0;
    for (int32_t j = kPriorities - 1; j > priority && killed < maxCount; --j) {
        Particle* tail = PriorityTail(j, true);
        for (Particle* p = PriorityHead(j, true)->m_priorityNext; p != tail && killed < maxCount;
             p = p->m_priorityNext) {
            if (!p->m_parent || (p->m_flags & PF_UPDATE_RUNNING))
                continue;
            p->Kill();
            ++killed;
            ++m_evictedCount;
            // p is gone after Kill, so the loop must not step on through its links.
            break;
        }
    }
    return killed;
}

Particle* ParticleManager::Spawn(const ParticleSpawnRecord& r)
{
    ParticleDefinition* d = r.m_definition;
    if (!d || !m_allocator.GetBlock())
        return nullptr;
    if (d->m_liveLimit != -1 && d->m_liveCount >= d->m_liveLimit)
        return nullptr;
    if (r.m_parent && uint32_t(r.m_parent->GetDepth()) >= m_depthLimit) {
        LogPrintf("Attempt to spawn a particle below max depth [%d].  Probably recursive spawn.  Particle: %d.\n",
            int32_t(m_depthLimit), int32_t(d->m_id));
        return nullptr;
    }
    EmitterDefinition* e = r.m_emitterDefinition;
    if (e && e->m_skipChance > 0.0f && RandomFloat(0.0f, 1.0f) <= e->m_skipChance)
        return nullptr;

    // LinkPriority clamps the same way, so the priority that passes the budget is also the one
    // whose list the particle joins.
    const int32_t priority = d->m_priority < 0 ? 0 : d->m_priority >= kPriorities ? kPriorities - 1 : d->m_priority;
    Particle* p = nullptr;
    // A plain particle needs a parent. Roots become emitters even without an emitter definition,
    // as do spawns with m_forceEmitter.
    if (r.m_parent && !r.m_forceEmitter && !e) {
        if (!CheckBudget(priority, 1))
            return nullptr;
        // Priority 0 may borrow an emitter slot. After a failure one eviction may make room for a
        // second try; the last priority has nobody below it to evict.
        p = m_allocator.AllocParticle(priority == 0);
        if (!p && priority != kPriorities - 1 && Evict(priority, 1) > 0)
            p = m_allocator.AllocParticle(priority == 0);
    } else {
        const EffectDefinition* emitted = e ? e->m_emittedEffect : nullptr;
        if (e && !emitted) {
            // Nothing to emit: a plain emitter, noted once per definition.
            bool known = false;
            for (size_t i = 0; i < m_unresolved.Count(); ++i)
                known = known || m_unresolved[i] == e;
            if (!known) {
                m_unresolved.PushBack(e);
                LogPrintf("Emitter %8x: emitted effect %8x not found, emits nothing\n", e->m_id, e->m_emittedId);
            }
        }
        if (emitted && emitted->m_entryCount == 1 && emitted->m_entries[0].m_particle
            && emitted->m_entries[0].m_particle->HasFlag(PDF_SUB_PARTICLE)) {
            // The records' slots count in the budget; an array that cannot
            // exist counts none.
            const int64_t n = e->MaxLive();
            const uint64_t bytes = uint64_t(n < 0 ? 0 : n) * ParticleAllocator::SubParticleSize();
            // With 100 records of 48 bytes and 320-byte slots, 4800 bytes take 15 slots, and the
            // budget is asked for 16 with the emitter itself.
            uint64_t k = (bytes + ParticleAllocator::ParticleSlotSize() - 1) / ParticleAllocator::ParticleSlotSize();
            if (bytes > 0xFFFFFFFFull || k > uint64_t(m_allocator.ParticleSlotCount()))
                k = 0;
            if (!CheckBudget(priority, int32_t(k) + 1))
                return nullptr;
            p = m_allocator.AllocSubEmitter();
        } else {
            if (!CheckBudget(priority, 1))
                return nullptr;
            p = m_allocator.AllocEmitter();
            if (!p && priority != kPriorities - 1 && Evict(priority, 1) > 0)
                p = m_allocator.AllocEmitter();
        }
    }
    if (!p)
        return nullptr;

    // Link reads the parent and the definition, so Init comes first; Update may emit children, so
    // it waits until p is linked.
    p->Init(r);
    Link(p);
    if (r.m_updateNow)
        p->Update(r.m_time);
    return p;
}

void ParticleManager::Link(Particle* p)
{
    // A child's sibling links belong to its parent's list and are left alone here.
    if (!p->m_parent) {
        p->m_previousSibling = nullptr;
        p->m_nextSibling = m_rootList;
        if (m_rootList)
            m_rootList->m_previousSibling = p;
        m_rootList = p;
    }
    LinkPriority(p);
    LinkDrawOrder(p);
}

void ParticleManager::LinkPriority(Particle* p)
{
    const int32_t k = p->m_definition->m_priority < 0 ? 0
        : p->m_definition->m_priority >= kPriorities  ? kPriorities - 1
                                                      : p->m_definition->m_priority;
    // Adding at the tail keeps each list in spawn order, which is what lets Evict meet the oldest
    // first. m_liveCount rises here and falls in Unlink, so it follows the priority lists, drawn
    // or not.
    Particle* tail = PriorityTail(k, p->IsEmitter());
    p->m_priorityNext = tail;
    p->m_priorityPrevious = tail->m_priorityPrevious;
    tail->m_priorityPrevious->m_priorityNext = p;
    tail->m_priorityPrevious = p;
    ++m_liveCount;
}

void ParticleManager::LinkDrawOrder(Particle* p)
{
    const ParticleDefinition& d = *p->m_definition;
    if (d.HasFlag(PDF_NOT_DRAWN) && (p->m_flags & (PF_EMITTER | PF_SUB_EMITTER)) != (PF_EMITTER | PF_SUB_EMITTER))
        return;
    int32_t order = d.m_drawOrder;
    if (order < 0 || order >= kDrawOrders)
        order = 1;
    LinkAfter(&m_drawHeads[order], p);
}

void ParticleManager::UnlinkDrawOrder(Particle* p)
{
    // Render may already have taken a faded particle out, so a null link means nothing is left to
    // do.
    if (!p->m_drawPrevious)
        return;
    p->m_drawPrevious->m_drawNext = p->m_drawNext;
    p->m_drawNext->m_drawPrevious = p->m_drawPrevious;
    p->m_drawPrevious = p->m_drawNext = nullptr;
}

void ParticleManager::Unlink(Particle* p)
{
    // The test keeps a second call from lowering m_liveCount twice.
    if (p->m_priorityPrevious) {
        p->m_priorityPrevious->m_priorityNext = p->m_priorityNext;
        p->m_priorityNext->m_priorityPrevious = p->m_priorityPrevious;
        p->m_priorityPrevious = p->m_priorityNext = nullptr;
        --m_liveCount;
        UnlinkDrawOrder(p);
    }
    if (m_rootList == p)
        m_rootList = p->m_nextSibling;
}

void ParticleManager::ReapDead()
{
    // The walk passes over subtrees where nothing died: they would free
    // nothing, and the dead are freed in the same order as by a whole walk.
    if (!m_deathsToReap)
        return;
    // Cleared before the walk, so that a death marked during it is kept for the next update.
    m_deathsToReap = false;
    for (Particle* p = m_rootList; p;) {
        Particle* next = p->m_nextSibling;
        if (!p->IsAlive()) {
            p->Kill();
        } else if (p->m_flags & PF_DEATH_BELOW) {
            p->m_flags &= ~PF_DEATH_BELOW;
            p->ReapChildren();
        }
        p = next;
    }
}

void ParticleManager::Update()
{
    m_updatedCount = 0;
    m_overflowCount = 0;
    m_evictedCount = 0;
    ReapDead();
    for (Particle* p = m_rootList; p;) {
        Particle* next = p->m_nextSibling;
        Actor* owner = p->GetOwnerActor();
        // Effects of an owner that is not alive stand still; their emission clocks still advance,
        // so no burst follows when updates resume.
        if (owner && !owner->alive) {
            if (p->IsEmitter())
                static_cast<ParticleEmitter*>(p)->SetEmitClock(m_currentTime);
            ++m_overflowCount;
        } else if (p->IsAlive()) {
            p->Update(m_currentTime);
        }
        p = next;
    }
}

void ParticleManager::KillAll()
{
    for (Particle* p = m_rootList; p;) {
        Particle* next = p->m_nextSibling;
        p->Kill();
        p = next;
    }
    m_rootList = nullptr;
}

void ParticleManager::BuildCullPlanes()
{
    m_planeCount = 0;
    Camera* camera = m_world ? m_world->currentCamera : nullptr;
    // Without a camera there are no planes, and SphereOutsideFrustum then reports nothing as
    // outside.
    if (!camera)
        return;
    camera->GetWorldMatrix();
    CameraView& view = camera->view;
    Matrix toWorld;
    view.GetCameraToWorld(&toWorld);
    float nearPlane = 0.0f, farPlane = 0.0f, hfov = 0.0f, vfov = 0.0f;
    view.GetClipPlanes(&nearPlane, &farPlane);
    view.GetFieldOfView(&hfov);
    view.GetVerticalFieldOfView(&vfov);
    const float t = std::tan(hfov / 2);
    const float tv = std::tan(vfov / 2);
    const Vec3 eye{toWorld.m[3][0], toWorld.m[3][1], toWorld.m[3][2]};
    // Takes a camera-space normal pointing into the view and a world point on the plane, and
    // solves d so that this point gives 0.
    const auto add = [&](const Vec3& cameraNormal, const Vec3& point) {
        Vec3 n;
        toWorld.TransformVector(n, cameraNormal);
        m_planes[m_planeCount++] = Plane{n.x, n.y, n.z, -(n.x * point.x + n.y * point.y + n.z * point.z)};
    };
    Vec3 nearPoint;
    toWorld.TransformPoint(nearPoint, Vec3{0.0f, 0.0f, nearPlane});
    add(Vec3{0.0f, 0.0f, 1.0f}, nearPoint);
    // The side planes pass through the eye. With a 90 degree field t is 1, and a camera-space
    // point (-2, 0, 1) gives -2 + 1 = -1, outside this plane. No far plane is added, so distance
    // alone rejects nothing.
    add(Vec3{1.0f, 0.0f, t}, eye);
    add(Vec3{-1.0f, 0.0f, t}, eye);
    add(Vec3{0.0f, -1.0f, tv}, eye);
    add(Vec3{0.0f, 1.0f, tv}, eye);
}

bool ParticleManager::SphereOutsideFrustum(const Vec3& c, float radius) const
{
    for (int32_t i = 0; i < m_planeCount; ++i) {
        const Plane& p = m_planes[i];
        if (p.nx * c.x + p.ny * c.y + p.nz * c.z + p.d < -radius)
            return true;
    }
    return false;
}

void ParticleManager::Render(const Matrix& cameraToWorld, int32_t pass)
{
    if (m_renderList)
        m_renderList->SetManager(this);
    m_view = cameraToWorld;
    BuildCullPlanes();
    UpdateBudget();
    int32_t first, last;
    if (pass == 1) {
        first = 0;
        last = 3;
        m_renderItemCount = m_copyItemCount = m_subParticleItemCount = 0;
    } else if (pass == 2) {
        first = last = kSecondPassDrawOrder;
    } else {
        return;
    }
    if (!m_renderList)
        return;
    for (int32_t i = first; i <= last; ++i) {
        m_renderList->Reset();
        Particle* tail = &m_drawTails[i];
        for (Particle* p = m_drawHeads[i].m_drawNext; p != tail;) {
            // Saved first, since UnlinkDrawOrder clears p's links when the particle has faded out.
            Particle* next = p->m_drawNext;
            p->PrepareRender();
            if (p->m_flags & PF_FADED_OUT)
                UnlinkDrawOrder(p);
            p = next;
        }
        if (i == kSortedDrawOrder && m_renderList->ItemCount() > 0)
            m_renderList->SortByDistance(GetCameraPosition());
        if (m_renderer)
            m_renderer->DrawQuads(*m_renderList, i);
        m_renderList->RenderMeshes();
        m_renderList->EmptySortBuffer();
    }
}

void ParticleManager::AttachToActor(Actor* actor, Particle* particle)
{
    actor->AttachEffect(particle);
}

void ParticleManager::DetachFromActor(Actor* actor, Particle* particle)
{
    actor->DetachEffect(particle);
}

Vec3 ParticleManager::GetActorVelocity(Actor* actor) const
{
    // Without a physics body the actor counts as standing still.
    return actor->GetPhysicsBody() ? actor->GetVelocity() : Vec3{0.0f, 0.0f, 0.0f};
}

bool ParticleManager::GetAttachTransform(const EffectHandle& handle, Vec3* position, Matrix* matrix) const
{
    return handle.GetAttachTransform(position, matrix);
}
