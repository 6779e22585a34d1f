/*
 * Reads the amount, width and height into the event's data and leaves other keys to
 * PostEffectEvent. It has no Install of its own, so the inherited empty one runs and the values go
 * nowhere.
 */
#include "Shared/World/Events/Kinds/PostProcess/PostGFEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(PostGFEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"al", PropertyReader::kFloat, FIELD(amount), nullptr},
    {"wd", PropertyReader::kInt, FIELD(width), nullptr},
    {"ht", PropertyReader::kInt, FIELD(height), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int PostGFEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return PostEffectEvent::ReadProperty(reader);
}
