#include "Shared/World/Events/Kinds/SpawnDamage/SpawnParticleEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

const float kDegreesToRadians = 0.017453292f;

#define FIELD(member) int32_t(offsetof(SpawnParticleEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"FollowActor", PropertyReader::kBool, FIELD(follow), nullptr},
    {"UseOffset", PropertyReader::kBool, FIELD(useOffset), nullptr},
    {"OffsetRelative", PropertyReader::kBool, FIELD(offsetRelative), nullptr},
    {"MimmicSource", PropertyReader::kBool, FIELD(mimicSource), nullptr},
    {"AddSourceVelocity", PropertyReader::kBool, FIELD(addSourceVelocity), nullptr},
    {"OffsetX", PropertyReader::kFloat, FIELD(offsetX), nullptr},
    {"OffsetY", PropertyReader::kFloat, FIELD(offsetY), nullptr},
    {"OffsetZ", PropertyReader::kFloat, FIELD(offsetZ), nullptr},
    {"OffsetPitch", PropertyReader::kFloat, FIELD(offsetPitch), &kDegreesToRadians},
    {"OffsetYaw", PropertyReader::kFloat, FIELD(offsetYaw), &kDegreesToRadians},
    {"OffsetRoll", PropertyReader::kFloat, FIELD(offsetRoll), &kDegreesToRadians},
    {"Name", PropertyReader::kString, FIELD(effect), nullptr},
    {"NN", PropertyReader::kString, FIELD(instanceName), nullptr},
    {"HPName", PropertyReader::kString, FIELD(hotPoint), nullptr},
    {"KillAfter", PropertyReader::kBool, FIELD(killSource), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {"AR", PropertyReader::kInt, FIELD(attachMode), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SpawnParticleEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
