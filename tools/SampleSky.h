#pragma once
// The sample's flight level, the Sky: a pteranodon player between two
// flight paths heading north whose cross values size the corridors, seen
// against the Grotto's sky over a strip of ground, and the pad script that
// flies it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/PropertyNode.h"

namespace Tools {

inline constexpr const char* kSkyLevel = "$/Data/Levels/Sky/Sky.atr";
inline constexpr const char* kSkyFlight = "$/Data/PadScripts/SkyFlight.txt";
// The flier's start: on the first path, heading north (-z).
inline constexpr float kSkyStartY = 30.0f;
// The lowest flight speed, PT_FRSDMIN, and the start speed.
inline constexpr float kSkyLowestSpeed = 0.3f;
inline constexpr float kSkyStartSpeed = 0.5f;
// The first corridor's half width and half height (its cross values).
inline constexpr float kSkyCorridorWidth = 12.0f;
inline constexpr float kSkyCorridorHeight = 8.0f;
// The second path lies this far east of the first.
inline constexpr float kSkySecondPathX = 80.0f;
// The flight missile's speed, PT_WEAMSSPD (units a second).
inline constexpr float kSkyMissileSpeed = 40.0f;

// The Sky's files by their "$/" names: the level, its instances, the
// flier's type and the flight weapons' effects, particles and missile type
// (texts).
std::vector<std::pair<std::string, std::string>> SkyLevelFiles();
// The flying player's two reticles (near and far), rings of 16 x 16 texels,
// by their data-relative names.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SkyPictures();
// After the Sky's first frame: a steer to the right, then jump three times
// (the flight view 8, 6, 7, 8).
std::string SkyFlightScript();

// The flier's handling, its PT_ values (the drag keeps a tenth of the
// speed each frame: the bird flies at twenty times its flight speed a
// second); the flying deathmatch's player flies on them too.
std::vector<PropertyNode> SkyFlightValues();
// The sky a flight is seen against: the Grotto's, round the camera.
inline constexpr const char* kSkyBackdropType = "$/Data/Actors/Soldier/GrottoSky.atr";

} // namespace Tools
