#pragma once
// The flying deathmatch's level, the arena in the sky: the arena's floor
// far below four spawn points kSpawnHeight above it, and the flying
// multiplayer player the match makes every local player of (a "DMPlayer"
// of the pteranodon kind, PLAYERTYPE 3, at the path the game names).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tools {

struct SampleArenaSky {
    static constexpr const char* kLevelName = "SkyArena";
    static constexpr const char* kPlayerType = "$/Data/Actors/Multiplayer/FlyingDMPlayer/FlyingDMPlayer.atr";
    static constexpr float kSpawnHeight = 20.0f;
    // The spawn points, in the corners facing across (yaw in degrees, 0
    // looks along -z).
    struct Point {
        const char* name;
        float x, z, yaw;
    };
    static constexpr Point kSpawnPoints[4] = {{"sky_spawn_sw", -9.0f, 9.0f, 0.0f},
                                              {"sky_spawn_ne", 9.0f, -9.0f, 180.0f},
                                              {"sky_spawn_se", 9.0f, 9.0f, 0.0f},
                                              {"sky_spawn_nw", -9.0f, -9.0f, 180.0f}};

    // Every file of the level and its player, by its path under the data
    // root; `level` is the level's type file, `floor` the arena's geometry.
    static std::vector<std::pair<std::string, std::vector<uint8_t>>> Files(const std::string& level,
                                                                           const std::string& floor);
};

} // namespace Tools
