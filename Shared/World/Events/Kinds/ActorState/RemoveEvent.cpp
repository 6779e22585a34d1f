#include "Shared/World/Events/Kinds/ActorState/RemoveEvent.h"

#include "Shared/World/Core/Actor/Actor.h"

// Particles are not built yet: fired from one, the event does nothing.
void RemoveEvent::ExecuteAtPoint(Particle*) {}

void RemoveEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (target)
        target->Destroy();
}
