#pragma once
// The game's particle service: every level's WorldParticles, made when the
// level sets up its effects and destroyed with it; actors, scripts and the
// precache reach their level's particles through it.
#include "Shared/World/Core/Services/ParticleServices.h"

class ActorSoundList;
class ParticleRenderer;
class ParticleResources;
class WorldParticles;

class WorldParticleServices : public ParticleServices {
public:
    Particle* SpawnEffect(Level* level, const char* name, const EffectSpawnRequest& request) override;
    uint32_t GetFlags(Particle* particle) override;
    void Kill(Particle* particle) override;
    void SetHidden(Particle* particle, bool hidden) override;
    void Release(Particle* particle, bool finishing) override;
    void Finish(Particle* particle) override;
    void StopMotion(Particle* particle) override;
    void MakeFree(Particle* particle) override;
    Vec3 GetPosition(Particle* particle) override;
    Actor* GetOwner(Particle* particle) override;
    Level* GetLevel(Particle* particle) override;
    ActorSoundList* GetSoundList(Particle* particle) override;
    // A weak reference: null once the particle's slot is freed.
    std::unique_ptr<ParticleWatch> Watch(Particle* particle) override;
    Actor* GetRootOwner(Particle* particle) override;
    bool GetDirection(Particle* particle, Vec3* out) override;
    Matrix GetTransform(Particle* particle) override;
    Vec3 GetAngles(Particle* particle) override;
    float GetScale(Particle* particle) override;
    Vec3 GetVelocity(Particle* particle) override;
    void SetVelocity(Particle* particle, const Vec3& velocity) override;
    bool IsChained(Particle* particle) override;
    void SetTransform(Particle* particle, const Vec3& position, const Vec3& angles, float scale, bool chain) override;
    // Adds the velocity (with chain, to the emitter's children too).
    void Translate(Particle* particle, const Vec3& velocity, bool chain) override;
    void ApplyCollision(Particle* particle, ContactRecord* contact, float bounce, float friction) override;
    bool GetStruckActor(Particle* particle, Actor** actor, Vec3* normal) override;
    bool CheckClearance(Particle* particle) override;
    // The particle's trail; the lightning feeds it samples and ends it. A
    // trail the manager has deleted since is left alone.
    SwooshRef GetSwoosh(Particle* particle) override;
    void SetSwooshDrivenBySamples(const SwooshRef& trail) override;
    void AddSwooshSample(const SwooshRef& trail, float time, const Vec3& point, const Vec3& scale) override;
    void FinishSwoosh(const SwooshRef& trail) override;
    // Ends it without its death: nothing of it runs or is drawn again.
    void Detach(Particle* particle) override;
    Particle* SpawnEffectWithTransform(Level* level, const char* name, const Matrix& transform,
        const EffectSpawnRequest& request, Particle* firing) override;
    int32_t LoadDefinitionFile(Level* level, int32_t kind, const char* fileName, const char* name) override;
    int32_t ReadDefinition(Level* level, int32_t kind, const void* data, int32_t size, const char* name) override;
    void SetCurrentPack(Level* level, TreeFile* pack) override;

    // The level's life: its effects set up (the service made and built once),
    // its frame, its two passes, and its end.
    void InitLevel(Level* level) override;
    void UpdateLevel(Level* level) override;
    void RenderLevel(Level* level, int32_t pass) override;
    void ResetLevel(Level* level) override;

    // The level's service, made and built on first need (the precache may
    // read definitions before the effects are set up).
    WorldParticles* Of(Level* level);
    // Where the levels' particles are drawn (null: nowhere).
    void SetRenderer(ParticleRenderer* renderer) { m_renderer = renderer; }
    // The renderer's textures and meshes every new level's loader asks for.
    void SetResources(ParticleResources* resources) { m_resources = resources; }
    // The budgets every new level's service gets (the game's level sets 1000).
    void SetBudgets(int32_t particles, int32_t swooshSamples);

    // KAVAN4_PARTICLE_LOG=1: a line a second for each level.
    bool IsLogOn();
    void SetLogOn(bool on) { m_log = on ? 1 : 0; }

private:
    int32_t m_log = -1;
    ParticleRenderer* m_renderer = nullptr;
    ParticleResources* m_resources = nullptr;
    int32_t m_particleBudget = -1;
    int32_t m_swooshBudget = -1;
};
