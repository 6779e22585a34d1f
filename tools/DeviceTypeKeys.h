#pragma once
// The keys of the devices and level actors for a type's "Actor_Variables"
// or an instance's properties, one list per class: every key of the class
// once, in its table order, with a value the class accepts (for fuzz seeds
// and round trips). Angles are in degrees, as in the data.
#include <string>
#include <vector>

#include "tools/PropertyNode.h"

namespace Tools {

struct DeviceKeys {
    std::string code;  // the class's factory key
    std::vector<PropertyNode> keys;
};

// Every class with keys of its own, and those without (empty lists).
std::vector<DeviceKeys> DeviceKeysEvery();

} // namespace Tools
