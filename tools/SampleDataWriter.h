#pragma once
// The game's sample data set, all of it our own: what the program needs to
// start, load a level, run its actors and shut down. Written into one folder
// that is both the install folder (Game.txt, the cursor) and the data root
// (the archives and "Data\..."):
//   Game.txt                           data root "." and the two levels
//   supertree0.tre, supertree1.tre     the levels, their instance files and actor types
//   patch0.tre                         a newer lantern type, overriding supertree0's
//   Data/Fonts/FontIndex.txt, *.fnt, *.dds       two bitmap fonts
//   Data/History/history.txt, *.hst    the game's options, front end, saves, cheats, memory unit and multiplayer values
//   Data/Levels/U_Zentrafold/...       the first front-end screen: the menu (tools/SampleFrontEnd.h)
//   Data/Levels/U_Zentrafold/Screens/InGamePause/..., Data/PadScripts/MeadowPause.txt  the pause screen (SamplePause.h)
//   Data/Text/TextIndex.txt, *.txm     the texts, with French, German, Spanish and Italian copies
//   Data/sound/sound.ad6, sound0-7.tre the sound bank; two samples in the first archive
//   Data/memcard/memcard.mcf           the memory-unit description
//   Data/Textures/cursor.dds           the front end's mouse cursor
//   Data/PadScripts/MeadowWalk.txt     a walk of the player in the Meadow (KAVAN4_PAD_SCRIPT)
//   Data/PadScripts/MeadowCreature.txt the player toward the gate and aside, for the creature's scene (SampleCreatures.h)
//   Data/Actors/Weapons/..., Data/PadScripts/MeadowArms.txt  the weapons, their loadout and the target (SampleArms.h)
//   Data/PadScripts/PassMenu.txt       one select that passes the menu as soon as it reads the pad
//   Data/Actors/SavePoint/..., Data/PadScripts/MeadowSave.txt  where the game is saved (SampleSavePoint.h)
// Archive members are named by their full path under the data root, as the
// game resolves them, so the set belongs to the folder it was written into.
#include <string>
#include <vector>

namespace Tools {

struct SampleDataSet {
    // The levels of Game.txt, as the game names them ("$/...").
    static const char* const kFirstLevel;
    static const char* const kSecondLevel;
    // The first front-end screen the game requests at its start.
    static const char* const kFrontEndScreen;
    // The actors of the first level's instance file, by name.
    static std::vector<std::string> FirstLevelActors();
    static std::vector<std::string> SecondLevelActors();
    // The pad script of a walk in the Meadow, as the game names it.
    static const char* const kMeadowWalk;
};

// The ramps of the Meadow's level geometry: each 4 wide (z) and 4 long (x),
// rising along +x from its foot at (x, z) on the floor, whose height is the
// drawn ground's.
struct MeadowRamp {
    float degrees;
    float x;
    float z;
};
inline constexpr MeadowRamp kMeadowRamps[2] = {{44.0f, 24.0f, 0.0f}, {46.0f, 24.0f, 8.0f}};
inline constexpr float kMeadowFloorHeight = -1.5f;
// The Meadow's ground, drawn and walked on (south beyond its pool), and
// the wall round it: its inner faces stand on the ground's edges,
// kMeadowEdgeWallHeight above the floor (no jump clears it), in the
// collision and drawn in stone.
inline constexpr float kMeadowWest = -30.0f;
inline constexpr float kMeadowEast = 34.0f;
inline constexpr float kMeadowSouth = -35.0f;
inline constexpr float kMeadowNorth = 40.0f;
inline constexpr float kMeadowEdgeWallHeight = 8.0f;
// The Grotto's slabs (on the Meadow's floor height) and the walls round
// them, their inner faces on the slabs' edges.
inline constexpr float kGrottoWest = -12.0f;
inline constexpr float kGrottoEast = 12.0f;
inline constexpr float kGrottoSouth = -4.0f;
inline constexpr float kGrottoNorth = 20.0f;
inline constexpr float kGrottoWallHeight = 6.0f;
// Where the Meadow's player starts (on the floor), facing north.
inline constexpr float kMeadowPlayerStartX = -3.0f;
inline constexpr float kMeadowPlayerStartZ = -6.0f;
// Where the Meadow walk leaves the player: 2 s north at the run speed of 6,
// then turned right at 0.8 of the look for a second of the Meadow's time
// warp (half speed): about 14 degrees (radians here).
inline constexpr float kMeadowWalkEndX = kMeadowPlayerStartX;
inline constexpr float kMeadowWalkEndZ = kMeadowPlayerStartZ + 12.0f;
inline constexpr float kMeadowWalkTurn = 0.24f;

// Writes the set into `folder` (made when missing); false with a message in
// `error` when a file cannot be written.
bool WriteSampleData(const std::string& folder, std::string* error);

} // namespace Tools
