#pragma once
// The particle service of one level: spawns effect files at places for
// actors, weapons, scripts and the game shell, and owns the level's particle
// system (manager, definitions, loader, render list). The swoosh definitions
// are read once and shared by every level's service.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

class Actor;
class EffectHandle;
class NamedManager;
class Level;
class Particle;
class ParticleLibrary;
class ParticleLoader;
class ParticleManager;
class ParticleRenderList;
class ParticleRenderer;
class ParticleResources;
class SwooshLibrary;
class SwooshManager;
class SwooshRenderList;

class WorldParticles {
public:
    static constexpr int32_t kMinimumParticles = 1000;
    static constexpr int32_t kMinimumSwooshSamples = 200;

    explicit WorldParticles(Level* level);
    ~WorldParticles();
    WorldParticles(const WorldParticles&) = delete;
    WorldParticles& operator=(const WorldParticles&) = delete;

    // Builds every part, replacing those that exist.
    void Init();
    void Update();
    // The names the game's scripts and docs use: the frame's update (the
    // particles, then the swooshes) and the parts' end as the level goes.
    void UpdateSwooshes() { Update(); }
    void Reset() { DestroyParts(); }
    // Pass 1 inside each camera's scene, pass 2 after every scene.
    void Render(int32_t pass);
    // The root of the spawned effect, or null.
    Particle* SpawnEffect(const char* name, int32_t hasTransform, const Matrix* transform, EffectHandle* handle);
    Particle* SpawnEffectAt(Actor* rootOwner, const char* name, const Vec3& position);
    // The game's maker of a level's shimmer effect: the effect (a manager
    // the registry runs) and, through `particles`, the particle manager it
    // keeps; null when it cannot be made.
    using ShimmerMaker = NamedManager* (*)(Level* level, ParticleManager** particles);
    static void SetShimmerMaker(ShimmerMaker maker) { s_shimmerMaker = maker; }
    static ShimmerMaker GetShimmerMaker() { return s_shimmerMaker; }

    // The level's shimmer effect, made and registered on first demand; null
    // when the game gives none.
    NamedManager* GetShimmerEffect();
    // Its particle manager (null without the effect).
    ParticleManager* GetShimmerParticles() const { return m_shimmerParticles; }

    // The level's two budgets, read by Init (-1: the minimum).
    void SetBudgets(int32_t particles, int32_t swooshSamples);
    // Where the particle lists are drawn (null: nowhere).
    void SetRenderer(ParticleRenderer* renderer);
    // The renderer's textures and meshes the loader asks for (read by Init).
    void SetResources(ParticleResources* resources) { m_resources = resources; }

    Level* GetLevel() const { return m_level; }
    ParticleManager* GetManager() const { return m_manager; }
    ParticleLibrary* GetLibrary() const { return m_library; }
    ParticleLoader* GetLoader() const { return m_loader; }
    ParticleRenderList* GetRenderList() const { return m_renderList; }
    SwooshManager* GetSwooshManager() const { return m_swooshManager; }
    SwooshRenderList* GetSwooshRenderList() const { return m_swooshRenderList; }
    int32_t GetPoolSize() const { return m_poolSize; }
    int32_t GetSwooshSampleBudget() const { return m_swooshSamples; }

    static SwooshLibrary* GetSharedSwooshLibrary() { return s_swooshLibrary; }
    static int32_t GetSharedSwooshLibraryCount() { return s_swooshLibraryCount; }
    // Counts of what runs now: live particles and, among them, emitters.
    int32_t CountEmitters() const;
    // "Particles: ..." once for each second of level time that began since
    // the last line (with KAVAN4_PARTICLE_LOG=1 the game's service asks it
    // every frame).
    void LogSecond();
    // The name's effect key and whether it names a particle file: the part
    // after "data\particle\" (else the whole path), extension cut off.
    static bool MakeEffectKey(const char* path, char* key, int32_t size, bool* isParticle);

private:
    void DestroyParts();

    Level* m_level;
    ParticleManager* m_manager = nullptr;
    ParticleLibrary* m_library = nullptr;
    ParticleLoader* m_loader = nullptr;
    ParticleRenderList* m_renderList = nullptr;
    SwooshRenderList* m_swooshRenderList = nullptr;
    SwooshManager* m_swooshManager = nullptr;
    NamedManager* m_shimmerEffect = nullptr;
    ParticleManager* m_shimmerParticles = nullptr;
    int32_t m_particleBudget = -1;
    int32_t m_swooshBudget = -1;
    int32_t m_poolSize = 0;
    int32_t m_swooshSamples = 0;
    // This service counts once in the shared swoosh library's references.
    bool m_holdsSwooshLibrary = false;
    ParticleRenderer* m_renderer = nullptr;
    ParticleResources* m_resources = nullptr;
    int32_t m_lastLoggedSecond = -1;

    static SwooshLibrary* s_swooshLibrary;
    static int32_t s_swooshLibraryCount;
    static ShimmerMaker s_shimmerMaker;
};
