/*
 * Removes what the event acts on: a particle in ExecuteAtPoint, an actor in Execute.
 */
#include "Shared/World/Events/Kinds/ActorState/RemoveEvent.h"

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

void RemoveEvent::ExecuteAtPoint(Particle* context)
{
    ParticleServices* particles = Particles();
    if (!context || !particles)
        return;
    // The flag picks between the two particle calls; it has no effect on actors.
    if (m_kill)
        particles->Kill(context);
    else
        particles->Finish(context);
}

void RemoveEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (target)
        target->Destroy();
}
