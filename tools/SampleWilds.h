#pragma once
// The sample's level of beasts, the Wilds ("$/Data/Levels/Wilds/Wilds.atr",
// reached with a level request): the Meadow's ground and floor, with its
// pool drawn and filled by a water region, and the steracosaur's tower. The
// player starts south of the meadow's middle facing the pool (south), where
// the plesiosaur swims a closed path; north of the start wait the T-rex
// (west) and the steracosaur (east), a flyer circles its path high over the
// meadow, and far north a mount carries its rider. The player holds the war
// club and the pistol.
//
// "Data/PadScripts/WildsWalk.txt": the player watches the pool, steps
// toward it (the plesiosaur snaps), turns round, takes the pistol and walks
// north (the flyer marks it from its loop and fires, the bosses hunt it),
// firing at the T-rex; the steracosaur throws the player, who climbs its
// tower: the steracosaur rams the tower and knocks the player off. The
// director's blows kill it at kSteracosaurBlowTime and the mount at
// kMountBlowTime, and the mount's rider is thrown off into a patrol.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/ActorTypeWriter.h"

namespace Tools {

struct SampleWilds {
    static constexpr const char* kLevel = "$/Data/Levels/Wilds/Wilds.atr";
    static constexpr const char* kPadScript = "Data/PadScripts/WildsWalk.txt";
    static constexpr float kFloor = -1.5f;
    // The player's start, facing the pool.
    static constexpr float kStartX = -3.0f;
    static constexpr float kStartZ = -11.0f;
    // The pool (tools/SampleMoves.h), its water up to kWaterTop.
    static constexpr float kPoolWest = -16.0f;
    static constexpr float kPoolEast = -1.5f;
    static constexpr float kPoolSouth = -34.0f;
    static constexpr float kPoolNorth = -20.0f;
    static constexpr float kWaterTop = 0.1f;
    static constexpr float kWaterBottom = kWaterTop - 2.5f;
    // The plesiosaur's loop, at the surface; it dives to kDiveDepth under it.
    static constexpr float kSwimWest = -12.0f;
    static constexpr float kSwimEast = -4.5f;
    static constexpr float kSwimSouth = -30.0f;
    static constexpr float kSwimNorth = -22.0f;
    static constexpr float kDiveDepth = 1.2f;
    static constexpr float kSwimHealth = 100.0f;
    // What its head takes off the player within its reach.
    static constexpr float kHeadHit = 6.0f;
    static constexpr float kHeadReach = 5.0f;
    // The bosses' homes and what they are given.
    static constexpr float kRexX = -9.0f;
    static constexpr float kRexZ = 22.0f;
    static constexpr float kSteracosaurX = 5.0f;
    static constexpr float kSteracosaurZ = 20.0f;
    static constexpr float kBossHealth = 80.0f;
    static constexpr float kBossSight = 20.0f;
    // Its tower: a stone block west of where its throw lands the player,
    // which the player climbs; the block's top is the tower region, its
    // middle the marker the steracosaur charges, and four stuck markers
    // stand round it.
    static constexpr float kTowerX = -17.5f;
    static constexpr float kTowerZ = -0.5f;
    static constexpr float kTowerWide = 4.0f;
    static constexpr float kTowerHeight = 0.8f;
    // The director's blow that kills the steracosaur once it has thrown the
    // player and rammed the tower (each throw sends the player 17 away: a
    // few more would throw it off the meadow's floor).
    static constexpr float kSteracosaurBlowTime = 23.0f;
    // The flyer's loop, high over the meadow, and its sight.
    static constexpr float kFlightY = 6.0f;
    static constexpr float kFlightWest = -8.0f;
    static constexpr float kFlightEast = 8.0f;
    static constexpr float kFlightSouth = 8.0f;
    static constexpr float kFlightNorth = 20.0f;
    static constexpr float kFlightSight = 14.0f;
    // Its gun's effect (the name the flyer fires) under the data folder,
    // and what a tracer takes off what it meets.
    static constexpr const char* kFlyerGun = "Data/particle/ovel/levels/BeachAss/Single_Gun01.eff";
    static constexpr float kFlyerShotDamage = 1.0f;
    // The mount, its rider and the director's blow that kills the mount.
    static constexpr float kMountX = 3.0f;
    static constexpr float kMountZ = 26.0f;
    static constexpr float kMountHealth = 40.0f;
    static constexpr float kMountBlowTime = 20.0f;
    static constexpr float kSaddleHeight = 1.6f;
    // The pad script's frames (60 a second), counted from the Wilds' first
    // frame: a step to the bank, a wait there, the turn, the pistol, the
    // walk north (firing from kFireFrom) and the wait among the beasts.
    static constexpr int32_t kStepFrom = 120;
    static constexpr int32_t kStepTo = 194;
    static constexpr int32_t kTurnFrom = 540;
    static constexpr int32_t kTurnTo = 625;
    static constexpr int32_t kNextWeapon = 635;
    static constexpr int32_t kWalkFrom = 660;
    static constexpr int32_t kWalkTo = 929;
    static constexpr int32_t kFireFrom = 760;
    static constexpr int32_t kFireTo = 1099;
    // Onto the tower: west, jumping, from where the throw landed the player.
    static constexpr int32_t kClimbFrom = 1110;
    static constexpr int32_t kClimbTo = 1150;
    static constexpr int32_t kOnTower = 1160;
    static constexpr int32_t kScriptEnd = 1499;
};

// The Wilds' files as (path under the data root, bytes): the level, its
// instances, its actor types and the pad script.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleWildsFiles();
// The pool of the Meadow's floor (tools/SampleMoves.h) as the player sees
// it, placed at the origin: its stone bottom and walls, the bank and the
// water's surface; the Wilds and the Meadow draw it. Its type, named
// `name`, of the mesh `mesh`.
std::vector<uint8_t> SamplePoolMesh();
ActorTypeDescription SamplePoolType(const char* name, const char* mesh);

} // namespace Tools
