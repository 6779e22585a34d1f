#pragma once
// The attributes of one vertex, from a flexible vertex format or from a
// declaration: where each sits and what it is. Both the state checks and the
// drawing read vertices through it.
#include <vector>

#include "Platform/Direct3D/D3D9Types.h"

namespace Platform {

struct VertexAttribute {
    BYTE usage = 0;      // D3DDECLUSAGE_...
    BYTE usageIndex = 0; // normal 0-3, texture coordinates 0-7
    BYTE type = 0;       // D3DDECLTYPE_...
    WORD offset = 0;
};

struct VertexLayout {
    std::vector<VertexAttribute> attributes;
    UINT size = 0;            // bytes of one vertex
    bool transformed = false; // positions in screen pixels with 1/w

    const VertexAttribute* Find(BYTE usage, BYTE usageIndex = 0) const;
    // False for a format or declaration the device does not draw.
    static bool FromFvf(DWORD fvf, VertexLayout* layout);
    static bool FromElements(const D3DVERTEXELEMENT9* elements, VertexLayout* layout);
};

// Bytes of one element of a declaration type (0 for a type not drawn).
UINT DeclTypeSize(BYTE type);

} // namespace Platform
