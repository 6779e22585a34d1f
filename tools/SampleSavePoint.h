#pragma once
// The Meadow's save point: a region just past the soldier's doorway, west
// of the door, where the game in play is saved. Entering it queues the
// Meadow as the level to come back to, saves the game to the game's slot
// ("MemU." save of "continue": "MemoryUnit.hst" item 10, slot 1 for a new
// game, the loaded slot for a loaded one) and empties the queue again; the
// save shows "Saving the game", and "Game saved" or "The game could not be
// saved" when the device is done. It lies on no other pad script's path,
// beyond the door that opens at 5 s, so that the Meadow's own start-up jobs
// on the save device are over when a player reaches it.
//
// The pad script "Data/PadScripts/MeadowSave.txt" walks the soldier
// scene's way through the doorway and turns west into it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/InstanceFileWriter.h"

namespace Tools {

struct SampleSavePoint {
    static constexpr const char* kType = "$/Data/Actors/SavePoint/SavePoint.atr";
    static constexpr const char* kName = "save_point";
    static constexpr float kX = -20.0f;
    static constexpr float kZ = 19.0f;
    // Its box: kSize across, kHeight high from the floor.
    static constexpr float kSize = 3.0f;
    static constexpr float kHeight = 3.0f;
    static constexpr const char* kPadScript = "Data/PadScripts/MeadowSave.txt";
    // What shows it: a green pad as large as its floor and a tall green
    // pole under a sign "SAVE", seen over the far wall from the Meadow
    // (drawn only).
    static constexpr const char* kMarkType = "$/Data/Actors/SavePoint/SavePointMark.atr";
    static constexpr const char* kMarkMesh = "$/Data/Meshes/SavePointMark.geo";
    static constexpr const char* kMarkSign = "$/Data/Textures/SavePointSign.dds";
    static constexpr const char* kMarkName = "save_point_mark";
    // The walk's frames from the Meadow's first: through the doorway, then
    // west into the save point, then standing while the save runs.
    static constexpr int32_t kWestFrom = 520;
    static constexpr int32_t kWestTo = 591;
    static constexpr int32_t kScriptEnd = 900;
};

// The save point's type, its mark's type, mesh and sign, and the walk as
// (path under the data root, bytes).
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleSavePointFiles();
// The save point standing on the floor at `floorHeight`, and its mark.
InstanceActor MeadowSavePoint(float floorHeight);
InstanceActor MeadowSavePointMark(float floorHeight);

} // namespace Tools
