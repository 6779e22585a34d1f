#pragma once
// Writes actor type files (".atr", also the level files): "Actor" blocks
// with every block a type may hold, as property text or as a binary
// property stream after the signature 0x01 'a' 't' 'r'.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/LinkBlockWriter.h"
#include "tools/PropertyNode.h"

namespace Tools {

struct TypeAnimation {
    std::string file;   // "ANIM_FILE", omitted when empty
    std::string morph;  // "MORPH_FILE", omitted when empty
    float freq = 1.0f;
    int32_t play = 0;
    float scale = 1.0f;
};

struct TypeMode {
    std::string name;
    std::vector<TypeAnimation> animations;
    std::vector<PropertyNode> properties;  // a "PROP" block when not empty
};

struct TypeStep {
    int32_t blend = 0;
    float time = 0.0f;
    std::string animation;
    int32_t finish = 0;
};

struct TypeTransition {
    std::string target;
    std::vector<TypeStep> steps;
};

struct TypeTransitionSet {
    std::string from;
    int32_t declared = -1;  // the "TRAN" index; -1: the number of targets
    std::vector<TypeTransition> targets;
};

struct TypeLinkList {
    std::string animation;  // "LINKS"
    float time = 0.0f;      // "ANIM_TIME"
    std::vector<LinkBlock> links;
};

struct TypeHotPoint {
    std::string name;
    int32_t bone = 0;
    std::vector<float> position;  // three floats, or none
};

struct ActorTypeDescription {
    std::string name;  // the "Actor" value
    std::vector<float> scale;  // three floats, or none
    std::string mesh;
    std::string splitRegion;
    std::string code;
    bool hasGroundOffset = false;
    float groundOffset = 0.0f;
    std::vector<std::string> instances;
    std::vector<std::string> precache;
    bool hasVariables = false;
    std::vector<PropertyNode> variables;  // the "Actor_Variables" block
    std::vector<std::vector<PropertyNode>> collisionParts;  // the entries of each "Coll"
    int32_t declaredParts = -1;
    std::vector<TypeMode> modes;
    int32_t declaredModes = -1;
    bool hasUserModes = false;
    std::vector<std::string> userModes;
    int32_t declaredUserModes = -1;
    bool hasDefaultTransition = false;
    int32_t defaultBlend = 0;
    float defaultTime = 0.0f;
    int32_t defaultFinish = 0;
    std::vector<TypeTransitionSet> transitions;
    int32_t declaredSets = -1;
    std::vector<TypeLinkList> linkLists;
    std::vector<LinkBlock> links;  // a "Links" block when not empty
    std::vector<TypeHotPoint> hotPoints;  // a "HotPs" block when not empty
    std::vector<float> meshBounds;  // nine floats, or none
    std::vector<PropertyNode> extra;  // further entries, written last
};

// The keys of the game's game actor, for a type's "Actor_Variables" or an
// instance's properties: each set value is written, in the table's order.
struct GameActorKeys {
    struct Int {
        bool set = false;
        int32_t value = 0;
    };
    struct Float {
        bool set = false;
        float value = 0.0f;
    };
    Int kavanAIType, mpsOnOff, lTarg, psmOnOff, ignoreNav;
    Float visionEyeHeight, shallowWaterHeight, mpsFar, mpsMid, mpsNea, mpsSca, aimAtHeight, aiRadius, psmPos,
        psmAccel, psmDecel, pointValue, fdMult;
    std::string accessoryNames[3];   // written when not empty
    std::string accessoryPoints[3];

    static Int Set(int32_t value) { return Int{true, value}; }
    static Float Set(float value) { return Float{true, value}; }
    // Every key with a value of its own (for seeds and round trips).
    static GameActorKeys Every();
    std::vector<PropertyNode> Nodes() const;
};

// The "Actor" block of one type.
PropertyNode ActorTypeNode(const ActorTypeDescription& type);
std::string ActorTypeText(const std::vector<ActorTypeDescription>& types);
// With the signature 0x01 'a' 't' 'r'.
std::vector<uint8_t> ActorTypeBinary(const std::vector<ActorTypeDescription>& types);

} // namespace Tools
