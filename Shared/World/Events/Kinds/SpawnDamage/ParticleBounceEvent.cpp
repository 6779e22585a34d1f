#include "Shared/World/Events/Kinds/SpawnDamage/ParticleBounceEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(ParticleBounceEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"NormM", PropertyReader::kFloat, FIELD(normalFactor), nullptr},
    {"TangM", PropertyReader::kFloat, FIELD(tangentFactor), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ParticleBounceEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
