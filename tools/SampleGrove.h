#pragma once
// The sample's wildlife level, the Grove ("$/Data/Levels/Grove/Grove.atr",
// reached with a level request): the Meadow's ground and floor, a player
// start facing north (+z) and, along the path north of it, a herd of three
// grazers to the west, a bush on the path, a tree to the east that falls
// away from the path when the player passes, and a pile of four crates
// whose manager joins them at level start, with a region at their foot
// that hits the second crate when the player enters it. The pad script
// "Data/PadScripts/GroveWalk.txt" stands 5 s, then walks the path into
// the region and stops.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tools {

struct SampleGrove {
    static constexpr const char* kLevel = "$/Data/Levels/Grove/Grove.atr";
    static constexpr const char* kPadScript = "Data/PadScripts/GroveWalk.txt";
    static constexpr float kFloor = -1.5f;
    // The herd: its members' names and homes (west of the path).
    static constexpr int32_t kGrazers = 3;
    static constexpr float kGrazerX[kGrazers] = {-3.0f, -3.5f, -3.0f};
    static constexpr float kGrazerZ[kGrazers] = {8.0f, 9.5f, 11.0f};
    static constexpr float kFleeRange = 8.0f;
    static constexpr float kSightRadius = 12.0f;
    // The bush on the path, and the tree beside it.
    static constexpr float kBushZ = 14.0f;
    static constexpr float kSlowdown = 0.5f;
    static constexpr float kTreeX = 1.8f;
    static constexpr float kTreeZ = 18.0f;
    static constexpr float kTreeHeight = 6.0f;
    static constexpr float kTreeFallRadius = 2.5f;
    static constexpr float kTreeSway = 0.05f;
    // The default fall: 90 degrees turns it toward +x, away from the path.
    static constexpr float kTreeFallAngle = 90.0f;
    // The region's south and north edges, and the pile beyond it.
    static constexpr float kRegionZ0 = 21.0f;
    static constexpr float kRegionZ1 = 24.0f;
    // The pile stands a little east of the path, where the player's eye
    // sees its crates side by side once they fall.
    static constexpr float kPileX = 2.5f;
    static constexpr float kPileZ = 27.0f;
    static constexpr int32_t kCrates = 4;
    static constexpr float kImpactPower = 6.0f;
    static constexpr float kBlow = 5.0f;
    // The pad script's frames, counted from the Grove's first frame.
    static constexpr int32_t kWalkStart = 300;
    static constexpr int32_t kWalkEnd = 529;
    static constexpr int32_t kScriptEnd = 719;
};

// The Grove's files as (path under the data root, bytes): the level, its
// instances, its actor types and the pad script.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleGroveFiles();

} // namespace Tools
