#pragma once
// Cause 1 "Collided": a touch or collision, its argument the contact record (or none). The actor filter
// applies to the other actor; the surface masks to the contact's surface kind as the game filters it.
#include <cstdint>

#include "Shared/World/Events/Causes/Cause.h"
#include "Shared/World/Events/Causes/CauseActorFilter.h"

class ContactRecord;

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
    // No contact record counts as surface 0.
    bool SurfaceHolds(const ContactRecord* contact) const;

    Data m_kind;
    CauseActorFilter m_filter;
};
