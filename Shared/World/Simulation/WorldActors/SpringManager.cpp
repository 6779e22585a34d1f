/*
 * Drives a row of actors from a particle chain. Actors are collected in chain order while a
 * rebuild is pending; the next Update copies their positions, masses and dampings into the spring
 * system, which derives the springs from them. From then on each Update runs a fixed number of
 * sub-steps, adding the weight of riders in each, and writes the particle positions back as motion
 * requests and rotations. The entries and the system are linked only by the chain index, which is
 * checked before each particle access.
 */
#include "Shared/World/Simulation/WorldActors/SpringManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

const ClassInfo SpringManager::s_classInfo = {&Actor::s_classInfo};

#define FIELD(member) int32_t(offsetof(SpringManager::Data, member))
// The offsets are relative to Data, so the reader has to be given m_data and not the manager
// itself.
const PropertyTableRow SpringManager::s_properties[] = {
    {"Damping", PropertyReader::kFloat, FIELD(damping), nullptr},
    {"GForce", PropertyReader::kFloat, FIELD(gravityForce), nullptr},
    {"DefDamp", PropertyReader::kFloat, FIELD(defaultDamping), nullptr},
    {"DefMass", PropertyReader::kFloat, FIELD(defaultMass), nullptr},
    {"AnchorEnds", PropertyReader::kFloat, FIELD(anchorEnds), nullptr},
    {"ScaleTime", PropertyReader::kFloat, FIELD(timeScale), nullptr},
    {"SpringTension", PropertyReader::kFloat, FIELD(springTension), nullptr},
    {"ObjectMassScale", PropertyReader::kFloat, FIELD(objectMassScale), nullptr},
    {},
};
#undef FIELD

namespace {

// Rider weights: the particle itself, then one and two places away.
constexpr float kNeighbourWeight = 0.7f;
constexpr float kSecondNeighbourWeight = 0.3f;

} // namespace

SpringManager::SpringManager(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
{
    InitDefaults();
}

SpringManager::~SpringManager()
{
    m_entries.Erase(0, m_entries.Count());
}

const ClassInfo* SpringManager::GetClassInfo() const
{
    return &s_classInfo;
}

void SpringManager::InitDefaults()
{
    SetVisible(false);
    category |= 0x400;
    SetBoundingRadius(0.0f, false);
    SetCollidable(false);
    m_rebuildPending = true;
    m_data.timeScale = 2.0f;
    m_data.springTension = 5.0f;
    m_data.objectMassScale = 1.0f;
    m_subSteps = kSubSteps;
}

bool SpringManager::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_data, s_properties))
        return true;
    return Actor::ReadProperty(reader);
}

void SpringManager::Initialise()
{
    category |= 0x400;
    Actor::Initialise();
    SetCollidable(false);
    // Makes the next update rebuild the chain from where the actors stand then; entries already
    // added are kept.
    m_rebuildPending = true;
}

void SpringManager::AddActor(const Entry& entry)
{
    // Once the chain is built, further actors are ignored, as the system has no particle for them.
    if (!m_rebuildPending || !entry.actor.Get())
        return;
    // Searches from the back for the first entry that is not larger, so equal indices keep their
    // order of arrival: adding 1 to 0, 1, 3 inserts it just before the 3.
    size_t at = m_entries.Count();
    while (at > 0 && m_entries[at - 1].chain > entry.chain)
        --at;
    m_entries.InsertCopies(at, 1, entry);
}

void SpringManager::Rebuild()
{
    m_rebuildPending = false;
    const int32_t n = int32_t(m_entries.Count());
    // Has to come before the loop, since InChain tests against the particle count and Resize
    // resets the particles.
    m_system.Resize(n);
    for (size_t i = 0; i < m_entries.Count(); ++i) {
        const Entry& entry = m_entries[i];
        Actor* actor = entry.actor.Get();
        if (!InChain(entry.chain)) {
            LogPrintf("SpringManager '%s': chain index %d is outside 0 to %d\n", GetName(), int(entry.chain),
                      int(n - 1));
            continue;
        }
        if (!actor)
            continue;
        SpringSystem::Particle& p = m_system.GetParticle(entry.chain);
        float mass = entry.mass == -1.0f ? m_data.defaultMass : entry.mass;
        // A mass below 0.0001 becomes inverse mass 0, which pins the particle: mass 2 gives 0.5,
        // mass 0 an anchor. A mass of exactly -1 has already been replaced by the default.
        p.inverseMass = mass < 0.0001f ? 0.0f : 1.0f / mass;
        p.damping = entry.damping == -1.0f ? m_data.defaultDamping : entry.damping;
        p.position = actor->position;
    }
    // Needs the positions and dampings filled in above, because the springs take their rest
    // lengths and damping from them. The copy then gives the second buffer the same state.
    m_system.BuildChain();
    m_system.CopyCurrentToNext();
    m_system.damping = m_data.damping;
    Vec3 g = level ? level->worldSettings.gravity : Vec3{0.0f, 0.0f, 0.0f};
    m_system.gravity = g * (m_data.gravityForce / 60.0f);
    m_system.stiffness = m_data.springTension;
}

