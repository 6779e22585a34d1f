/*
 * Keeps a grip on a triangle edge as a contact plus the same point in the held actor's frame, so
 * that the grip travels with a moving actor. SetContact derives the actor and the local point from
 * the contact, and Probe runs each successful move back through it, which keeps the three in step.
 */
#include "Shared/World/Simulation/Motion/SurfaceAttachment.h"

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Simulation/Motion/LedgeEdge.h"

SurfaceAttachment::SurfaceAttachment(const SurfaceAttachment& other)
{
    *this = other;
}

SurfaceAttachment& SurfaceAttachment::operator=(const SurfaceAttachment& other)
{
    if (this == &other)
        return *this;
    active = other.active;
    sideFlag = other.sideFlag;
    level = other.level;
    categoryMask = other.categoryMask;
    surfaceMask = other.surfaceMask;
    actorCategory = other.actorCategory;
    scale = other.scale;
    minimumFlatness = other.minimumFlatness;
    minimumUpFacing = other.minimumUpFacing;
    forwardTurnLimit = other.forwardTurnLimit;
    backwardTurnLimit = other.backwardTurnLimit;
    hold = other.hold;
    heldActor.Set(other.heldActor.Get());
    localPoint = other.localPoint;
    return *this;
}

void SurfaceAttachment::SetContact(const ContactRecord& contact)
{
    // Passing the hold itself is allowed: it only refreshes the actor and local point.
    if (&contact != &hold)
        hold = contact;
    heldActor.Set(hold.m_other);
    // Without an actor localPoint goes stale, but GetWorldPoint then returns the hold's own point.
    if (Actor* actor = heldActor.Get())
        actor->WorldToLocalPoint(localPoint, hold.m_hit.point);
}

Vec3 SurfaceAttachment::GetWorldPoint()
{
    Actor* actor = heldActor.Get();
    if (!actor)
        return hold.m_hit.point;
    Vec3 out;
    actor->LocalToWorldPointTo(out, localPoint);
    return out;
}

Vec3 SurfaceAttachment::GetEdgeDirection() const
{
    Vec3 edge{0.0f, 0.0f, 0.0f};
    if (!GetHeldEdge(hold, nullptr, &edge))
        return edge;
    return sideFlag ? edge * -1.0f : edge;
}

Vec3 SurfaceAttachment::GetNormalizedEdgeDirection() const
{
    Vec3 edge = GetEdgeDirection();
    if (edge.LengthSquared() > 0.0f)
        edge.Normalize();
    return edge;
}

int32_t SurfaceAttachment::Probe(float distance, const Vec3* reference)
{
    if (!active)
        return 0;
    // Filled by position, so the order must match the fields of LedgeParameters.
    const LedgeParameters p{level,           categoryMask,    surfaceMask,      actorCategory,    scale,
                            minimumFlatness, minimumUpFacing, forwardTurnLimit, backwardTurnLimit};
    // Solved into copies, so a failed move leaves the hold and side flag as they were.
    ContactRecord scratch;
    int32_t side = sideFlag;
    if (!SolveLedgeEdgeMove(scratch, side, p, hold, distance, reference))
        return 0;
    sideFlag = side;
    SetContact(scratch);
    return 1;
}
