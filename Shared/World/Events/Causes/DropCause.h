#pragma once
// Causes 23 "Drop" and 24 "Dropped": the actor filter ("T" the category mask) on the actor passed as the
// argument.
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"
#include "Shared/World/Events/Causes/CauseActorFilter.h"

class DropCause : public Cause {
public:
    explicit DropCause(bool dropped);
    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;
    const CauseActorFilter& GetFilter() const { return m_filter; }
    bool IsDropped() const { return m_dropped; }

private:
    CauseActorFilter m_filter;
    bool m_dropped;
};
