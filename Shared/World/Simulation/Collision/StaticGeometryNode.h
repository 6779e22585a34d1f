#pragma once
// One cube of a static geometry's octree. A leaf (no children) owns a slice
// of the geometry's face list; an inner node has no faces and up to eight
// children, one per octant (null for an empty one).
#include <cstdint>

#include "Shared/World/Simulation/Collision/Bounds.h"

struct StaticGeometryFace;

struct StaticGeometryNode {
    Bounds bounds;
    int32_t faceCount;
    StaticGeometryFace** faces;
    int32_t childCount;
    StaticGeometryNode* children[8];
};
