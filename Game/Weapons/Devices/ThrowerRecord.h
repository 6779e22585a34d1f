#pragma once
// The thrown objects find their thrower by the owner record the shot passed
// on: an actor without one is its own.
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"

inline Actor* ThrowerRecord(Actor* actor)
{
    Actor* owner = actor->extras ? actor->extras->owner : nullptr;
    return owner ? owner : actor;
}
