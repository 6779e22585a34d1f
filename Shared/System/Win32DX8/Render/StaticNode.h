#pragma once
// One node of a static mesh's octree: its box, and either up to eight
// children or the chunks and translucent sets of a leaf.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Anim/PoolBlock.h"

struct StaticNode {
    static constexpr int32_t kMaxChildren = 8;

    int32_t visibilitySet = 0;
    // One node each; an empty block is no child.
    PoolBlock children[kMaxChildren];
    Vec3 minimum;
    Vec3 maximum;
    Vec3 centre;
    float radius = 0.0f;
    int32_t chunkCount = 0;
    PoolBlock chunks;    // StaticChunk
    int32_t setCount = 0;
    PoolBlock sets;      // TranslucentSet
};
