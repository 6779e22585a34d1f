#pragma once
// The sample's creature: its type ("Data/Actors/Creature/Creature.atr", an
// "EnemyAI" on the figure's mesh) and its claw ("Claw.atr", an
// "EnemyWeapon"), their animations and the claw's bite (a short particle
// whose "Collided" link hurts what it hits), the creature placed east of
// the Meadow's gate on a ping-pong path, the director's noises and blow,
// and the pad script "Data/PadScripts/MeadowCreature.txt".
//
// The Meadow's scene, in the level's seconds: the creature walks its path
// out of the player's view (waiting at its south end facing the player);
// the director makes a noise at the player at 4 s (heard at level 30:
// alert 1, which doubles its sight: it sees the player, targets it, alert
// 3, and hunts it along the Meadow's graph); it bites the player; at 11 s
// the director's blow of 200 kills it; the corpse fades and sinks from 3.5 s to 5 s after it
// settles and leaves the level.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/LinkBlockWriter.h"

namespace Tools {

struct SampleCreature {
    static constexpr const char* kType = "$/Data/Actors/Creature/Creature.atr";
    static constexpr const char* kClaw = "$/Data/Actors/Creature/Claw.atr";
    static constexpr const char* kBite = "$/Data/particle/creature/claw_bite.parx";
    static constexpr const char* kPadScript = "$/Data/PadScripts/MeadowCreature.txt";
    static constexpr const char* kName = "creature";
    // Its path's two ends (on the floor), out of the view from the
    // player's start; it starts at the north end.
    static constexpr float kPathX = 18.0f;
    static constexpr float kNorthZ = 9.0f;
    static constexpr float kSouthZ = 2.0f;
    static constexpr float kStopTime = 2.0f;
    // What its type gives.
    static constexpr float kHealth = 40.0f;
    static constexpr float kSoundRadius = 25.0f;
    static constexpr float kSightRadius = 12.0f;
    static constexpr float kCloseRange = 2.5f;
    static constexpr float kClawRange = 3.0f;
    static constexpr float kBiteDamage = 5.0f;
    // The director's noise at the player (level 30) and its blow.
    static constexpr float kNoise = 4.0f;
    static constexpr float kBlowTime = 11.0f;
    static constexpr float kBlow = 200.0f;
};

// The actor types (in the first level's archive).
std::vector<ActorTypeDescription> SampleCreatureTypes();
// Loose files under the data root: the animations, the bite and the pad
// script, as (path under the root, bytes).
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleCreatureFiles();
// The creature and its path, into the Meadow's instance file.
void AddMeadowCreature(InstanceFileWriter& writer);
// The director's events of the creature's scene (the noise, the blow).
std::vector<LinkEntry> DirectorAndTheCreature();

} // namespace Tools
