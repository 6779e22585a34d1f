#pragma once
// The keys of the creatures' classes for a type's "Actor_Variables" or an
// instance's properties: the creature's (EnemyAI), its carried weapon's
// (EnemyWeapon) and its gear's (EnemyAccessory). Each "Every" list holds
// every key of the class once, in the class's table order, with a value of
// its own that the class accepts (for fuzz seeds and round trips); degree
// keys are given in degrees as in the data.
#include <string>
#include <vector>

#include "tools/PropertyNode.h"

namespace Tools {

// A value of each key, as the tests read them back.
struct EnemyKeyValue {
    std::string key;
    enum class Type { kInt, kFloat, kDegrees, kText, kSound } type;
    float number = 0.0f;      // kInt, kFloat, kDegrees
    std::string text;         // kText, kSound ("S=<id>")
};

std::vector<EnemyKeyValue> EnemyAIKeyValues();
std::vector<EnemyKeyValue> EnemyWeaponKeyValues();
std::vector<EnemyKeyValue> EnemyAccessoryKeyValues();

std::vector<PropertyNode> EnemyKeyNodes(const std::vector<EnemyKeyValue>& values);
std::vector<PropertyNode> EnemyAIKeysEvery();
std::vector<PropertyNode> EnemyWeaponKeysEvery();
std::vector<PropertyNode> EnemyAccessoryKeysEvery();

} // namespace Tools
