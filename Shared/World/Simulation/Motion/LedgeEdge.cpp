/*
 * Decides whether a triangle edge can be held as a ledge, and moves a hold along such an edge,
 * round its corners or onto a neighbouring face. IsLedgeEdge judges an edge by its slope and two
 * casts into the level; TryLedgeEdge hands the contact on when it passes. SolveLedgeEdgeMove sends
 * a probe along the edge and puts the place or face it finds through the same test. On refusal the
 * output record and side flag stay as they were.
 */
#include "Shared/World/Simulation/Motion/LedgeEdge.h"

#include <cmath>

#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionProbe.h"
#include "Shared/World/Simulation/Collision/CollisionTriangle.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/StaticGeometryFace.h"

namespace {

const Vec3 kUp{0.0f, 1.0f, 0.0f};

// The probe offsets, along the motion, up and out of the wall.
const Vec3 kStart{0.0f, 0.01f, 1.03f};
const Vec3 kCornerStep{1.05f, 0.0f, 0.0f};
const Vec3 kWallTest{0.0f, 0.01f, -2.0f};
const Vec3 kBackTest{-2.0f, -0.02f, 0.02f};
// Each pair rises by 2 and drops by 2 while creeping 0.05 and 0.02 further the way the probe ran,
// so the drop comes down on top of the face it hit.
const Vec3 kAlongRetry[2] = {{-0.05f, 2.0f, 0.0f}, {-0.02f, -2.0f, 0.0f}};
const Vec3 kOutRetry[2] = {{0.0f, 2.0f, -0.05f}, {0.0f, -2.0f, -0.02f}};
const Vec3 kBlockedRetry[2] = {{0.05f, 2.0f, 0.0f}, {0.02f, -2.0f, 0.0f}};

Vec3 CrossOf(const Vec3& a, const Vec3& b)
{
    Vec3 out;
    Cross(out, a, b);
    return out;
}

// Unit length, or false when too short to normalise.
bool Unit(Vec3& v)
{
    // Refuses lengths up to 1e-6 and, through the negated comparison, NaN as well; v is then left
    // unchanged.
    if (!(v.LengthSquared() > 1e-12f))
        return false;
    v = v * (1.0f / v.Length());
    return true;
}

// The hold moved to another point on its edge.
ContactRecord MovedTo(const ContactRecord& hold, const Vec3& point)
{
    ContactRecord moved = hold;
    moved.m_hit.point = point;
    return moved;
}

bool SameHold(const ContactRecord& a, const ContactRecord& b)
{
    // The point is ignored: two places on one edge are the same hold.
    return a.m_other == b.m_other && a.m_face == b.m_face && a.m_edge == b.m_edge;
}

// Tests the probe's contact as a ledge seen from the way the probe ran into
// it; failing, steps the probe out from the contact by the retry pair and
// tests again when the second step hits.
bool SearchAtProbe(ContactRecord& found, CollisionProbe& probe, const LedgeParameters& p, const Vec3& into,
                   const Vec3 (&retry)[2])
{
    const Vec3& reference = into;
    if (TryLedgeEdge(found, p, probe.m_contact, &reference))
        return true;
    // The first step is taken without asking whether it was blocked. The second must hit
    // something, since a free drop leaves no new contact to test.
    probe.m_position = probe.m_contact.GetPosition();
    probe.MoveScaled(retry[0], p.scale);
    if (probe.TryMoveScaled(retry[1], p.scale))
        return false;
    return TryLedgeEdge(found, p, probe.m_contact, &reference) != 0;
}

} // namespace

bool GetHeldEdge(const ContactRecord& contact, Vec3* start, Vec3* edge)
{
    // A contact inside a face or on a vertex alone has no edge from 0 to 2 and is refused, leaving
    // start and edge unwritten.
    if (!contact.m_hitFlag || !contact.m_face || contact.m_edge < 0 || contact.m_edge > 2)
        return false;
    CollisionTriangle triangle{{contact.m_face->vertices[0], contact.m_face->vertices[1], contact.m_face->vertices[2]},
                               contact.m_other};
    if (start)
        *start = triangle.GetVertex(contact.m_edge);
    if (edge)
        *edge = triangle.GetEdge(contact.m_edge);
    return true;
}

