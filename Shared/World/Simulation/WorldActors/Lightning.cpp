/*
 * Draws lightning between two actors as one main bolt, first in the list, and branches that grow
 * from its points. Each Update fetches the end points, then takes the bolts in list order through
 * Rebuild, which walks jittered segments toward the end, and Emit, which feeds the points to a
 * freshly spawned effect's trail. The main bolt has to come first, since branches read its points
 * and count from the same update. A shared list of instances lets EndBoltsFrom end those with a
 * given start actor.
 */
#include "Shared/World/Simulation/WorldActors/Lightning.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Random.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

const ClassInfo Lightning::s_classInfo = {&Actor::s_classInfo};

namespace {

// Plain pointers, not owned: the constructor adds each instance and the destructor takes it out
// again.
PtrVector<Lightning>& Registry()
{
    static PtrVector<Lightning> live;
    return live;
}

bool IsGone(const Actor* actor)
{
    return !actor || actor->deletePending;
}

} // namespace

Lightning::Lightning() : Actor("LIGHTNING_INSTANCE", "LIGHTNING_TYPE", nullptr)
{
    Registry().PushBack(this);
    // A life of -1 is never counted down, so the main bolt lasts until SetLife changes that or the
    // actor is destroyed. Origin -1 means it grows from no other bolt.
    AddBolt(kMainSegments, -1, -1);
}

Lightning::~Lightning()
{
    PtrVector<Lightning>& live = Registry();
    for (size_t i = 0; i < live.Count(); ++i) {
        if (live[i] == this) {
            live.Erase(i, 1);
            break;
        }
    }
    // The bolts' particles are not touched: Destroy killed them, or the
    // level's particles went before its actors and took them along.
    for (size_t i = 0; i < m_bolts.Count(); ++i)
        delete m_bolts[i];
    m_bolts.Erase(0, m_bolts.Count());
}

const ClassInfo* Lightning::GetClassInfo() const
{
    return &s_classInfo;
}

LightningBolt* Lightning::AddBolt(int32_t segments, int32_t life, int32_t origin)
{
    LightningBolt* bolt = new (std::nothrow) LightningBolt;
    if (!bolt)
        return nullptr;
    bolt->segments.Resize(size_t(segments));
    bolt->life = life;
    bolt->origin = origin;
    m_bolts.PushBack(bolt);
    return bolt;
}

void Lightning::SetActors(Actor* start, Actor* end)
{
    m_startActor.Set(start);
    m_endActor.Set(end);
}

void Lightning::SetHotPoints(int32_t start, int32_t end)
{
    m_startHotPoint = start;
    m_endHotPoint = end;
}

void Lightning::SetLife(int32_t life)
{
    if (m_bolts.Count() != 0)
        m_bolts[0]->life = life;
}

void Lightning::SetBranchLifeRange(int32_t min, int32_t max)
{
    m_branchLife[0] = std::min(min, max);
    m_branchLife[1] = std::max(min, max);
}

void Lightning::SetBranchSegmentRange(int32_t min, int32_t max)
{
    m_branchSegments[0] = std::clamp(std::min(min, max), 1, kMainSegments);
    m_branchSegments[1] = std::clamp(std::max(min, max), 1, kMainSegments);
}

void Lightning::EndBoltsFrom(Actor* start)
{
    // Destroying leaves the actor listed until it is deleted.
    PtrVector<Lightning>& live = Registry();
    for (size_t i = 0; i < live.Count(); ++i)
        if (live[i]->m_startActor.Get() == start)
            live[i]->Destroy();
}

int32_t Lightning::GetLiveCount()
{
    return int32_t(Registry().Count());
}

// Without a hot point this needs a live start actor, which Update checks first; with one it gives
// the place Update last stored.
Vec3 Lightning::StartPoint() const
{
    return m_startHotPoint >= 0 ? m_startPoint : m_startActor.Get()->position;
}

Vec3 Lightning::EndPoint() const
{
    return m_endHotPoint >= 0 ? m_endPoint : m_endActor.Get()->position;
}

