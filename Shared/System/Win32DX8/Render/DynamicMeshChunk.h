#pragma once
// One "CHNK" of a dynamic mesh (a base chunk or a level of detail's): its
// sub-chunks in the geometry memory manager.
#include <cstdint>

#include "Shared/World/Anim/PoolBlock.h"

struct DynamicMeshChunk {
    int32_t subChunkCount = 0;
    PoolBlock subChunks; // DynamicSubChunk
};
