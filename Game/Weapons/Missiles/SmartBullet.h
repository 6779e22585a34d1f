#pragma once
// The tech weapon's homing shot: it flies straight when the weapon had no
// target to hand out, else steers to the target's aim point, closes in by
// halves over the last two units and, on a player, hits for 30. A muzzle
// behind a wall destroys it at launch.
#include "Game/Weapons/Missiles/Missile.h"

class SmartBullet : public Missile {
public:
    static constexpr const char* kTrailEffect = "$\\Data\\Particle\\ovel\\weapons\\TechWeapon\\smartgun_fire.eff";
    static constexpr float kDamage = 30.0f;
    static constexpr float kHit = 0.1f;
    static constexpr float kClosingIn = 2.0f;

    SmartBullet(const char* name, const char* typeKey, const char* meshFile);
    ~SmartBullet() override;

    // The missile's keys only.
    bool ReadProperty(PropertyReader& reader) override;
    void OnLaunch() override;
    void UpdateFlight(float dt) override;

    // Distance per update while it flies without a target.
    Vec3 m_straightVelocity {0.0f, 0.0f, 0.0f};

private:
    void Follow();
};
