#pragma once
// Ledge following: whether a held triangle edge is a ledge (flat enough,
// with a top to stand on and a drop below its outside), and the move of a
// hold along its edge by a signed distance that, past the edge's end or
// into a wall, looks round the corner for the edge that continues the
// ledge. Every probe offset is scaled by the holder's size s.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

class ContactRecord;
class Level;

// What the ledge tests take from the caller.
struct LedgeParameters {
    Level* level = nullptr;
    uint32_t categoryMask = 0;   // actors the rays and probes consider
    uint32_t surfaceMask = 0;    // bits required of a hit primitive
    uint8_t actorCategory = 0;   // bits required of a hit actor
    float scale = 1.0f;          // the holder's size s
    float minimumFlatness = 0.0f;
    float minimumUpFacing = 0.0f;
    float forwardTurnLimit = 1.0f;   // below 1 restricts turns onto a new edge
    float backwardTurnLimit = 1.0f;
};

// 1 when the contact's edge is a ledge seen from the reference direction
// (null: none); 0 otherwise.
int32_t IsLedgeEdge(const LedgeParameters& p, const ContactRecord& contact, const Vec3* reference);
// IsLedgeEdge, and on success the contact copied out.
int32_t TryLedgeEdge(ContactRecord& out, const LedgeParameters& p, const ContactRecord& contact,
                     const Vec3* reference);
// Moves the hold by the distance: 1 with the new hold in `out` and the side
// flag updated, 0 when it cannot move (nothing changes). A zero distance, a
// hold without an edge, and a vertical or zero-length edge succeed without
// moving.
int32_t SolveLedgeEdgeMove(ContactRecord& out, int32_t& sideFlag, const LedgeParameters& p,
                           const ContactRecord& hold, float distance, const Vec3* reference);

// The same three with the caller's values one by one.
int32_t IsLedgeEdge(Level* level, const ContactRecord& contact, uint32_t categoryMask, uint32_t surfaceMask,
                    uint8_t actorCategory, const Vec3& reference, float s, float minimumFlatness,
                    float minimumUpFacing);
int32_t TryLedgeEdge(ContactRecord& out, Level* level, const ContactRecord& contact, uint32_t categoryMask,
                     uint32_t surfaceMask, uint8_t actorCategory, const Vec3& reference, float s,
                     float minimumFlatness, float minimumUpFacing);
int32_t SolveLedgeEdgeMove(ContactRecord& out, int32_t& sideFlag, Level* level, const ContactRecord& hold,
                           uint32_t categoryMask, uint32_t surfaceMask, uint8_t actorCategory, float s,
                           float distance, float minimumFlatness, float minimumUpFacing, float forwardLimit,
                           float backwardLimit, const Vec3* reference);

// The held edge of a contact in world space; false without one.
bool GetHeldEdge(const ContactRecord& contact, Vec3* start, Vec3* edge);
