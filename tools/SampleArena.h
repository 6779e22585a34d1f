#pragma once
// The sample's multiplayer arena: a walled stone floor with four spawn
// points (one of them left out of deathmatches), two pickup spawners, the
// end camera's focus, the multiplayer HUD's pictures, the player type the
// front end's "Versus" spawns, and the pad script of a duel; for the other
// modes the two teams' flag points and bases, the single flag's point, the
// bag and the predator pickup, and a pad script for each of those modes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/InstanceFileWriter.h"
#include "tools/PropertyNode.h"

namespace Tools {

struct SampleArena {
    // The floor lies at y 0 from -kHalfSize to kHalfSize in x and z, walled
    // kWallHeight high all round.
    static constexpr float kHalfSize = 12.0f;
    static constexpr float kWallHeight = 3.0f;

    struct Point {
        const char* name;
        float x, z;
        float yaw;          // degrees; 0 looks along -z (north), 90 along -x
        int32_t modeFlags;  // the modes that remove it
    };
    // The spawn points, in the corners facing across the floor; the
    // south-east one is not used by deathmatches. The southern two are team
    // 0's ("Yellow"), the northern two team 1's ("Green").
    static constexpr Point kSpawnPoints[4] = {{"spawn_sw", -8.0f, 8.0f, 0.0f, 0},
                                              {"spawn_ne", 8.0f, -8.0f, 180.0f, 0},
                                              {"spawn_se", 8.0f, 8.0f, 0.0f, 4},
                                              {"spawn_nw", -8.0f, -8.0f, 180.0f, 0}};
    static constexpr int32_t TeamOf(const Point& point) { return point.z < 0.0f ? 1 : 0; }

    // The team bases, in the middle of each team's wall between its two
    // starts: a flag point (its team's torch and stand in capture the flag,
    // a lit stand in single-flag capture) and a box region the single flag
    // is carried into, named as the single-flag mode names team 0's base
    // ("HumanBase") and team 1's ("DinosaurBase").
    struct Base {
        const char* point;
        const char* region;
        float x, z;
        int32_t team;
    };
    static constexpr Base kBases[2] = {{"flag_south", "HumanBase", 0.0f, 10.0f, 0},
                                       {"flag_north", "DinosaurBase", 0.0f, -10.0f, 1}};
    // The torches stand this high over the floor, on stands reaching it.
    static constexpr float kFlagHeight = 1.0f;
    // A base region's size along x, y and z, its bottom half a unit into the floor.
    static constexpr float kBaseSize[3] = {4.0f, 3.0f, 3.0f};
    // The single flag's point, the bag and the predator pickup's spawner
    // share the middle of the floor: each is there only in its own mode.
    static constexpr const char* kSingleFlagPoint = "flag_middle";
    static constexpr const char* kBag = "bag";
    static constexpr float kBagY = 0.5f;

