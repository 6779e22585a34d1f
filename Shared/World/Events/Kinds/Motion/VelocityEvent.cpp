#include "Shared/World/Events/Kinds/Motion/VelocityEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"

namespace {

#define FIELD(member) int32_t(offsetof(VelocityEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Ac", PropertyReader::kInt, FIELD(moverRole), nullptr},
    {"To", PropertyReader::kInt, FIELD(referenceRole), nullptr},
    {"P", PropertyReader::kInt, FIELD(mode), nullptr},
    {"T", PropertyReader::kFloat, FIELD(time), nullptr},
    {"S", PropertyReader::kFloat, FIELD(speed), nullptr},
    {"ok", PropertyReader::kInt, FIELD(pointKind), nullptr},
    {"X", PropertyReader::kFloat, FIELD(x), nullptr},
    {"Y", PropertyReader::kFloat, FIELD(y), nullptr},
    {"Z", PropertyReader::kFloat, FIELD(z), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int VelocityEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        if (reader.IsKey("Ac"))
            ++m_kind.moverRole;
        return 1;
    }
    return Event::ReadProperty(reader);
}
