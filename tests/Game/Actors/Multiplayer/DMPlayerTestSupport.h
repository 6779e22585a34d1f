#pragma once
// Multiplayer players made from type files in a match's level: a figure with
// the hand, holster and finger hot points, weapon models of the club, the
// mine and the shotgun (the shotgun with a "ShootPoint"), and effects made
// as real particles.
#include <optional>
#include <string>
#include <vector>

#include "tools/PropertyNode.h"

#include "../../Shell/Rules/MatchTestSupport.h"
#include "../../Weapons/WeaponEffects.h"
#include "../../Weapons/WeaponTestSupport.h"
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
    // The player's only weapon: the type, made from a file of the class
    // code and held (null when none is made).
    Weapon* Hold(DMPlayer* player, int32_t type, const char* code);
    // A model of a held weapon as the others see it ("EnemyWeapon", its
    // "ShootPoint" one unit ahead), written under the data path given.
    void WriteHeldModel(const char* typeFile, const char* dataPath);
    // The last effect made stands at the model's point one unit ahead.
    void ExpectLastEffectAhead(Actor* model) const;

    MatchTest::Match match;
    WeaponTest::EffectScope effects;
    std::optional<WeaponTest::FilledRecords> records;  // from the first held weapon on
    int32_t typeCount = 0;
};

} // namespace DMPlayerTest
