/*
 * Reads a code from data but rejects every raising, so no value of the code can make the cause
 * hold.
 */
#include "Shared/World/Events/Causes/StatusCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(StatusCause::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(code), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

// The key is still consumed here, so it does not reach the base class.
int StatusCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool StatusCause::Test(Actor*, Actor*, const void*)
{
    return false;
}
