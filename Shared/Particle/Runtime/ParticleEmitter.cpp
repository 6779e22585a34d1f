/*
 * Runs the emitter side of a particle tree: children are updated, reaped and killed through their
 * parent, and new ones are spawned on a clock. Update runs the particle's own step, then its
 * children, then UpdateEmission, which works out how many emissions are due and passes that number
 * to EmitCount. EmitCount gives each its own time, and Emit spawns it with this emitter as parent.
 * m_emissionClock holds the time of the last emission; where the live limit, range or visibility
 * holds emission back, it moves to the present so that no backlog builds up.
 */
#include "Shared/Particle/Runtime/ParticleEmitter.h"

#include <cmath>

#include "Engine/Core/Math/Random.h"
#include "Shared/Particle/Definitions/EffectDefinition.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Runtime/EmitterShapeState.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleSpawnRecord.h"

namespace {

// Float counts from data reach integers saturated; not-a-number gives 0.
int32_t CountFromFloat(float v)
{
    if (!(v == v))
        return 0;
    // Converting a float outside the int32 range is undefined, so both ends are caught first;
    // 2147483520 is the largest float below 2^31.
    if (v >= 2147483520.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(v);
}

} // namespace

ParticleEmitter::ParticleEmitter()
{
    m_flags |= PF_EMITTER;
    m_attachment.Reset();
}

ParticleEmitter::~ParticleEmitter()
{
    // The shape state comes from new in Init, not from the allocator's block, so freeing the slot
    // would not release it.
    delete m_shapeState;
    m_shapeState = nullptr;
    m_attachment.SetActor(nullptr);
}

void ParticleEmitter::SetSourceActor(Actor* actor)
{
    m_sourceActor = actor;
    for (Particle* child = m_firstChild; child; child = child->m_nextSibling)
        child->SetSourceActor(actor);
}

void ParticleEmitter::OnKilled()
{
    if (Actor* actor = m_attachment.GetActor()) {
        m_manager->DetachFromActor(actor, this);
        // Free tests the attachment too, so clearing it keeps the effect from being detached
        // twice.
        m_attachment.SetActor(nullptr);
    }
}

int32_t ParticleEmitter::GetKind()
{
    return 2;
}

void ParticleEmitter::Update(float time)
{
    m_fade = -1.0f;
    // Set through the whole update: a cause or an emission could otherwise
    // evict this emitter while it runs.
    const bool wasRunning = (m_flags & PF_UPDATE_RUNNING) != 0;
    m_flags |= PF_UPDATE_RUNNING;
    Particle::Update(time);
    for (Particle* child = m_firstChild; child;) {
        if (child->IsAlive())
            child->Update(time);
        // The link is read after the child's update, because an emission in there can evict the
        // next sibling.
        child = child->m_nextSibling;
    }
    if (m_emitterDefinition && IsAlive() && !(m_flags & PF_FINISHING))
        UpdateEmission(time);
    if (!wasRunning)
        m_flags &= ~PF_UPDATE_RUNNING;
}

void ParticleEmitter::Kill()
{
    // The loop relies on a child's Kill taking it off the head of this list.
    while (m_firstChild)
        m_firstChild->Kill();
    Particle::Kill();
}

void ParticleEmitter::Free()
{
    // A root freed without dying leaves its actor's effects as a dying one does.
    if (!m_parent && m_attachment.GetActor())
        OnKilled();
    ParticleManager* manager = m_manager;
    Unlink();
    manager->GetAllocator().FreeEmitter(this);
}

void ParticleEmitter::ReapChildren()
{
    for (Particle* child = m_firstChild; child;) {
        Particle* next = child->m_nextSibling;
        if (!child->IsAlive()) {
            child->Kill();
        } else if (child->m_flags & PF_DEATH_BELOW) {
            child->m_flags &= ~PF_DEATH_BELOW;
            child->ReapChildren();
        }
        child = next;
    }
}

void ParticleEmitter::Init(const ParticleSpawnRecord& record)
{
    m_flags |= PF_EMITTER;
    m_emitterDefinition = record.m_emitterDefinition;
    m_parent = record.m_parent;
    m_spawnTime = record.m_time;
    m_emissionClock = record.m_time;
    // Holds the first delay until the first emission is due; UpdateEmission then replaces it with
    // the definition's interval.
    m_interval = record.m_firstEmissionDelay;
    if (m_emitterDefinition && m_emitterDefinition->m_shape != kShapePoint && !m_shapeState)
        m_shapeState = new EmitterShapeState();
    m_liveChildCount = 0;
    m_emittedCount = 0;
    m_liveEmittedCount = 0;
    m_attachment.Assign(record.m_handle);
    if (m_attachment.GetActor() && !record.m_parent)
        record.m_manager->AttachToActor(m_attachment.GetActor(), this);
    Particle::Init(record);
}

int32_t ParticleEmitter::GetLiveChildCount()
{
    return m_liveChildCount;
}

int32_t ParticleEmitter::GetEmittedCount()
{
    return m_emittedCount;
}

Actor* ParticleEmitter::GetOwnerActor()
{
    return m_parent ? m_parent->GetOwnerActor() : m_attachment.GetActor();
}

Actor* ParticleEmitter::GetAttachedObject()
{
    return m_attachment.GetActor();
}

int32_t ParticleEmitter::IsAttachFollowing()
{
    return m_attachment.m_follow;
}

void ParticleEmitter::CountLive() {}

void ParticleEmitter::AddChild(Particle* child)
{
    m_liveChildCount = GetLiveChildCount() + 1;
    child->m_previousSibling = nullptr;
    child->m_nextSibling = m_firstChild;
    if (m_firstChild)
        m_firstChild->m_previousSibling = child;
    m_firstChild = child;
}

// The manager calls this for effects it skips, so that the time spent waiting is not emitted in a
// burst afterwards.
void ParticleEmitter::SetEmitClock(float time)
{
    m_emissionClock = time;
    for (Particle* child = m_firstChild; child; child = child->m_nextSibling) {
        if (child->IsEmitter())
            static_cast<ParticleEmitter*>(child)->SetEmitClock(time);
    }
}

float ParticleEmitter::ComputeFade()
{
    if (m_fade >= 0.0f)
        return m_fade;
    const ParticleDefinition& d = *m_definition;
    float age = m_manager->m_currentTime - m_spawnTime;
    if (d.HasFlag(PDF_SCALED_CLOCK))
        age *= d.m_timeRate;
    float fade = 1.0f;
    const float remaining = m_lifeTime - age;
    if (d.HasFlag(PDF_LIMITED_LIFE) && d.m_fadeOutTime > 0.0f && remaining < d.m_fadeOutTime) {
        fade = remaining / d.m_fadeOutTime;
        fade = fade < 0.0f ? 0.0f : fade > 1.0f ? 1.0f : fade;
    }
    if (d.HasFlag(PDF_PARENT_FADE) && m_parent)
        fade *= static_cast<ParticleEmitter*>(m_parent)->ComputeFade();
    m_fade = fade;
    return fade;
}

bool ParticleEmitter::InEmitRange()
{
    const EmitterDefinition& e = *m_emitterDefinition;
    const float d2 = (GetPosition() - m_manager->GetCameraPosition()).LengthSquared();
    // Distances are compared squared; a maximum of exactly -1 means no far limit.
    return e.m_minDistanceSq <= d2 && (e.m_maxDistanceSq == -1.0f || d2 <= e.m_maxDistanceSq);
}

void ParticleEmitter::UpdateEmission(float now)
{
    const EmitterDefinition& e = *m_emitterDefinition;
    if ((m_emissionDone & 1) || (m_flags & PF_FINISHING))
        return;
    // An emitted effect that could not be found: nothing to emit.
    if (!e.m_emittedEffect)
        return;
    if (e.m_totalCount > 0 && m_emittedCount >= e.m_totalCount) {
        m_emissionDone |= 1;
        return;
    }
    // While emission is held back the clock follows the present; left alone, the whole wait would
    // come due at once.
    if ((e.m_liveLimit > 0 && m_liveEmittedCount >= e.m_liveLimit) || !InEmitRange() || !(m_flags & PF_UPDATED)) {
        m_emissionClock = now;
        return;
    }
    float elapsed = now - m_emissionClock;
    int32_t first = 0;
    if (m_emittedCount == 0) {
        if (elapsed < m_interval)
            return;
        // elapsed keeps what is left past the delay, and the clock goes one interval back so that
        // EmitCount's first step lands on now. With a delay of 2, 2.1 elapsed and an interval of
        // 0.5, m becomes 1 + 0 = 1.
        elapsed -= m_interval;
        m_interval = e.m_interval + RandomFloat(-e.m_intervalVariance, e.m_intervalVariance);
        m_emissionClock = now - m_interval;
        first = 1;
    }
    const float interval = m_interval;
    int64_t m;
    if (interval < 0.00001f) {
        // Without a usable interval the limits decide: a live limit of 10 with 7 live and a total
        // of 100 with 98 emitted leave 3 and 2, so m is 2. With neither limit set, INT64_MAX is
        // left over and becomes 0.
        m = INT64_MAX;
        if (e.m_liveLimit > 0)
            m = int64_t(e.m_liveLimit) - m_liveEmittedCount;
        if (e.m_totalCount > 0 && int64_t(e.m_totalCount) - m_emittedCount < m)
            m = int64_t(e.m_totalCount) - m_emittedCount;
        if (m == INT64_MAX)
            m = 0;
        if (e.HasFlag(EDF_VARY_INTERVAL) && e.m_intervalVariance != 0.0f)
            m = 1;
    } else {
        // 0.35 elapsed at an interval of 0.1 makes 3 due. The sum is 64-bit because the converted
        // count may already be INT32_MAX.
        m = int64_t(first) + CountFromFloat(std::trunc(elapsed / interval));
        if (e.m_totalCount > 0 && m > int64_t(e.m_totalCount) - m_emittedCount)
            m = int64_t(e.m_totalCount) - m_emittedCount;
        if (e.m_liveLimit > 0 && m > int64_t(e.m_liveLimit) - m_liveEmittedCount)
            m = int64_t(e.m_liveLimit) - m_liveEmittedCount;
    }
    // A full pool leaves 0 or less and nothing is emitted; the cap also keeps m within int32 for
    // the cast below.
    const int64_t room = int64_t(m_manager->m_poolSize) - m_manager->m_liveCount;
    if (m > room)
        m = room;
    if (m > 0) {
        if (!e.HasFlag(EDF_NO_VISIBILITY_TEST) && m_manager->m_emitterVisibility) {
            Vec3 centre = GetPosition();
            if (e.HasFlag(EDF_LOCAL_OFFSET))
                centre += e.m_localTranslation;
            if (m_manager->SphereOutsideFrustum(centre, m_definition->m_radius * m_size.z)) {
                m_emissionClock = now;
                return;
            }
        }
        EmitCount(int32_t(m), interval, now);
        if (e.HasFlag(EDF_VARY_INTERVAL))
            m_interval = e.m_interval + RandomFloat(-e.m_intervalVariance, e.m_intervalVariance);
    }
    // When a cap cuts the count short, at most one interval of backlog is kept: now 10, clock 6
    // and interval 1 move the clock to 9.
    if (now - m_emissionClock > interval)
        m_emissionClock = now - interval;
}

void ParticleEmitter::EmitCount(int32_t count, float interval, float now)
{
    const EmitterDefinition& e = *m_emitterDefinition;
    float t = interval == 0.0f ? now : m_emissionClock;
    const bool spreads = std::fabs(e.m_spread) >= 0.0001f;
    for (int32_t k = 0; k < count; ++k) {
        // Stepping before emitting puts a clock of 10 with interval 0.5 and count 3 at 10.5, 11
        // and 11.5. The clock ends at 11.5, so the fraction not yet due carries over.
        t += interval;
        if (e.m_shape == kShapePoint && !spreads) {
            Emit(t, 0, nullptr);
            continue;
        }
        Matrix m;
        m.SetIdentity();
        if (spreads)
            RandomTilt(m);
        if (e.m_shape != kShapePoint)
            PlaceByShape(m);
        Emit(t, 1, &m);
    }
    m_emissionClock = t;
}

void ParticleEmitter::RandomTilt(Matrix& m)
{
    const float spread = m_emitterDefinition->m_spread;
    m.RotateZ(RandomFloat(-spread, spread));
    m.RotateY(RandomFloat(-3.1415927f, 3.1415927f));
}

int32_t ParticleEmitter::Emit(float time, int32_t hasTransform, const Matrix* matrix)
{
    const EmitterDefinition& e = *m_emitterDefinition;
    // A skipped emission answers 1 but leaves m_emittedCount alone, so it does not use up the
    // total.
    if (e.m_emitChance > 0.0f && RandomFloat(0.0f, 1.0f) > e.m_emitChance)
        return 1;
    Matrix t;
    bool withTransform = false;
    if (e.HasFlag(EDF_LOCAL_OFFSET)) {
        if (hasTransform)
            MatrixMultiply(t, e.m_localTransform, *matrix);
        else
            t = e.m_localTransform;
        withTransform = true;
    } else if (hasTransform) {
        t = *matrix;
        withTransform = true;
    }
    static EffectHandle s_handle;
    // One handle is shared by the emissions of all emitters, so the actor is written before each
    // spawn.
    s_handle.m_sourceActor = m_sourceActor;
    if (!e.m_emittedEffect)
        return 0;
    Particle* spawned = e.m_emittedEffect->Spawn(
        m_manager, time, withTransform ? 1 : 0, withTransform ? &t : nullptr, this, m_emittedCount, &s_handle);
    if (!spawned)
        return 0;
    spawned->m_flags |= PF_EMITTED;
    if (const uint32_t marks = m_flags & PF_VIEW_MARKS)
        spawned->SetViewMarks(marks, true);
    if (m_flags & PF_HIDDEN) {
        spawned->m_flags |= PF_HIDDEN;
        if (spawned->IsEmitter())
            spawned->SetHidden(true);
    }
    ++m_liveEmittedCount;
    m_emittedCount = GetEmittedCount() + 1;
    return 1;
}
