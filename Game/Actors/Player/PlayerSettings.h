#pragma once
// The control options and cheat flags of one player, embedded in it: the
// control set-up loads the options, "Cheats.hst" the two ammunition cheats
// that the weapon inventory reads.
#include <cstdint>

class Player;

struct PlayerSettings {
    Player* owner = nullptr; // the player, from its level start on
    int32_t springLook = 0; // the look stick sets an angle instead of a rate
    int32_t layout = 0;
    int32_t infiniteAmmo = 0; // ammunition reads 999
    int32_t singleAmmo = 0; // every mode shares one ammunition
    int32_t invertLook = 0;
    // 0 to 5, used as (value + 1) / 6.
    int32_t lookSensitivityHorizontal = 5;
    int32_t lookSensitivityVertical = 5;

    // Stores the layout, gives the owner new default bindings (its action
    // map is built from them) and tells the game the layout. Any layout
    // gives the same bindings.
    void CreateControlBindings(int32_t newLayout);
};
