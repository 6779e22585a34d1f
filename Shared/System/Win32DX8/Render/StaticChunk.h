#pragma once
// One "GEOM" form of a static mesh: its vertex and index buffers and the
// draw record handed to the material manager. A chunk whose vertices were
// not read (stride and vertex type disagree) has no vertex buffer and is
// not drawn.
#include <cstdint>

#include "Platform/Direct3D/D3D9.h"
#include "Shared/System/DrawGeometry.h"

struct StaticChunk {
    // Bytes of a vertex of each vertex type.
    static constexpr int32_t kStrides[6] = {36, 72, 80, 44, 52, 60};
    static constexpr int32_t kIndex16 = 101;

    int32_t textureEntry = -1;
    int32_t groupId = -1;
    int32_t vertexType = 0;
    int32_t format = 0;
    int32_t indexFormat = kIndex16;
    int32_t stride = 0;
    int32_t primitiveType = 4;
    int32_t primitiveCount = 0;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    int32_t textureSlot = -1;
    uint8_t drawLayer = 0;
    // Drawn while 0 or more.
    int32_t visibility = 0;
    DrawGeometry draw;

    bool Drawable() const { return vertexBuffer && indexBuffer && visibility >= 0; }
    void Release();
};
