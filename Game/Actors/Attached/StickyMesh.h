#pragma once
// An arrow or a spiked mine stuck into a game actor where a projectile hit
// it: a small mesh that follows the hot point of the collision primitive
// that was hit, is removed by its host after 30 s, falls out as a pickup
// (arrows only) when the host is destroyed, and, for a mine, explodes after
// 2 s with 150 damage to its host. The projectile's collision event makes
// one and attaches it from the particle; the host owns it from then on and
// updates, draws and removes it.
//
// The mesh's host and shooter are weak references: once either actor is
// gone it reads null, and a mesh without a host neither follows nor draws.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class Actor;
class AsyncResourceHandle;
class GameActor;
class Particle;

class StickyMesh {
public:
    enum Type : int32_t { kArrow = 0, kPoisonArrow = 1, kExplosiveArrow = 2, kSpikedMine = 3 };
    static constexpr float kMineFuse = 2.0f;
    static constexpr float kMineDamage = 150.0f;
    static constexpr int32_t kMineDamageType = 10;
    // A mine is drawn three times larger until it goes off.
    static constexpr float kMineDrawScale = 3.0f;
    static constexpr float kPickupLifetime = 20.0f;
    static constexpr float kDropRay = 100.0f;
    static constexpr float kDropRadius = 0.5f;
    static constexpr float kDropLift = 0.5f;
    static constexpr uint32_t kDropMask = 3;

    // The type's pickup name, pickup actor file and stuck mesh file (null
    // where the type has none, or for a type outside 0 to 3).
    static const char* PickupName(int32_t type);
    static const char* PickupFile(int32_t type);
    static const char* MeshFile(int32_t type);
    // The body-part bit of a soldier's hit part; 0 for no check.
    static uint32_t BodyPartBit(int32_t hitPart);

    // Both links cleared by name, everything else as the attach sets it.
    StickyMesh();
    ~StickyMesh();
    StickyMesh(const StickyMesh&) = delete;
    StickyMesh& operator=(const StickyMesh&) = delete;

    // Stuck at the collision the particle's level is handling: 1 when a
    // host now owns it (appended to its meshes), 0 when not (the caller
    // deletes it): no contact or host, a host that is no game actor, or one
    // that holds 30 already. A type outside 0 to 3 makes no mesh and is not
    // appended, yet answers 1 (IsHeldByHost tells). Arrows leave a pickup
    // below the contact point either way.
    int32_t AttachTo(Particle* particle, int32_t type);
    // Whether its host's stuck meshes hold it.
    bool IsHeldByHost() const;
    // Follows the hot point, ages, and lets a mine go off after 2 s.
    void Update(float dt);
    void Draw();
    // Deletes the mesh.
    void Detach();
    // Leaves the host's and the shooter's rings.
    void Unlink();
    // Falls out: the pickup spawned on the ground below, armed to remove
    // itself after 20 s; null for a mine, or without a level.
    Actor* DropAsPickup();

    Actor* GetHost() const { return m_host.Get(); }
    Actor* GetShooter() const { return m_shooter.Get(); }
    bool HasMesh() const { return m_mesh != nullptr; }

    // ---- Fields, in order ----
    ActorRef m_shooter;
    ActorRef m_host;
    AsyncResourceHandle* m_mesh = nullptr;  // owned
    Matrix m_local;
    Matrix m_world;
    Matrix m_bone;
    int32_t m_active = 0;
    int16_t m_hitPart = -1;
    int16_t m_hotPoint = -1;
    int32_t m_type = 0;
    float m_age = 0.0f;
};
