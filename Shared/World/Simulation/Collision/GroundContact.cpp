/*
 * Consider filters contacts by category mask, slope and height and hands the accepted ones to Set,
 * which overwrites the whole record and moves its link to the new supporter.
 */
#include "Shared/World/Simulation/Collision/GroundContact.h"

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRecordSeams.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

void DestroyActorRecord(GroundContact* record)
{
    WorldDelete(record);
}

Actor* GroundContact::GetSupport() const
{
    return link.IsLinked() ? link.OwnerAs<Actor>() : nullptr;
}

void GroundContact::Consider(const ContactRecord& c)
{
    Actor* other = c.m_other;
    if (!other || !(other->category & includeMask) || (other->category & excludeMask))
        return;
    if (c.GetNormal().y < minNormalY)
        return;
    // Heights compare the sphere's centre at the touch, not the contact point; on equal heights
    // the earlier contact stays.
    if (hasContact && !(c.GetPosition().y < height))
        return;
    Set(c);
}

void GroundContact::Set(const ContactRecord& c)
{
    hasContact = 1;
    normal = c.GetNormal();
    point = c.GetPoint();
    surface = c.m_surface;
    link.Unlink();
    if (c.m_other)
        link.LinkTo(c.m_other);
    height = c.GetPosition().y;
    count = 0;
}
