#pragma once
// An actor's links to other actors: the one it rides, the previous one, the
// rider chains, the list it is a member of (its "finger"), the actor it
// spawned, and the volumes that contain it.
#include "Engine/Core/Containers/List.h"
#include "Engine/Core/Containers/ListLink.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class Actor;

struct ActorRelations {
    ListLink rideLink;          // in the ride target's attached ring
    ListLink previousRideLink;  // the target before the last change
    Actor* nextRider = nullptr;   // in the chain of the actor ridden
    Actor* firstRider = nullptr;  // of this actor's own chain
    ListLink listLink;          // in the attached ring of the list actor
    ListLink spawnedLink;       // in the attached ring of the spawned actor
    List<ActorRef> volumes;     // the volumes containing the actor

    ActorRelations() = default;
    ActorRelations(const ActorRelations&) = delete;
    ActorRelations& operator=(const ActorRelations&) = delete;
    ~ActorRelations();

    Actor* GetRideTarget() const;
    Actor* GetList() const;
    Actor* GetSpawned() const;
};
