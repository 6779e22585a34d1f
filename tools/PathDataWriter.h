#pragma once
// Writes the "Path" and "NavData" objects of instance files as property
// nodes (text or binary through InstanceFileWriter or PropertyNode's
// documents). Descriptions carry the usual keys; `extra` entries are
// written as given, so tests and fuzz seeds can add odd or refused keys.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/PropertyNode.h"

namespace Tools {

struct PathNodeDescription {
    std::vector<float> position{0, 0, 0};
    float time = 0.0f;       // "Time", written when not 0
    float stopTime = 0.0f;   // "StopTime", written when not 0
    std::vector<PropertyNode> extra;
};

struct PathDescription {
    std::string name;
    int32_t id = 0;
    std::string type;          // "Type" when not empty
    int32_t nodesCount = -1;   // "Nodes" first when 0 or more
    std::vector<PropertyNode> keys;  // further path keys, before the nodes
    std::vector<PathNodeDescription> nodes;
};

PropertyNode PathObject(const PathDescription& path);

struct NavNodeDescription {
    std::vector<float> position{0, 0, 0};
    int32_t type = 0;
    float tolerance = 2.0f;
    // Written as one "Connections[n]" entry of n link indices.
    std::vector<int32_t> connections;
    std::vector<PropertyNode> extra;
};

struct NavLinkDescription {
    int32_t start = -1;
    int32_t end = -1;
    int32_t type = 0;
    std::vector<PropertyNode> extra;
};

struct NavDataDescription {
    std::string name;
    bool groupHeaders = true;  // the "NavNodes" and "NavLinks" lines
    std::vector<NavNodeDescription> nodes;
    std::vector<NavLinkDescription> links;
    std::vector<PropertyNode> extra;
};

PropertyNode NavDataObject(const NavDataDescription& data);

// A navigation graph whose links are the given node pairs (two-way type 0
// unless typed), each node's connections filled from them.
NavDataDescription NavGraph(const std::vector<std::vector<float>>& positions,
                            const std::vector<NavLinkDescription>& links);

} // namespace Tools
