#pragma once
// An actor's pending delayed and repeated event firings, updated once a
// frame from the owner's update.
#include <cstddef>

#include "Engine/Core/Containers/PtrVector.h"

class Actor;
class EventTimer;
class Level;

class EventTimerList {
public:
    EventTimerList() = default;
    EventTimerList(const EventTimerList&) = delete;
    EventTimerList& operator=(const EventTimerList&) = delete;
    ~EventTimerList();

    void Add(EventTimer* timer) { m_timers.PushBack(timer); }
    size_t Count() const { return m_timers.Count(); }
    bool IsEmpty() const { return m_timers.IsEmpty(); }
    EventTimer* Get(size_t index) const { return m_timers[index]; }

    // Updates every timer in order; done timers are unlinked, deleted and
    // removed with the order of the rest kept.
    void Update(float dt, Level* level, Actor* owner);
    // Unlinks and deletes every timer, last first.
    void Clear();

private:
    PtrVector<EventTimer> m_timers;
};
