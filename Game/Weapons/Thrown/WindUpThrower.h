#pragma once
// What the dark matter cube and the spiked mine share: a wind-up while fire
// is held, then the thrown shot (named by the class) sent farther the longer
// the wind-up. Each class starts and ends the wind-up by its own buttons and
// states.
//
// Not a class of the game's own: it shares the weapon's class record, so
// there is no cast to it.
#include <cstdint>

#include "Game/Weapons/Base/Weapon.h"

class WindUpThrower : public Weapon {
public:
    // The wind-up is capped at maxHoldTime. Without a hold time (0 or below)
    // the throw has its least distance only.
    static float ThrowDistance(float& windUpTime, float maxHoldTime, float minThrowDist, float maxThrowDist);

    // The weapon's update, then the wind-up time grows while winding.
    void Update(float dt) override;
    // The thrown shot (its name compared without case) is thrown; no other
    // shot is touched.
    void OnParticleSpawned(Particle* particle, const char* name) override;
    // "MaxHoldTime", "MaxThrowDist", "MinThrowDist", then the weapon's.
    bool ReadProperty(PropertyReader& reader) override;

    // The shot's speed: its z lowered by the throw distance of the wind-up.
    void Throw(Particle* particle);

    // ---- Fields ----
    int32_t m_winding = 0;
    float m_windUpTime = 0.0f;
    float m_maxHoldTime = 0.0f;
    float m_maxThrowDist = 0.0f;
    float m_minThrowDist = 0.0f;

protected:
    // `thrownShot`: the name of the particle the throw animation spawns.
    WindUpThrower(const char* name, const char* typeKey, const char* meshFile, int32_t weaponType,
        const char* thrownShot);

private:
    const char* const m_thrownShot;
};
