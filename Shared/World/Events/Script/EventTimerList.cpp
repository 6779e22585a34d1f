#include "Shared/World/Events/Script/EventTimerList.h"

#include "Shared/World/Events/Script/EventTimer.h"

EventTimerList::~EventTimerList()
{
    Clear();
}

void EventTimerList::Update(float dt, Level* level, Actor* owner)
{
    // A firing may add timers to this list (an event that fires its owner's
    // causes): the walk goes by index and sees them in this update.
    for (size_t i = 0; i < m_timers.Count();) {
        EventTimer* timer = m_timers[i];
        if (timer->Update(dt, level, owner)) {
            ++i;
            continue;
        }
        timer->Unlink();
        for (size_t j = 0; j < m_timers.Count(); ++j) {
            if (m_timers[j] == timer) {
                m_timers.Erase(j, 1);
                if (j < i)
                    --i;
                break;
            }
        }
        delete timer;
    }
}

void EventTimerList::Clear()
{
    while (!m_timers.IsEmpty()) {
        EventTimer* timer = m_timers.Back();
        m_timers.Erase(m_timers.Count() - 1, 1);
        timer->Unlink();
        delete timer;
    }
}
