/*
 * Reads the Time key of a script cause into its data block through a property table.
 */
#include "Shared/World/Events/TimeCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(TimeCause::Data, member))
const PropertyTableRow kTable[] = {
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int TimeCause::ReadProperty(PropertyReader& reader)
{
    // The own table is tried first; only a key it does not take reaches the base class.
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool TimeCause::Test(Actor*, Actor*, const void*)
{
    return true;
}
