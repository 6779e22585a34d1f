#pragma once
// The actor links an actor takes part in: the anchor it is held to (an
// actor whose list has one is held still), the positional links it holds,
// the channel links it drives, and back-references to the actors that hold
// positional links to it.
#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class ActorLink;
class ChannelLink;

class ActorLinkList {
public:
    WORLD_ALLOCATED_CLASS

    ActorLinkList() = default;
    ActorLinkList(const ActorLinkList&) = delete;
    ActorLinkList& operator=(const ActorLinkList&) = delete;
    // The positional links unlinked from both actors and deleted, last
    // first; then the back-references, the channel links (deleted too) and
    // the anchor.
    ~ActorLinkList();

    ActorRef owner;
    PtrVector<ActorLink> links;
    PtrVector<ChannelLink> channelLinks;
    Vector<ActorRef> backReferences;
};