    struct Spawner {
        const char* name;
        float x, z;
        int32_t pickupType;
        // What the taker reads (the pickups' text table), and what a
        // player refused it reads.
        const char* taken;
        const char* refused;
    };
    // The pickup spawners and the kind of pickup each places: the sniper
    // pistol's ammunition and health in the middle, and east of pad 0's
    // start (the south-east corner) in a row northward jump boots, a shield
    // belt and a speed boost, then, past the middle, a regeneration boost, a
    // power boost, a cloaking belt, an empathy plate and a health boost, and
    // a death helmet apart from them near the north wall; placed in every
    // mode at the match's start and again 10 s after they are taken. Each
    // is seen as a small shape of its own colour.
    static constexpr Spawner kSpawners[11] = {
        {"pickups_west", -4.0f, 0.0f, 5, "Pistol rounds", "You have no pistol for these rounds"},
        {"pickups_east", 4.0f, 0.0f, 19, "Health", "You cannot take more health yet"},
        {"powerup_boots", 10.5f, 6.5f, 44, "Jump boots", "You still have jump boots"},
        {"powerup_shield", 10.5f, 5.0f, 46, "Shield belt", "Your shield is full"},
        {"powerup_speed", 10.5f, 3.5f, 49, "Speed boost", "You cannot go faster"},
        {"powerup_regeneration", 10.5f, -1.0f, 52, "Regeneration", "You cannot heal any faster"},
        {"powerup_power", 10.5f, -2.5f, 51, "Power boost", "You cannot hit any harder"},
        {"powerup_cloak", 10.5f, -4.0f, 45, "Cloaking belt", "You are cloaked already"},
        {"powerup_empathy", 10.5f, -5.5f, 47, "Empathy plate", "You wear an empathy plate already"},
        {"powerup_health", 10.5f, -7.0f, 50, "Health boost", "Your health cannot grow any more"},
        {"powerup_helmet", 10.5f, -8.5f, 48, "Death helmet", "You wear the death helmet already"}};
    static constexpr float kRespawnSeconds = 10.0f;
    // The predator pickup (type 53), placed by predator matches only: its
    // "ModeFlags" hold every other mode's bit.
    static constexpr Spawner kPredatorSpawner = {"pickup_predator", 0.0f, 0.0f, 53, "You are the predator",
                                                 "You cannot be the predator now"};
    static constexpr int32_t kPredatorModeFlags = 2 | 4 | 128 | 256 | 512 | 2048;

    // Where the end camera looks: the middle of the floor, at eye height.
    static constexpr float kFocusY = 1.5f;

