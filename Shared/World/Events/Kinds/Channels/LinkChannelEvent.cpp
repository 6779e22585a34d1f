/*
 * Reads a channel modifier from the event's properties and, when run, links actor to target with
 * it, then sees to it that the target's back references name the actor just once.
 */
#include "Shared/World/Events/Kinds/Channels/LinkChannelEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Channels/ActorLinkList.h"
#include "Shared/World/Simulation/Links/ActorLink.h"

int LinkChannelEvent::ReadProperty(PropertyReader& reader)
{
    if (m_modifier.ReadProperty(reader))
        return 1;
    return Event::ReadProperty(reader);
}

void LinkChannelEvent::Execute(Actor*, Actor* actor, Actor* target)
{
    if (!actor || !target)
        return;
    // The count before and after tells whether a link was made; if it has not changed, no back
    // reference is added.
    const int32_t before = actor->CountChannelLinks();
    CreateActorLink(actor, target, -1, -1, ActorLink::kChannel, m_modifier);
    if (actor->CountChannelLinks() == before)
        return;
    // The target knows who drives it, so that "DiscCh" can find the link from its side.
    ActorLinkList* list = target->GetActorLinkList(target->GetLinkListOwner());
    if (!list)
        return;
    for (const ActorRef& reference : list->backReferences)
        if (reference.Get() == actor)
            return;
    list->backReferences.PushBack(ActorRef(actor));
}
