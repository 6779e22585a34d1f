#pragma once
// The sample's soldier scene, behind the west end of the Meadow's far wall:
// a doorway in the wall shut by a sliding door (locked), a navigation link
// through it that the door decides, and beyond it a soldier
// ("Data/Actors/Soldier/Soldier.atr", an "HumanAI" with a rifle) beside a
// squat cover marker facing the doorway inside a fall-death region, and a
// level exit to the Grotto; the scene's director and the pad script
// "Data/PadScripts/MeadowSoldier.txt".
//
// The scene, in the Meadow's seconds: the director tries to open the door
// at 3 s (refused: locked), unlocks it at 4 s and opens it at 5 s (it
// slides aside in a second); the script walks the player to the doorway
// and holds it there; the soldier sees the player, takes cover behind the
// marker, squats and pops up to shoot (its full alert sounds the alarm box,
// which raises the sentry beyond into "Wander"); the director switches on
// the turret, which turns to the dummy and fires; the director kills the soldier at its blow
// time (it falls forward, in the region's direction); the player walks on
// into the exit, which sends it to the Grotto. Only the door shows in the
// player's first view; the rest stands
// behind the wall, far from the creature east of the gate.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/PathDataWriter.h"
#include "tools/SampleMeshes.h"

namespace Tools {

struct SampleSoldier {
    static constexpr const char* kType = "$/Data/Actors/Soldier/Soldier.atr";
    static constexpr const char* kRifle = "$/Data/Actors/Soldier/Rifle.atr";
    static constexpr const char* kShot = "$/Data/particle/soldier/rifle_shot.parx";
    static constexpr const char* kPadScript = "$/Data/PadScripts/MeadowSoldier.txt";
    static constexpr const char* kName = "soldier";
    static constexpr const char* kDoorName = "doorway_door";
    static constexpr const char* kMarkerName = "doorway_cover";
    static constexpr const char* kRegionName = "cover_fall";
    static constexpr const char* kExitName = "grotto_exit";
    static constexpr const char* kAlarmName = "alarm_box";
    static constexpr const char* kSentryName = "sentry";
    static constexpr const char* kTurretName = "turret";
    static constexpr const char* kDummyName = "dummy";
    // The doorway in the far wall (z = 16): its middle, width and height
    // above the floor; the door slides west by its width, into the wall.
    static constexpr float kDoorX = -14.0f;
    static constexpr float kWallZ = 16.0f;
    static constexpr float kDoorWidth = 2.0f;
    static constexpr float kDoorHeight = 3.0f;
    static constexpr float kDoorSlide = 1.0f;  // seconds
    static constexpr float kDoorOpenX = kDoorX - kDoorWidth;
    // The navigation nodes either side of the doorway (after the Meadow's
    // four) and their link's index in the Meadow's graph.
    static constexpr float kNodeSouthZ = 14.0f;
    static constexpr float kNodeNorthZ = 18.0f;
    static constexpr int32_t kSouthNode = 4;
    static constexpr int32_t kNorthNode = 5;
    static constexpr int32_t kDoorLink = 4;
    // Before the door, from kNoticeSouthZ to the wall and 3 either side of
    // the doorway: a region that, entered while the door is shut, says
    // "The door opens in a moment" (item kNoticeText of "Levels.txm"); the
    // director switches it off as the door opens.
    static constexpr const char* kNoticeName = "door_notice";
    static constexpr float kNoticeSouthZ = 9.0f;
    static constexpr float kNoticeWidth = 6.0f;
    static constexpr int32_t kNoticeText = 5;
    // The director's door events and blow.
    static constexpr float kTryOpen = 3.0f;
    static constexpr float kUnlock = 4.0f;
    static constexpr float kOpen = 5.0f;
    static constexpr float kBlowTime = 12.4f;
    static constexpr float kBlow = 200.0f;
    // The cover marker (facing the doorway) and the soldier's start.
    static constexpr float kMarkerX = kDoorX - 4.0f;
    static constexpr float kMarkerZ = 22.0f;
    static constexpr float kStartX = kDoorX - 5.0f;
    static constexpr float kStartZ = 27.0f;
    // What its type gives.
    static constexpr float kHealth = 30.0f;
    static constexpr float kSightRadius = 14.0f;
    static constexpr float kSoundRadius = 8.0f;
    static constexpr float kCoverRadius = 8.0f;
    static constexpr float kShotDamage = 3.0f;
    // The exit: on the doorway's line, north of the marker, as wide as
    // the archway round it.
    static constexpr float kExitZ = 29.0f;
    static constexpr float kExitRadius = kArchHalfWidth;
    // The alarm box between the soldier and the sentry, which stands
    // farther north facing away from the doorway.
    static constexpr float kAlarmX = kDoorX - 3.0f;
    static constexpr float kAlarmZ = 31.0f;
    static constexpr float kAlarmRadius = 12.0f;
    static constexpr float kSentryX = kDoorX - 6.0f;
    static constexpr float kSentryZ = 38.0f;
    // The automatic turret east of the exit, which the alarm switches on,
    // and the dummy in front of it (within its radius).
    static constexpr float kTurretX = kDoorX + 3.0f;
    static constexpr float kTurretZ = 36.0f;
    static constexpr float kDummyZ = 31.0f;
    static constexpr float kTurretRadius = 8.0f;
};

// The Grotto's sky (offset below the camera) and its generator of stones:
// sequential, quantities 2 and 1, a stone each SpawnInterval, six in all.
struct SampleGrottoDevices {
    static constexpr const char* kSkyName = "grotto_sky";
    static constexpr const char* kGeneratorName = "stone_generator";
    static constexpr const char* kFirstStone = "stone_a";
    static constexpr const char* kSecondStone = "stone_b";
    static constexpr float kSkyDrop = 2.0f;
    static constexpr float kWait = 0.5f;
    static constexpr float kInterval = 0.25f;
    static constexpr int32_t kTotal = 6;
};

// The actor types (in the first level's archive).
std::vector<ActorTypeDescription> SampleSoldierTypes();
// The boxes of the far wall's two lower courses (x, y, z low, then high,
// in the wall's frame), leaving the doorway open under a lintel.
std::vector<std::vector<float>> FarWallCourses();
// Loose files under the data root: meshes, animations, the shot and the pad
// script, as (path under the root, bytes).
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleSoldierFiles();
// The doorway's two nodes and the door's link, appended to the Meadow's
// graph (whose first four nodes are the gate's; the creature east of the
// gate stays nearer to those).
void AddDoorwayNodes(NavDataDescription& graph);
// The scene's actors, paths and director, into the Meadow's instance file.
void AddMeadowSoldiers(InstanceFileWriter& writer);
// The sky and the generator, into the Grotto's.
void AddGrottoDevices(InstanceFileWriter& writer);

} // namespace Tools
