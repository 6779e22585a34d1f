#pragma once
// One pending firing of an event: the seconds left, a weak reference to the
// instigator (cleared when that actor goes) and the repeats left.
#include <cstdint>

#include "Engine/Core/Containers/ListLink.h"

class Actor;
class Event;
class Level;

class EventTimer {
public:
    // The most firings one timer makes in one update.
    static constexpr int32_t kMaxFiringsPerUpdate = 1000;

    // repeats: the timed firings still due, -1 for ever.
    EventTimer(Event* event, Actor* instigator, int32_t repeats);
    EventTimer(const EventTimer&) = delete;
    EventTimer& operator=(const EventTimer&) = delete;
    virtual ~EventTimer();

    // Counts down and fires what is due; false once the timer is done.
    virtual bool Update(float dt, Level* level, Actor* owner);

    Event* GetEvent() const { return m_event; }
    float GetSecondsLeft() const { return m_secondsLeft; }
    int32_t GetRepeatsLeft() const { return m_repeatsLeft; }
    // The instigator, or null once it has been destroyed.
    Actor* GetInstigator() const;
    // Leaves the instigator's reference ring.
    void Unlink() { m_instigator.Unlink(); }

private:
    float NextInterval() const;

    Event* m_event;
    float m_secondsLeft;
    ListLink m_instigator;
    int32_t m_repeatsLeft;
};
