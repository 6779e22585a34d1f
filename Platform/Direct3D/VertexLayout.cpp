/*
 * Turns a Direct3D 9 vertex format, given as FVF bits or as a declaration's element array, into a
 * VertexLayout that lists where each attribute sits. Both readers check their input while filling
 * a local layout and move it to the caller only on success, so a refused format leaves the
 * caller's layout as it was. Passing a null layout just asks whether the format is accepted.
 */
#include "Platform/Direct3D/VertexLayout.h"

#include <algorithm>

namespace Platform {

UINT DeclTypeSize(BYTE type)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
        return 4;
    case D3DDECLTYPE_FLOAT2:
        return 8;
    case D3DDECLTYPE_FLOAT3:
        return 12;
    case D3DDECLTYPE_FLOAT4:
        return 16;
    case D3DDECLTYPE_D3DCOLOR:
        return 4;
    default:
        return 0;
    }
}

const VertexAttribute* VertexLayout::Find(BYTE usage, BYTE usageIndex) const
{
    for (const VertexAttribute& a : attributes)
        if (a.usage == usage && a.usageIndex == usageIndex)
            return &a;
    return nullptr;
}

bool VertexLayout::FromFvf(DWORD fvf, VertexLayout* layout)
{
    VertexLayout l;
    DWORD position = fvf & (D3DFVF_XYZ | D3DFVF_XYZRHW);
    DWORD known = D3DFVF_XYZ | D3DFVF_XYZRHW | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEXCOUNT_MASK;
    UINT textures = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The two position bits together are a different format (D3DFVF_XYZB1), so exactly one must be
    // set.
    if ((fvf & ~known) || (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW) || textures > 4 ||
        ((fvf & D3DFVF_NORMAL) && position == D3DFVF_XYZRHW))
        return false;
    // FVF attributes are packed in a fixed order: XYZ, normal, diffuse and one texture pair sit at
    // 0, 12, 24 and 28, and the size is 36.
    WORD at = 0;
    l.transformed = position == D3DFVF_XYZRHW;
    l.attributes.push_back({D3DDECLUSAGE_POSITION, 0, BYTE(l.transformed ? D3DDECLTYPE_FLOAT4 : D3DDECLTYPE_FLOAT3), at});
    at += l.transformed ? 16 : 12;
    if (fvf & D3DFVF_NORMAL) {
        l.attributes.push_back({D3DDECLUSAGE_NORMAL, 0, D3DDECLTYPE_FLOAT3, at});
        at += 12;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        l.attributes.push_back({D3DDECLUSAGE_COLOR, 0, D3DDECLTYPE_D3DCOLOR, at});
        at += 4;
    }
    for (UINT t = 0; t < textures; ++t) {
        l.attributes.push_back({D3DDECLUSAGE_TEXCOORD, BYTE(t), D3DDECLTYPE_FLOAT2, at});
        at += 8;
    }
    l.size = at;
    if (layout)
        *layout = std::move(l);
    return true;
}

bool VertexLayout::FromElements(const D3DVERTEXELEMENT9* elements, VertexLayout* layout)
{
    if (!elements)
        return false;
    VertexLayout l;
    for (UINT i = 0;; ++i) {
        const D3DVERTEXELEMENT9& e = elements[i];
        if (e.Stream == 0xFF && e.Type == D3DDECLTYPE_UNUSED)
            break;
        // Tested after the end marker, so a full array of kD3DMaxVertexElements entries followed
        // by the marker still passes.
        if (i >= kD3DMaxVertexElements)
            return false;
        UINT size = DeclTypeSize(e.Type);
        bool usage = (e.Usage == D3DDECLUSAGE_POSITION && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT3) ||
                     (e.Usage == D3DDECLUSAGE_NORMAL && e.UsageIndex < 4 && e.Type == D3DDECLTYPE_FLOAT3) ||
                     (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex < 8 && e.Type <= D3DDECLTYPE_FLOAT4) ||
                     (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_D3DCOLOR);
        if (e.Stream != 0 || e.Method != D3DDECLMETHOD_DEFAULT || !size || !usage || l.Find(e.Usage, e.UsageIndex))
            return false;
        l.attributes.push_back({e.Usage, e.UsageIndex, e.Type, e.Offset});
        // Elements may come in any order or leave gaps, so the size is the furthest end: a FLOAT2
        // at offset 24 makes it at least 32.
        l.size = std::max(l.size, UINT(e.Offset) + size);
    }
    if (!l.Find(D3DDECLUSAGE_POSITION))
        return false;
    if (layout)
        *layout = std::move(l);
    return true;
}

} // namespace Platform
