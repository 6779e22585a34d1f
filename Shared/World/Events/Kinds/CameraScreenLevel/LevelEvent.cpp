#include "Shared/World/Events/Kinds/CameraScreenLevel/LevelEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Events/Script/ScriptFactory.h"

namespace {

#define FIELD(member) int32_t(offsetof(LevelEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Do", PropertyReader::kInt, FIELD(actions), nullptr},
    {"LN", PropertyReader::kString, FIELD(levelName), nullptr},
    {"EN", PropertyReader::kString, FIELD(entryName), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {"Ty", PropertyReader::kInt, FIELD(typeMask), nullptr},
    {"Su", PropertyReader::kInt, FIELD(subMask), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int LevelEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        if (reader.IsKey("LN"))
            ScriptFactory::ResolveLevelName(m_kind.levelName);
        return 1;
    }
    return Event::ReadProperty(reader);
}
