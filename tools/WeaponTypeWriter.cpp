/*
 * Turns a weapon description into the flat list of named variables of an actor type. Keys does the
 * flattening, Type wraps its result in an actor type description, and the text and binary forms
 * both start from Type, so they carry the same keys. Sample fills a description with predictable
 * values that can be passed to any of them.
 */
#include "tools/WeaponTypeWriter.h"

namespace Tools {

std::vector<PropertyNode> WeaponTypeWriter::Keys(const WeaponTypeDescription& weapon)
{
    std::vector<PropertyNode> keys;
    // Zero is a real weapon number and is written; only a negative one drops the key.
    if (weapon.weapon >= 0)
        keys.push_back(PropertyNode::Int("Weapon", weapon.weapon));
    // Indexed by mode, in the same order as weapon.sections; the suffix ends each key name of the
    // section, as in "ScaleUpgrade1".
    static const char* const kSuffixes[3] = {"Base", "Upgrade1", "Upgrade2"};
    for (int mode = 0; mode < 3; ++mode) {
        const WeaponSectionValues& s = weapon.sections[size_t(mode)];
        const std::string suffix = kSuffixes[mode];
        // The base section has no such key, so its isUpgrade value is ignored. Here the number
        // comes from mode, giving "IsUpgrade1" and "IsUpgrade2".
        if (mode > 0)
            keys.push_back(PropertyNode::Int("IsUpgrade" + std::to_string(mode), s.isUpgrade));
        keys.push_back(PropertyNode::Text("WeaponName" + suffix, s.name));
        keys.push_back(PropertyNode::Int("WeaponType" + suffix, s.type));
        keys.push_back(PropertyNode::Int("UsableUnderWater" + suffix, s.usableUnderWater));
        keys.push_back(PropertyNode::Int("TwoHandedWeapon" + suffix, s.twoHanded));
        keys.push_back(PropertyNode::Int("UsableWhenClimbing" + suffix, s.usableWhenClimbing));
        keys.push_back(PropertyNode::Float("PositionX" + suffix, s.position[0]));
        keys.push_back(PropertyNode::Float("PositionY" + suffix, s.position[1]));
        keys.push_back(PropertyNode::Float("PositionZ" + suffix, s.position[2]));
        keys.push_back(PropertyNode::Float("Scale" + suffix, s.scale));
        keys.push_back(PropertyNode::Int("AmmoPerClip" + suffix, s.ammoPerClip));
        keys.push_back(PropertyNode::Int("AmmoUsedPerShot" + suffix, s.ammoPerShot));
        keys.push_back(PropertyNode::Float("MuzzleRidingXFactor" + suffix, s.muzzleRiding[0]));
        keys.push_back(PropertyNode::Float("MuzzleRidingYFactor" + suffix, s.muzzleRiding[1]));
    }
    // Appended as they are, without a check for names already in the list.
    keys.insert(keys.end(), weapon.extra.begin(), weapon.extra.end());
    return keys;
}

ActorTypeDescription WeaponTypeWriter::Type(const WeaponTypeDescription& weapon)
{
    ActorTypeDescription type;
    type.name = weapon.file;
    type.code = weapon.code;
    type.hasVariables = true;
    type.variables = Keys(weapon);
    return type;
}

// Types count from 1 but the stored number from 0, so type 3 gives weapon 2. The code and the
// isUpgrade values keep their defaults.
WeaponTypeDescription WeaponTypeWriter::Sample(int32_t type, const std::string& file)
{
    WeaponTypeDescription weapon;
    weapon.file = file;
    weapon.weapon = type - 1;
    for (int mode = 0; mode < 3; ++mode) {
        WeaponSectionValues& s = weapon.sections[size_t(mode)];
        s.name = "Weapon " + std::to_string(type) + " mode " + std::to_string(mode);
        // Type 3 gives 30, 31 and 32, so a value shows both its weapon and its section.
        s.type = type * 10 + mode;
        // Each of the three flags is 1 in a different section, so a mixed-up section or flag
        // shows.
        s.usableUnderWater = mode == 1;
        s.twoHanded = mode == 2;
        s.usableWhenClimbing = mode == 0;
        s.position[0] = 0.5f * float(mode + 1);
        s.position[1] = -0.25f * float(mode + 1);
        s.position[2] = 1.0f + float(mode);
        s.scale = 1.0f + 0.5f * float(mode);
        s.ammoPerClip = 10 * (mode + 1);
        s.ammoPerShot = mode + 1;
        s.muzzleRiding[0] = 0.1f * float(mode + 1);
        s.muzzleRiding[1] = 0.2f * float(mode + 1);
    }
    return weapon;
}

} // namespace Tools
