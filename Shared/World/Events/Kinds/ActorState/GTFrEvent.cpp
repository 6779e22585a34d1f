/*
 * Reads a single time value into m_kind through kTable and hands other keys to the base class.
 */
#include "Shared/World/Events/Kinds/ActorState/GTFrEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(GTFrEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

// Returning 1 for the known key keeps it from reaching the base class.
int GTFrEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
