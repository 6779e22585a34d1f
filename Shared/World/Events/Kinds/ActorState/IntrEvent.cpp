/*
 * Sends message 2, with no data, from the acting actor to the target.
 */
#include "Shared/World/Events/Kinds/ActorState/IntrEvent.h"

#include "Shared/World/Core/Actor/Actor.h"

void IntrEvent::Execute(Actor*, Actor* actor, Actor* target)
{
    // Without an acting actor there is no sender, so nothing is sent.
    if (actor)
        actor->SendMessage(target, 2, nullptr, 0);
}
