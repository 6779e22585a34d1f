#pragma once
// One link of a level's navigation graph, between two nodes. The engine's
// link is one-way, always enabled, never re-tested and bound to no actor;
// the game's links answer by their type (GameNavLink).
#include <cstdint>

#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class Actor;
class PropertyReader;

class NavLink {
public:
    WORLD_ALLOCATED_CLASS

    NavLink() = default;
    virtual ~NavLink() { attachedActor.Clear(); }
    NavLink(const NavLink&) = delete;
    NavLink& operator=(const NavLink&) = delete;

    virtual bool IsTwoWay() const { return false; }
    virtual bool IsEnabled() const { return true; }
    virtual bool IsRechecked() const { return false; }
    virtual bool UsesActor() const { return false; }
    virtual int32_t GetMaxLinkType() const { return 0; }
    // "StartNode", "EndNode" and "Type"; true when the key was one of them.
    virtual bool ReadProperty(PropertyReader& reader);

    Actor* GetAttachedActor() const { return attachedActor.Get(); }

    // ---- Members, in order ----
    int32_t linkType = 0;
    int32_t startNode = -1;
    int32_t endNode = -1;
    ActorRef attachedActor;  // decides for links that use an actor
    int32_t blocked = 0;     // set by the re-test while the world blocks it
};
