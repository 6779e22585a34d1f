#pragma once
// The type files of the thrown weapons, the flamethrower, the gravity
// disrupter and the objects they leave: each weapon's record keys and its
// class's keys, a mode (with an animation) for every state of its class,
// and the hot points the class looks up; each object's keys, modes and hot
// points.
#include <cstdint>
#include <string>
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

} // namespace Tools
