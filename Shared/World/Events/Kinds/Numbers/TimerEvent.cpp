/*
 * Works out a new timer value from the target's current one and the event's mode and time, then
 * stores it through SetTimer. ReadProperty fills both settings by key and leaves other keys to
 * Event.
 */
#include "Shared/World/Events/Kinds/Numbers/TimerEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/ActorTimers.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(TimerEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(mode), nullptr},
    {"T", PropertyReader::kFloat, FIELD(time), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int TimerEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void TimerEvent::Execute(Actor*, Actor*, Actor* target)
{
    // The smallest running time: the timer expires on the next update.
    constexpr float kShortest = 0.0001f;
    // An actor without a timers block counts as having a timer of 0.
    const float current = target->timers ? target->timers->timer : 0.0f;
    const float time = m_kind.time;
    float value = current;
    switch (m_kind.mode) {
    case 0: value = time > kShortest ? time : kShortest; break;
    case 1: value = 0.0f; break;
    case 2: value = current + time; break;
    // With 2 seconds left, shortening by 5 gives -3, which is raised to 0.0001 so that the timer
    // runs out instead of being set to 0 as in mode 1.
    case 3: value = current - time > kShortest ? current - time : kShortest; break;
    case 4: value = current > time ? current : time; break;
    case 5: value = current < time ? current : time; break;
    default: break;
    }
    target->SetTimer(value);
}
