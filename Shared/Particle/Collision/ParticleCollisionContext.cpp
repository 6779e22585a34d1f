/*
 * One shared context, built on the first call to Get.
 */
#include "Shared/Particle/Collision/ParticleCollisionContext.h"

ParticleCollisionContext& ParticleCollisionContext::Get()
{
    static ParticleCollisionContext context;
    return context;
}