int32_t IsLedgeEdge(const LedgeParameters& p, const ContactRecord& contact, const Vec3* reference)
{
    Vec3 e;
    if (!contact.m_other || !GetHeldEdge(contact, nullptr, &e) || !Unit(e))
        return 0;
    // Horizontal and square to the edge. A vertical edge gives no such direction and is refused.
    Vec3 n = CrossOf(e, kUp);
    if (!Unit(n))
        return 0;
    // Taken before n may be turned round, so f points up whichever way the edge runs: e = (1, 0,
    // 0) gives n = (0, 0, 1) and f = (0, 1, 0), and reversing e reverses n but not f. The
    // reference then makes n point against it, out of the wall.
    Vec3 f = CrossOf(n, e);
    if (reference && Dot(n, *reference) > 0.0f)
        n = n * -1.0f;
    // The horizontal part of the unit edge is the cosine of its slope: 1 when level, about 0.71 at
    // 45 degrees.
    if (std::sqrt(e.x * e.x + e.z * e.z) < p.minimumFlatness)
        return 0;
    if (!p.level)
        return 0;

    const Vec3& point = contact.m_hit.point;
    float s = p.scale;
    ContactRecord top;
    // Casts down from 1.53 scales above and 0.03 behind the edge to just above the held point. It
    // has to hit, as a ledge needs a top.
    if (!p.level->CastRay(&top, nullptr, p.categoryMask, point + f * (1.53f * s) - n * (0.03f * s),
                          n * (0.03f * s) - f * (1.5f * s), s))
        return 0;
    if (top.m_other) {
        CollisionPrimitive* primitive = top.GetOtherPrimitive();
        bool surfaceRefused = p.surfaceMask && !(primitive && (primitive->m_part.flags & p.surfaceMask));
        bool actorRefused = p.actorCategory && !(top.m_other->category & p.actorCategory);
        // The masks refuse an actor only when both are set and neither matches; a zero mask
        // refuses nothing here.
        if (surfaceRefused && actorRefused)
            return 0;
        // The slope of the top is checked only for a hit inside a face; a hit on an edge or vertex
        // skips the check.
        bool onFace = top.m_edge < 0 && top.m_vertex < 0;
        if (onFace && Dot(top.m_hit.normal, kUp) < p.minimumUpFacing)
            return 0;
    } else if (p.surfaceMask || p.actorCategory) {
        return 0;
    }

    ContactRecord below;
    // The space in front of the wall, from one scale above the point to one below, must be free.
    return p.level->CastRay(&below, nullptr, p.categoryMask, point + kUp * s + n * (1.05f * s), kUp * (-2.0f * s),
                            0.9f * s)
               ? 0
               : 1;
}

int32_t TryLedgeEdge(ContactRecord& out, const LedgeParameters& p, const ContactRecord& contact, const Vec3* reference)
{
    if (!IsLedgeEdge(p, contact, reference))
        return 0;
    // Callers may pass the same record for both.
    if (&out != &contact)
        out = contact;
    return 1;
}