void Lightning::DropParticle(LightningBolt& bolt)
{
    ParticleServices* particles = Particles();
    if (bolt.particle && particles) {
        // Null when it died by itself since it was spawned: its slot may be
        // another particle's by now.
        if (Particle* particle = bolt.particle->Get())
            particles->Kill(particle);
        if (bolt.trail.IsLive())
            particles->FinishSwoosh(bolt.trail);
    }
    bolt.particle.reset();
    bolt.trail.Set(nullptr);
}

void Lightning::Destroy()
{
    for (size_t i = 0; i < m_bolts.Count(); ++i)
        DropParticle(*m_bolts[i]);
    Actor::Destroy();
}

void Lightning::Update(float dt)
{
    Actor* start = m_startActor.Get();
    Actor* end = m_endActor.Get();
    if (IsGone(start) || IsGone(end) || m_bolts.Count() == 0) {
        Destroy();
        return;
    }
    SetPosition(start->position);
    Matrix hotPoint;
    if (m_startHotPoint >= 0) {
        start->GetHotPointMatrix(m_startHotPoint, hotPoint);
        m_startPoint = {hotPoint.m[3][0], hotPoint.m[3][1], hotPoint.m[3][2]};
    }
    if (m_endHotPoint >= 0) {
        end->GetHotPointMatrix(m_endHotPoint, hotPoint);
        m_endPoint = {hotPoint.m[3][0], hotPoint.m[3][1], hotPoint.m[3][2]};
    }
    // This refers to the bolt itself, not its list slot, so it stays valid when Rebuild appends
    // branches.
    LightningBolt& main = *m_bolts[0];
    Vec3 direction = EndPoint() - StartPoint();
    direction.TryNormalize();
    main.direction = direction;

    // Life counts updates: after SetLife(3) three updates draw, the fourth drops the bolts here,
    // and the fifth finds the list empty and destroys the actor.
    if (main.life == 0) {
        // The branches start on the main bolt's points: they end with it.
        for (size_t i = 0; i < m_bolts.Count(); ++i) {
            DropParticle(*m_bolts[i]);
            delete m_bolts[i];
        }
        m_bolts.Erase(0, m_bolts.Count());
        m_liveBranches = 0;
        Actor::Update(dt);
        return;
    }
    // The count is read anew each turn, so branches added by the main bolt's Rebuild are handled
    // in this same update. The index stays put after an erase.
    for (size_t i = 0; i < m_bolts.Count();) {
        LightningBolt& bolt = *m_bolts[i];
        const bool branch = i != 0;
        if (bolt.life == 0 || (branch && bolt.origin >= main.count)) {
            if (branch)
                --m_liveBranches;
            DropParticle(bolt);
            delete &bolt;
            m_bolts.Erase(i, 1);
            continue;
        }
        Rebuild(bolt);
        Emit(dt, bolt);
        if (bolt.life > 0)
            --bolt.life;
        ++i;
    }
    Actor::Update(dt);
}

