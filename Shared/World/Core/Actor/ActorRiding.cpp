// Actor: riding on other actors (the ride target, the chain of riders of
// a carrier) and the notifications of getting on and off.
#include "Shared/World/Core/Actor/Actor.h"

#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorRelations.h"
#include "Shared/World/Core/Components/PlatformComponent.h"
#include "Shared/World/Events/Causes/CauseId.h"

Actor* Actor::GetRideTarget() const
{
    return relations ? relations->GetRideTarget() : nullptr;
}

// Moves the rider from one carrier to another, keeping its own link and the carriers' chains in
// step. Null only gets it off.
void Actor::SetRideTarget(Actor* target)
{
    Actor* current = GetRideTarget();
    if (target == current)
        return;
    ActorRelations* record = GetRelations();
    if (!record)
        return;
    // Unlinked first, so the ride target already reads null when RemoveRider makes its closing
    // check.
    record->rideLink.Unlink();
    if (current)
        current->RemoveRider(this);
    if (target) {
        record->rideLink.LinkTo(target);
        target->AddRider(this);
    }
}

void Actor::AddRider(Actor* rider)
{
    if (!rider || rider == this)
        return;
    ActorRelations* own = GetRelations();
    ActorRelations* theirs = rider->GetRelations();
    if (!own || !theirs)
        return;
    // A rider already in the chain is left where it is; putting it in again at the head would make
    // its nextRider point to itself and the walks endless.
    for (Actor* r = own->firstRider; r; r = r->relations ? r->relations->nextRider : nullptr)
        if (r == rider)
            return;
    // New riders go in at the head: C added to A, B gives C, A, B.
    theirs->nextRider = own->firstRider;
    own->firstRider = rider;
}

void Actor::RemoveRider(Actor* rider)
{
    if (!rider || !relations)
        return;
    // Walks the pointers that lead to each rider, so the head needs no case of its own. Removing B
    // from A, B, C writes C into A's nextRider.
    Actor** link = &relations->firstRider;
    while (*link) {
        Actor* r = *link;
        ActorRelations* record = r->relations;
        if (r == rider) {
            *link = record ? record->nextRider : nullptr;
            if (record)
                record->nextRider = nullptr;
            break;
        }
        // The next rider is stored in this one's relations, so without them the chain ends here.
        if (!record)
            break;
        link = &record->nextRider;
    }
    // A direct call must drop the rider's link as well; when called from SetRideTarget the link is
    // already gone.
    if (rider->relations && rider->GetRideTarget() == this)
        rider->relations->rideLink.Unlink();
}

void Actor::LeaveRiderChain()
{
    if (!relations)
        return;
    Actor* current = GetRideTarget();
    // Remembers the carrier before SetRideTarget clears the ride link. With no carrier, the
    // previous link ends up unlinked.
    relations->previousRideLink.LinkTo(current);
    if (!current)
        relations->previousRideLink.Unlink();
    SetRideTarget(nullptr);
}

// Only notifies, leaving the links and chains alone. The old carrier hears first, whatever its
// flags; the new one only if it accepts riders.
void Actor::OnPlatformChanged(Actor* previous, Actor* current)
{
    if (previous == current)
        return;
    if (previous)
        previous->OnDisembarkedBy(this);
    if (current && (current->stateFlags & kStateAcceptsRiders))
        current->OnEmbarkedBy(this);
}

void Actor::OnEmbarkedBy(Actor* rider)
{
    // The platform counts its riders whether or not it is alive.
    if (alive)
        FireCause(CauseId::EmbarkedBy, rider, nullptr);
    if (extras && extras->platform)
        extras->platform->OnEmbarkedBy(this, rider);
}

void Actor::OnDisembarkedBy(Actor* rider)
{
    FireCause(CauseId::DisembarkedBy, rider, nullptr);
    if (extras && extras->platform)
        extras->platform->OnDisembarkedBy(this, rider);
}
