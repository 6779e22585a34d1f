/*
 * Sends message 2, without data, from the acting actor to the target.
 */
#include "Shared/World/Events/IntrEvent.h"

#include "Shared/World/Core/Actor.h"

void IntrEvent::Execute(Actor*, Actor* actor, Actor* target)
{
    if (actor)
        actor->SendMessage(target, 2, nullptr, 0);
}
