/*
 * Loads the leash settings and, when fired, puts the target AI into one of three states: free,
 * held to its home or held to a region. The state lives in the AI's m_leashed and
 * m_leashedToRegion flags.
 */
#include "Game/Events/Kinds/AI/EnemyAISetLeashEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Events/Kinds/AI/AIEventSupport.h"

namespace {

#define FIELD(member) int32_t(offsetof(EnemyAISetLeashEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"UseLeash", PropertyReader::kBool, FIELD(useLeash), nullptr},
    {"PorR", PropertyReader::kInt, FIELD(pointOrRegion), nullptr},
    {"PRad", PropertyReader::kFloat, FIELD(pointRadius), nullptr},
    {"RegName", PropertyReader::kString, FIELD(regionName), nullptr},
    {"IgnTar", PropertyReader::kBool, FIELD(regionTargets), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int EnemyAISetLeashEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void EnemyAISetLeashEvent::Execute(Actor*, Actor*, Actor* target)
{
    EnemyAI* ai = AsEnemyAI(target);
    if (!ai)
        return;
    if (!m_kind.useLeash) {
        // Both flags are cleared, as either kind of leash may be in force; m_regionTargets keeps
        // its last value.
        ai->m_leashed = 0;
        ai->m_leashedToRegion = 0;
        return;
    }
    if (m_kind.pointOrRegion == 0) {
        ai->m_leashedToRegion = 0;
        ai->m_leashed = 1;
        ai->m_regionTargets = uint8_t(m_kind.regionTargets);
        return;
    }
    // The home leash ends before the lookup, so it is gone even when no region is found, while
    // m_leashedToRegion then keeps its earlier value.
    ai->m_leashed = 0;
    Actor* region = FindNamed(ai, m_kind.regionName);
    // Only a region actor (category bit 0x80) holds a leash.
    if (!region || !(region->category & Actor::kCategoryVolume))
        return;
    ai->m_leashedToRegion = 1;
    ai->SetLeashRegion(region);
    ai->m_regionTargets = uint8_t(m_kind.regionTargets);
}
