/*
 * Removes links between actors, positional and channel ones alike, as chosen by a bit set read
 * from the event's properties. Execute turns each set bit into calls of RemoveLinks, which works
 * only on links held by its first argument, so the two directions between actor and target have
 * separate bits. Holders other than the actor are reached through the target's back references.
 */
#include "Shared/World/Events/Kinds/Channels/DisconnectEvent.h"

#include <cstddef>

#include <vector>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Channels/ActorLinkList.h"
#include "Shared/World/Core/Channels/ChannelLink.h"
#include "Shared/World/Simulation/Links/ActorLink.h"

namespace {

#define FIELD(member) int32_t(offsetof(DisconnectEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Co", PropertyReader::kInt, FIELD(what), nullptr},
    {"Ch", PropertyReader::kInt, FIELD(channel), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int DisconnectEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        // Runs after either key of the table, so "Ch" alone also gives 4: drop the links that
        // others hold to the target.
        if (m_kind.what == 0)
            m_kind.what = 4;
        return 1;
    }
    return Event::ReadProperty(reader);
}

void DisconnectEvent::RemoveLinks(Actor* holder, Actor* partner, int32_t channel)
{
    if (!holder || !holder->actorLinks)
        return;
    // Positional links carry default curves, which drive no channel.
    if (channel == 0) {
        if (partner) {
            holder->RemoveLinksWith(partner);
        } else {
            // Stops when a removal reports failure, because the count would then never reach 0.
            while (holder->GetActorLinkCount() > 0) {
                Actor* linked = holder->GetLinkedActor(holder->GetActorLinkCount() - 1);
                if (!holder->RemoveLinksWith(linked))
                    break;
            }
        }
    }
    // Counts down, so that a removal does not move entries still to be visited.
    for (int32_t i = holder->CountChannelLinks(); i-- > 0;) {
        ChannelLink* link = holder->GetChannelLinkAt(i);
        if (partner && link->GetPartner() != partner)
            continue;
        if (channel != 0 && link->modifier.target != channel)
            continue;
        holder->RemoveChannelLinkAt(i);
    }
}

void DisconnectEvent::Execute(Actor*, Actor* actor, Actor* target)
{
    const int32_t channel = m_kind.channel;
    if ((m_kind.what & 0x1) && actor && target)
        RemoveLinks(actor, target, channel);
    if ((m_kind.what & 0x2) && actor && target)
        RemoveLinks(target, actor, channel);
    if ((m_kind.what & 0x4) && target && target->actorLinks) {
        // The actors that hold links to the target; the list changes as links go.
        std::vector<ActorRef> holders;
        holders.reserve(target->actorLinks->backReferences.Count());
        for (const ActorRef& reference : target->actorLinks->backReferences)
            holders.emplace_back(reference.Get());
        for (const ActorRef& holder : holders)
            RemoveLinks(holder.Get(), target, channel);
    }
    // Needs no null check of its own: RemoveLinks returns at once for a null holder.
    if (m_kind.what & 0x8)
        RemoveLinks(target, nullptr, channel);
}
