#pragma once
// The swarm rocket: one of the rocket launcher's five, each flying to one
// body point of the locked target. The rocket itself flies the missile's
// straight steering; its visible trail circles its path in one of four
// spirals and closes in over the last two units. On arrival (or once the
// point is farther than at the first step) the target dies and the
// launcher puts the whole swarm away, to launch it again later.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Game/Weapons/Missiles/Missile.h"

class RocketLauncher;

class Rocket3Actor : public Missile {
public:
    static constexpr float kSpiralRadius = 1.5f;
    static constexpr float kArrived = 0.1f;
    static constexpr float kClosingIn = 2.0f;
    // Within this of the target's position the spiral narrows.
    static constexpr float kNarrowing = 5.0f;
    // The soldiers' deaths by the swarm: gore on, and off.
    static constexpr int32_t kSwarmBoreDeath = 120;
    static constexpr int32_t kStealthDeath = 121;

    static const ClassInfo s_classInfo;

    Rocket3Actor(const char* name, const char* typeKey, const char* meshFile);
    ~Rocket3Actor() override;

    const ClassInfo* GetClassInfo() const override;
    // "ExplosionName" and "BoreActorName", then the missile's keys.
    bool ReadProperty(PropertyReader& reader) override;
    // Any effect detached: the swarm is put away.
    void DetachEffect(Particle* particle) override;
    void OnLaunch() override;
    void UpdateFlight(float dt) override;

    // The launcher that launched it (none when it flies alone).
    RocketLauncher* GetLauncher() const;
    // The launcher puts the whole swarm away (nothing without one).
    void PutSwarmAway();

    // ---- Fields, in their order ----
    int32_t m_hotPoint = -1;
    float m_startDistance = 0.0f;
    Vec3 m_spiralOffset {0.0f, 0.0f, 0.0f};
    float m_spiralPhase = 0.0f;
    uint8_t m_spiralPattern = 0;
    float m_spiralRadius = kSpiralRadius;
    String m_explosionName;  // "ExplosionName": kept
    String m_boreActorName;  // "BoreActorName": kept

private:
    void Arrive(Actor* target);
};

inline Rocket3Actor* AsRocket3Actor(Actor* actor)
{
    return KindCast<Rocket3Actor>(actor);
}
