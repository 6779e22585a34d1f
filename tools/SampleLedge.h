#pragma once
// The Meadow's stone block for hanging from a ledge and climbing, south-east
// of the player's start (behind it, out of its first view and east of the
// hazard): 3 high, its south face plain stone under the ledge in its west
// half and climbable in its east half; a region at the plain half's lip puts
// a player jumping into it in the ledge hang. The pad script hangs, shimmies
// and climbs up, then climbs the wall and jumps off the top.
#include <string>
#include <utility>
#include <vector>

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/PropertyTextWriter.h"
#include "tools/StaticGeometryWriter.h"

namespace Tools {

inline constexpr float kLedgeBlockWest = 4.0f;
inline constexpr float kLedgeBlockMiddle = 8.0f;
inline constexpr float kLedgeBlockEast = 12.0f;
inline constexpr float kLedgeBlockSouth = -13.0f;
inline constexpr float kLedgeBlockNorth = -10.0f;
inline constexpr float kLedgeBlockHeight = 3.0f;
inline constexpr const char* kMeadowLedge = "$/Data/PadScripts/MeadowLedge.txt";
// The pad script's frames (from the Meadow's first): the jump at the plain
// half, the shimmy, the step up, the climb from the wall's foot onto the top
// and the running jump off the top.
inline constexpr int kLedgeJumpFrame = 400;
inline constexpr int kLedgeShimmyFrames[2] = {460, 475};
inline constexpr int kLedgeUpFrame = 540;
inline constexpr int kLedgeClimbFrames[2] = {680, 890};
inline constexpr int kLedgeLeapFrame = 960;
inline constexpr int kLedgeScriptEnd = 1140;

// The climbable surface type (an entry of the floor's list) and the block's
// faces in the Meadow's collision floor, the climbable half in that entry.
void AddLedgeMaterial(PropertyTextWriter& materials);
void AddMeadowLedgeGeometry(StaticGeometryWriter& collision, float floorHeight, uint32_t climbableMaterial);
// The player type's climbing keys.
void AddPlayerClimbing(std::vector<PropertyNode>& variables);
// The drawn block's and the lip region's types, by their archive names.
std::vector<std::pair<std::string, ActorTypeDescription>> MeadowLedgeTypes();
// The drawn block and the region at the lip.
void AddMeadowLedgeActors(InstanceFileWriter& writer, float floorHeight);
// The block's mesh and the pad script, by their file names under the data folder.
std::vector<std::pair<std::string, std::string>> MeadowLedgeFiles();

} // namespace Tools
