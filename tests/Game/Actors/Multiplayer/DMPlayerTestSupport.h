#pragma once
// Multiplayer players made from type files in a match's level: a figure with
// the hand, holster and finger hot points, weapon models of the club, the
// mine and the shotgun (the shotgun with a "ShootPoint"), and effects made
// as real particles.
#include <string>
#include <vector>

#include "tools/PropertyNode.h"

#include "../../Shell/Rules/MatchTestSupport.h"
#include "../../Weapons/WeaponEffects.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"

namespace DMPlayerTest {

class Arena {
public:
    Arena();
    // A player of the figure's type at the point, its view camera at the
    // view position; the variables go into its type.
    DMPlayer* Spawn(const char* name, const Vec3& at, int32_t viewPosition = 0,
                    const std::vector<Tools::PropertyNode>& variables = {});
    // The running mode: a deathmatch with the options, the match running or not.
    void Run(uint32_t options = 0, bool running = true);
    // The hot point's index in the player's type (-1 without).
    static int32_t HotPoint(DMPlayer* player, const char* name);

    MatchTest::Match match;
    WeaponTest::EffectScope effects;
    int32_t typeCount = 0;
};

} // namespace DMPlayerTest
