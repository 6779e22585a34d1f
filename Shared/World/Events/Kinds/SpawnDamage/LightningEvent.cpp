#include "Shared/World/Events/Kinds/SpawnDamage/LightningEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(LightningEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"shpn", PropertyReader::kString, FIELD(startHotPoint), nullptr},
    {"thpn", PropertyReader::kString, FIELD(endHotPoint), nullptr},
    {"pfn", PropertyReader::kString, FIELD(effect), nullptr},
    {"sws", PropertyReader::kFloat, FIELD(arch), nullptr},
    {"sv", PropertyReader::kFloat, FIELD(jitterAngle), nullptr},
    {"sl", PropertyReader::kFloat, FIELD(segmentLength), nullptr},
    {"slv", PropertyReader::kFloat, FIELD(lengthVariation), nullptr},
    {"mbf", PropertyReader::kInt, FIELD(minimumSteps), nullptr},
    {"lt", PropertyReader::kInt, FIELD(life), nullptr},
    {"minsbl", PropertyReader::kInt, FIELD(branchLifeMin), nullptr},
    {"maxsbl", PropertyReader::kInt, FIELD(branchLifeMax), nullptr},
    {"minsbns", PropertyReader::kInt, FIELD(branchSegmentsMin), nullptr},
    {"maxsbns", PropertyReader::kInt, FIELD(branchSegmentsMax), nullptr},
    {"sb", PropertyReader::kBool, FIELD(branches), nullptr},
    {"turnon", PropertyReader::kBool, FIELD(turnOn), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int LightningEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}
