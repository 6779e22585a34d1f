#pragma once
// The surface an actor last stood on: the contact recorder of an actor's
// extras. The actor offers it each contact of its moves; the lowest
// accepted contact of an update is kept, linked into the attached ring of
// the actor that supports it (so that it reads no supporter once that
// actor is gone).
#include <cstdint>

#include "Engine/Core/Containers/ListLink.h"
#include "Engine/Core/Math/Vec3.h"

class Actor;
class ContactRecord;

class GroundContact {
public:
    GroundContact() = default;
    ~GroundContact() { Unlink(); }
    GroundContact(const GroundContact&) = delete;
    GroundContact& operator=(const GroundContact&) = delete;

    void SetMasks(uint32_t include, uint32_t exclude)
    {
        includeMask = include;
        excludeMask = exclude;
    }
    // Takes c when its other actor's category passes the masks, its normal
    // is steep enough and it lies lower than a contact already held.
    void Consider(const ContactRecord& c);
    // Takes c unconditionally.
    void Set(const ContactRecord& c);
    // Out of the supporting actor's ring.
    void Unlink() { link.Unlink(); }
    // The actor stood on; null when none (or it is gone).
    Actor* GetSupport() const;

    uint32_t enabled = 1;
    float minNormalY = 0.0f;
    uint32_t includeMask = 3;
    uint32_t excludeMask = 0;
    uint8_t hasContact = 0;
    Vec3 normal{0.0f, 0.0f, 0.0f};
    Vec3 point{0.0f, 0.0f, 0.0f};
    int32_t surface = 0;
    ListLink link;
    float height = 0.0f;
    // Updates since the last accepted contact.
    int32_t count = 0;
};
