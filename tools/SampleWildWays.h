#pragma once
// The ways on from the Wilds that a person can walk: level exits like the
// Meadow's and the Range's (tools/SampleWays.h), from the Wilds to the
// Grove (on the paving south-east of the start, out of the beasts' reach)
// and from the Grove to the Sky (beyond the pile, west of the path). Like
// the others each has an archway round it, and no pad script of the
// Wilds or the Grove walks onto them. The Sky's flier starts from its
// level's start as when the Sky is requested. The pad script
// "Data/PadScripts/WildWaysWalk.txt" walks a person's way from the Wilds'
// start: east between the pool's east wall and the hidden block, south
// past them and east into the Grove's exit; in the Grove north along the
// path, past the bush and the tree into the region (the pile topples), and
// west and north into the Sky's exit.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"

namespace Tools {

struct SampleWildWays {
    static constexpr const char* kGroveExitType = "$/Data/Actors/Ways/GroveExit.atr";
    static constexpr const char* kSkyExitType = "$/Data/Actors/Ways/SkyExit.atr";
    static constexpr const char* kGroveExitName = "grove_exit";
    static constexpr const char* kSkyExitName = "sky_exit";
    // In the Wilds: south of the floor's hidden ledge block (x 4 to 12, z
    // -13 to -10), 17 east of the start and well east of the pool.
    static constexpr float kGroveExitX = 14.0f;
    static constexpr float kGroveExitZ = -17.0f;
    // In the Grove: past the pile (its crates are pushed north-east of it)
    // and out of the region.
    static constexpr float kSkyExitX = -6.0f;
    static constexpr float kSkyExitZ = 32.0f;
    static constexpr const char* kPadScript = "Data/PadScripts/WildWaysWalk.txt";
    // The walk's last frame in each level, counted from its first.
    static constexpr int32_t kWildsWalkEnd = 360;
    static constexpr int32_t kGroveWalkEnd = 520;
};

// The two exits' types and the walk as (path under the data root, bytes).
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleWildWayFiles();
// The Wilds' exit to the Grove and the Grove's to the Sky, each with the
// archway that shows it, standing on the floor at `floorHeight`.
std::vector<InstanceActor> WildsGroveWay(float floorHeight);
std::vector<InstanceActor> GroveSkyWay(float floorHeight);

} // namespace Tools
