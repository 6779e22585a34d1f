#include "Shared/World/Events/Kinds/SpawnDamage/DamageEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(DamageEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Damage", PropertyReader::kFloat, FIELD(damage), nullptr},
    {"Types", PropertyReader::kInt, FIELD(categories), nullptr},
    {"Radius", PropertyReader::kFloat, FIELD(radius), nullptr},
    {"EdgeDamage", PropertyReader::kFloat, FIELD(edgeDamage), nullptr},
    {"Who", PropertyReader::kInt, FIELD(who), nullptr},
    {"Kind", PropertyReader::kInt, FIELD(kind), nullptr},
    {"HPN", PropertyReader::kString, FIELD(hotPoint), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int DamageEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
