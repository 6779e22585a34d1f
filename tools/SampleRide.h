#pragma once
// The sample's raptor ride: a level of its own beside the Grotto (in the
// Grotto's archive) where a rider player (PLAYERTYPE 1) sits on the raptor
// its level start makes, with a stone in its path that the raptor bites,
// and the pad script that rides there.
#include <string>
#include <utility>
#include <vector>

namespace Tools {

inline constexpr const char* kRideLevel = "$/Data/Levels/GrottoRide/GrottoRide.atr";
inline constexpr const char* kRideScript = "Data/PadScripts/GrottoRide.txt";
// The rider's start on the floor, facing north (-z), and the stone ahead.
inline constexpr float kRideStartX = -10.0f;
inline constexpr float kRideStartZ = 20.0f;
inline constexpr float kRideStoneZ = 0.0f;
inline constexpr float kRideFloorHeight = -1.5f;

// The ride's files by their "$/" names: the level, its instances, the
// rider's, the raptor's and the stone's types (texts).
std::vector<std::pair<std::string, std::string>> RideLevelFiles();
// After the level's first frame: stand, run north, jump, run on through
// the stone (bitten on the way), stand while the bite ends, then run,
// turning left and back right.
std::string RideScript();

} // namespace Tools
