#pragma once
// One level of detail of a dynamic mesh: used beyond its switch distance,
// with its own chunks and index buffer.
#include <cstdint>

#include "Shared/World/Anim/PoolBlock.h"

class IDirect3DIndexBuffer9;

struct MeshLod {
    float switchDistance = 0.0f;
    int32_t chunkCount = 0;
    PoolBlock chunks; // DynamicMeshChunk
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
};
