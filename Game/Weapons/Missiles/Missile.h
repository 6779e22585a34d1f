#pragma once
// The base of the actor projectiles that steer toward a target: the swarm
// rockets of the rocket launcher, the bore and the tech weapon's smart
// bullet. A missile owns a trail effect that is both its visible body and
// its life: when the effect dies, the missile goes. Each update the base
// turns the flight direction part of the way toward the target, moves a
// fixed distance (a distance per frame, not per second) and turns the
// trail to face the flight; the class then runs its own flight step.
//
// The launching weapon gives the target: a missile takes the lock-on
// target of the weapon its player holds. The trail is held weakly, so a
// trail that died or whose slot another particle took is never touched.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Game/Actors/Base/GameActor.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class Weapon;

class Missile : public GameActor {
public:
    // Bits of m_flags.
    enum Flag : uint8_t {
        kOwnFlight = 0x1,     // the base step is suspended: the class moves itself
        kNoPickUp = 0x2,      // no target is picked up in flight
        kUnscaledTurn = 0x4,  // the steering factor is not divided by the distance
    };
    // A target this far off the flight direction or more is not picked up.
    static constexpr float kPickUpAngle = 0.34906587f;

    Missile(const char* name, const char* typeKey, const char* meshFile);
    ~Missile() override;

    // Without a live trail: gone (a swarm rocket's swarm put away); else
    // the base step, the class's flight step, then the game actor's update.
    void Update(float dt) override;
    // "Speed" and "MaxTurn", then the engine actor's keys (not the game
    // actor's table).
    bool ReadProperty(PropertyReader& reader) override;
    // Flags, trail, launch rotation and target cleared, then OnLaunch.
    void Initialise() override;
    // Losing the trail ends the missile as its death does.
    void DetachEffect(Particle* particle) override;

    virtual void OnLaunch() = 0;
    virtual void UpdateFlight(float dt) = 0;

    // The first living player of the missile's level (any level without
    // one) with the player category and the missile's owner record: the
    // launch rotation and flight direction from its view, the weapon it
    // holds of this missile's weapon type, and that weapon's lock-on
    // target as the target.
    void AcquireTarget();

    Particle* GetTrail() const { return m_trail.Get(); }
    void SetTrail(Particle* trail) { m_trail.Set(trail); }
    Actor* GetTarget() const { return m_targetLink.Get(); }
    void SetTarget(Actor* target) { m_targetLink.Set(target); }
    Weapon* GetWeapon() const;
    const Vec3& GetDirection() const { return m_direction; }
    void SetDirection(const Vec3& direction) { m_direction = direction; }

    // The trail's place and turn, written straight into the particle.
    static void PlaceTrail(Particle* trail, const Vec3& at);
    static void TurnTrail(Particle* trail, const Vec3& angles);
    // The angles that face a direction: (pitch, yaw + pi, 0).
    static Vec3 FacingAngles(const Vec3& direction);
    // The way toward the aim: the direction turned by factor k of the
    // difference and normalised; k is the steering factor over the
    // distance (unscaled: the factor itself), at most 1, and 1 when the
    // aim is reached (no distance to divide by).
    static Vec3 Steer(const Vec3& direction, const Vec3& from, const Vec3& aim, float maxTurn, bool unscaled);
    // Where a missile aims at an actor: a creature's "FireBone", a player
    // raised by half its eye height, else its position.
    static Vec3 AimPointOf(Actor* target);
    // The hot point's world position; false when the type lacks it.
    static bool HotPointPosition(Actor* actor, int32_t hotPoint, Vec3& out);

    // ---- Fields, in their order ----
    uint8_t m_flags = 0;
    float m_maxTurn = 0.0f;  // "MaxTurn"
    float m_speed = 0.0f;    // "Speed": distance per update
    int32_t m_weaponType = 0;
    ParticleRef m_trail;
    ActorRef m_targetLink;
    ActorRef m_weaponLink;
    Vec3 m_launchRotation {0.0f, 0.0f, 0.0f};
    Vec3 m_direction {0.0f, 0.0f, -1.0f};

protected:
    // "Speed" and "MaxTurn" only.
    bool ReadMissileProperty(PropertyReader& reader);
    // The trail is gone: the swarm rockets put their swarm away, the rest
    // destroy themselves.
    void OnTrailLost();

private:
    void BaseFlight();
};
