#pragma once
// The ways on from the Meadow that a person can walk: level exits, the
// device of the Meadow's own exit to the Grotto, to the Range (behind the
// far wall, east of the Grotto's exit) and from the Range to the Wilds
// (beyond its target board), and the Grotto's way back to the Meadow.
// An exit has no look of its own: a glowing archway, drawn only, stands
// round each, a sign on it naming the level it leads to, so a person sees
// where it leads on; the exit takes a player anywhere between its posts.
// The pad script
// "Data/PadScripts/WaysWalk.txt" walks a person's way from the Meadow's
// start: the soldier scene's walk to the doorway, through it, east and
// north into the Range's exit; in the Range north along the pickups, round
// the board and into the Wilds' exit.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/SampleMeshes.h"

namespace Tools {

struct SampleWays {
    static constexpr const char* kRangeExitType = "$/Data/Actors/Ways/RangeExit.atr";
    static constexpr const char* kWildsExitType = "$/Data/Actors/Ways/WildsExit.atr";
    static constexpr const char* kMeadowExitType = "$/Data/Actors/Ways/MeadowExit.atr";
    static constexpr const char* kRangeExitName = "range_exit";
    static constexpr const char* kWildsExitName = "wilds_exit";
    static constexpr const char* kMeadowExitName = "meadow_exit";
    // In the Grotto: the way back to the Meadow, on the slabs north-west of
    // the player's start.
    static constexpr float kMeadowExitX = -8.0f;
    static constexpr float kMeadowExitZ = 16.0f;
    // As wide as the archway: a player between its posts, off its middle
    // too, stands in the exit.
    static constexpr float kRadius = kArchHalfWidth;
    static constexpr float kHeight = 3.0f;
    // In the Meadow: past the doorway, east of the Grotto's exit and beyond
    // the turret's reach.
    static constexpr float kRangeExitX = -8.0f;
    static constexpr float kRangeExitZ = 26.0f;
    // In the Range: on its path north, 6 beyond the target board.
    static constexpr float kWildsExitX = 0.0f;
    static constexpr float kWildsExitZ = 30.0f;
    static constexpr const char* kPadScript = "Data/PadScripts/WaysWalk.txt";
    // The walk's last frame in each level, counted from its first: the
    // exit is reached well before.
    static constexpr int32_t kMeadowWalkEnd = 760;
    static constexpr int32_t kRangeWalkEnd = 579;
};

// A level exit's type: a cylinder of kRadius and kHeight leading to
// `destination`.
ActorTypeDescription WayExitType(const char* type, const char* destination);
// The type of the archway round an exit to the level named `to` ("Grotto",
// "Range", "Wilds", "Grove", "Sky" or "Meadow"): its opening faces along z
// (south, the way a person comes from, but in the Wilds; in the Range it
// shows over the board), its sign reads `to` in capitals.
std::string WayArchType(const std::string& to);
// The two exits' types and the walk as (path under the data root, bytes).
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleWayFiles();
// The Meadow's exit to the Range and the Range's to the Wilds, standing on
// the floor at `floorHeight`.
InstanceActor MeadowRangeExit(float floorHeight);
InstanceActor RangeWildsExit(float floorHeight);
// The archways round the Meadow's exits to the Grotto and to the Range,
// and round the Range's exit to the Wilds.
std::vector<InstanceActor> MeadowWayArches(float floorHeight);
InstanceActor RangeWildsArch(float floorHeight);
// The Grotto's way back to the Meadow and its archway.
InstanceActor GrottoMeadowExit(float floorHeight);
InstanceActor GrottoMeadowArch(float floorHeight);

} // namespace Tools
