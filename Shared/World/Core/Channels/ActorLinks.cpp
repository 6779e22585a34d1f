// The actor links an actor holds, drives or is held by.
#include "Shared/World/Core/Actor/Actor.h"

#include "Shared/World/Core/Channels/ActorLinkList.h"
#include "Shared/World/Core/Channels/ChannelLink.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

// Makes the list on first need and stores it in the actor's own slot, passed by reference. A
// failed allocation leaves the slot null, so callers test the result.
ActorLinkList* EnsureList(ActorLinkList*& slot)
{
    if (!slot)
        slot = new (std::nothrow) ActorLinkList;
    return slot;
}

Actor* PartnerOf(const ActorLink* link)
{
    SimulationServices* sim = Simulation();
    return link && sim ? sim->GetActorLinkPartner(link) : nullptr;
}

// Takes a positional link out of both actors and deletes it.
void DropLink(ActorLink* link)
{
    if (SimulationServices* sim = Simulation()) {
        sim->UnlinkActorLink(link);
        sim->DeleteActorLink(link);
    }
}

} // namespace

// Makes the list when there is none, unlike the queries below. The owner given here is the one
// GetLinkListOwner returns; AddActorLink and AddChannelLink can make a list without setting it.
ActorLinkList* Actor::GetActorLinkList(Actor* owner)
{
    ActorLinkList* list = EnsureList(actorLinks);
    if (list)
        list->owner.Set(owner);
    return list;
}

Actor* Actor::GetLinkListOwner() const
{
    return actorLinks ? actorLinks->owner.Get() : nullptr;
}

// Puts the link in this actor's list and notes this actor in the partner's list, which is made if
// needed. A null link adds nothing.
void Actor::AddActorLink(ActorLink* link)
{
    ActorLinkList* list = EnsureList(actorLinks);
    if (!list || !link)
        return;
    list->links.PushBack(link);
    Actor* partner = PartnerOf(link);
    ActorLinkList* partnerList = partner ? EnsureList(partner->actorLinks) : nullptr;
    if (!partnerList)
        return;
    // Several links to one partner share a single back-reference, so a second link finds this
    // actor already noted and stops.
    for (const ActorRef& reference : partnerList->backReferences)
        if (reference.Get() == this)
            return;
    partnerList->backReferences.PushBack(ActorRef(this));
}

void Actor::AddChannelLink(ChannelLink* link)
{
    ActorLinkList* list = EnsureList(actorLinks);
    if (list && link)
        list->channelLinks.PushBack(link);
}

// A null partner matches the links whose partner can no longer be found.
bool Actor::RemoveLinksWith(Actor* partner)
{
    if (!actorLinks)
        return false;
    bool removed = false;
    PtrVector<ActorLink>& links = actorLinks->links;
    // Runs from last to first, so erasing entry i shifts only entries that were already tested.
    for (size_t i = links.Count(); i-- > 0;) {
        if (PartnerOf(links[i]) != partner)
            continue;
        ActorLink* link = links[i];
        links.Erase(i, 1);
        DropLink(link);
        removed = true;
    }
    return removed;
}

void Actor::RemoveChannelLinkAt(int32_t index)
{
    if (!actorLinks || index < 0 || size_t(index) >= actorLinks->channelLinks.Count())
        return;
    ChannelLink* link = actorLinks->channelLinks[size_t(index)];
    actorLinks->channelLinks.Erase(size_t(index), 1);
    // Read before the delete, since the reference to the partner lives inside the link.
    Actor* partner = link->GetPartner();
    delete link;
    // The link has already left the list, so only the remaining channel links are searched. With
    // two of them to one partner, removing the first leaves the back-reference alone.
    if (partner && !HasChannelLinkWith(partner))
        partner->RemoveBackReference(this);
}

void Actor::RemoveBackReference(Actor* holder)
{
    if (!actorLinks)
        return;
    Vector<ActorRef>& references = actorLinks->backReferences;
    for (size_t i = 0; i < references.Count(); ++i) {
        if (references[i].Get() == holder) {
            references.Erase(i, 1);
            return;
        }
    }
}

