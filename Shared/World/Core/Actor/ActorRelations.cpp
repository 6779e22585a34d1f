/*
 * Reads a related actor back as the owner of the ring its link sits in, and takes the links out of
 * those rings on destruction.
 */
#include "Shared/World/Core/Actor/ActorRelations.h"

#include "Shared/World/Core/Actor/Actor.h"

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
    // An unlinked link gives null without being asked for its owner.
    return rideLink.IsLinked() ? static_cast<Actor*>(rideLink.Owner()) : nullptr;
}

Actor* ActorRelations::GetList() const
{
    return listLink.IsLinked() ? static_cast<Actor*>(listLink.Owner()) : nullptr;
}

Actor* ActorRelations::GetSpawned() const
{
    return spawnedLink.IsLinked() ? static_cast<Actor*>(spawnedLink.Owner()) : nullptr;
}
