/*
 * Pairs a texture with a small particle manager that borrows its library, loader and render list
 * from the level's particle service. The effect owns that manager, so a pointer handed out through
 * MakeLevelShimmerEffect is valid only while the effect lives.
 */
#include "Shared/System/Effects/ShimmerEffect.h"

#include <new>

#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleRenderList.h"
#include "Shared/Particle/World/WorldParticles.h"
#include "Shared/World/Core/Game/Level.h"

ShimmerEffect::ShimmerEffect(Level* world, TextureImage* texture)
    : NamedManager(kClassName)
    , m_texture(texture ? texture : m_ownTarget.Create(kTargetFormat, kTargetSide, kTargetSide))
{
    // Without a service the effect still exists and keeps its texture, but has no particle
    // manager.
    WorldParticles* service = world ? world->particles : nullptr;
    if (!service)
        return;
    m_particles = new (std::nothrow) ParticleManager();
    if (!m_particles)
        return;
    // Init receives the render list the level uses too, so the list is given back to the level's
    // manager after this call, not before.
    m_particles->Init(service->GetLibrary(), service->GetSwooshManager(), service->GetLoader(),
                      service->GetRenderList(), world, kPoolSize);
    // The shared render list stays the level's manager's.
    if (ParticleRenderList* list = service->GetRenderList())
        list->SetManager(service->GetManager());
    // Shimmer particles run wherever they are, seen or not.
    m_particles->m_culling = 0;
    m_particles->m_emitterVisibility = 0;
}

ShimmerEffect::~ShimmerEffect()
{
    if (m_particles) {
        m_particles->KillAll();
        delete m_particles;
    }
}

ShimmerEffect* CreateShimmerEffect(Level* world, TextureImage* texture)
{
    return new (std::nothrow) ShimmerEffect(world, texture);
}

NamedManager* MakeLevelShimmerEffect(Level* world, ParticleManager** particles)
{
    ShimmerEffect* effect = CreateShimmerEffect(world, nullptr);
    if (particles)
        *particles = effect ? effect->GetParticleManager() : nullptr;
    return effect;
}
