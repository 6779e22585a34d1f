#pragma once
// The Meadow's places for the player's moves: a pool south of the meadow's
// floor, behind the player's start and out of its first view.
#include <string>
#include <utility>
#include <vector>

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/StaticGeometryWriter.h"

namespace Tools {

// The pool: its water stands 1.6 over the meadow's floor and 2.5 deep south
// of the floor's edge (z = kPoolNorth), between walls west, east and south.
// North of the edge, a lane over x in [kPoolLaneWest, kPoolLaneEast] runs
// into the water (its shallow end, over the floor) between the east wall and
// a bank that rises 0.3 over the water, steep toward it. All of it lies
// west of the Meadow's hazard.
inline constexpr float kPoolSurfaceAboveFloor = 1.6f;
inline constexpr float kPoolWaterDepth = 2.5f;
inline constexpr float kPoolBankAboveWater = 0.3f;
inline constexpr float kPoolBankDepth = 8.0f;
inline constexpr float kPoolShallowsLength = 4.0f;
inline constexpr float kPoolNorth = -20.0f;
inline constexpr float kPoolSouth = -34.0f;
inline constexpr float kPoolWest = -16.0f;
inline constexpr float kPoolEast = -1.5f;
inline constexpr float kPoolLaneWest = -4.5f;
inline constexpr float kPoolLaneEast = kPoolEast;
inline constexpr const char* kMeadowPool = "$/Data/PadScripts/MeadowPool.txt";

// The pool's walls, bottom and lane in the Meadow's collision floor (its
// faces in surface types of their own) over a floor at that height.
void AddMeadowMoveGeometry(StaticGeometryWriter& collision, float floorHeight);
// The water regions' type.
std::vector<std::pair<std::string, ActorTypeDescription>> MeadowMoveTypes();
// The pool's water regions in the Meadow.
void AddMeadowMoveActors(InstanceFileWriter& writer, float floorHeight);
// The pad scripts by their file names under the data folder.
std::vector<std::pair<std::string, std::string>> MeadowMoveFiles();

} // namespace Tools