// Each segment heads along the bolt's direction plus a wandering offset, and its offset and length
// ease toward random targets over several updates. Positions are worked out again from the first
// point every time, so the arch added by Emit does not build up.
void Lightning::Rebuild(LightningBolt& bolt)
{
    static const float s10 = std::sin(0.17453292f);
    const bool isMain = &bolt == m_bolts[0];
    LightningBolt& main = *m_bolts[0];
    int32_t n = int32_t(bolt.segments.Count());
    if (n == 0)
        return;
    if (isMain) {
        bolt.segments[0].position = StartPoint();
        --n;
    } else {
        // Emit has already arched the main bolt's points in this update, so the branch starts on
        // the bent line.
        bolt.segments[0].position = main.segments[size_t(bolt.origin)].position;
        bolt.direction = main.direction;
    }
    const Vec3 end = EndPoint();
    const Vec3 direction = bolt.direction;
    // Marks the plane through the end point, square to the direction. With direction (1, 0, 0) and
    // an end at x = 10 this is -10; a segment at x = 10.5 gives -10.5, which is less, and the walk
    // stops.
    const float plane = -Dot(direction, end);
    int32_t i = 1;
    while (i < n) {
        // Rolled for each main segment at each update, at about 5 in 100. Branches never branch
        // themselves.
        if (isMain && m_branches && m_liveBranches < kMaxLiveBranches && RandomInt(0, 99) < 5) {
            const int32_t life = RandomInt(m_branchLife[0], m_branchLife[1]);
            const int32_t segments = RandomInt(m_branchSegments[0], m_branchSegments[1]);
            if (AddBolt(segments, life, i))
                ++m_liveBranches;
        }
        LightningSegment& segment = bolt.segments[size_t(i)];
        if (segment.stepsLeft == 0) {
            Vec3 target;
            target.x = RandomFloat(-m_jitter, m_jitter);
            target.y = RandomFloat(-m_jitter, m_jitter);
            target.z = RandomFloat(-m_jitter, m_jitter);
            const Vec3 delta = target - segment.offset;
            // The largest component change sets the step count, so all components arrive together:
            // 0.52 / 0.174 is about 3 steps. The floor of 1 also prevents a division by 0 when
            // nothing changes.
            const float largest = std::max(std::fabs(delta.x), std::max(std::fabs(delta.y), std::fabs(delta.z)));
            const float rounded = RoundToMultiple(largest / s10, 1.0f);
            const float steps = std::max(float(m_minimumSteps), rounded > 1.0f ? rounded : 1.0f);
            segment.step = delta / steps;
            const float length = RandomFloat(-m_lengthVariation, m_lengthVariation) + m_segmentLength;
            if (segment.length < 0.00001f) {
                segment.length = length;
                segment.lengthStep = 0.0f;
            } else {
                segment.lengthStep = (length - segment.length) / steps;
            }
            segment.stepsLeft = int32_t(steps);
        }
        const Vec3 nextOffset = segment.offset + segment.step;
        const float nextLength = segment.length + segment.lengthStep;
        Vec3 heading = direction + nextOffset;
        heading.Normalize();
        segment.position = bolt.segments[size_t(i) - 1].position + heading * nextLength;
        --segment.stepsLeft;
        if (-Dot(direction, segment.position) < plane)
            break;  // past the end point's plane: this segment keeps its wander
        segment.offset = nextOffset;
        segment.length = nextLength;
        ++i;
    }
    // The main bolt closes exactly on the end point, overwriting the segment that crossed the
    // plane, if one did. A branch leaves such a segment out of its count.
    if (isMain) {
        bolt.segments[size_t(i)].position = end;
        ++i;
    }
    bolt.count = i;
}

// Replaces the particle at every update, because the whole line is sampled afresh. If the spawn
// fails, the bolt stays undrawn for this update.
void Lightning::Emit(float dt, LightningBolt& bolt)
{
    DropParticle(bolt);
    ParticleServices* particles = Particles();
    Particle* particle = SpawnEffect(m_effect.CStr(), 1, false, false, false, false, Vec3{0.0f, 0.0f, 0.0f},
                                     Vec3{0.0f, 0.0f, 0.0f}, -1, nullptr);
    if (!particle || !particles)
        return;
    bolt.particle = particles->Watch(particle);
    bolt.trail = particles->GetSwoosh(particle);
    if (!bolt.trail.IsLive())
        return;
    particles->SetSwooshDrivenBySamples(bolt.trail);
    const bool arched = &bolt == m_bolts[0] && m_arch != 0.0f;
    // Spreads half a sine wave over the points: with 10 points the step is about 0.314, the first
    // point is not lifted and the sixth rises by the full m_arch.
    const float archStep = bolt.count > 0 ? 3.14159265f / float(bolt.count) : 0.0f;
    const Vec3 unit{1.0f, 1.0f, 1.0f};
    float t = level ? level->time : 0.0f;
    float angle = 0.0f;
    for (int32_t i = 0; i < bolt.count; ++i) {
        Vec3& point = bolt.segments[size_t(i)].position;
        if (arched) {
            point.y += std::sin(angle) * m_arch;
            angle += archStep;
        }
        // Samples lie dt apart, counted from the level's time T: three points get T + dt, T + 2dt
        // and T + 3dt, and the last point is sent again at T + 4dt.
        t += dt;
        if (bolt.trail.IsLive())
            particles->AddSwooshSample(bolt.trail, t, point, unit);
    }
    if (bolt.count > 0 && bolt.trail.IsLive())
        particles->AddSwooshSample(bolt.trail, t + dt, bolt.segments[size_t(bolt.count) - 1].position, unit);
}
