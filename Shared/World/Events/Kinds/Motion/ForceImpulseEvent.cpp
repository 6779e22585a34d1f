#include "Shared/World/Events/Kinds/Motion/ForceImpulseEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(ForceImpulseEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"FrcX", PropertyReader::kFloat, FIELD(forceOut), nullptr},
    {"FrcY", PropertyReader::kFloat, FIELD(forceUp), nullptr},
    {"FrcZ", PropertyReader::kFloat, FIELD(forceSide), nullptr},
    {"Types", PropertyReader::kInt, FIELD(categories), nullptr},
    {"Rad", PropertyReader::kFloat, FIELD(radius), nullptr},
    {"Kind", PropertyReader::kInt, FIELD(forceMode), nullptr},
    {"Cntr", PropertyReader::kFloat, FIELD(centreScale), nullptr},
    {"Edge", PropertyReader::kFloat, FIELD(edgeScale), nullptr},
    {"VDir", PropertyReader::kInt, FIELD(flat), nullptr},
    {"NudK", PropertyReader::kInt, FIELD(nudgeKind), nullptr},
    {"NudP", PropertyReader::kFloat, FIELD(nudgeValue), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ForceImpulseEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
