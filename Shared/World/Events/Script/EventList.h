#pragma once
// The owned events of one link, in file order, and the rules by which they
// fire: mode and loop filters, one exclusive percentage group per list,
// independent chances, repeats and delays (timed firings go on the owner's
// timer list).
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"

class Actor;
class Event;
class EventTimerList;
class Level;
class Particle;
class PropertyReader;

// The room a link block gives its events; what does not fit is logged and
// dropped.
constexpr size_t kLinkEventRoom = 2000;

class EventList {
public:
    EventList() = default;
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;
    ~EventList();

    size_t Count() const { return m_events.Count(); }
    bool IsEmpty() const { return m_events.IsEmpty(); }
    Event* Get(size_t index) const { return m_events[index]; }
    void Append(Event* event) { m_events.PushBack(event); }
    // Takes the event at index out of the list without deleting it.
    Event* Take(size_t index);
    // Deletes every event, last first.
    void Clear();

    // Drops the events whose "eF" keeps them off this platform.
    void FilterByPlatform();
    // The firing by an actor; timerSlot is the owner's field that holds its
    // EventTimerList (created here when a timed firing is due; without a
    // slot no timers are made).
    void Fire(Level* level, Actor* instigator, Actor* owner, EventTimerList** timerSlot);
    // The firing from a non-actor source: every ExecuteAtPoint in order.
    void ExecuteAtPoint(Level* level, Particle* context);

private:
    PtrVector<Event> m_events;
};

// Reads the "Event" entry the reader is on (its value the name, possibly
// with alternatives) into events appended to the list while it has fewer
// than `room`; every event made reads the entry's indented keys. Leaves the
// reader on the first entry it did not take. Returns the number added.
int32_t ReadEventList(EventList& list, PropertyReader& reader, size_t room = kLinkEventRoom);
