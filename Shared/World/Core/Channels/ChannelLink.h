#pragma once
// A channel link: every frame its modifier drives a channel of the partner
// (the target) from channels of the actor that owns the link (the source).
// In the add modes the references follow both actors, so each frame adds
// the change since the frame before.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/Channels/ChannelModifier.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class Actor;

class ChannelLink {
public:
    WORLD_ALLOCATED_CLASS

    // The modifier copied with its curves reset and both actors' places
    // stored; null when it cannot be made.
    static ChannelLink* Create(Actor* owner, Actor* partner, int32_t kind, const ChannelModifier& modifier);

    // One frame: false when the link is to be deleted (its partner is gone,
    // or its lifetime ran out in this frame).
    bool Run(Actor* owner, float dt);
    // The partner's position, the owner's position and Euler angles stored
    // again (not for links of kind 2).
    void StoreReferences(Actor* owner);

    Actor* GetPartner() const { return partner.Get(); }

    ActorRef partner;
    int32_t kind = 0;
    ChannelModifier modifier;
    Vec3 sourcePosition{0.0f, 0.0f, 0.0f};
    Vec3 sourceAngles{0.0f, 0.0f, 0.0f};
    Vec3 targetPosition{0.0f, 0.0f, 0.0f};
};
