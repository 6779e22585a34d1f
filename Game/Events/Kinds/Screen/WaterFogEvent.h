#pragma once
// "WaterFog": the player whose head went under water sees the water's fog:
// its fog is saved, its view flashes in the water's colour, the water warp
// runs, and in single player the level's fog moves toward the event's by the
// bits of "A". The instigator must be a player.
#include <cstdint>

#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Simulation/Lighting/FogSettings.h"

class WaterFogEvent : public Event {
public:
    void Execute(Actor* instigator, Actor* actor, Actor* target) override;
    int ReadProperty(PropertyReader& reader) override;

    int32_t GetApplyBits() const { return m_apply; }
    const FogSettings& GetFog() const { return m_fog; }

private:
    int32_t m_apply = 0;  // "A"
    FogSettings m_fog;    // "f_f", "f_t", "f_bd", "f_ed", "f_c"
};
