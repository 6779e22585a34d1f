#include "Shared/World/Events/Kinds/SpawnDamage/SpawnActorEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

const float kDegreesToRadians = 0.017453292f;

#define FIELD(member) int32_t(offsetof(SpawnActorEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"PKind", PropertyReader::kInt, FIELD(positionKind), nullptr},
    {"OffsetX", PropertyReader::kFloat, FIELD(offsetX), nullptr},
    {"OffsetY", PropertyReader::kFloat, FIELD(offsetY), nullptr},
    {"OffsetZ", PropertyReader::kFloat, FIELD(offsetZ), nullptr},
    {"RKind", PropertyReader::kInt, FIELD(rotationKind), nullptr},
    {"RotP", PropertyReader::kFloat, FIELD(pitch), &kDegreesToRadians},
    {"RotY", PropertyReader::kFloat, FIELD(yaw), &kDegreesToRadians},
    {"RotR", PropertyReader::kFloat, FIELD(roll), &kDegreesToRadians},
    {"VKind", PropertyReader::kInt, FIELD(velocityKind), nullptr},
    {"VX", PropertyReader::kFloat, FIELD(velocityX), nullptr},
    {"VY", PropertyReader::kFloat, FIELD(velocityY), nullptr},
    {"VZ", PropertyReader::kFloat, FIELD(velocityZ), nullptr},
    {"Name", PropertyReader::kString, FIELD(name), nullptr},
    {"Actor", PropertyReader::kString, FIELD(typeFile), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SpawnActorEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
