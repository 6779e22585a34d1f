#pragma once
// What an actor asks of the level's particle service and of its particles,
// until the particle subsystem is linked in. Particles are opaque here.
#include <cstdint>
#include <memory>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Services/ParticleWatch.h"
#include "Shared/World/Core/Services/SwooshRef.h"

class Actor;
class ContactRecord;
class Level;
class ActorSoundList;
class Particle;
class Swoosh;
class TreeFile;

// Particle flags the actor reads.
enum ParticleFlag : uint32_t {
    kParticleHiddenWithActor = 0x1,
};

// The request an actor hands the particle service with an effect's name.
struct EffectSpawnRequest {
    Matrix matrix;
    Vec3 position{0.0f, 0.0f, 0.0f};
    bool attached = false;
    bool worldSpace = false;
    int32_t hotPoint = -1;
    Actor* owner = nullptr;    // the owner record of the spawning actor's extras
    Actor* other = nullptr;
    Actor* spawner = nullptr;  // the actor whose ring the particle joins
};

class ParticleServices {
public:
    virtual ~ParticleServices() = default;

    // The level's particle service spawns an effect by file name; null when
    // none was made.
    virtual Particle* SpawnEffect(Level* level, const char* name, const EffectSpawnRequest& request) = 0;
    virtual uint32_t GetFlags(Particle* particle) = 0;
    // Kills the particle (its swoosh released, its death links fired).
    virtual void Kill(Particle* particle) = 0;
    // Hides or shows it with its children.
    virtual void SetHidden(Particle* particle, bool hidden) = 0;
    // Lets it live on by itself; with finishing, it first plays its end.
    virtual void Release(Particle* particle, bool finishing) = 0;
    // Ends it gracefully where it is (an emitter that waits for its
    // children lets them run out first).
    virtual void Finish(Particle*) {}
    virtual void StopMotion(Particle* particle) = 0;
    // A free effect: its owner link cut and its release flags turned into
    // those of a particle without an actor.
    virtual void MakeFree(Particle* particle) = 0;
    // Where the particle is now, and the actor that owns it (the source of
    // the damage it deals; null when none).
    virtual Vec3 GetPosition(Particle* particle) = 0;
    virtual Actor* GetOwner(Particle* particle) = 0;
    // The level the particle lives in (null when unknown).
    virtual Level* GetLevel(Particle* /*particle*/) { return nullptr; }
    // The particle's own sound list, made on first use (null when it cannot be).
    virtual ActorSoundList* GetSoundList(Particle*) { return nullptr; }
    // The particle kept past this frame: a holder that may outlive it asks
    // the watch for it, never a pointer of its own.
    virtual std::unique_ptr<ParticleWatch> Watch(Particle* particle)
    {
        return std::make_unique<ParticleWatch>(particle);
    }

    // A weak reference to a particle's swoosh trail (not live when it has
    // none). The lightning drives one by samples: timed points with a scale
    // each, and marks it finished when the particle that drew it is killed.
    // A trail deleted since is left alone.
    virtual SwooshRef GetSwoosh(Particle*) { return SwooshRef(); }
    virtual void SetSwooshDrivenBySamples(const SwooshRef&) {}
    virtual void AddSwooshSample(const SwooshRef&, float, const Vec3&, const Vec3&) {}
    virtual void FinishSwoosh(const SwooshRef&) {}

    // ---- What the spawning and damage events ask of a firing particle ----
    // The owner of the root of its parent chain (null when none).
    virtual Actor* GetRootOwner(Particle*) { return nullptr; }
    // Its normalised direction of motion; false when it has none.
    virtual bool GetDirection(Particle*, Vec3*) { return false; }
    // Its transform, orientation angles, scale and velocity.
    virtual Matrix GetTransform(Particle*)
    {
        Matrix identity;
        identity.SetIdentity();
        return identity;
    }
    virtual Vec3 GetAngles(Particle*) { return Vec3{0.0f, 0.0f, 0.0f}; }
    virtual float GetScale(Particle*) { return 1.0f; }
    virtual Vec3 GetVelocity(Particle*) { return Vec3{0.0f, 0.0f, 0.0f}; }
    // A new effect's velocity, in its own frame until its first update
    // carries it into the world (a thrown shot's speed is scaled so).
    virtual void SetVelocity(Particle*, const Vec3&) {}
    // Whether its first flag byte has bit 0: the chain forms then act on
    // every following sibling too.
    virtual bool IsChained(Particle*) { return false; }
    // Placed at a position with angles and a scale, or moved; with chain,
    // also every particle chained behind it.
    virtual void SetTransform(Particle*, const Vec3&, const Vec3&, float, bool) {}
    virtual void Translate(Particle*, const Vec3&, bool) {}
    // A bounce against the contact (normal and tangent factors).
    virtual void ApplyCollision(Particle*, ContactRecord*, float, float) {}
    // The actor its collision struck and the collision normal, while the
    // particle manager processes that collision; false when none.
    virtual bool GetStruckActor(Particle*, Actor**, Vec3*) { return false; }
    // True when a flat particle placed at the contact overhangs its surface.
    virtual bool CheckClearance(Particle*) { return false; }
    // Taken out of its manager's lists: neither updated nor drawn.
    virtual void Detach(Particle*) {}
    // The level's particle service spawns by file name with a transform; the
    // request carries the watched actor, following flag, hot point, owner
    // and what the firing particle passes on (null when none was made).
    virtual Particle* SpawnEffectWithTransform(Level*, const char*, const Matrix&, const EffectSpawnRequest&,
                                               Particle*)
    {
        return nullptr;
    }

    // ---- The level's particle loader (the precache run) ----
    // Definition kinds: 3 particle (".parx"), 4 emitter, 5 effect (".eff").
    // ParticleLoader::LoadParticleFile, LoadEmitterFile or LoadEffectFile
    // into the level's definitions library under the definition name
    // (at once when it is there already); non-zero when loaded.
    virtual int32_t LoadDefinitionFile(Level* level, int32_t kind, const char* fileName, const char* name) = 0;
    // ParticleLoader::ReadParticleDefinition, ReadEmitterDefinition or
    // ReadEffectDefinition: one definition parsed from a block in memory.
    virtual int32_t ReadDefinition(Level* level, int32_t kind, const void* data, int32_t size, const char* name) = 0;
    // The loader's current pack: while set, every file it reads is first
    // looked up in that directory (null: none).
    virtual void SetCurrentPack(Level* level, TreeFile* pack) = 0;

    // ---- The level's particles through its life ----
    // Set up with its effects at load, stepped with the level, drawn in two
    // passes (1: each camera's scene, 2: each camera after every scene) and
    // dropped at unload.
    virtual void InitLevel(Level* level) = 0;
    virtual void UpdateLevel(Level* level) = 0;
    virtual void RenderLevel(Level* level, int32_t pass) = 0;
    virtual void ResetLevel(Level* level) = 0;
};
