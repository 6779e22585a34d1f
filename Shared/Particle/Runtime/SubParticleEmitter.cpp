/*
 * Runs an emitter whose particles are records in one fixed array instead of separate objects. Init
 * sizes and allocates the array and works out the gravity and alpha that the records share; Emit
 * starts a record in a free slot, and Update moves the live ones or kills those past their
 * lifetime. For drawing, PrepareRender queues a single item for the whole emitter, and
 * DrawSubParticle later turns one record into a square. The destructor gives the array back, so
 * m_records and m_capacity must stay as Init left them.
 */
#include "Shared/Particle/Runtime/SubParticleEmitter.h"

#include <cmath>

#include "Engine/Core/Math/Random.h"
#include "Shared/Particle/Definitions/EffectDefinition.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "Shared/Particle/Formula/FormulaContext.h"
#include "Shared/Particle/Formula/ParticleFormula.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleRenderList.h"
#include "Shared/Particle/Runtime/ParticleSpawnRecord.h"

SubParticleEmitter::SubParticleEmitter()
{
    m_flags |= PF_SUB_EMITTER;
}

SubParticleEmitter::~SubParticleEmitter()
{
    if (m_records) {
        if (ParticleDefinition* d = SubDefinition()) {
            // Records still alive are killed one by one so that the live counts in the manager and
            // the definition come down with them.
            for (int32_t i = 0; i < m_capacity; ++i) {
                if (m_records[i].IsAlive())
                    SubParticle::Kill(this, &m_records[i], *d);
            }
        }
        m_manager->GetAllocator().FreeSubParticles(m_records, m_capacity);
        m_records = nullptr;
        m_cursor = nullptr;
    }
}

ParticleDefinition* SubParticleEmitter::SubDefinition() const
{
    if (!m_emitterDefinition || !m_emitterDefinition->m_emittedEffect)
        return nullptr;
    const EffectDefinition& effect = *m_emitterDefinition->m_emittedEffect;
    return effect.m_entryCount > 0 ? effect.m_entries[0].m_particle : nullptr;
}

void SubParticleEmitter::Init(const ParticleSpawnRecord& record)
{
    // The base Init goes first, as the lines below already rely on m_emitterDefinition and
    // m_manager.
    ParticleEmitter::Init(record);
    EmitterDefinition& e = *m_emitterDefinition;
    e.m_flags |= EDF_SUB_EMITTER;
    // A live limit of 0 means none is set, so the array must hold the whole output: limit 0 and
    // total 20 give 20 slots.
    m_capacity = e.m_liveLimit != 0 ? e.m_liveLimit : e.m_totalCount;
    m_records = m_capacity > 0 ? m_manager->GetAllocator().AllocSubParticles(m_capacity) : nullptr;
    // Capacity 0 makes Emit refuse and the loops over the records do nothing.
    if (!m_records)
        m_capacity = 0;
    m_cursor = m_records;

    // The emitted effect must have a first entry with a particle by now.
    const ParticleDefinition& d = *SubDefinition();
    const float g = d.HasFlag(PDF_MANAGER_GRAVITY) ? m_manager->m_gravity : kDefaultGravity;
    m_subGravity = g * d.m_gravityScale * d.m_weight;
    float alpha = 1.0f;
    if (!d.m_formulaText[kFormulaFade].IsEmpty()) {
        // The formula sees this emitter at age 0.
        g_formulaContext.particle = this;
        g_formulaContext.age = 0.0f;
        alpha = ParticleFormula::Evaluate(d.m_formulaText[kFormulaFade].CStr());
        alpha = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
        // Not-a-number passes both comparisons of the clamp and is turned into 0 here.
        if (!(alpha == alpha))
            alpha = 0.0f;
    }
    m_alpha = alpha * 255.0f;
    m_lastUpdateTime = m_spawnTime;
}

// Searches round robin from the slot after the last one handed out, where the oldest records tend
// to be. With capacity 4 and the cursor at 2 it tries 3, 0, 1 and then 2. The slot is not
// reserved: it stays free until Start sets the alive bit.
SubParticle* SubParticleEmitter::FindFreeSlot()
{
    if (!m_records || m_capacity <= 0)
        return nullptr;
    const int32_t cursor = int32_t(m_cursor - m_records);
    for (int32_t step = 1; step <= m_capacity; ++step) {
        SubParticle* s = &m_records[(cursor + step) % m_capacity];
        if (!s->IsAlive()) {
            m_cursor = s;
            return s;
        }
    }
    return nullptr;
}

// Answers 0 when there is no room and 1 otherwise. A particle dropped by chance or by the budget
// also answers 1, so 1 does not prove that a record was started.
int32_t SubParticleEmitter::Emit(float time, int32_t hasTransform, const Matrix* matrix)
{
    const EmitterDefinition& e = *m_emitterDefinition;
    if (m_liveEmittedCount >= m_capacity)
        return 0;
    // A chance of 0 turns the test off; 0.25 lets about one emission in four through.
    if (e.m_emitChance > 0.0f && RandomFloat(0.0f, 1.0f) > e.m_emitChance)
        return 1;
    if (m_manager->m_budgetScale < 1.0f && RandomFloat(0.0f, 1.0f) > m_manager->m_budgetScale)
        return 1;
    SubParticle* s = FindFreeSlot();
    if (!s)
        return 0;
    SubParticle::Start(this, s, *SubDefinition(), time, hasTransform != 0, matrix);
    return 1;
}