int32_t Actor::GetActorLinkCount() const
{
    return actorLinks ? int32_t(actorLinks->links.Count()) : 0;
}

// Null can mean a bad index or a link whose partner is gone, so loop up to GetActorLinkCount
// rather than until null.
Actor* Actor::GetLinkedActor(int32_t index) const
{
    if (!actorLinks || index < 0 || size_t(index) >= actorLinks->links.Count())
        return nullptr;
    return PartnerOf(actorLinks->links[size_t(index)]);
}

ActorLink* Actor::FindActorLinkWith(Actor* partner) const
{
    if (!actorLinks)
        return nullptr;
    for (size_t i = 0; i < actorLinks->links.Count(); ++i)
        if (PartnerOf(actorLinks->links[i]) == partner)
            return actorLinks->links[i];
    return nullptr;
}

int32_t Actor::CountChannelLinks() const
{
    return actorLinks ? int32_t(actorLinks->channelLinks.Count()) : 0;
}

ChannelLink* Actor::GetChannelLinkAt(int32_t index) const
{
    if (!actorLinks || index < 0 || size_t(index) >= actorLinks->channelLinks.Count())
        return nullptr;
    return actorLinks->channelLinks[size_t(index)];
}

bool Actor::HasChannelLinkWith(Actor* partner) const
{
    if (!actorLinks)
        return false;
    for (size_t i = 0; i < actorLinks->channelLinks.Count(); ++i)
        if (actorLinks->channelLinks[i]->GetPartner() == partner)
            return true;
    return false;
}

int32_t Actor::CountBackReferences() const
{
    return actorLinks ? int32_t(actorLinks->backReferences.Count()) : 0;
}

Actor* Actor::GetBackReferenceActor(int32_t index) const
{
    if (!actorLinks || index < 0 || size_t(index) >= actorLinks->backReferences.Count())
        return nullptr;
    return actorLinks->backReferences[size_t(index)].Get();
}

// Without a game the links still run, with a step of 0, so no lifetime runs down.
void Actor::UpdateActorLinks()
{
    UpdateActorLinks(g_game ? g_game->GetFrameTime() : 0.0f);
}

void Actor::UpdateActorLinks(float dt)
{
    if (!actorLinks)
        return;
    SimulationServices* sim = Simulation();
    PtrVector<ActorLink>& links = actorLinks->links;
    // The index moves on only past a link that stays. With links A, B and C and B's partner gone,
    // B is erased at 1 and C is then read at 1.
    for (size_t i = 0; i < links.Count();) {
        ActorLink* link = links[i];
        if (PartnerOf(link)) {
            if (sim)
                sim->UpdateActorLink(link);
            ++i;
        } else {
            links.Erase(i, 1);
            DropLink(link);
        }
    }
    // A link's step may run scripts; the list is read afresh each time.
    for (size_t i = 0; actorLinks && i < actorLinks->channelLinks.Count();) {
        ChannelLink* link = actorLinks->channelLinks[i];
        // The partner is tested first, so a link that lost its partner is removed without running
        // its modifier.
        if (link->GetPartner() && UpdateChannelLink(link, dt)) {
            ++i;
            continue;
        }
        // A script may have changed or dropped the list during the step, so the link is deleted
        // only if it still sits at i. Comparing the pointers does not read the link, which may
        // already be gone. If another link is there now, the loop goes round and runs that one.
        if (actorLinks && i < actorLinks->channelLinks.Count() && actorLinks->channelLinks[i] == link) {
            actorLinks->channelLinks.Erase(i, 1);
            delete link;
        }
    }
}

bool Actor::UpdateChannelLink(ChannelLink* link, float dt)
{
    return link && link->Run(this, dt);
}

void Actor::ResetChannelLinks()
{
    if (!actorLinks)
        return;
    for (size_t i = 0; i < actorLinks->channelLinks.Count(); ++i)
        if (actorLinks->channelLinks[i]->kind != 2)
            actorLinks->channelLinks[i]->StoreReferences(this);
}