    static constexpr const char* kDuelScript = "$/Data/PadScripts/ArenaDuel.txt";
    // The duel, in frames of the arena. Both players start at opposite
    // corners (pad 0's at the south-east, pad 1's at the north-west) and
    // turn an eighth of a turn left at full look to face each other, then
    // look down a little and walk toward each other (pad 0's player, pad
    // 1's), stopping 2.4 apart, within the club's reach; pad 1's sidesteps
    // left and back. Then pad 0's blows (each a press), the frame its
    // second blow kills, pad 1's presses that many frames after that death
    // (1.5 s: too early; 2.5 s: it respawns at the north-east point), both
    // turning right to face each other again (pad 0's, pad 1's) and closing
    // in (pad 0's, pad 1's), pad 1's sidestep right and back, pad 0's second
    // pair of blows (the second kill ends the match), and its continue
    // presses on the scoreboard (one second after the end: too early).
    static constexpr int32_t kFaceTurn[2] = {10, 33};
    static constexpr int32_t kCloseIn = 40;
    static constexpr int32_t kCloseInFrames[2] = {94, 90};
    static constexpr int32_t kSidestep[2] = {140, 540};
    static constexpr int32_t kSidestepFrames = 20;
    static constexpr int32_t kFirstBlows[2] = {201, 241};
    static constexpr int32_t kFirstDeath = 261;
    static constexpr int32_t kEarlyRespawn = 90;
    static constexpr int32_t kRespawn = 150;
    static constexpr int32_t kTurnAgain[2] = {420, 430};
    static constexpr int32_t kTurnAgainFrames[2] = {42, 22};
    static constexpr int32_t kCloseInAgain = 480;
    static constexpr int32_t kCloseInAgainFrames[2] = {38, 44};
    static constexpr int32_t kSecondBlows[2] = {600, 640};
    static constexpr int32_t kEarlyContinue = 720;
    static constexpr int32_t kContinue = 820;
    // The power-ups' script, in frames of the arena: pad 0's player steps
    // east onto the row's line, walks north over the three power-ups, then
    // jumps at each of kJumps (a boosted jump takes about 90 frames, a plain
    // one about 45).
    static constexpr const char* kPowerUpScript = "$/Data/PadScripts/ArenaPowerUps.txt";
    static constexpr int32_t kStepEast[2] = {10, 39};
    static constexpr int32_t kWalkNorth[2] = {50, 109};
    static constexpr int32_t kJumps[4] = {160, 260, 360, 460};
    static constexpr int32_t kPowerUpEnd = 520;
    // Then it walks on north over the regeneration boost, the power boost,
    // the cloaking belt, the empathy plate and the health boost, stands, and
    // walks on over the death helmet; the script ends after the helmet's
    // first bite (5 s).
    static constexpr int32_t kWalkOn[2] = {530, 585};
    static constexpr int32_t kWalkToHelmet[2] = {720, 750};
    static constexpr int32_t kBoostsEnd = 1080;
    // The modes' scripts: pad 0 sets the mode on the menu (right on
    // "Versus" kModePresses times) and selects "Versus".
    struct ModeScript {
        const char* file;
        const char* mode;    // the mode's name on the menu
        int32_t presses;     // right presses from the deathmatch
        int32_t modeNumber;  // "Multiplayer.hst" item 1
    };
    static constexpr ModeScript kCaptureScript = {"$/Data/PadScripts/ArenaCapture.txt", "Capture the flag", 2, 3};
    static constexpr ModeScript kSingleFlagScript = {"$/Data/PadScripts/ArenaSingleFlag.txt", "Single flag", 3, 4};
    static constexpr ModeScript kPredatorScript = {"$/Data/PadScripts/ArenaPredator.txt", "Predator", 1, 2};
    static constexpr ModeScript kBagTagScript = {"$/Data/PadScripts/ArenaBagTag.txt", "Bag tag", 6, 12};
    // Last man standing: pad 1 presses fire kCompyFire frames into the
    // arena, 2.5 s after its player is knocked out at kKnockOut (by the
    // test: with a third player the round goes on), and plays on as a
    // compy: it runs forward, calls out (zoom) and swaps its camera.
    static constexpr ModeScript kLastManStandingScript = {"$/Data/PadScripts/ArenaLastManStanding.txt",
                                                          "Last man standing", 4, 5};
    static constexpr int32_t kKnockOut = 420;
    static constexpr int32_t kCompyFire = kKnockOut + 150;
    static constexpr int32_t kCompyRun[2] = {600, 659};
    static constexpr int32_t kCompyCallOut = 680;
    static constexpr int32_t kCompyCamera = 700;
    // Pad 0's fire: with two players the knock-out decides the round, and
    // this is the winner's continue to the next.
    static constexpr int32_t kRoundContinue = 660;
    static constexpr int32_t kLastManEnd = 900;
    // The flying deathmatch: both players fly from their points in the sky
    // arena (SampleArenaSky); pad 1 presses fire at kFlyingRespawn, 2.5 s
    // after its player is shot down at kShotDown (by the test).
    static constexpr ModeScript kFlyingScript = {"$/Data/PadScripts/ArenaFlying.txt", "Flying deathmatch", 7, 13};
    static constexpr int32_t kShotDown = 120;
    static constexpr int32_t kFlyingRespawn = kShotDown + 150;
    static constexpr int32_t kFlyingEnd = 600;
    // The arena player's club blow: what it takes off every other actor
    // within its reach of the hand.
    static constexpr float kClubDamage = 50.0f;
    static constexpr float kClubReach = 2.5f;
    // The arena player's corpse type.
    static constexpr const char* kCorpseType = "$/Data/Actors/Multiplayer/Players/DeadArena/DeadArena.atr";
    // The players' "Snapshot", the picture at the start of their rows on the
    // scoreboard: the figure's head and shoulders.
    static constexpr const char* kSnapshot = "$/Data/Textures/Snapshots/ArenaPlayer.tga";

    // Every file of the arena, by its path under the data root.
    static std::vector<std::pair<std::string, std::vector<uint8_t>>> Files();
    // The multiplayer text tables, as the text index names them.
    static std::vector<std::string> TextIndex();
};

// A multiplayer player's equipment sounds, on the sound bank's sounds 0
// and 1 in turn.
void AddArenaPlayerSounds(std::vector<PropertyNode>& variables);
// An arena's world (its input from the devices, no default camera), its sun
// and its ambient light `skyHeight` up, named "<prefix>_world", "_sun" and
// "_sky", with the ids from `firstId` on.
std::vector<InstanceActor> ArenaWorldAndLights(const std::string& prefix, float skyHeight, int32_t firstId);

} // namespace Tools
