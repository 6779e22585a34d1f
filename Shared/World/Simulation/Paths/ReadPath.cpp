/*
 * Builds a Path, its nodes and its spline from the nested entries of a property reader. ReadPath
 * and ReadPathNode both loop until the depth falls back to that of the entry they started on, so
 * each leaves the reader on the entry after its own block. The spline's tangents and times are
 * computed once the last node is in.
 */
#include "Shared/World/Simulation/Paths/ReadPath.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathNode.h"

namespace {

// A node in data takes at least this many bytes, so a "Nodes" count never
// reserves more room than the object's data could fill.
constexpr int32_t kMinNodeBytes = 4;

// Steps at least once, so a refused key without deeper entries is passed too and the calling loops
// cannot stall on it.
void SkipBlock(PropertyReader& reader)
{
    int32_t depth = reader.GetDepth();
    while (reader.Next() && reader.GetDepth() > depth) {
    }
}

Path* MakePath()
{
    return g_game ? g_game->CreatePath() : new (std::nothrow) Path;
}

PathNode* MakeNode()
{
    return g_game ? g_game->CreatePathNode() : new (std::nothrow) PathNode;
}

} // namespace

PathNode* ReadPathNode(PropertyReader& reader)
{
    PathNode* node = MakeNode();
    if (!node) {
        SkipBlock(reader);
        return nullptr;
    }
    int32_t depth = reader.GetDepth();
    reader.Next();
    while (!reader.AtEnd() && reader.GetDepth() > depth) {
        if (node->ReadProperty(reader)) {
            reader.LogAccepted("Path node property");
            reader.Next();
        } else {
            reader.LogRejected("Path node property");
            SkipBlock(reader);
        }
    }
    return node;
}

Path* ReadPath(PropertyReader& reader)
{
    Path* path = MakePath();
    if (!path) {
        SkipBlock(reader);
        return nullptr;
    }
    path->name = reader.GetValueText();
    // Bounds a declared count by the data: 40 raw bytes give room for 10 nodes, so a count of 1000
    // reserves 10.
    int32_t room = reader.GetRawSize() / kMinNodeBytes;
    int32_t depth = reader.GetDepth();
    reader.Next();
    while (!reader.AtEnd() && reader.GetDepth() > depth) {
        int32_t count = 0;
        if (reader.IsKey("Nodes")) {
            if (reader.GetInt(&count) && count > 0)
                path->spline.ReserveNodes(size_t(count < room ? count : room));
            reader.Next();
        } else if (reader.IsKey("Node")) {
            // No Next here: ReadPathNode has already moved the reader past the node's block.
            path->spline.AddNode(ReadPathNode(reader));
        } else if (path->ReadProperty(reader)) {
            reader.Next();
        } else {
            reader.LogRejected("Path property");
            SkipBlock(reader);
        }
    }
    // Waits for the end of the loop, since inside it the node list would still be partial.
    path->spline.ComputeTangents();
    path->spline.ComputeTimes();
    if (path->spline.normalize)
        path->spline.NormalizeTimes();
    return path;
}