int32_t SolveLedgeEdgeMove(ContactRecord& out, int32_t& sideFlag, const LedgeParameters& p, const ContactRecord& hold,
                           float distance, const Vec3* reference)
{
    Vec3 v0, e;
    if (distance == 0.0f || !GetHeldEdge(hold, &v0, &e)) {
        out = hold;
        return 1;
    }
    float length = e.Length();
    if (!(length > 0.0f)) {
        out = hold;  // a point, like a vertical edge: nothing to move along
        return 1;
    }
    // A set flag means the edge runs the other way as seen from the wall, so the distance is
    // turned to count along e from here on.
    if (sideFlag)
        distance = -distance;
    float side = sideFlag ? -1.0f : 1.0f;
    Vec3 unitEdge = e * (1.0f / length);
    Vec3 k = CrossOf(unitEdge, kUp);
    if (!Unit(k)) {
        out = hold;
        return 1;
    }
    k = k * side;
    // Up the wall whichever way the edge runs: K x E/L turns over with K and
    // is turned back here.
    Vec3 o = CrossOf(k, unitEdge) * side;
    const Vec3& point = hold.m_hit.point;
    // g is the present place on the edge and room the signed way to the end ahead. With length 3,
    // g = 2 and distance 1.5, g2 = 3.5 passes the end, so the probe travels only m = 1. With
    // distance -1.5, g2 = 0.5 stays on the edge and m = 1.5.
    float g = (point - v0).Length();
    float g2 = g + distance;
    float room = distance < 0.0f ? -g : length - g;
    int passing = g2 < 0.0f ? -1 : (g2 > length ? 1 : 0);
    float m = passing ? std::fabs(room) : std::fabs(distance);
    // The motion runs along the edge toward the end it is moving to.
    Vec3 d = room < 0.0f ? unitEdge * -1.0f : unitEdge;
    Vec3 flat{d.x, 0.0f, d.z};
    if (!Unit(flat))
        return 0;

    float s = p.scale;
    CollisionProbe probe;
    // The start offset follows the slope of the edge; the frame is then levelled for the moves
    // that follow.
    probe.Init(p.level, s, p.categoryMask, d, o, k);
    probe.m_position = point;
    probe.MoveScaled(kStart, s);
    probe.Init(p.level, s, p.categoryMask, flat, kUp, k);
    // Points into the wall. IsLedgeEdge turns its normal against this reference, which leaves it
    // along k.
    Vec3 outward = k * -1.0f;

    ContactRecord found;
    bool accepted = false;
    // The way the probe ran into the face it found.
    Vec3 into = flat;
    // The small drop takes back the 0.01 by which the start was raised.
    if (probe.TryMoveLocal(m, -0.01f * s, 0.0f)) {
        if (!passing) {
            ContactRecord candidate = MovedTo(hold, v0 + e * (g2 / length));
            if (!TryLedgeEdge(found, p, candidate, &outward))
                return 0;
            out = found;
            return 1;  // same edge: the side flag stays
        }
        // Past the end of the edge the probe goes on by 1.05, then back toward the wall. A hit
        // there means the wall continues; if that is free, a hit on the way back means the wall
        // turns a corner away.
        probe.MoveScaled(kCornerStep, s);
        bool wallFree = probe.TryMoveScaled(kWallTest, s);
        if (wallFree && probe.TryMoveScaled(kBackTest, s)) {
            // No neighbouring face: the hold stops at the end of its edge.
            ContactRecord candidate = MovedTo(hold, v0 + e * ((g + room) / length));
            if (!TryLedgeEdge(found, p, candidate, &outward))
                return 0;
            out = found;
            return 1;
        }
        into = wallFree ? flat * -1.0f : k * -1.0f;
        accepted = SearchAtProbe(found, probe, p, into, wallFree ? kAlongRetry : kOutRetry);
        // A neighbouring face without a usable ledge does not fail the move; the hold stops at the
        // end of its own edge.
        if (!accepted) {
            ContactRecord candidate = MovedTo(hold, v0 + e * ((g + room) / length));
            if (!TryLedgeEdge(found, p, candidate, &outward))
                return 0;
            out = found;
            return 1;
        }
    } else {
        // A wall ahead: the ledge turns into it.
        accepted = SearchAtProbe(found, probe, p, into, kBlockedRetry);
        if (!accepted)
            return 0;
    }

    // The side flag of the new edge keeps its outward direction out of the
    // face the probe ran into.
    Vec3 newEdge;
    if (!GetHeldEdge(found, nullptr, &newEdge) || !Unit(newEdge))
        return 0;
    // A new edge (1, 0, 0) with the probe running into (0, 0, -1) gives y = 1, hence flag 0, and
    // its outward direction (0, 0, 1) faces the probe.
    int32_t newSide = CrossOf(newEdge, into).y > 0.0f ? 0 : 1;
    if (!SameHold(found, hold)) {
        Vec3 newDirection = newSide ? newEdge * -1.0f : newEdge;
        float sign = distance < 0.0f ? -1.0f : 1.0f;
        bool forwardTurn = Dot(newDirection, k) * sign >= 0.0f;
        float limit = forwardTurn ? p.forwardTurnLimit : p.backwardTurnLimit;
        // A limit of 1 or more switches the check off. A limit of 0.5 refuses a new edge more than
        // 120 degrees away from a unit reference, or from the motion when no reference is given.
        if (limit < 1.0f) {
            Vec3 against = reference ? *reference : d;
            if (Dot(newDirection, against) < -limit)
                return 0;
        }
    }
    out = found;
    sideFlag = newSide;
    return 1;
}

// The turn limits are not passed, since this test does not read them.
int32_t IsLedgeEdge(Level* level, const ContactRecord& contact, uint32_t categoryMask, uint32_t surfaceMask,
                    uint8_t actorCategory, const Vec3& reference, float s, float minimumFlatness,
                    float minimumUpFacing)
{
    return IsLedgeEdge(LedgeParameters{level, categoryMask, surfaceMask, actorCategory, s, minimumFlatness,
                                       minimumUpFacing},
                       contact, &reference);
}

int32_t TryLedgeEdge(ContactRecord& out, Level* level, const ContactRecord& contact, uint32_t categoryMask,
                     uint32_t surfaceMask, uint8_t actorCategory, const Vec3& reference, float s,
                     float minimumFlatness, float minimumUpFacing)
{
    return TryLedgeEdge(out,
                        LedgeParameters{level, categoryMask, surfaceMask, actorCategory, s, minimumFlatness,
                                        minimumUpFacing},
                        contact, &reference);
}

int32_t SolveLedgeEdgeMove(ContactRecord& out, int32_t& sideFlag, Level* level, const ContactRecord& hold,
                           uint32_t categoryMask, uint32_t surfaceMask, uint8_t actorCategory, float s,
                           float distance, float minimumFlatness, float minimumUpFacing, float forwardLimit,
                           float backwardLimit, const Vec3* reference)
{
    return SolveLedgeEdgeMove(out, sideFlag,
                              LedgeParameters{level, categoryMask, surfaceMask, actorCategory, s, minimumFlatness,
                                              minimumUpFacing, forwardLimit, backwardLimit},
                              hold, distance, reference);
}