void SubParticleEmitter::Update(float time)
{
    ParticleEmitter::Update(time);
    ParticleDefinition* d = SubDefinition();
    if (m_records && d) {
        for (int32_t i = 0; i < m_capacity; ++i) {
            SubParticle* s = &m_records[i];
            if (!s->IsAlive())
                continue;
            // The test is strict, so a record whose age equals the lifetime gets one more update.
            if (d->m_lifetime < time - s->m_birthTime)
                SubParticle::Kill(this, s, *d);
            else
                SubParticle::Update(this, s, *d, time);
        }
    }
    m_lastUpdateTime = time;
}

void SubParticleEmitter::Free()
{
    if (!m_parent && m_attachment.GetActor())
        OnKilled();
    // The manager is copied first because it is needed after Unlink, and this object must not be
    // touched once FreeSubEmitter has it.
    ParticleManager* manager = m_manager;
    Unlink();
    manager->GetAllocator().FreeSubEmitter(this);
}

void SubParticleEmitter::ResolveTexture()
{
    ParticleDefinition* d = SubDefinition();
    ParticleLoader* loader = m_manager->m_loader;
    if (!d || !loader)
        return;
    // An index outside the loader's textures leaves the stored texture as it was. The result goes
    // into the definition, so emitters with the same definition share it.
    if (d->m_firstTexture >= 0 && size_t(d->m_firstTexture) < loader->TextureCount())
        d->m_subParticleTexture = loader->GetTexture(size_t(d->m_firstTexture));
}

void SubParticleEmitter::PrepareRender()
{
    Particle::PrepareRender();
    ParticleRenderList* list = m_manager->m_renderList;
    ParticleDefinition* d = SubDefinition();
    if (IsHiddenNow() || !m_records || m_liveEmittedCount <= 0 || !list || !d || list->FreeItems() <= 2)
        return;
    if (!list->IsTextureSlot(d->m_firstTexture)) {
        list->ReportBadSlot(d);
        return;
    }
    ResolveTexture();
    ParticleRenderItem* item = list->TakeItem();
    item->m_flags = uint8_t(kRenderItemSubParticles | (d->m_blend & 7));
    // The item stays white because the squares carry their own colours.
    item->m_colour = 0xFFFFFFFFu;
    item->m_particle = this;
    item->m_transform = m_transform;
    list->AddToChain(item, d->m_firstTexture);
}

bool SubParticleEmitter::DrawSubParticle(const SubParticle& s, const ParticleDefinition& d, Square* out)
{
    // The diagonal of a square is its side times 1.4142, so the sphere holds the square even if
    // the position is at one of its corners.
    if (!s.IsAlive() || m_manager->SphereOutsideFrustum(s.m_position, s.m_size * 1.4142f))
        return false;
    // Counted before the distance test, so records dropped by distance are included.
    ++m_manager->m_subParticleItemCount;
    const Vec3 eye = m_manager->GetCameraPosition();
    if (d.m_minDrawDistance != 0.0f || d.m_maxDrawDistance != 0.0f) {
        const float d2 = (s.m_position - eye).LengthSquared();
        if (d2 < d.m_minDrawDistance || (d.m_maxDrawDistance > 0.0f && d2 > d.m_maxDrawDistance))
            return false;
    }
    float size = s.m_size;
    if ((d.m_nearScale != 1.0f || d.m_farScale != 1.0f) && d.m_farDistance - d.m_nearDistance > 0.0f) {
        float distance = (s.m_position - eye).Length();
        if (distance > d.m_farDistance)
            distance = d.m_farDistance;
        distance -= d.m_nearDistance;
        if (distance < 0.0f)
            distance = 0.0f;
        // The scale runs in a straight line between the two distances and is held outside them:
        // distances 10 and 30 with scales 1 and 3 give 2 at distance 20.
        size *= d.m_nearScale + (d.m_farScale - d.m_nearScale) * distance / (d.m_farDistance - d.m_nearDistance);
    }
    // A render item serves here only as a holder for the corners.
    ParticleRenderItem corners;
    ParticleRenderList::QuadCorners(&corners, d.m_anchor, size / 2, size / 2, s.m_roll, true);
    for (int32_t k = 0; k < 4; ++k) {
        out->corners[k][0] = corners.m_corners[k][0];
        out->corners[k][1] = corners.m_corners[k][1];
    }
    // The axes come from the view, which makes the square follow the camera; row 3 is then
    // replaced by the record's own position.
    out->transform = m_manager->m_view;
    out->transform.m[3][0] = s.m_position.x;
    out->transform.m[3][1] = s.m_position.y;
    out->transform.m[3][2] = s.m_position.z;
    out->transform.PostRotateY(3.1415927f);
    out->colour = s.m_colour;
    // A texture without a grid has no frames to choose from, which -1 tells the renderer.
    out->frame = d.m_gridSide * d.m_gridSide < 2 ? -1 : s.m_frame;
    return true;
}

void SubParticleEmitter::CountLive()
{
    if (m_definition)
        m_definition->RecordMaxAge(this, m_manager->m_currentTime - m_spawnTime);
}
