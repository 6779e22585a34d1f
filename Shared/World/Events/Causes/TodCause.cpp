/*
 * Compares the owner's level clock with a day, hour and minute from data; without an owner, level
 * or clock it fails.
 */
#include "Shared/World/Events/Causes/TodCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/TimeOfDay.h"

namespace {

#define FIELD(member) int32_t(offsetof(TodCause::Data, member))
const PropertyTableRow kTable[] = {
    {"D", PropertyReader::kInt, FIELD(day), nullptr},
    {"H", PropertyReader::kInt, FIELD(hour), nullptr},
    {"M", PropertyReader::kInt, FIELD(minute), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int TodCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool TodCause::Test(Actor*, Actor* owner, const void*)
{
    Level* level = owner ? owner->GetLevel() : nullptr;
    const TimeOfDay* clock = level ? level->timeOfDay : nullptr;
    if (!clock)
        return false;
    // Each part must match exactly or be -1. The defaults are 0, not -1, so data that gives only
    // "H" 6 matches day 0 at 6:00 and no other day.
    return (m_kind.day == -1 || m_kind.day == clock->days) && (m_kind.hour == -1 || m_kind.hour == clock->hours)
        && (m_kind.minute == -1 || m_kind.minute == clock->minutes);
}
