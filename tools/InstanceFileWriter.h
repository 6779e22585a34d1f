#pragma once
// Writes actor instance files: the placed "Actor" objects of a level with
// their properties, nested actors, "Link" blocks and "Actor_Variables",
// and "Path", "NavData", "Level" or other objects, as property text or as
// a binary property stream after the signature 0x01 'a' 't' 'i'.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/LinkBlockWriter.h"
#include "tools/PropertyNode.h"

namespace Tools {

struct InstanceActor {
    std::string type;  // the type file name, the "Actor" value
    std::vector<PropertyNode> properties;
    std::vector<InstanceActor> nested;
    std::vector<LinkBlock> links;
    bool hasVariables = false;
    std::vector<PropertyNode> variables;
};

PropertyNode InstanceActorNode(const InstanceActor& actor);

class InstanceFileWriter {
public:
    void Actor(const InstanceActor& actor) { m_nodes.push_back(InstanceActorNode(actor)); }
    // Any other top-level object ("Path", "NavData", "Level", unknown keys).
    void Object(const PropertyNode& node) { m_nodes.push_back(node); }

    std::string Text() const { return PropertyNode::DocumentText(m_nodes); }
    std::vector<uint8_t> Binary() const { return PropertyNode::DocumentBinary(m_nodes, 'i'); }
    bool WriteText(const std::string& path) const;
    bool WriteBinary(const std::string& path) const;

private:
    std::vector<PropertyNode> m_nodes;
};

} // namespace Tools
