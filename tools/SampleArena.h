#pragma once
// The sample's multiplayer arena: a walled stone floor with four spawn
// points (one of them left out of deathmatches), two pickup spawners, the
// end camera's focus, the multiplayer HUD's pictures, the player type the
// front end's "Versus" spawns, and the pad script of a duel.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tools {

struct SampleArena {
    // The floor lies at y 0 from -kHalfSize to kHalfSize in x and z, walled
    // kWallHeight high all round.
    static constexpr float kHalfSize = 12.0f;
    static constexpr float kWallHeight = 3.0f;

    struct Point {
        const char* name;
        float x, z;
        int32_t modeFlags;  // the modes that remove it
    };
    // The spawn points; the south-east one is not used by deathmatches.
    static constexpr Point kSpawnPoints[4] = {
        {"spawn_sw", -8.0f, 8.0f, 0}, {"spawn_ne", 8.0f, -8.0f, 0}, {"spawn_se", 8.0f, 8.0f, 4}, {"spawn_nw", -8.0f, -8.0f, 0}};

    struct Spawner {
        const char* name;
        float x, z;
        int32_t pickupType;
    };
    // The pickup spawners and the kind of pickup each places: ammunition
    // and health, placed at the match's start and again 10 s after they are taken.
    static constexpr Spawner kSpawners[2] = {{"pickups_west", -4.0f, 0.0f, 4}, {"pickups_east", 4.0f, 0.0f, 19}};
    static constexpr float kRespawnSeconds = 10.0f;

    // Where the end camera looks: the middle of the floor, at eye height.
    static constexpr float kFocusY = 1.5f;

    static constexpr const char* kDuelScript = "$/Data/PadScripts/ArenaDuel.txt";

    // Every file of the arena, by its path under the data root.
    static std::vector<std::pair<std::string, std::vector<uint8_t>>> Files();
    // The multiplayer text tables, as the text index names them.
    static std::vector<std::string> TextIndex();
};

} // namespace Tools
