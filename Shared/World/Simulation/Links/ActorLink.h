#pragma once
// A link that binds a child actor to an anchor actor: glued to an offset or
// a hot point with orientation (type 1), dragged along with collision
// (type 2), or turned and moved as the end of a two-segment chain hanging
// from a third actor (types 5 and 6, whose middle joint is held by a type-4
// link). Type 0 is the channel link, which the anchor drives through its
// channel curves; types 3 and 4 have no motion of their own.
//
// Both actors are weak references: once either is destroyed the link does
// nothing, and the anchor's link update deletes it.
#include <cstdint>

#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/Channels/ChannelModifier.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class Actor;

class ActorLink {
public:
    WORLD_ALLOCATED_CLASS

    enum Type : int32_t {
        kChannel = 0,
        kAttach = 1,
        kDrag = 2,
        kNoMotion = 3,
        kChainJoint = 4,
        kChain = 5,
        kVerticalChain = 6,
    };

    ActorLink() = default;
    ~ActorLink() { Unlink(); }
    ActorLink(const ActorLink&) = delete;
    ActorLink& operator=(const ActorLink&) = delete;

    // Once a frame from the anchor: the type's solver, then the actors'
    // places stored.
    void Update();
    // Both hot points of a side taken into the world: the hot point when
    // set, else the attach offset in that actor's frame.
    Vec3 GetAnchorPoint() const;
    Vec3 GetChildPoint() const;
    // Leaves both actors' reference rings.
    void Unlink();

    Actor* GetChild() const { return child.Get(); }
    Actor* GetAnchor() const { return anchor.Get(); }

    void SolveAttach();
    void SolveChain();
    void SolveVerticalChain();

    // ---- Members, in order ----
    int32_t type = kAttach;
    Vec3 anchorPosition{0.0f, 0.0f, 0.0f};
    Vec3 anchorAngles{0.0f, 0.0f, 0.0f};
    Vec3 childPosition{0.0f, 0.0f, 0.0f};
    Vec3 childOffset{0.0f, 0.0f, 0.0f};
    Quaternion relativeRotation{0.0f, 0.0f, 0.0f, 1.0f};
    ChannelModifier curves;
    ActorRef child;
    ActorRef anchor;
    int32_t anchorHotPoint = -1;
    int32_t childHotPoint = -1;
    Vec3 attachOffset{0.0f, 0.0f, 0.0f};
    float chainLength = 0.0f;

private:
    // The chain's three actors and links, when this link is a chain end
    // whose middle is held by a chain joint; false otherwise.
    struct Chain {
        Actor* root;
        Actor* middle;
        Actor* end;
        ActorLink* joint;  // root holds middle (type 4)
        ActorLink* lower;  // middle holds end
    };
    bool FindChain(Chain& chain) const;
    // The middle actor turned toward the end's new point and swept so its
    // joint meets the root's.
    void TurnAndPlaceMiddle(const Chain& chain, const Vec3& rootPoint);
};

// Makes and registers a link of the type between the actors. A positional
// link (type other than 0) to a child that another anchor already holds is
// refused; a channel link (type 0) is registered with the anchor without
// ownership and driven by the anchor's channel curves.
void CreateActorLink(Actor* anchor, Actor* child, int32_t anchorHotPoint, int32_t childHotPoint, int32_t type,
                     const ChannelModifier& curves);
