/*
 * Tests a level clock against a window of minutes. ReadProperty turns the texts of T1 and T2 into
 * minutes through ParseTime and leaves the code to kTable; other keys go to the base class. Test
 * needs the base condition to pass and a clock to exist, then brings the clock to minutes and lets
 * the code pick the comparison.
 */
#include "Shared/World/Events/Conditions/TimeOfDayCondition.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/TimeOfDay.h"

namespace {

// "[T|t]hours:minutes" with decimal digits and nothing after; false for
// any other text.
bool ParseTime(const char* text, int32_t* minutes)
{
    const char* p = text;
    if (*p == 'T' || *p == 't')
        ++p;
    int32_t hours = 0;
    int32_t digits = 0;
    // Seven digits at most keep the sum in range: 9999999 * 60 + 9999999 is 609999939, which fits
    // 32 bits. An eighth digit ends the loop and then fails the separator check.
    for (; *p >= '0' && *p <= '9' && digits < 7; ++p, ++digits)
        hours = hours * 10 + (*p - '0');
    if (digits == 0 || *p != ':')
        return false;
    ++p;
    int32_t mins = 0;
    digits = 0;
    for (; *p >= '0' && *p <= '9' && digits < 7; ++p, ++digits)
        mins = mins * 10 + (*p - '0');
    // The output is written only after this last check, so a failed parse leaves it untouched and
    // the caller picks the fallback.
    if (digits == 0 || *p != 0)
        return false;
    *minutes = hours * 60 + mins;
    return true;
}

#define FIELD(member) int32_t(offsetof(TimeOfDayCondition::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(code), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int TimeOfDayCondition::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("T1")) {
        if (!ParseTime(reader.GetValueText(), &m_kind.start))
            m_kind.start = 0;
        return 1;
    }
    if (reader.IsKey("T2")) {
        // An unreadable T2 collapses the window to the single minute of T1, using the start as
        // read so far; a T1 read afterwards does not move this end.
        if (!ParseTime(reader.GetValueText(), &m_kind.end))
            m_kind.end = m_kind.start;
        return 1;
    }
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return LinkCondition::ReadProperty(reader);
}

bool TimeOfDayCondition::Test(Actor* actor, Actor* instigator, Actor* owner)
{
    if (!LinkCondition::Test(actor, instigator, owner))
        return false;
    Level* level = actor->GetLevel();
    const TimeOfDay* clock = level ? level->timeOfDay : nullptr;
    // Without a level or clock the condition fails for each code, including the negated one.
    if (!clock)
        return false;
    const int64_t m = int64_t(clock->hours) * clock->minutesPerHour + clock->minutes;
    const int64_t start = m_kind.start;
    const int64_t end = m_kind.end;
    // With 22:00 to 6:00 the bounds are 1320 and 360, so minute 1380 passes the first half and
    // minute 100 the second, while 720 is outside.
    const bool inside = end < start ? (m >= start || m <= end) : (start <= m && m <= end);
    switch (m_kind.code) {
    case 0:
        return inside;
    case 1:
        return !inside;
    case 2:
        return m < start;
    case 3:
        return m < start || inside;
    case 4:
        return m > end;
    case 5:
        return m > end || inside;
    default:
        return false;
    }
}
