/*
 * A cause that fires according to the category of the instigator. ReadProperty fills m_kind from
 * kTable, and Test reads the category mask from it.
 */
#include "Shared/World/Events/DamagedCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(DamagedCause::Data, member))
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

bool DamagedCause::Test(Actor* instigator, Actor*, const void*)
{
    // An empty mask accepts everything, even a null instigator.
    if (m_kind.categories == 0)
        return true;
    // One shared bit is enough: mask 6 against category 4 gives 4 and passes, against category 1
    // gives 0 and fails.
    return instigator && (instigator->GetCategory() & uint32_t(m_kind.categories)) != 0;
}
