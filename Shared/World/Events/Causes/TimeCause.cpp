/*
 * Holds when the configured time falls in the span the owner's timeline or animation has just
 * covered.
 */
#include "Shared/World/Events/Causes/TimeCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(TimeCause::Data, member))
const PropertyTableRow kTable[] = {
    {"Time", PropertyReader::kFloat, FIELD(time), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int TimeCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool TimeCause::Test(Actor* instigator, Actor* owner, const void*)
{
    if (!instigator)
        return true;
    if (!owner)
        return false;
    // The window the owner's time component recorded before raising the cause.
    const bool animation = owner->IsTimelineAnimationDriven();
    const float start = animation ? owner->GetAnimationPreviousTime() : owner->GetTimelinePreviousTime();
    const float end = animation ? owner->GetAnimationCurrentTime() : owner->GetTimelineCurrentTime();
    const float time = m_kind.time;
    // The playback looped: with start 9 and end 1, times 9.5 and 0.5 hold and 5 does not.
    if (end < start)
        return time >= start || time < end;
    // The end is excluded, so a time on the border of two adjoining windows counts once, in the
    // later one.
    return start <= time && time < end;
}
