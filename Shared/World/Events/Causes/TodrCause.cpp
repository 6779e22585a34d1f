/*
 * Tests how the level clock stands to a window of time, given the clock's previous reading as the
 * argument. Test converts window, current time and previous reading to minutes, sees whether each
 * time lies inside, and turns the outcome into bits that the transitions mask must share. Negative
 * day and hour settings make the window repeat every hour or every day.
 */
#include "Shared/World/Events/Causes/TodrCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/TimeOfDay.h"
#include "Shared/World/Events/Causes/CauseArguments.h"

namespace {

#define FIELD(member) int32_t(offsetof(TodrCause::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(transitions), nullptr},
    {"D", PropertyReader::kInt, FIELD(day), nullptr},
    {"H", PropertyReader::kInt, FIELD(hour), nullptr},
    {"M", PropertyReader::kInt, FIELD(minute), nullptr},
    {"DC", PropertyReader::kInt, FIELD(days), nullptr},
    {"HC", PropertyReader::kInt, FIELD(hours), nullptr},
    {"MC", PropertyReader::kInt, FIELD(minutes), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

// A time of the window's cycle, in [0, period).
int64_t Wrap(int64_t value, int64_t period)
{
    // The remainder keeps the sign of the value: -10 % 60 is -10, which becomes 50.
    int64_t r = value % period;
    return r < 0 ? r + period : r;
}

} // namespace

int TodrCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        // 20 is 4 | 16, the bits for entering the window forward and backward.
        if (reader.IsKey("C") && m_kind.transitions == 0)
            m_kind.transitions = 20;
        return 1;
    }
    return Cause::ReadProperty(reader);
}

bool TodrCause::Test(Actor*, Actor* owner, const void* argument)
{
    Level* level = owner ? owner->GetLevel() : nullptr;
    const TimeOfDay* clock = level ? level->timeOfDay : nullptr;
    if (!clock)
        return false;
    // Lengths of zero or less become 1, so Wrap never divides by zero.
    const int64_t perHour = clock->minutesPerHour > 0 ? clock->minutesPerHour : 1;
    const int64_t perDay = perHour * (clock->hoursPerDay > 0 ? clock->hoursPerDay : 1);
    const TimeOfDayReading* previous = static_cast<const TimeOfDayReading*>(argument);

    // The window and the two times, in the window's units.
    int64_t start = 0, end = 0, now = 0, before = 0;
    bool empty = false;
    if (m_kind.day < 0 && m_kind.hour < 0) {
        start = Wrap(m_kind.minute, perHour);
        end = Wrap(int64_t(m_kind.minute) + m_kind.minutes, perHour);
        now = clock->minutes;
        before = previous ? previous->minute : 0;
    } else if (m_kind.day < 0) {
        start = Wrap(int64_t(m_kind.hour) * perHour + m_kind.minute, perDay);
        // With 60-minute hours and 24-hour days, 22:00 plus 4 hours starts at 1320 and ends at
        // 1560, wrapped to 120.
        end = Wrap(start + int64_t(m_kind.hours) * perHour + m_kind.minutes, perDay);
        now = int64_t(clock->hours) * perHour + clock->minutes;
        before = previous ? int64_t(previous->hour) * perHour + previous->minute : 0;
    } else if (m_kind.hour >= 0) {
        start = int64_t(m_kind.day) * perDay + int64_t(m_kind.hour) * perHour + m_kind.minute;
        end = start + int64_t(m_kind.days) * perDay + int64_t(m_kind.hours) * perHour + m_kind.minutes;
        now = int64_t(clock->days) * perDay + int64_t(clock->hours) * perHour + clock->minutes;
        if (previous)
            before = int64_t(previous->day) * perDay + int64_t(previous->hour) * perHour + previous->minute;
    } else {
        // A day without an hour defines no window, so no time is inside.
        empty = true;
    }
    auto inside = [&](int64_t t) {
        if (empty)
            return false;
        // An end below the start means the window crosses the end of its cycle: 1320 to 120 holds
        // 1400 and 60 but not 600.
        return end < start ? (t >= start || t < end) : (start <= t && t < end);
    };

    int32_t bits = 0;
    if (!previous) {
        // Without a previous reading there is no crossing to judge, so only the present state is
        // reported.
        bits = inside(now) ? 1 | 64 : 2 | 128;
    } else {
        const bool in = inside(now);
        const bool was = inside(before);
        const bool backward = before > now;
        if (in && !was)
            bits = backward ? 1 | 16 : 1 | 4;
        else if (!in && was)
            bits = backward ? 2 | 32 : 2 | 8;
    }
    // Staying inside or staying outside leaves bits at 0, which fails for any mask.
    return (m_kind.transitions & bits) != 0;
}
