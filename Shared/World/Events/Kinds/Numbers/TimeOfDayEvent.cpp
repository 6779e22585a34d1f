/*
 * Moves or sets the clock of the target's level, then lets the level raise the causes that depend
 * on the time. Mode 0 adds each part and mode 1 replaces it, working from days down to seconds.
 */
#include "Shared/World/Events/Kinds/Numbers/TimeOfDayEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Game/TimeOfDay.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(TimeOfDayEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(mode), nullptr},
    {"D", PropertyReader::kInt, FIELD(days), nullptr},
    {"H", PropertyReader::kInt, FIELD(hours), nullptr},
    {"M", PropertyReader::kInt, FIELD(minutes), nullptr},
    {"S", PropertyReader::kFloat, FIELD(seconds), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int TimeOfDayEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void TimeOfDayEvent::Execute(Actor*, Actor*, Actor* target)
{
    Level* level = target->level;
    if (!level || !level->timeOfDay)
        return;
    TimeOfDay& clock = *level->timeOfDay;
    // A copy, since the clock is changed in place and the level needs the earlier time.
    const TimeOfDay before = clock;
    if (m_kind.mode == 0) {
        // Negative amounts count here: "H" -2 calls AddHours(-2).
        if (m_kind.days != 0)
            clock.AddDays(m_kind.days);
        if (m_kind.hours != 0)
            clock.AddHours(m_kind.hours);
        if (m_kind.minutes != 0)
            clock.AddMinutes(m_kind.minutes);
        if (m_kind.seconds != 0.0f)
            clock.AddSeconds(m_kind.seconds);
    } else if (m_kind.mode == 1) {
        // Only parts above 0 are set: "H" 6 with "M" 0 sets the hours and keeps the minutes.
        if (m_kind.days > 0)
            clock.SetDays(m_kind.days);
        if (m_kind.hours > 0)
            clock.SetHours(m_kind.hours);
        if (m_kind.minutes > 0)
            clock.SetMinutes(m_kind.minutes);
        if (m_kind.seconds > 0.0f)
            clock.SetSeconds(m_kind.seconds);
    }
    // Called once after all parts are changed, so the level gets the whole step and no half-set
    // times.
    level->RaiseTimeOfDayCauses(before);
}
