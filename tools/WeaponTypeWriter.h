#pragma once
// Writes a weapon's actor type file with the keys of its weapon-type
// record: "Weapon" (the data's number, the war club 0) and the base, first
// upgrade and second upgrade sections, 42 keys in all, as the type's
// variables, in text or binary.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/ActorTypeWriter.h"
#include "tools/PropertyNode.h"

namespace Tools {

struct WeaponSectionValues {
    int32_t isUpgrade = 1;  // written for the upgrades only
    std::string name;
    int32_t type = 0;
    int32_t usableUnderWater = 0;
    int32_t twoHanded = 0;
    int32_t usableWhenClimbing = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float scale = 1.0f;
    int32_t ammoPerClip = 0;
    int32_t ammoPerShot = 1;
    float muzzleRiding[2] = {0.0f, 0.0f};
};

struct WeaponTypeDescription {
    std::string file;      // the type's name, as the weapon-type record names it
    std::string code = "Actor";
    int32_t weapon = 0;    // "Weapon"; not written when negative
    std::array<WeaponSectionValues, 3> sections;
    std::vector<PropertyNode> extra;  // further variables, written last
};

class WeaponTypeWriter {
public:
    // The 42 keys (41 without "Weapon") and the extras, in the record's order.
    static std::vector<PropertyNode> Keys(const WeaponTypeDescription& weapon);
    static ActorTypeDescription Type(const WeaponTypeDescription& weapon);
    static std::string Text(const WeaponTypeDescription& weapon) { return ActorTypeText({Type(weapon)}); }
    static std::vector<uint8_t> Binary(const WeaponTypeDescription& weapon) { return ActorTypeBinary({Type(weapon)}); }
    // A weapon of the type (1 to 14) with values that tell the sections apart.
    static WeaponTypeDescription Sample(int32_t type, const std::string& file);
};

} // namespace Tools
