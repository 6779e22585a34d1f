#pragma once
// Cause 51 "TargetAcquired": an AI raises it when it engages a target. Holds
// for an EnemyAI owner with a target that passes the filter: "Types" (a
// category mask, 0 any), "S" (an actor type file, resolved against the data
// path as actor type names are) and "N" (an actor name), each ignored when
// empty.
#include "Shared/World/Events/Causes/Cause.h"
#include "Shared/World/Events/Causes/CauseActorFilter.h"

class TargetAcquiredCause : public Cause {
public:
    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const CauseActorFilter::Data& GetKindData() const { return m_filter.GetData(); }

private:
    CauseActorFilter m_filter;
};
