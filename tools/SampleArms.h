#pragma once
// The sample's weapons: a type file for every weapon type (under
// "Data/Actors/Weapons/", where the weapon-type records name them), each
// with its class's states as short animations of a small held mesh, the
// hot points its class looks up and the fire animations' links; the
// pistol's bullet (a fast particle whose "Collided" link hurts, sparks and
// flashes), the other weapons' shots (arrows, flechettes, pulses, the wave,
// the thrown mine, cube and device, the flame) and the meshes of their
// pickups (tools/SampleRange.h places them); and in the Meadow the "Weapon Wheel" loadout placed before the
// player, the "target" 8 units ahead of the start, the history items that
// keep the loadout's weapons enabled, and the pad script
// "Data/PadScripts/MeadowArms.txt". Nothing in the Meadow saves the weapons
// for a level to come: the level goes on until a way leads out of it.
//
// The Meadow's loadout: the war club (enabled, in the hand at the start),
// the shotgun (not enabled: the wheel passes it over), the sniper pistol
// (enabled, 24 rounds) and the rocket launcher (enabled, 5 rockets).
// MeadowArms: the next weapon (the pistol), the fire button held a second
// (a bullet at each fire animation, into the target), the next weapon
// again. MeadowRocket: two steps to the launcher, one rocket at the
// target: its blast kills it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/ActorTypeWriter.h"
#include "tools/InstanceFileWriter.h"
#include "tools/LinkBlockWriter.h"

