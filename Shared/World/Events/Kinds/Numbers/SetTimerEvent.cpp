/*
 * Starts or stops the target's timer, taking the time from the delay that Event reads and clearing
 * that delay.
 */
#include "Shared/World/Events/Kinds/Numbers/SetTimerEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

SetTimerEvent::SetTimerEvent(int32_t variant)
{
    m_kind.start = variant;
}

int SetTimerEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("eD")) {
        if (!Event::ReadProperty(reader))
            return 0;
        if (m_data.delay != 0.0f) {
            m_kind.time = m_data.delay;
            m_data.delay = 0.0f;
        }
        return 1;
    }
    return Event::ReadProperty(reader);
}

void SetTimerEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (!m_kind.start) {
        target->SetTimer(0.0f);
        return;
    }
    // SetTimer(0) is the stop call, so a start with no time or a negative one uses 0.0001 instead.
    target->SetTimer(m_kind.time < 0.0001f ? 0.0001f : m_kind.time);
}
