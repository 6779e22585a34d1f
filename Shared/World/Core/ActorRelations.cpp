/*
 * Undoes an actor's links when its relations record is destroyed, and finds the related actors as
 * the owners of those links.
 */
#include "Shared/World/Core/ActorRelations.h"

#include "Shared/World/Core/Actor.h"

ActorRelations::~ActorRelations()
{
    volumes.Clear();
    spawnedLink.Unlink();
    listLink.Unlink();
    previousRideLink.Unlink();
    rideLink.Unlink();
}

Actor* ActorRelations::GetRideTarget() const
{
    // The cast holds only while rideLink is linked to actors and nothing else.
    return static_cast<Actor*>(rideLink.Owner());
}

Actor* ActorRelations::GetList() const
{
    return static_cast<Actor*>(listLink.Owner());
}

Actor* ActorRelations::GetSpawned() const
{
    return static_cast<Actor*>(spawnedLink.Owner());
}
