/*
 * Matches a damage event against a category mask on the instigator and a comparison on the owner's
 * health. ReadProperty fills m_kind through the offset table and hands unmatched keys to the base
 * class; Test only reads m_kind.
 */
#include "Shared/World/Events/Causes/DamagedCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Components/HealthInfo.h"

namespace {

#define FIELD(member) int32_t(offsetof(DamagedCause::Data, member))
// Offsets count from the start of Data, so the table read must be given &m_kind rather than the
// cause itself.
const PropertyTableRow kTable[] = {
    {"Types", PropertyReader::kInt, FIELD(categories), nullptr},
    {"HealthValue", PropertyReader::kFloat, FIELD(healthValue), nullptr},
    {"HealthCondition", PropertyReader::kInt, FIELD(healthCondition), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int DamagedCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool DamagedCause::Test(Actor* instigator, Actor* owner, const void*)
{
    // A missing instigator fails only when a mask is set.
    if (m_kind.categories != 0 && (!instigator || (instigator->GetCategory() & uint32_t(m_kind.categories)) == 0))
        return false;
    const HealthInfo* health = owner ? owner->health : nullptr;
    // No owner or no health info counts as health 0, so condition 3 with value 10 holds.
    const float x = health ? health->health : 0.0f;
    const float value = m_kind.healthValue;
    switch (m_kind.healthCondition) {
    case 0:
        return true;
    case 1:
        return x == value;
    case 2:
        return x != value;
    case 3:
        return x < value;
    case 4:
        return x <= value;
    case 5:
        return x > value;
    case 6:
        return x >= value;
    default:
        return false;
    }
}
