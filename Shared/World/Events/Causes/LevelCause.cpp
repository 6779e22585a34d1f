/*
 * Tests the bits of an integer argument against two masks from data, where a zero mask imposes no
 * condition.
 */
#include "Shared/World/Events/Causes/LevelCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(LevelCause::Data, member))
const PropertyTableRow kTable[] = {
    {"An", PropertyReader::kInt, FIELD(any), nullptr},
    {"On", PropertyReader::kInt, FIELD(all), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int LevelCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool LevelCause::Test(Actor*, Actor*, const void* argument)
{
    int32_t bits = argument ? *static_cast<const int32_t*>(argument) : 0;
    if (m_kind.any != 0 && (bits & m_kind.any) == 0)
        return false;
    // With "On" 6, bits 2 fail because 2 & 6 is 2, while bits 7 pass because 7 & 6 is 6.
    return m_kind.all == 0 || (bits & m_kind.all) == m_kind.all;
}
