/*
 * Turns placed actors into property node trees and saves the collected top-level nodes as text or
 * as a binary stream. Both forms come from the same nodes, so they hold the same objects in the
 * same order.
 */
#include "tools/InstanceFileWriter.h"

#include <fstream>

namespace Tools {

namespace {

bool WriteBytes(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

} // namespace

PropertyNode InstanceActorNode(const InstanceActor& actor)
{
    PropertyNode node = PropertyNode::Block("Actor", actor.type);
    // The flag decides, not the list: when set with no variables it still writes an empty block,
    // and when clear the list is ignored.
    if (actor.hasVariables) {
        PropertyNode& variables = node.Add(PropertyNode::Block("Actor_Variables"));
        for (const PropertyNode& entry : actor.variables)
            variables.Add(entry);
    }
    for (const PropertyNode& property : actor.properties)
        node.Add(property);
    // Nested actors recurse, so each carries its own variables, properties and links at any depth.
    for (const InstanceActor& nested : actor.nested)
        node.Add(InstanceActorNode(nested));
    if (!actor.links.empty())
        node.Add(PropertyNode::Links(actor.links));
    return node;
}

bool InstanceFileWriter::WriteText(const std::string& path) const
{
    std::string text = Text();
    return WriteBytes(path, text.data(), text.size());
}

bool InstanceFileWriter::WriteBinary(const std::string& path) const
{
    std::vector<uint8_t> bytes = Binary();
    return WriteBytes(path, bytes.data(), bytes.size());
}

} // namespace Tools
