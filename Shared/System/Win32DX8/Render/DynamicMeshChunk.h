#pragma once
// One "CHNK" of a dynamic mesh (a base chunk or a level of detail's): its
// sub-chunks in the geometry memory manager, and their drawing.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Shared/World/Anim/PoolBlock.h"

class AnimationController;
class DynamicMesh;
class Matrix;

struct DynamicMeshChunk {
    // The dynamic mesh effect ("DynamicMesh.fx"), lit.
    static constexpr uint32_t kEffectKeyLow = 0x00000000u;
    static constexpr uint32_t kEffectKeyHigh = 0x00000013u;
    // The vertex format is set instead of a declaration.
    static constexpr int32_t kNoDeclaration = 8;
    static constexpr int32_t kGeometryKind = 1;

    // Every sub-chunk whose part the mesh prepares, through the dynamic mesh
    // effect: its strip part as a triangle strip and its list part as a
    // triangle list, from the bound vertex and index buffers.
    void Draw(DynamicMesh* mesh, const Matrix& world, uint32_t flags,
              const PtrVector<AnimationController>& controllers) const;

    int32_t subChunkCount = 0;
    PoolBlock subChunks; // DynamicSubChunk
};
