#include "Shared/World/Events/Kinds/Motion/MoveData.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

const float kDegreesToRadians = 0.017453292f;

#define FIELD(member) int32_t(offsetof(MoveData::Data, member))
const PropertyTableRow kMoveTable[] = {
    {"M", PropertyReader::kInt, FIELD(moverRole), nullptr},
    {"D", PropertyReader::kInt, FIELD(referenceRole), nullptr},
    {"K", PropertyReader::kInt, FIELD(base), nullptr},
    {"T", PropertyReader::kFloat, FIELD(time), nullptr},
    {"S", PropertyReader::kFloat, FIELD(speed), nullptr},
    {"X", PropertyReader::kFloat, FIELD(offset), nullptr},
    {"Y", PropertyReader::kFloat, FIELD(offset) + 4, nullptr},
    {"Z", PropertyReader::kFloat, FIELD(offset) + 8, nullptr},
    {"ok", PropertyReader::kInt, FIELD(offsetKind), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {nullptr, 0, 0, nullptr},
};
// "Turn": the same rows, its speed in degrees.
const PropertyTableRow kTurnTable[] = {
    {"M", PropertyReader::kInt, FIELD(moverRole), nullptr},
    {"D", PropertyReader::kInt, FIELD(referenceRole), nullptr},
    {"K", PropertyReader::kInt, FIELD(base), nullptr},
    {"T", PropertyReader::kFloat, FIELD(time), nullptr},
    {"S", PropertyReader::kFloat, FIELD(speed), &kDegreesToRadians},
    {"X", PropertyReader::kFloat, FIELD(offset), nullptr},
    {"Y", PropertyReader::kFloat, FIELD(offset) + 4, nullptr},
    {"Z", PropertyReader::kFloat, FIELD(offset) + 8, nullptr},
    {"ok", PropertyReader::kInt, FIELD(offsetKind), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int MoveData::ReadProperty(PropertyReader& reader, bool degrees)
{
    if (!reader.ReadTableProperty(&m_data, degrees ? kTurnTable : kMoveTable))
        return 0;
    if (reader.IsKey("M"))
        ++m_data.moverRole;
    return 1;
}
