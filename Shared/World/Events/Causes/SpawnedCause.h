#pragma once
// Cause 41 "Spawned": the actor filter on the spawner of the spawned actor (the instigator).
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"
#include "Shared/World/Events/Causes/CauseActorFilter.h"

class SpawnedCause : public Cause {
public:
    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;
    const CauseActorFilter& GetFilter() const { return m_filter; }

private:
    CauseActorFilter m_filter;
};
