/*
 * Turns actor type descriptions into trees of PropertyNode and hands the trees to PropertyNode to
 * be written as text or as binary. Both outputs go through ActorTypeNode, so they hold the same
 * entries in the same order. Optional parts are left out unless they have content, a flag or a
 * declared count. GameActorKeys makes a flat list of nodes that a caller can place in a
 * description's variables.
 */
#include "tools/ActorTypeWriter.h"

#include <type_traits>

namespace Tools {

namespace {

// Gives the count to write in a block's header. A negative declared value means the real number,
// so -1 with three entries writes 3, while 5 with three entries writes 5 and lets a file state a
// count that differs from its content. Zero counts as declared.
int32_t Declared(int32_t declared, size_t count)
{
    return declared >= 0 ? declared : int32_t(count);
}

// Builds one mode with its animations first and its properties last. The file names are optional,
// but FREQ, PLAY and SCAL are written for each animation even at their defaults.
PropertyNode ModeNode(const TypeMode& mode)
{
    PropertyNode node = PropertyNode::Block("MODE", mode.name);
    for (const TypeAnimation& animation : mode.animations) {
        // Add returns the node now held by the parent, so what is added through this reference
        // ends up in the tree; it is used only until the next sibling is added.
        PropertyNode& anim = node.Add(PropertyNode::Block("ANIM"));
        if (!animation.file.empty())
            anim.Add(PropertyNode::Text("ANIM_FILE", animation.file));
        if (!animation.morph.empty())
            anim.Add(PropertyNode::Text("MORPH_FILE", animation.morph));
        anim.Add(PropertyNode::Float("FREQ", animation.freq));
        anim.Add(PropertyNode::Int("PLAY", animation.play));
        anim.Add(PropertyNode::Float("SCAL", animation.scale));
    }
    if (!mode.properties.empty()) {
        PropertyNode& properties = node.Add(PropertyNode::Block("PROP"));
        for (const PropertyNode& entry : mode.properties)
            properties.Add(entry);
    }
    return node;
}

// Nests three levels: the set for one source, a block for each target, and the steps in order
// within a target. A target without steps still gets its empty block.
PropertyNode TransitionSetNode(const TypeTransitionSet& set)
{
    PropertyNode node = PropertyNode::Block("TRAN", set.from, Declared(set.declared, set.targets.size()));
    for (const TypeTransition& transition : set.targets) {
        PropertyNode& to = node.Add(PropertyNode::Block("To", transition.target));
        for (const TypeStep& step : transition.steps) {
            PropertyNode& s = to.Add(PropertyNode::Block("Step"));
            s.Add(PropertyNode::Int("BLND", step.blend));
            s.Add(PropertyNode::Float("TIME", step.time));
            if (!step.animation.empty())
                s.Add(PropertyNode::Text("ANIM", step.animation));
            s.Add(PropertyNode::Int("FNSH", step.finish));
        }
    }
    return node;
}

} // namespace

// The order of the statements here is the order of the entries in the file.
PropertyNode ActorTypeNode(const ActorTypeDescription& type)
{
    PropertyNode node = PropertyNode::Block("Actor", type.name);
    // A vector of any other length than three is left out without an error.
    if (type.scale.size() == 3)
        node.Add(PropertyNode::Vector("Scale", type.scale));
    if (!type.mesh.empty())
        node.Add(PropertyNode::Text("Actor_Mesh", type.mesh));
    if (!type.splitRegion.empty())
        node.Add(PropertyNode::Text("SplitRegion", type.splitRegion));
    if (!type.code.empty())
        node.Add(PropertyNode::Text("Actor_Code", type.code));
    if (type.hasGroundOffset)
        node.Add(PropertyNode::Float("Grnd_Y", type.groundOffset));
    for (const std::string& file : type.instances)
        node.Add(PropertyNode::Text("ActorInstances", file));
    for (const std::string& file : type.precache)
        node.Add(PropertyNode::Text("PreCacheFile", file));
    // Depends on the flag and not on the list, so an empty block can be written; variables filled
    // in without the flag are dropped.
    if (type.hasVariables) {
        PropertyNode& variables = node.Add(PropertyNode::Block("Actor_Variables"));
        for (const PropertyNode& entry : type.variables)
            variables.Add(entry);
    }
    // A declared count is enough to write the block: 0 with no parts gives an empty block that
    // states 0, while -1 with no parts gives no block.
    if (!type.collisionParts.empty() || type.declaredParts >= 0) {
        PropertyNode& cols =
            node.Add(PropertyNode::Block("Cols", "", Declared(type.declaredParts, type.collisionParts.size())));
        for (const std::vector<PropertyNode>& part : type.collisionParts) {
            PropertyNode& coll = cols.Add(PropertyNode::Block("Coll"));
            for (const PropertyNode& entry : part)
                coll.Add(entry);
        }
    }
    if (!type.modes.empty() || type.declaredModes >= 0) {
        PropertyNode& modes =
            node.Add(PropertyNode::Block("Modes", "", Declared(type.declaredModes, type.modes.size())));
        for (const TypeMode& mode : type.modes)
            modes.Add(ModeNode(mode));
    }
    // The flag allows an empty list of user modes to be written, with its count as the block's
    // index unless another is declared.
    if (type.hasUserModes)
        node.Add(PropertyNode::Strings("UserModes", type.userModes,
                                       Declared(type.declaredUserModes, type.userModes.size())));
    if (type.hasDefaultTransition) {
        PropertyNode& deft = node.Add(PropertyNode::Block("Deft"));
        deft.Add(PropertyNode::Int("BLND", type.defaultBlend));
        deft.Add(PropertyNode::Float("TIME", type.defaultTime));
        deft.Add(PropertyNode::Int("FNSH", type.defaultFinish));
    }
    if (!type.transitions.empty() || type.declaredSets >= 0) {
        PropertyNode& trns =
            node.Add(PropertyNode::Block("Trns", "", Declared(type.declaredSets, type.transitions.size())));
        for (const TypeTransitionSet& set : type.transitions)
            trns.Add(TransitionSetNode(set));
    }
    if (!type.linkLists.empty()) {
        // The index counts lists, not child entries: each list adds two or three entries to the
        // same block, so two lists may give six entries under an index of 2.
        PropertyNode& lists = node.Add(PropertyNode::Block("Link_Lists", "", int32_t(type.linkLists.size())));
        for (const TypeLinkList& list : type.linkLists) {
            lists.Add(PropertyNode::Text("LINKS", list.animation));
            lists.Add(PropertyNode::Float("ANIM_TIME", list.time));
            if (!list.links.empty())
                lists.Add(PropertyNode::Links(list.links));
        }
    }
    if (!type.links.empty()) {
        PropertyNode& links = node.Add(PropertyNode::Block("Links"));
        links.Add(PropertyNode::Links(type.links));
    }
    if (!type.hotPoints.empty()) {
        PropertyNode& hotPoints = node.Add(PropertyNode::Block("HotPs"));
        for (const TypeHotPoint& hotPoint : type.hotPoints) {
            PropertyNode& h = hotPoints.Add(PropertyNode::Block("HotP", hotPoint.name));
            h.Add(PropertyNode::Int("Bone", hotPoint.bone));
            // The bone is written in any case, the position only when it has exactly three floats.
            if (hotPoint.position.size() == 3)
                h.Add(PropertyNode::Vector("Pos", hotPoint.position));
        }
    }
    // The "9" is fixed text and must agree with the number of floats, which is why only a list of
    // exactly nine is written.
    if (type.meshBounds.size() == 9)
        node.Add(PropertyNode::Trailing("Actor_Mesh_Bounds", "9", type.meshBounds));
    for (const PropertyNode& entry : type.extra)
        node.Add(entry);
    return node;
}

std::string ActorTypeText(const std::vector<ActorTypeDescription>& types)
{
    std::vector<PropertyNode> nodes;
    for (const ActorTypeDescription& type : types)
        nodes.push_back(ActorTypeNode(type));
    return PropertyNode::DocumentText(nodes);
}

std::vector<uint8_t> ActorTypeBinary(const std::vector<ActorTypeDescription>& types)
{
    std::vector<PropertyNode> nodes;
    for (const ActorTypeDescription& type : types)
        nodes.push_back(ActorTypeNode(type));
    // The 'r' selects the last letter of the signature that the header describes.
    return PropertyNode::DocumentBinary(nodes, 'r');
}

// Sets every field, none of them to zero, so a key that is lost on the way cannot pass for a
// default. Some values occur twice, such as 2 for kavanAIType and lTarg, so compare by key and not
// by value alone. The literal's type picks the overload of Set: 2 makes an Int and 40.0f a Float,
// and the wrong kind does not compile.
GameActorKeys GameActorKeys::Every()
{
    GameActorKeys k;
    k.kavanAIType = Set(2);
    k.visionEyeHeight = Set(1.6f);
    k.shallowWaterHeight = Set(0.75f);
    k.mpsOnOff = Set(1);
    k.mpsFar = Set(40.0f);
    k.mpsMid = Set(20.0f);
    k.mpsNea = Set(5.0f);
    k.mpsSca = Set(1.5f);
    k.aimAtHeight = Set(1.25f);
    k.aiRadius = Set(0.8f);
    k.lTarg = Set(2);
    k.accessoryNames[0] = "$/Data/Actors/Helmet/Helmet.atr";
    k.accessoryNames[1] = "$/Data/Actors/Pack/Pack.atr";
    k.accessoryNames[2] = "$/Data/Actors/Lamp/Lamp.atr";
    k.accessoryPoints[0] = "Head";
    k.accessoryPoints[1] = "Back";
    k.accessoryPoints[2] = "Belt";
    k.psmOnOff = Set(1);
    k.psmPos = Set(3.0f);
    k.psmAccel = Set(0.5f);
    k.psmDecel = Set(0.25f);
    k.pointValue = Set(150.0f);
    k.fdMult = Set(0.5f);
    k.ignoreNav = Set(1);
    return k;
}

std::vector<PropertyNode> GameActorKeys::Nodes() const
{
    std::vector<PropertyNode> nodes;
    // Skips a key by its set flag, not by its value, so a zero that was set is still written.
    auto add = [&nodes](const char* key, const auto& field) {
        if (!field.set)
            return;
        // decltype gives a reference to const here, so it must be decayed before it can match Int.
        // The choice is made at compile time for each kind of field.
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, Int>)
            nodes.push_back(PropertyNode::Int(key, field.value));
        else
            nodes.push_back(PropertyNode::Float(key, field.value));
    };
    // These calls fix the order of the keys in the output; the order of the fields in the struct
    // has no effect on it.
    add("KavanAIType", kavanAIType);
    add("VisionEyeHeight", visionEyeHeight);
    add("ShallowWaterHeight", shallowWaterHeight);
    add("MPSOnOff", mpsOnOff);
    add("MPSFar", mpsFar);
    add("MPSMid", mpsMid);
    add("MPSNea", mpsNea);
    add("MPSSca", mpsSca);
    add("AimAtHeight", aimAtHeight);
    add("AIRadius", aiRadius);
    add("LTarg", lTarg);
    // The number in the key is the slot plus one, not a running count: if only the last slot is
    // filled, AccessoryName3 is written alone. All names come before the first point.
    for (int i = 0; i < 3; ++i)
        if (!accessoryNames[i].empty())
            nodes.push_back(PropertyNode::Text("AccessoryName" + std::to_string(i + 1), accessoryNames[i]));
    for (int i = 0; i < 3; ++i)
        if (!accessoryPoints[i].empty())
            nodes.push_back(PropertyNode::Text("AccessoryPoint" + std::to_string(i + 1), accessoryPoints[i]));
    add("PSMONOFF", psmOnOff);
    add("PSMPOS", psmPos);
    add("PSMACCEL", psmAccel);
    add("PSMDECEL", psmDecel);
    add("PointValue", pointValue);
    add("FDMult", fdMult);
    add("IgnoreNav", ignoreNav);
    return nodes;
}

} // namespace Tools
