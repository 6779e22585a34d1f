/*
 * Holds sample values for the keys of enemy AI, weapons and accessories, and turns them into
 * property nodes. Small helpers build tagged entries that carry either a number or a text; three
 * functions list these entries, and one converter picks the node type from the tag. Callers can
 * thus take the tagged values, to compare against, or the nodes made from the same lists, and the
 * two cannot drift apart.
 */
#include "tools/EnemyTypeKeys.h"

namespace Tools {

namespace {

using Type = EnemyKeyValue::Type;

// The integer travels in the float field and is cast back in EnemyKeyNodes. A float holds whole
// numbers exactly up to 16777216, far above the values used here.
EnemyKeyValue Int(const std::string& key, int value)
{
    return {key, Type::kInt, float(value), ""};
}
EnemyKeyValue Float(const std::string& key, float value)
{
    return {key, Type::kFloat, value, ""};
}
// Kept apart from Float only by its tag: the number stays in degrees and becomes the same kind of
// node.
EnemyKeyValue Degrees(const std::string& key, float value)
{
    return {key, Type::kDegrees, value, ""};
}
EnemyKeyValue Text(const std::string& key, const std::string& value)
{
    return {key, Type::kText, 0.0f, value};
}
// A sound is stored as text, so id 3 becomes "S=3" and the number field stays 0.
EnemyKeyValue Sound(const std::string& key, int id)
{
    return {key, Type::kSound, 0.0f, "S=" + std::to_string(id)};
}

// Adds eight keys that start with the bone's name. The limits are symmetric and yaw reaches 10
// degrees further than pitch: a base of 40 gives pitch -40 to 40 and yaw -50 to 50. Different
// bases keep the limits of the bones apart.
void AddBone(std::vector<EnemyKeyValue>& v, const std::string& bone, int index, float base)
{
    v.push_back(Int(bone + "BoneIndex", index));
    v.push_back(Int(bone + "PitchAxis", 1));
    v.push_back(Int(bone + "YawAxis", 3));
    v.push_back(Degrees(bone + "PitchMax", base));
    v.push_back(Degrees(bone + "PitchMin", -base));
    v.push_back(Degrees(bone + "YawMax", base + 10.0f));
    v.push_back(Degrees(bone + "YawMin", -base - 10.0f));
    v.push_back(Degrees(bone + "PitchCorr", 2.0f));
}

} // namespace

// The entries are in a set order, with the bone groups split around the weapon keys; EnemyKeyNodes
// keeps that order.
std::vector<EnemyKeyValue> EnemyAIKeyValues()
{
    std::vector<EnemyKeyValue> v = {
        Int("IGNOREPLAYER", 1), Int("CONEVISION", 1), Float("SIGHTRADIUS", 25.0f), Float("SOUNDRADIUS", 15.0f),
        Int("LEASHED", 1), Float("LEASHRADIUS", 30.0f), Float("MovementSpeed", 4.5f), Degrees("TurningSpeed", 180.0f),
        Degrees("PitchSpeed", 90.0f), Float("SlowMovementSpeed", 1.5f), Int("AlwaysRun", 1), Int("AlwaysWalk", 1),
        Int("SlowTurn", 1), Int("AIAvoid", 0), Degrees("SXZAngle", 60.0f), Degrees("SYAngle", 30.0f),
        Int("CanSwim", 1), Float("FastSwimmingSpeed", 3.0f), Float("SlowSwimmingSpeed", 1.0f), Int("CanClimb", 1),
        Int("CanMonkeyClimb", 1), Int("CanCrawl", 1), Text("InitialState", "Wander"), Text("InitialMode", "AlertIdle"),
        Int("InitialAlert", 2), Int("ResetWhenDie", 1), Float("RDelay", 10.0f), Int("IgnAlBox", 1),
        Int("CantBePushed", 1), Int("CloseRangeChance", 1), Int("MediumRangeChance", 2), Int("LongRangeChance", 3),
        Float("CloseRangeDist", 2.5f), Float("MediumRangeDist", 12.0f), Float("LongRangeDist", 30.0f),
        Int("CrouchAttackChance", 20), Int("ProneAttackChance", 10), Int("LeashedToRegion", 1),
        Int("RegionTargets", 1), Int("ProvokeOnly", 1), Int("UseGroundTracking", 1), Int("CanBeGravityHeld", 0),
        Int("CanBeSwarmBored", 0), Int("UseHeadTracking", 1), Float("AttackResetTime", 8.0f),
        Float("LostContactResetTime", 6.0f), Float("DamageLogicChangeAmount", 40.0f), Float("FearfulThreshhold", 15.0f),
        Float("CriticalThreshhold", 20.0f), Int("CritNoChange", 2), Int("CritFlee", 3), Int("CritRetreat", 4),
        Int("CritKamikaze", 5), Int("SGR", 7), Float("BreachRadius", 3.0f), Int("AttackOnBreach", 1),
        Int("KeepADis", 0), Float("WTime", 30.0f), Float("WPTime", 2.0f), Int("DFTurrets", 1), Float("FleeR", 12.0f)};
    // Each bone gets its own index, so a value read into the wrong bone shows up.
    AddBone(v, "Head", 5, 40.0f);
    AddBone(v, "Back", 3, 20.0f);
    // Numbered keys run from 1 to 5, not from 0.
    for (int i = 1; i <= 5; ++i)
        v.push_back(Text("WeaponName" + std::to_string(i), "$/Data/Actors/Weapon" + std::to_string(i) + ".atr"));
    // Only slot 3 is set, which tells the slots apart from a single shared flag.
    for (int i = 1; i <= 5; ++i)
        v.push_back(Int("UsePrimary" + std::to_string(i), i == 3 ? 1 : 0));
    for (int i = 1; i <= 5; ++i)
        v.push_back(Text("WeaponPoint" + std::to_string(i), "Hand" + std::to_string(i)));
    // Ranges rise with the slot: 2, 4, 6, 8 and 10.
    for (int i = 1; i <= 5; ++i)
        v.push_back(Float("WeaponRange" + std::to_string(i), 2.0f * float(i)));
    v.push_back(Int("UseTailTracking", 1));
    v.push_back(Float("ClimbEndHeight", 1.5f));
    v.push_back(Float("DefTransBlend", 0.4f));
    AddBone(v, "Base", 7, 30.0f);
    AddBone(v, "NearBase", 8, 25.0f);
    AddBone(v, "NearTip", 9, 20.0f);
    AddBone(v, "Tip", 10, 15.0f);
    v.push_back(Int("OnlyPTarget", 1));
    v.push_back(Int("HasPTarget", 1));
    v.push_back(Int("GibDeath", 1));
    v.push_back(Text("GibPart", "$/Data/Particle/gib.eff"));
    for (int i = 1; i <= 5; ++i)
        v.push_back(Text("SpawnActor" + std::to_string(i), "$/Data/Actors/Spawn" + std::to_string(i) + ".atr"));
    // Here the slot number stands inside the key, as in SpawnActor2Velocity.
    for (int i = 1; i <= 5; ++i)
        v.push_back(Float("SpawnActor" + std::to_string(i) + "Velocity", float(i)));
    // Chances are 20, 40, 60, 80 and 100.
    for (int i = 1; i <= 5; ++i)
        v.push_back(Int("SpawnActor" + std::to_string(i) + "Chance", 20 * i));
    // Sound ids go on through the three lists, 1 to 3 here, 4 to 6 for weapons and 7 for
    // accessories, so no two entries share one.
    v.push_back(Sound("LDSound", 1));
    v.push_back(Sound("MDSound", 2));
    v.push_back(Sound("HDSound", 3));
    return v;
}

std::vector<EnemyKeyValue> EnemyWeaponKeyValues()
{
    return {Text("ewPartName", "$/Data/Particle/shot.eff"),
            Text("ewFlashName", "$/Data/Particle/flash.eff"),
            Text("ewAltPartName", "$/Data/Particle/alt.eff"),
            Text("ewSecPartName", "$/Data/Particle/second.eff"),
            Text("ewSecFlashName", "$/Data/Particle/secondflash.eff"),
            Float("ewReloadTime", 0.5f),
            Float("ewSecReloadTime", 1.5f),
            Float("ewThrowDist", 30.0f),
            Int("ewAltChance", 3),
            Int("ewFlashChance", 7),
            Int("ewMinFires", 2),
            Int("ewMaxFires", 4),
            Int("ewSecMinFires", 1),
            Int("ewSecMaxFires", 2),
            Int("ewModVel", 1),
            Int("ewHoldDown", 1),
            Sound("DropSound", 4),
            Sound("PrimarySound", 5),
            Sound("SecondarySound", 6)};
}

// DropSound is also a weapon key, there with id 4, so the two lists should not be merged by key.
std::vector<EnemyKeyValue> EnemyAccessoryKeyValues()
{
    return {Int("eaDHead", 1), Sound("DropSound", 7)};
}

// Gives one node for each entry, in the same order. A new type needs its own case here: with no
// default branch, an entry of an unlisted type would be left out without notice.
std::vector<PropertyNode> EnemyKeyNodes(const std::vector<EnemyKeyValue>& values)
{
    std::vector<PropertyNode> nodes;
    for (const EnemyKeyValue& value : values) {
        switch (value.type) {
        case Type::kInt:
            // The cast undoes the float storage done by Int.
            nodes.push_back(PropertyNode::Int(value.key, int32_t(value.number)));
            break;
        case Type::kFloat:
        case Type::kDegrees:
            // Degrees are passed on unchanged, with no turn into radians.
            nodes.push_back(PropertyNode::Float(value.key, value.number));
            break;
        case Type::kText:
        case Type::kSound:
            // Sounds already carry their "S=" form, so they need no step of their own.
            nodes.push_back(PropertyNode::Text(value.key, value.text));
            break;
        }
    }
    return nodes;
}

// Rebuilds the list on each call, so the caller may change the result freely.
std::vector<PropertyNode> EnemyAIKeysEvery()
{
    return EnemyKeyNodes(EnemyAIKeyValues());
}

std::vector<PropertyNode> EnemyWeaponKeysEvery()
{
    return EnemyKeyNodes(EnemyWeaponKeyValues());
}

std::vector<PropertyNode> EnemyAccessoryKeysEvery()
{
    return EnemyKeyNodes(EnemyAccessoryKeyValues());
}

} // namespace Tools
