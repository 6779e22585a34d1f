#pragma once
// An actor's hold on an edge of a collision triangle (of the level's static
// geometry or of another actor), moved along the edge by ledge following.
// The owner sets the parameters and the active flag, sets the first hold
// from a contact, and probes it every frame by the distance it wants to
// move. When the held actor is destroyed, the hold's stored point stays.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

class Level;

class SurfaceAttachment {
public:
    SurfaceAttachment() = default;
    // A copy holds the same contact and makes its own reference to the
    // held actor.
    SurfaceAttachment(const SurfaceAttachment& other);
    SurfaceAttachment& operator=(const SurfaceAttachment& other);

    // The whole contact becomes the hold; the held actor and the hold's
    // point in its frame follow it.
    void SetContact(const ContactRecord& contact);
    // The hold's point: carried by the held actor when there is one.
    Vec3 GetWorldPoint();
    // The held edge, negated with the side flag; and normalised (zero when
    // it has no length).
    Vec3 GetEdgeDirection() const;
    Vec3 GetNormalizedEdgeDirection() const;
    // The same three into caller storage (nothing for a null pointer); each
    // gives its output back.
    Vec3& GetWorldPoint(Vec3& out) { return out = GetWorldPoint(); }
    Vec3* GetWorldPoint(Vec3* out) { return out ? &GetWorldPoint(*out) : nullptr; }
    Vec3& GetEdgeDirection(Vec3& out) const { return out = GetEdgeDirection(); }
    Vec3* GetEdgeDirection(Vec3* out) const { return out ? &GetEdgeDirection(*out) : nullptr; }
    Vec3& GetNormalizedEdgeDirection(Vec3& out) const { return out = GetNormalizedEdgeDirection(); }
    Vec3* GetNormalizedEdgeDirection(Vec3* out) const { return out ? &GetNormalizedEdgeDirection(*out) : nullptr; }
    // Moves the hold by the distance along its ledge: 1 when it moved (or
    // had nothing to do), 0 when inactive or blocked (the hold stays).
    int32_t Probe(float distance, const Vec3* reference);

    Actor* GetHeldActor() const { return heldActor.Get(); }

    // ---- Members, in order ----
    int32_t active = 0;
    int32_t sideFlag = 0;
    Level* level = nullptr;
    uint32_t categoryMask = 0;
    uint32_t surfaceMask = 0;
    uint8_t actorCategory = 0;
    float scale = 1.0f;
    float minimumFlatness = 0.0f;
    float minimumUpFacing = 0.0f;
    float forwardTurnLimit = 1.0f;
    float backwardTurnLimit = 1.0f;
    ContactRecord hold;
    ActorRef heldActor;
    Vec3 localPoint{0.0f, 0.0f, 0.0f};
};