namespace Tools {

struct SampleArms {
    static constexpr const char* kLoadoutType = "$/Data/Actors/Arms/Loadout.atr";
    static constexpr const char* kTargetType = "$/Data/Actors/Arms/Target.atr";
    static constexpr const char* kBullet = "$/Data/particle/arms/pistol_bullet.parx";
    static constexpr const char* kSparks = "$/Data/particle/arms/sparks.parx";
    // Where a bullet or pellet strikes: a puff of light over the sparks.
    static constexpr const char* kImpact = "$/Data/particle/arms/impact.parx";
    // A gun's flash at its muzzle as it fires (the pistol, the shotgun, the
    // minigun), and the multiplayer pistol's effect of it.
    static constexpr const char* kMuzzleFlash = "$/Data/particle/arms_muzzle_flash.parx";
    static constexpr const char* kMultiplayerPistolFlash =
        "$/Data/Particle/ovel/Weapons/Pistol/Muzz_Flash/Pistol_mflsh.eff";
    static constexpr const char* kPellet = "$/Data/particle/arms/pellet.parx";
    static constexpr const char* kRocket = "$/Data/particle/arms/rocket.parx";
    static constexpr const char* kExplosion = "$/Data/particle/arms/explosion.parx";
    // The other weapons' shots (tools/SampleRange.h places their pickups).
    static constexpr const char* kArrow = "$/Data/particle/arms/arrow.parx";
    static constexpr const char* kFlechette = "$/Data/particle/arms/flechette.parx";
    static constexpr const char* kPulse = "$/Data/particle/arms/pulse.parx";
    static constexpr const char* kWave = "$/Data/particle/arms/wave.parx";
    static constexpr const char* kMine = "$/Data/particle/arms/mine.parx";
    static constexpr const char* kCube = "$/Data/particle/arms/cube.parx";
    static constexpr const char* kDevice = "$/Data/particle/arms/device.parx";
    static constexpr const char* kFlame = "$/Data/particle/arms/flame.eff";
    static constexpr float kArrowDamage = 10.0f;
    static constexpr float kFlechetteDamage = 3.0f;
    static constexpr float kPulseDamage = 6.0f;
    static constexpr float kWaveDamage = 20.0f;
    // The rounds a pulse and a wave spend (their classes ask for as many).
    static constexpr int32_t kPulseRounds = 5;
    static constexpr int32_t kWaveRounds = 20;
    // The weapon pickups, in the order the range lays them out: the pickup
    // type, its rounds, the weapon it gives, its name (its text) and the
    // held look lying on the ground.
    struct Pickup {
        int32_t type;
        int32_t rounds;
        int32_t weapon;
        const char* name;
        const char* look;
    };
    static constexpr int32_t kPickupCount = 10;
    static constexpr Pickup kPickups[kPickupCount] = {{24, 10, 2, "Bow", "Long"}, {25, 10, 14, "Crossbow", "Long"},
        {35, 10, 3, "Tech Bow", "Long"}, {29, 60, 7, "Minigun", "Tube"}, {33, 30, 9, "Tech Weapon", "Tube"},
        {27, 50, 10, "Flamethrower", "Tube"}, {36, 40, 12, "Gravity Disrupter", "Tube"},
        {34, 3, 4, "Spiked Mine", "Pistol"}, {26, 2, 13, "Dark Matter Cube", "Pistol"},
        {28, 1, 11, "Guided Device", "Pistol"}};
    static constexpr const char* kArmsScript = "$/Data/PadScripts/MeadowArms.txt";
    static constexpr const char* kRocketScript = "$/Data/PadScripts/MeadowRocket.txt";
    static constexpr const char* kPickupFile = "$/Data/Actors/Arms/ShotgunPickup.atr";
    static constexpr const char* kPickupScript = "$/Data/PadScripts/MeadowPickup.txt";
    static constexpr const char* kTargetName = "target";
    static constexpr const char* kPickupName = "shotgun_pickup";
    // The dancing shotgun pickup: type 32 with 12 rounds, 2 units east of
    // the start (to its left: the player faces north), out of the walks
    // north; its texts are entries
    // 33 of "Pickups.txm" and "FailedPickup.txm" (58 entries each).
    static constexpr int32_t kPickupType = 32;
    static constexpr int32_t kPickupRounds = 12;
    static constexpr float kPickupX = -1.0f;
    static constexpr float kPickupZ = -6.0f;
    static constexpr int32_t kPickupTextCount = 58;
    static constexpr const char* kShotgunTaken = "Shotgun";
    static constexpr const char* kShotgunRefused = "You cannot carry more shells";
    // MeadowPickup: from frame 30 the player steps left this many frames
    // (onto the pickup), from frame 60 + steps back right as many, fires
    // from kPickupFireFrom (a tenth of a second) and takes the next weapon
    // at kPickupNextFrame.
    static constexpr int32_t kPickupSteps = 24;
    static constexpr int32_t kPickupFireFrom = 150;
    static constexpr int32_t kPickupNextFrame = 210;
    static constexpr const char* kLoadoutName = "loadout";
    // The target stands on the floor 8 units north of the player's start.
    static constexpr float kTargetX = -3.0f;
    static constexpr float kTargetZ = 2.0f;
    static constexpr float kTargetHealth = 60.0f;
    // What a pistol bullet takes off what it hits.
    static constexpr float kBulletDamage = 8.0f;
    // And a shotgun pellet (three a shot).
    static constexpr float kPelletDamage = 5.0f;
    static constexpr int32_t kPistolRounds = 24;
    static constexpr int32_t kRockets = 5;
    // A rocket's blast: everything within the radius but its owner.
    static constexpr float kBlastRadius = 3.0f;
    static constexpr float kBlastDamage = 100.0f;
    // The history items of "SaveFile.hst" that keep a type enabled (6t - 5):
    // the sniper pistol's and the rocket launcher's.
    static constexpr int32_t kPistolEnabledItem = 25;
    static constexpr int32_t kRocketEnabledItem = 43;
    // MeadowArms, in frames of the Meadow: the next weapon, then (once the
    // pistol is up) the fire button held a second, then the next weapon.
    static constexpr int32_t kNextFrame = 30;
    static constexpr int32_t kFireFrom = 60;
    static constexpr int32_t kFireTo = 119;
    static constexpr int32_t kSecondNextFrame = 150;
    // MeadowRocket: the next weapon at kNextFrame and 6 frames later (the
    // steps gather into one switch, from the club past the pistol to the
    // launcher), then the fire button held a second from this frame.
    static constexpr int32_t kRocketFireFrom = 100;
};

// The Meadow's actor types (into the first level's archive): the loadout
// and the target.
std::vector<ActorTypeDescription> SampleArmsTypes();
// Loose files under the data root, as (path under the root, bytes): the
// weapons' type files, meshes and animations, the bullet and its sparks,
// and the pad script.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleArmsFiles();
// The loadout and the target, into the Meadow's instance file: before the
// player, so that the player's level start reads the loadout.
void AddMeadowArms(InstanceFileWriter& writer);

} // namespace Tools
