/*
 * Builds property lists for multiplayer player and bag types: three with well-formed values and
 * one with malformed texts or mismatched kinds. The table of equipment sound keys feeds both the
 * good and the bad list, so a key added there reaches both, and also the compy list, which takes
 * in the whole player list.
 */
#include "tools/MultiplayerTypeKeys.h"

#include <string>

namespace Tools {

namespace {

const char* const kEquipmentSounds[] = {
    "ShieldOnSound",      "ShieldOffSound",       "ShieldDamageSound",    "ShieldActiveSound",  "DeathHelmOnSound",
    "DeathHelmOffSound",  "DeathHelmActiveSound", "CloakingBeltOnSound",  "CloakingBeltOffSound", "TauntSound",
    "CelebrateSound",     "RespawnSound",         "RegenerateSound",      "PoisonDamageSound",  "PoisonRecoverSound",
    "PoisonDeathSound",   "JumpBootsSound",       "EnterRageSound",       "RageLoopSound",      "RageEndSound",
    "SpeedOnSound",       "SpeedOffSound",
};

// Sound(7) gives "S=7 V=1,2".
std::string Sound(int32_t n)
{
    return "S=" + std::to_string(n) + " V=1,2";
}

} // namespace

std::vector<PropertyNode> DMPlayerKeysEvery()
{
    std::vector<PropertyNode> keys = {
        PropertyNode::Text("DeadPlayerActor", "$/types/dead-player.atr"),
        PropertyNode::Text("GreenTeamMesh", "$/meshes/green.msh"),
        PropertyNode::Text("YellowTeamMesh", "$/meshes/yellow.msh"),
        PropertyNode::Int("IsRaptor", 0),
        PropertyNode::Text("Snapshot", "$/Data/Snapshots/player.tga"),
    };
    int32_t n = 0;
    // Numbers follow table order, from 1 for the first key to 22 for the last, so inserting a key
    // renumbers those after it. The numbers 40 and 50 to 52 used below stay clear of this range.
    for (const char* key : kEquipmentSounds)
        keys.push_back(PropertyNode::Text(key, Sound(++n)));
    return keys;
}

std::vector<PropertyNode> CompyPlayerKeysEvery()
{
    std::vector<PropertyNode> keys = {PropertyNode::Text("CallOutSound", Sound(40))};
    for (const PropertyNode& key : DMPlayerKeysEvery())
        keys.push_back(key);
    return keys;
}

std::vector<PropertyNode> BagActorKeysEvery()
{
    return {PropertyNode::Text("PickupSound", Sound(50)), PropertyNode::Text("DroppedSound", Sound(51)),
            PropertyNode::Text("RespawnSound", Sound(52))};
}

std::vector<PropertyNode> MultiplayerKeysRefused()
{
    // "RespawnSound" is also in the equipment table, so this list holds it twice, first with "S="
    // and later with the loop's text.
    std::vector<PropertyNode> keys = {
        PropertyNode::Text("PickupSound", "loud"),      PropertyNode::Text("DroppedSound", "V=1,2 S=3"),
        PropertyNode::Text("RespawnSound", "S="),       PropertyNode::Text("CallOutSound", "S=x"),
        PropertyNode::Int("DeadPlayerActor", 7),        PropertyNode::Text("IsRaptor", "maybe"),
        PropertyNode::Text("Snapshot", std::string(400, 's')), PropertyNode::Float("GreenTeamMesh", 1.5f),
    };
    // Unlike the text from Sound, this has a single number after "V=".
    for (const char* key : kEquipmentSounds)
        keys.push_back(PropertyNode::Text(key, "S=4 V=1"));
    return keys;
}

} // namespace Tools
