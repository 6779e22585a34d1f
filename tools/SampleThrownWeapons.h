#pragma once
// The type files of the thrown weapons, the flamethrower, the gravity
// disrupter and the objects they leave: each weapon's record keys and its
// class's keys, a mode (with an animation) for every state of its class,
// and the hot points the class looks up; each object's keys, modes and hot
// points.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/ActorTypeWriter.h"

namespace Tools {

// Types 4 (spiked mine), 10 (flamethrower), 11 (guided device), 12
// (gravity disrupter) and 13 (dark matter cube); any other type gives the
// weapon writer's sample alone.
ActorTypeDescription ThrownWeaponType(int32_t type, const std::string& file);
// The state names of the type's class, in id order from 1.
std::vector<std::string> ThrownWeaponStates(int32_t type);
// "SpikedMineObject", "DarkMatterObject", "NapalmGelObject" or
// "GuidedDeviceObject" with every key of its class.
ActorTypeDescription WeaponObjectType(const std::string& code);

// What the thrown weapons and the flamethrower leave in the world, as the
// sample gives them: the flame a jet of tongues that hurt what they strike;
// the mine's throw sticks a spiked mine where it strikes, which arms and
// goes off; the cube's throw leaves a dark matter device where it strikes,
// which goes off after its fuse; the guided device's throw falls and,
// where it lands, becomes the device its thrower steers (walking at
// kDeviceSpeed), whose bomb is the same blast and whose gas puffs and
// ends in a cloud. The blast hurts everything within kBlastRadius by
// kBlastDamage.
struct ThrownWeaponData {
    static constexpr const char* kFlameTongue = "$/Data/particle/arms_flame_tongue.parx";
    static constexpr float kFlameDamage = 2.0f;
    static constexpr const char* kMineObject
        = "$/Data/Actors/Weapons/Object/SpikedMineObject/SpikedMineObject.atr";
    static constexpr const char* kMineName = "CarriedPickup";
    static constexpr float kMineArmTime = 0.5f;
    static constexpr float kMineBoomTime = 2.0f;
    static constexpr float kMineDistance = 1.5f;
    static constexpr const char* kCubeObject
        = "$/Data/Actors/Weapons/Object/DarkMatterObject/DarkMatterObject.atr";
    static constexpr const char* kCubeName = "dark_matter";
    static constexpr float kCubeFuse = 1.5f;
    // The lying mine's and cube's look, the pistol pickup's mesh, scaled.
    static constexpr float kLyingScale = 2.5f;
    static constexpr const char* kDeviceObject
        = "$/Data/Actors/Weapons/Object/GuidedDeviceObject/GuidedDeviceObject.atr";
    static constexpr const char* kDeviceName = "guided_device";
    static constexpr float kDeviceSpeed = 3.0f;
    // The device's screen pictures (under the data root) and the stand-in
    // it leaves at its thrower's body.
    static constexpr const char* kOverlayFolder = "Data/Textures/OnScreenGraphics/Weapons/RemoteSpider/";
    static constexpr const char* kDummy = "$/Data/Actors/Weapons/Object/DummyQuelor/DummyQuelor.atr";
    // How far the device raises the stand-in above the body, and how far
    // the sample's players stand above the ground.
    static constexpr float kDummyRaise = 0.75f;
    static constexpr float kBodyHeight = 0.2f;
    // The device's gas: a puff every 0.25 s while it runs, then a cloud
    // (the small one when half the gas or less is left) that hurts
    // everything within its radius at once.
    static constexpr const char* kGasPuff = "$/Data/particle/arms/gas_puff.parx";
    static constexpr const char* kGasCloud = "$/Data/particle/arms/gas_cloud.parx";
    static constexpr const char* kGasSmallCloud = "$/Data/particle/arms/gas_cloud_small.parx";
    static constexpr float kGasRadius = 2.0f;
    static constexpr float kGasDamage = 10.0f;
    static constexpr float kSmallGasDamage = 5.0f;
    static constexpr const char* kBlast = "$/Data/particle/arms/throw_blast.parx";
    static constexpr float kBlastRadius = 3.0f;
    static constexpr float kBlastDamage = 40.0f;
};

// The files under the data root, as (path, bytes): the flame, the mine's,
// the cube's and the guided device's shots, the objects they leave and
// their blast, the guided device's screen pictures and its stand-in.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ThrownWeaponFiles();

} // namespace Tools
