#pragma once
// Causes 9 "Disembarked by" and 10 "Embarked by": the actor filter on the actor that embarked or
// disembarked.
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"
#include "Shared/World/Events/Causes/CauseActorFilter.h"

class EmbarkCause : public Cause {
public:
    int ReadProperty(PropertyReader& reader) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;
    const CauseActorFilter& GetFilter() const { return m_filter; }

private:
    CauseActorFilter m_filter;
};
