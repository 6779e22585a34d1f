/*
 * Reads the day, hour and minute keys of a script cause into its data block, using a table of
 * member offsets.
 */
#include "Shared/World/Events/TodCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(TodCause::Data, member))
const PropertyTableRow kTable[] = {
    {"D", PropertyReader::kInt, FIELD(day), nullptr},
    {"H", PropertyReader::kInt, FIELD(hour), nullptr},
    {"M", PropertyReader::kInt, FIELD(minute), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int TodCause::ReadProperty(PropertyReader& reader)
{
    // A key found in the table ends here; the others go on to the base class.
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool TodCause::Test(Actor*, Actor*, const void*)
{
    return true;
}
