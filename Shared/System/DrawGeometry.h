#pragma once
// What a draw item draws: one mesh part's buffers and counts. Kind 2 is
// drawn with an identity world matrix; kind 4 takes no ambient volume.
#include <cstdint>

class IDirect3DIndexBuffer9;
class IDirect3DVertexBuffer9;

struct DrawGeometry {
    int32_t kind = 1;
    int32_t declaration = 0;
    uint32_t primitiveType = 4; // triangle list
    uint32_t primitiveCount = 0;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
};
