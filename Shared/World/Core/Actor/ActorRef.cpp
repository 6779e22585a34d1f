/*
 * Points the reference at an actor by relinking one ring link, and reads the actor back as that
 * link's owner.
 */
#include "Shared/World/Core/Actor/ActorRef.h"

#include "Shared/World/Core/Actor/Actor.h"

void ActorRef::Set(Actor* actor)
{
    m_link.LinkTo(actor);
}

Actor* ActorRef::Get() const
{
    return static_cast<Actor*>(m_link.Owner());
}
