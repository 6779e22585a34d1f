#pragma once
// Causes 11 "Entered" and 13 "Exited": the actor filter on the actor that entered or left.
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"
#include "Shared/World/Events/Causes/CauseActorFilter.h"

class VolumeCause : public Cause {
public:
    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;
    const CauseActorFilter& GetFilter() const { return m_filter; }

private:
    CauseActorFilter m_filter;
};
