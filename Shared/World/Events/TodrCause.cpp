/*
 * Reads the keys of a script cause, three time fields, three counterparts and a count, into its
 * data block, and replaces a count of 0.
 */
#include "Shared/World/Events/TodrCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(TodrCause::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(transitions), nullptr},
    {"D", PropertyReader::kInt, FIELD(day), nullptr},
    {"H", PropertyReader::kInt, FIELD(hour), nullptr},
    {"M", PropertyReader::kInt, FIELD(minute), nullptr},
    {"DC", PropertyReader::kInt, FIELD(days), nullptr},
    {"HC", PropertyReader::kInt, FIELD(hours), nullptr},
    {"MC", PropertyReader::kInt, FIELD(minutes), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int TodrCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        // Runs only when C itself was just read: a written 0 becomes 20, while other values,
        // negative ones included, stay as read.
        if (reader.IsKey("C") && m_kind.transitions == 0)
            m_kind.transitions = 20;
        return 1;
    }
    return Cause::ReadProperty(reader);
}

bool TodrCause::Test(Actor*, Actor*, const void*)
{
    return true;
}
