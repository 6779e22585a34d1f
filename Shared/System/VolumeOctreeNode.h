#pragma once
// One node of an ambient volume's octree: a leaf holds a 32-byte block of
// 4 x 4 x 4 samples; an inner node eight children, octant x + 2y + 4z.
#include <cstdint>

struct VolumeOctreeNode {
    VolumeOctreeNode() = default;
    ~VolumeOctreeNode()
    {
        for (VolumeOctreeNode*& child : children) {
            delete child;
            child = nullptr;
        }
    }
    VolumeOctreeNode(const VolumeOctreeNode&) = delete;
    VolumeOctreeNode& operator=(const VolumeOctreeNode&) = delete;

    bool IsLeaf() const { return children[0] == nullptr; }

    int32_t sampleCount = 64;
    int32_t cellsPerEdge = 4;
    float minimum[3] = {0, 0, 0};
    float maximum[3] = {0, 0, 0};
    uint8_t block[32] = {};
    VolumeOctreeNode* children[8] = {};
};
