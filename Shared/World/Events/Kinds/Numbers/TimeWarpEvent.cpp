/*
 * Feeds a level's time warp from three script floats. ReadProperty fills the data through the key
 * table and passes unmatched keys to Event; Execute hands the values unchanged to the target's
 * level.
 */
#include "Shared/World/Events/Kinds/Numbers/TimeWarpEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(TimeWarpEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"D", PropertyReader::kFloat, FIELD(duration), nullptr},
    {"C", PropertyReader::kFloat, FIELD(actorFactor), nullptr},
    {"O", PropertyReader::kFloat, FIELD(clockFactor), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int TimeWarpEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void TimeWarpEvent::Execute(Actor*, Actor*, Actor* target)
{
    // A target that is in no level has nothing to warp. The target itself must not be null.
    if (target->level)
        target->level->SetTimeWarp(m_kind.duration, m_kind.actorFactor, m_kind.clockFactor);
}
