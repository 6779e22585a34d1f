#pragma once
// The sample data of the player's death: the "Died" link that starts the
// level again, the corpse type, the Meadow's hazard (behind the player's
// start, out of its first view) with its type and the fire that shows it,
// and the abyss under a floor.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"

namespace Tools {

// Where the Meadow's hazard stands: south of the player's start.
inline constexpr float kMeadowHazardX = 0.0f;
inline constexpr float kMeadowHazardZ = -12.0f;
inline constexpr float kMeadowHazardDamage = 150.0f;
// The seconds from the player's death to the level's restart.
inline constexpr float kRestartDelay = 3.0f;
inline constexpr const char* kCorpseType = "$/Data/Actors/Multiplayer/Players/DeadPlayers/DeadQuelor/DeadQuelor.atr";

// The player type's "Died" link: after 3 s a "Level" event clears the
// queue, queues this level, unloads all and takes it; and its volume
// tracking (a fluid density), so that it enters the hazard.
void AddPlayerDeath(ActorTypeDescription& player);
// The corpse type, the hazard's type and its fire's, by their archive names.
std::vector<std::pair<std::string, ActorTypeDescription>> PlayerDeathTypes();
// The Meadow's hazard: a box region whose damage hurts players entering it.
InstanceActor MeadowHazard(float floorHeight);
// What shows it: a fire in a pit as large as its floor (drawn only).
inline constexpr const char* kHazardFireMesh = "$/Data/Meshes/HazardFire.geo";
InstanceActor MeadowHazardFire(float floorHeight);
// "abyss": a region of the hazard's type under the whole of a level on the
// Meadow's floor, from 18.5 below the floor down. Nothing is under the floor
// and only the Meadow's is walled round; the hazard's damage ends a fall off
// its edge, and the player's "Died" link starts the level again.
InstanceActor FloorAbyss(float floorHeight, int32_t id);
// After the Meadow's first frame: back and to the side into the hazard,
// then stand while the death camera circles the corpse.
std::string MeadowHazardScript();

} // namespace Tools
