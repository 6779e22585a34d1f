#include "Shared/World/Events/Kinds/ActorState/FingerEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Events/Script/ScriptFactory.h"

namespace {

#define FIELD(member) int32_t(offsetof(FingerEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"K", PropertyReader::kInt, FIELD(what), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {"N", PropertyReader::kString, FIELD(actorName), nullptr},
    {"L", PropertyReader::kString, FIELD(levelName), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int FingerEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        if (reader.IsKey("L"))
            ScriptFactory::ResolveLevelName(m_kind.levelName);
        return 1;
    }
    return Event::ReadProperty(reader);
}
