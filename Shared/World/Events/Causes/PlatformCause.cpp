/*
 * Accepts an integer argument that shares a bit with the code from data.
 */
#include "Shared/World/Events/Causes/PlatformCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(PlatformCause::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(code), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int PlatformCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool PlatformCause::Test(Actor*, Actor*, const void* argument)
{
    int32_t value = argument ? *static_cast<const int32_t*>(argument) : 0;
    // Code 6 accepts value 2 but not 1; a code of 0 or a null argument leaves no shared bit and
    // fails.
    return (m_kind.code & value) != 0;
}
