// The mount: its two keys, the rider it spawns, seats, carries and lets go,
// and its answer to a raised alert.
#include "Game/AI/Riders/MountAI.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Game/AI/Human/HumanAI.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/Level.h"

const ClassInfo MountAI::s_classInfo = {&EnemyAI::s_classInfo};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace {

#define FIELD(member) int32_t(offsetof(MountAI, member))
const PropertyTableRow kProperties[] = {
    {"RiderName", PropertyReader::kString, FIELD(m_riderName), nullptr},
    {"RiderPoint", PropertyReader::kString, FIELD(m_riderPoint), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace
#pragma GCC diagnostic pop

namespace {

// Only the end row: the mount adds no behaviours, and GetBehaviourChain supplies the creature's.
const BehaviourRow kBehaviours[] = {
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

} // namespace

const PropertyTableRow* MountAI::Table()
{
    return kProperties;
}

MountAI::MountAI() : MountAI("mount", "MountAI", "") {}

MountAI::MountAI(const char* name, const char* typeKey, const char* meshFile) : EnemyAI(name, typeKey, meshFile)
{
    m_riderName = String("");
    m_riderPoint = String("");
    m_rider.Clear();
    m_hasRider = 0;
    ResetEnemyState();
}

MountAI::~MountAI() = default;

const ClassInfo* MountAI::GetClassInfo() const
{
    return &s_classInfo;
}

void MountAI::Draw()
{
    EnemyAI::Draw();
    // Placed after the mount's own drawing, so the rider follows it in the same frame. A missing
    // rider, or one that is not a soldier, is skipped.
    if (HumanAI* rider = AsHumanAI(m_rider.Get()))
        rider->UpdateRiderTransform();
}

bool MountAI::CanCollideWithActor(Actor* other)
{
    return other != m_rider.Get();
}

bool MountAI::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, TableIndexOf<MountAI>()))
        return true;
    return EnemyAI::ReadProperty(reader);
}

void MountAI::Initialise()
{
    EnemyAI::Initialise();
    // CanCollideWithActor, which excludes the rider, depends on this flag for being consulted.
    behaviourFlags |= kBehaviourFiltersCollisions;
}

void MountAI::Setup()
{
    EnemyAI::Setup();
    SpawnRider();
}

void MountAI::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    EnemyAI::SetVisualAndBounds(handle);
    GoIdle();
}

int32_t MountAI::OnMessage(Actor* sender, int32_t id, void* data, int32_t argument)
{
    // The alert message stops here and never reaches EnemyAI. It is reported as handled even when
    // the level is 0 and no behaviour is forced.
    if (id != kMessageAlertChanged)
        return EnemyAI::OnMessage(sender, id, data, argument);
    if (GetAlertLevel() != 0)
        ForceBehaviour(kInvestigate);
    return kMessageHandled;
}

const BehaviourRow* MountAI::GetBehaviourTable()
{
    return kBehaviours;
}

const BehaviourChain* MountAI::GetBehaviourChain()
{
    static const BehaviourChain chain = {kBehaviours, EnemyAI::GetBehaviourChain()};
    return &chain;
}

void MountAI::EnterDeath()
{
    EnemyAI::EnterDeath();
    // The rider leaves its seat, but the reference stays, so GetRider can still return it after
    // the mount's death.
    if (HumanAI* rider = AsHumanAI(m_rider.Get()))
        rider->ClearRidingPoint();
}

void MountAI::SpawnRider()
{
    // Without a name or a level there is nothing to spawn, and any earlier reference is dropped.
    if (m_riderName.IsEmpty() || !level) {
        m_rider.Clear();
        m_hasRider = 0;
        return;
    }
    // A rider that cannot be made stays none; every use checks.
    m_rider.Set(level->SpawnActor(this, "Rider", m_riderName.CStr(), position, parent));
    // The seat is looked up by name on the mount's type, with -1 when it has no type.
    // SetRidingPoint receives the result unchecked.
    const int32_t point = type ? type->FindHotPoint(m_riderPoint.CStr()) : -1;
    if (HumanAI* rider = AsHumanAI(m_rider.Get()))
        rider->SetRidingPoint(this, point);
    // Tells that a spawn was attempted, not that it succeeded. Test GetRider for an actual rider.
    m_hasRider = 1;
}
