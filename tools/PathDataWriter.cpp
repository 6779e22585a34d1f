/*
 * Turns plain path and navigation descriptions into PropertyNode trees: one block per object,
 * holding a child block per node or link. NavGraph goes a step earlier and fills a description
 * from positions and links, which NavDataObject then converts like a hand-filled one. Children are
 * written in the order they were added, so the order of the Add calls here is the order in the
 * file.
 */
#include "tools/PathDataWriter.h"

namespace Tools {

PropertyNode PathObject(const PathDescription& path)
{
    PropertyNode block = PropertyNode::Block("Path", path.name);
    // A negative count leaves the entry out. Any other count is written as given and need not
    // match path.nodes.size().
    if (path.nodesCount >= 0)
        block.Add(PropertyNode::Int("Nodes", path.nodesCount));
    block.Add(PropertyNode::Int("Id", path.id));
    if (!path.type.empty())
        block.Add(PropertyNode::Text("Type", path.type));
    for (const PropertyNode& key : path.keys)
        block.Add(key);
    for (const PathNodeDescription& node : path.nodes) {
        PropertyNode entry = PropertyNode::Block("Node");
        entry.Add(PropertyNode::Vector("Pos", node.position));
        if (node.time != 0.0f)
            entry.Add(PropertyNode::Float("Time", node.time));
        if (node.stopTime != 0.0f)
            entry.Add(PropertyNode::Float("StopTime", node.stopTime));
        for (const PropertyNode& key : node.extra)
            entry.Add(key);
        // Add stores a copy, so the entry must be complete by now; later changes to it would not
        // reach the block.
        block.Add(entry);
    }
    return block;
}

PropertyNode NavDataObject(const NavDataDescription& data)
{
    PropertyNode block = PropertyNode::Block("NavData", data.name);
    for (const PropertyNode& key : data.extra)
        block.Add(key);
    // The group header counts the nodes about to follow and is written even for 0.
    if (data.groupHeaders)
        block.Add(PropertyNode::Int("NavNodes", int32_t(data.nodes.size())));
    for (const NavNodeDescription& node : data.nodes) {
        PropertyNode entry = PropertyNode::Block("NavNode");
        entry.Add(PropertyNode::Vector("Pos", node.position));
        entry.Add(PropertyNode::Int("Type", node.type));
        entry.Add(PropertyNode::Float("Tolerance", node.tolerance));
        // The count doubles as the entry's index: links 0, 2 and 5 give index 3 and the text value
        // "3 0 2 5".
        if (!node.connections.empty())
            entry.Add(PropertyNode::Ints("Connections", node.connections, int32_t(node.connections.size())));
        for (const PropertyNode& key : node.extra)
            entry.Add(key);
        block.Add(entry);
    }
    if (data.groupHeaders)
        block.Add(PropertyNode::Int("NavLinks", int32_t(data.links.size())));
    for (const NavLinkDescription& link : data.links) {
        PropertyNode entry = PropertyNode::Block("NavLink");
        entry.Add(PropertyNode::Int("StartNode", link.start));
        entry.Add(PropertyNode::Int("EndNode", link.end));
        entry.Add(PropertyNode::Int("Type", link.type));
        for (const PropertyNode& key : link.extra)
            entry.Add(key);
        block.Add(entry);
    }
    return block;
}

NavDataDescription NavGraph(const std::vector<std::vector<float>>& positions,
                            const std::vector<NavLinkDescription>& links)
{
    NavDataDescription data;
    data.name = "graph";
    for (const std::vector<float>& p : positions) {
        NavNodeDescription node;
        node.position = p;
        data.nodes.push_back(node);
    }
    data.links = links;
    for (size_t i = 0; i < links.size(); ++i) {
        int32_t ends[2] = {links[i].start, links[i].end};
        for (int k = 0; k < 2; ++k) {
            // An end outside the nodes, such as the default -1, gets no connection, and a link
            // from a node to itself is listed once. Links {0,1} and {1,2} on three nodes give the
            // connections {0}, {0,1} and {1}.
            if (ends[k] < 0 || size_t(ends[k]) >= data.nodes.size() || (k == 1 && ends[1] == ends[0]))
                continue;
            data.nodes[size_t(ends[k])].connections.push_back(int32_t(i));
        }
    }
    return data;
}

} // namespace Tools
