#pragma once
// The flying deathmatch's level, the arena in the sky: the arena's floor
// far below four spawn points kSpawnHeight above it, seen against the Sky's
// sky with a pillar of its own colour and height on each side of the floor,
// and the flying multiplayer player the match makes every local player of
// (a "DMPlayer" of the pteranodon kind, PLAYERTYPE 3, at the path the game
// names, on the Sky flier's flight values).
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
    // The landmarks, drawn only: each pillar's foot on the floor, its
    // height and the colour of its capital (0xAARRGGBB).
    struct Pillar {
        const char* name;
        float x, z, height;
        uint32_t cap;
    };
    // They rise through the fliers' height, off the lines the fliers start
    // on (x = -9 and 9): four on the floor, in view from the start, and four
    // farther out, ahead of a flier that keeps its course.
    static constexpr Pillar kPillars[8] = {{"pillar_north", 0.0f, -6.0f, 30.0f, 0xFF30B040u},
                                           {"pillar_east", 5.0f, 0.0f, 26.0f, 0xFFE02020u},
                                           {"pillar_south", 0.0f, 6.0f, 28.0f, 0xFFE8C020u},
                                           {"pillar_west", -5.0f, 0.0f, 24.0f, 0xFF3060E0u},
                                           {"pillar_far_north", 0.0f, -30.0f, 34.0f, 0xFFF0F0F0u},
                                           {"pillar_far_east", 30.0f, 0.0f, 32.0f, 0xFF9040D0u},
                                           {"pillar_far_south", 0.0f, 30.0f, 34.0f, 0xFF40E0E0u},
                                           {"pillar_far_west", -30.0f, 0.0f, 32.0f, 0xFFFF7020u}};
    // The Sky's sky, grown so that it stays round both views (it follows
    // the first only) while the fliers part.
    static constexpr const char* kBackdropName = "sky_arena_backdrop";
    static constexpr float kBackdropScale = 5.0f;

    // Every file of the level and its player, by its path under the data
    // root; `level` is the level's type file, `floor` the arena's geometry.
    static std::vector<std::pair<std::string, std::vector<uint8_t>>> Files(const std::string& level,
                                                                           const std::string& floor);
};

} // namespace Tools
