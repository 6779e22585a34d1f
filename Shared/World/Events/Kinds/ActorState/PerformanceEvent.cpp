/*
 * Starts or stops a named performance set through the target's level. ReadProperty stores the name
 * and the action in m_kind, and Execute passes the name to the level.
 */
#include "Shared/World/Events/Kinds/ActorState/PerformanceEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

#define FIELD(member) int32_t(offsetof(PerformanceEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Name", PropertyReader::kString, FIELD(name), nullptr},
    {"A", PropertyReader::kInt, FIELD(action), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int PerformanceEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void PerformanceEvent::Execute(Actor*, Actor*, Actor* target)
{
    Level* level = target->GetLevel();
    // A target outside a level has no sets to act on, so the event ends quietly.
    if (!level)
        return;
    // Start is the default when "A" is not given; actions other than 0 and 1 are ignored.
    if (m_kind.action == 0)
        level->StartPerformanceSet(m_kind.name.CStr());
    else if (m_kind.action == 1)
        level->StopPerformanceSet(m_kind.name.CStr());
}
