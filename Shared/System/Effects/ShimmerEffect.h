#pragma once
// "ShimmerEffect": the level's second particle system. A named manager that
// keeps a texture (the one given, or a 256 x 256 render target of its own)
// and, when made for a level, a particle manager of its own over the level's
// particle service, into which particles with the shimmer flag are spawned.
// Its per-frame operations do nothing in this game, so those particles are
// neither updated nor drawn.
#include <cstdint>

#include "Engine/Core/Managers/NamedManager.h"
#include "Shared/System/Effects/EffectRenderTarget.h"

class Level;
class ParticleManager;
class TextureImage;

class ShimmerEffect : public NamedManager {
public:
    static constexpr const char* kClassName = "ShimmerEffect";
    static constexpr int32_t kTargetFormat = 42;
    static constexpr int32_t kTargetSide = 256;
    static constexpr int32_t kPoolSize = 64;

    ShimmerEffect(Level* world, TextureImage* texture);
    // Kills the manager's particles and deletes it.
    ~ShimmerEffect() override;

    TextureImage* GetTexture() const { return m_texture; }
    // Null when made without a level (or a level without a particle service).
    ParticleManager* GetParticleManager() const { return m_particles; }

private:
    EffectRenderTarget m_ownTarget;
    TextureImage* m_texture;
    ParticleManager* m_particles = nullptr;
};

// Null when allocation fails; not registered.
ShimmerEffect* CreateShimmerEffect(Level* world, TextureImage* texture);
// The level particle service's maker (WorldParticles::SetShimmerMaker): the
// level's effect without a texture, and its particle manager.
NamedManager* MakeLevelShimmerEffect(Level* world, ParticleManager** particles);
