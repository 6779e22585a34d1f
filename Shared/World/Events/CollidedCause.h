#pragma once
// Cause 1 "Collided": a touch or collision. The actor filter applies to the other actor; the surface masks
// need the contact record, whose test is not built yet.
#include <cstdint>

#include "Shared/World/Events/Cause.h"
#include "Shared/World/Events/CauseActorFilter.h"

class CollidedCause : public Cause {
public:
    struct Data {
        int32_t surfaceAny = 0; // "MAny"
        int32_t surfaceOnly = 0; // "MOnly"
        int32_t surfaceNever = 0; // "MNever"
    };

    int ReadProperty(PropertyReader& reader) override;
    bool TestAtPoint(Particle* context, const void* argument) override;
    bool Test(Actor* instigator, Actor* owner, const void* argument) override;

    const Data& GetKindData() const { return m_kind; }
    const CauseActorFilter& GetFilter() const { return m_filter; }

private:
    Data m_kind;
    CauseActorFilter m_filter;
};
