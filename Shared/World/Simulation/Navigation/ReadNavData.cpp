/*
 * Builds a navigation graph by walking the reader through nested blocks, using depth to tell where
 * each block ends. The graph's loop hands each node or link entry to its own reader, which returns
 * with the reader already past that block, and then gives the result to the graph. Every branch of
 * these loops must move the reader on, or the loop would not end.
 */
#include "Shared/World/Simulation/Navigation/ReadNavData.h"

#include <new>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavLink.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"

namespace {

// Steps until the depth is back at the starting entry's or above it, so an entry without children
// costs a single step.
void SkipBlock(PropertyReader& reader)
{
    int32_t depth = reader.GetDepth();
    while (reader.Next() && reader.GetDepth() > depth) {
    }
}

void ReadConnections(PropertyReader& reader, NavNode& node)
{
    // The entry's index serves as the number of values to read; a failed read ends the list early
    // and keeps the links already added.
    int32_t count = reader.GetIndex();
    for (int32_t i = 0; i < count; ++i) {
        int32_t link;
        if (!reader.ReadInt(&link))
            break;
        node.AddConnection(link);  // a thirteenth is dropped
    }
}

NavNode* ReadNavNode(PropertyReader& reader)
{
    NavNode* node = g_game ? g_game->CreateNavNode() : new (std::nothrow) NavNode;
    if (!node) {
        SkipBlock(reader);
        return nullptr;
    }
    int32_t depth = reader.GetDepth();
    reader.Next();
    while (!reader.AtEnd() && reader.GetDepth() > depth) {
        if (reader.IsKey("Connections")) {
            ReadConnections(reader, *node);
            // ReadConnections consumes values but stays on its entry, so the step to the next one
            // is made here.
            reader.Next();
        } else if (node->ReadProperty(reader)) {
            reader.LogAccepted("");
            reader.Next();
        } else {
            reader.LogRejected("NavNode property");
            SkipBlock(reader);
        }
    }
    return node;
}

NavLink* ReadNavLink(PropertyReader& reader)
{
    NavLink* link = g_game ? g_game->CreateNavLink() : new (std::nothrow) NavLink;
    if (!link) {
        SkipBlock(reader);
        return nullptr;
    }
    int32_t depth = reader.GetDepth();
    reader.Next();
    while (!reader.AtEnd() && reader.GetDepth() > depth) {
        if (link->ReadProperty(reader)) {
            reader.LogAccepted("");
            reader.Next();
        } else {
            reader.LogRejected("NavLink property");
            SkipBlock(reader);
        }
    }
    return link;
}

} // namespace

NavData* ReadNavData(PropertyReader& reader)
{
    NavData* data = g_game ? g_game->CreateNavData() : new (std::nothrow) NavData;
    if (!data) {
        SkipBlock(reader);
        return nullptr;
    }
    int32_t depth = reader.GetDepth();
    reader.Next();
    while (!reader.AtEnd() && reader.GetDepth() > depth) {
        // These two keys are passed over without a log line; nodes and links come from the single
        // entries below.
        if (reader.IsKey("NavNodes") || reader.IsKey("NavLinks")) {
            SkipBlock(reader);
        } else if (reader.IsKey("NavNode")) {
            NavNode* node = ReadNavNode(reader);
            data->AddNode(node);
        } else if (reader.IsKey("NavLink")) {
            NavLink* link = ReadNavLink(reader);
            data->AddLink(link);
        } else {
            reader.LogRejected("NavData property");
            SkipBlock(reader);
        }
    }
    return data;
}
