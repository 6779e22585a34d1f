#pragma once
// While it exists and updates (after the other actors), it freezes the
// player the top level's first camera follows, for two-dimensional scenes:
// the player is put into "IdleNoControl" without gravity, the Lock2D actor
// moves onto it, its held weapon is hidden and its HUD shows nothing.
// Nothing here restores them. Its six keys are read and kept.
#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

class Player;

class Lock2D : public Actor {
public:
    Lock2D(const char* name, const char* typeKey, const char* meshFile);
    ~Lock2D() override = default;

    // Nothing when dt is 0.
    void Update(float dt) override;
    bool ReadProperty(PropertyReader& reader) override;

    // The player the level's first camera follows; null when none.
    static Player* FindFollowedPlayer(Level* top);
    void Freeze(Player* player);

    float x = 0.0f, y = 0.0f, z = 0.0f;             // "X", "Y", "Z"
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;    // "Pitch", "Yaw", "Roll"

private:
    static const PropertyTableRow s_properties[];
};
