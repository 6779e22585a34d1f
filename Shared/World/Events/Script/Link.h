#pragma once
// One cause bound to its events and, optionally, to link conditions.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Shared/World/Events/Script/EventList.h"

class Cause;
class LinkCondition;

class Link {
public:
    Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    // Deletes the conditions, then the events, then the cause when owned.
    ~Link();

    Cause* GetCause() const { return m_cause; }
    // Takes the cause (owned unless SetOwnsCause(false)).
    void SetCause(Cause* cause) { m_cause = cause; }
    bool OwnsCause() const { return m_ownsCause != 0; }
    void SetOwnsCause(bool owns) { m_ownsCause = owns ? 1 : 0; }
    int32_t GetCauseId() const;

    EventList& GetEvents() { return m_events; }
    const EventList& GetEvents() const { return m_events; }

    // The condition list, created on first use.
    PtrVector<LinkCondition>* AddConditionList();
    PtrVector<LinkCondition>* GetConditions() const { return m_conditions; }
    bool HasConditions() const { return m_conditions && !m_conditions->IsEmpty(); }

    static int32_t GetLiveCount() { return s_live; }
    static int32_t GetHighWaterMark() { return s_highWater; }

private:
    Cause* m_cause = nullptr;
    uint8_t m_ownsCause = 1;
    EventList m_events;
    PtrVector<LinkCondition>* m_conditions = nullptr;

    static int32_t s_live;
    static int32_t s_highWater;
};