void SpringManager::Update(float dt)
{
    Actor::Update(dt);
    if (m_rebuildPending)
        Rebuild();
    // Long frames are capped at 1/30 second, so a slow frame slows the chain down instead of
    // enlarging the step. With a time scale of 2 that cap gives h = 0.2, or about 0.0167 for each
    // of 12 sub-steps.
    float h = m_data.timeScale * std::min(dt, 1.0f / 30.0f) * 3.0f;
    for (int32_t i = 0; i < m_subSteps; ++i) {
        // The order matters: Step carries forces over into the new state, so they are cleared
        // first, and the rider weights are assigned before Step adds gravity, drag and springs to
        // them.
        m_system.ClearForces();
        ApplyRiderWeights();
        m_system.Step(h / float(m_subSteps));
    }
    WriteBack();
}

void SpringManager::ApplyRiderWeights()
{
    // Negative because the force acts along y and has to push down.
    const float w = -m_data.objectMassScale;
    const int32_t n = m_system.GetParticleCount();
    auto weigh = [this, n](int32_t index, float amount) {
        // Neighbours beyond either end of the chain are skipped, so a rider on the first particle
        // weighs only on itself and the two after it.
        if (index >= 0 && index < n)
            m_system.GetParticle(index).force = Vec3{0.0f, amount, 0.0f};
    };
    for (size_t e = 0; e < m_entries.Count(); ++e) {
        const Entry& entry = m_entries[e];
        Actor* actor = entry.actor.Get();
        if (!actor || !InChain(entry.chain) || !actor->relations || !actor->relations->firstRider)
            continue;
        float inverseMass = m_system.GetParticle(entry.chain).inverseMass;
        // A pinned particle cannot sink, so a rider on it puts no weight on the neighbours either.
        if (inverseMass == 0.0f || std::isinf(inverseMass))
            continue;
        const int32_t i = entry.chain;
        weigh(i, w);
        weigh(i - 1, kNeighbourWeight * w);
        weigh(i + 1, kNeighbourWeight * w);
        weigh(i - 2, kSecondNeighbourWeight * w);
        weigh(i + 2, kSecondNeighbourWeight * w);
    }
}

void SpringManager::WriteBack()
{
    const int32_t n = m_system.GetParticleCount();
    for (size_t e = 0; e < m_entries.Count(); ++e) {
        const Entry& entry = m_entries[e];
        Actor* actor = entry.actor.Get();
        if (!actor || !InChain(entry.chain))
            continue;
        const int32_t i = entry.chain;
        const Vec3 p = m_system.GetParticle(i).position;
        // The actor is not placed directly: it gets the difference to its particle as a requested
        // move.
        actor->motionRequest = p - actor->position;

        float pitch = 0.0f;
        float yaw = 0.0f;
        int32_t directions = 0;
        auto add = [&pitch, &yaw, &directions](const Vec3& d) {
            // The angles of a link's direction: one that falls as steeply as it runs forward has a
            // pitch of plus 45 degrees, the minus turning a downward slope positive.
            pitch += -ATan2(d.y, Sqrt(d.x * d.x + d.z * d.z));
            yaw += ATan2(d.x, d.z);
            ++directions;
        };
        // Both links are taken toward the higher index, so their angles can be averaged. An end
        // particle has one link and uses its angles as they are; a single particle has none and
        // gets zero rotation.
        if (i > 0)
            add(p - m_system.GetParticle(i - 1).position);
        if (i + 1 < n)
            add(m_system.GetParticle(i + 1).position - p);
        if (directions == 2) {
            pitch *= 0.5f;
            yaw *= 0.5f;
        }
        actor->SetRotationEuler(Vec3{pitch, yaw, 0.0f});

        // Leaves the body no velocity of its own beside the requested move.
        if (PhysicsBody* body = actor->GetPhysicsBody())
            body->velocity = Vec3{0.0f, 0.0f, 0.0f};
    }
}
