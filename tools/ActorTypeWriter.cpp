#include "tools/ActorTypeWriter.h"

namespace Tools {

namespace {

int32_t Declared(int32_t declared, size_t count)
{
    return declared >= 0 ? declared : int32_t(count);
}

PropertyNode ModeNode(const TypeMode& mode)
{
    PropertyNode node = PropertyNode::Block("MODE", mode.name);
    for (const TypeAnimation& animation : mode.animations) {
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

PropertyNode ActorTypeNode(const ActorTypeDescription& type)
{
    PropertyNode node = PropertyNode::Block("Actor", type.name);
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
    if (type.hasVariables) {
        PropertyNode& variables = node.Add(PropertyNode::Block("Actor_Variables"));
        for (const PropertyNode& entry : type.variables)
            variables.Add(entry);
    }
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
            if (hotPoint.position.size() == 3)
                h.Add(PropertyNode::Vector("Pos", hotPoint.position));
        }
    }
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
    return PropertyNode::DocumentBinary(nodes, 'r');
}

} // namespace Tools
