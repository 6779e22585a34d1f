#pragma once
// The game's surface type: the engine's, plus the game's own "Damage" value
// for the game actors that stand on it. The game's table reads first, so a
// "Damage" key fills the game's value and leaves the engine's damage per
// second (which SurfaceType::ApplyToActor applies) at 0.
#include "Shared/World/Simulation/Collision/SurfaceType.h"

class GameSurfaceType : public SurfaceType {
public:
    struct GameValues {
        float damage = 0.0f;  // "Damage"
    };

    explicit GameSurfaceType(const char* name);
    ~GameSurfaceType() override;

    bool ReadProperty(PropertyReader& reader) override;

    float GetGameDamage() const { return m_game.damage; }

private:
    GameValues m_game;
};
