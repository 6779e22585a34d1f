/*
 * Hands the target to its own Reset; the other two actors are unused.
 */
#include "Shared/World/Events/Kinds/ActorState/ResetEvent.h"

#include "Shared/World/Core/Actor/Actor.h"

void ResetEvent::Execute(Actor*, Actor*, Actor* target)
{
    target->Reset();
}
