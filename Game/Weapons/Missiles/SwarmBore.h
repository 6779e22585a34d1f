#pragma once
// The bore: a missile that moves itself toward its target's position and
// sits on it once within 0.2. Made by the actor factory from type data;
// without a target it stays where it is.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Game/Weapons/Missiles/Missile.h"

class SwarmBore : public Missile {
public:
    static constexpr const char* kTrailEffect = "$\\Data\\Particle\\ovel\\weapons\\swarmbore\\bores.eff";
    static constexpr const char* kFlareParticle = "$\\Data\\particle\\ovel\\weapons\\rocket\\rocket_flare.par";
    // A negative steering factor or speed is replaced by this.
    static constexpr float kFallback = 0.3f;
    static constexpr float kArrived = 0.2f;

    SwarmBore(const char* name, const char* typeKey, const char* meshFile);
    ~SwarmBore() override;

    // The missile's keys only.
    bool ReadProperty(PropertyReader& reader) override;
    void OnLaunch() override;
    void UpdateFlight(float dt) override;

    int32_t m_hotPoint = -1;  // set at launch, not used
    uint8_t m_arrived = 0;
    String m_flareName;
};
